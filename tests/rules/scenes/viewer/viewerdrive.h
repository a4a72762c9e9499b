#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "rules/runtime/handheldsound.h"
#include "rules/scenes/scenedriver.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/itemtable.h"

// What the container viewers' and the wrapping selection's tests share: the
// key bits, an item table of known rows and a driven scene over a fresh
// record.
namespace viewerdrive {

enum : uint16_t {
    kPressA = 1 << 0,
    kPressB = 1 << 1,
    kPressStart = 1 << 3,
    kPressRight = 1 << 4,
    kPressLeft = 1 << 5,
    kPressUp = 1 << 6,
    kPressDown = 1 << 7,
    kPressR = 1 << 8,
};

// Keys are read from this frame after the fade-in, far enough apart for
// the window to settle after each one.
constexpr int kFirstKeyFrame = 60;
constexpr int kKeyFrameGap = 12;

// The frame of the n-th key (0 the first) of a Press.
constexpr int KeyFrame(int n) { return kFirstKeyFrame + n * kKeyFrameGap; }

// Food 0..9 (5 and 6 graded), ordinary goods 20..24, special goods 25.
enum : int32_t {
    kFood = 0,
    kOtherFood = 1,
    kThirdFood = 2,
    kGradedFood = 5,
    kGoods = 20,
    kOtherGoods = 21,
    kSpecialGoods = 25,
};

inline std::vector<FARMMAIN::ItemRow> KnownRows()
{
    std::vector<FARMMAIN::ItemRow> rows(30);
    for (int i = 0; i < 30; ++i) {
        rows[static_cast<std::size_t>(i)].nameId = 900 + i;
        rows[static_cast<std::size_t>(i)].descriptionId = 950 + i;
    }
    rows[kGradedFood].graded = 1;
    rows[6].graded = 1;
    for (int i = 20; i < 30; ++i) {
        rows[static_cast<std::size_t>(i)].itemClass = FARMMAIN::kItemClassGoods;
    }
    rows[kSpecialGoods].special = 1;
    return rows;
}

class ViewerBack : public SceneGenerator {
public:
    std::unique_ptr<Scene> Generate() override { return nullptr; }
};

// A scene of type S over `game`, driven by keys pressed one after another;
// one object a run.
template <class S>
class DrivenViewer {
public:
    DrivenViewer() { FARMMAIN::ItemTable::Use(&table); }
    ~DrivenViewer()
    {
        scene.reset();
        FARMMAIN::ItemTable::Use(nullptr);
    }
    DrivenViewer(const DrivenViewer&) = delete;
    DrivenViewer& operator=(const DrivenViewer&) = delete;

    // Presses the keys (0 for none) from KeyFrame(0), then B to leave
    // unless told not to; the scene is kept for the checks.
    scenetest::SceneRun Press(const std::vector<uint16_t>& keys, bool leave = true)
    {
        int n = 0;
        for (uint16_t k : keys) {
            driver.Keys(KeyFrame(n++), k);
        }
        if (leave) {
            driver.Keys(KeyFrame(n), kPressB);
        }
        auto back = std::make_unique<ViewerBack>();
        given = back.get();
        scene = std::make_unique<S>(std::move(back), &game);
        return driver.Run(*scene);
    }
    // The scene's answer to the n-th key's question, given on the next
    // key's frame.
    void AnswerAfter(int n, int32_t choice) { driver.Answer(KeyFrame(n + 1), choice); }
    int Sounds(int id) const
    {
        const std::vector<int> ids = driver.SoundIds(HandheldSoundRequest::kSong);
        return static_cast<int>(std::count(ids.begin(), ids.end(), id));
    }
    int Asked(uint32_t id)
    {
        const std::vector<uint32_t>& asked = driver.Texts().asked;
        return static_cast<int>(std::count(asked.begin(), asked.end(), id));
    }
    FARMMAIN::RucksackSlot& Item(int i) { return *game.player.rucksack.EditItemSlot(i); }
    void PutItem(int i, int32_t id, int32_t count = 1, uint8_t wrapped = 0)
    {
        Item(i) = FARMMAIN::RucksackSlot::FromItemRecord(FARMMAIN::ItemRecord::FromItemId(id), 255, count);
        Item(i).wrapped = wrapped;
    }

    FARMMAIN::ItemTable table{KnownRows()};
    scenetest::SceneDriver driver{2000};
    FARMMAIN::FarmMainData game;
    std::unique_ptr<S> scene;
    SceneGenerator* given = nullptr;
};

} // namespace viewerdrive
