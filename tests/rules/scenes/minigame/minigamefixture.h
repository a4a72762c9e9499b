#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "objfile/objfilebuilder.h"
#include "rules/runtime/handheldassets.h"
#include "rules/runtime/messagewindow.h"
#include "rules/scenes/minigame/minigamecommon.h"
#include "rules/scenes/scenedriver.h"

namespace minigametest {

// A sprite file of `animations` animations over eight frames of `cells`
// 8x8 cells each: animation a shows frame a % 8 for `duration` frames, then
// frame (a + 1) % 8, and wraps. Frame f's cells lie at y `cellY` + f, so
// the sprite list tells the frames apart.
inline std::vector<uint8_t> FixtureSpriteFile(uint16_t animations, int8_t cellY, uint16_t duration = 4,
                                              uint16_t cells = 1)
{
    constexpr uint16_t kFrames = 8;
    objfile::ObjFileBuilder b;
    std::vector<uint16_t> animationWords;
    for (uint16_t a = 0; a < animations; ++a) {
        animationWords.push_back(2);                              // steps
        animationWords.push_back(static_cast<uint16_t>(a % kFrames * 2)); // first step
    }
    b.Table(animationWords, animations);
    std::vector<uint16_t> frameWords;
    for (uint16_t f = 0; f < kFrames; ++f) {
        // `cells` cells, one tile, one palette
        const uint16_t record[8] = {cells, static_cast<uint16_t>(f * cells), 1, f, 1, f, 0, 0};
        frameWords.insert(frameWords.end(), record, record + 8);
    }
    b.Table(frameWords, kFrames);
    std::vector<uint16_t> cellWords;
    for (uint16_t f = 0; f < kFrames; ++f) {
        for (uint16_t c = 0; c < cells; ++c) {
            std::vector<uint16_t> cell(26, 0);
            const uint16_t y = static_cast<uint8_t>(cellY + f);
            cell[0] = y; // attribute 0: y in the low byte
            cell[6] = 1; // field 12
            cellWords.insert(cellWords.end(), cell.begin(), cell.end());
        }
    }
    b.Table(cellWords, static_cast<uint16_t>(kFrames * cells));
    b.Raw(kFrames, kFrames * 32u); // tiles
    b.Raw(kFrames, kFrames * 32u); // palettes
    b.Raw(0, 0);                   // extras
    std::vector<uint16_t> stepWords;
    for (uint16_t f = 0; f < kFrames; ++f) {
        stepWords.push_back(f);
        stepWords.push_back(duration);
        stepWords.push_back(static_cast<uint16_t>((f + 1) % kFrames));
        stepWords.push_back(duration);
    }
    b.Table(stepWords, kFrames * 2);
    return b.Bytes();
}

// Points resource entries at fixture files while it lives.
class ResourceFixtures {
public:
    ResourceFixtures() = default;
    ResourceFixtures(const ResourceFixtures&) = delete;
    ResourceFixtures& operator=(const ResourceFixtures&) = delete;
    ~ResourceFixtures()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            SetHandheldTableEntry(HandheldTable::kResources, it->first, it->second);
        }
    }
    void Set(uint32_t entry, std::vector<uint8_t> bytes)
    {
        m_files.push_back(std::move(bytes));
        const std::vector<uint8_t>& file = m_files.back();
        const HandheldAssetBlock block{file.data(), static_cast<uint32_t>(file.size())};
        m_saved.emplace_back(entry, SetHandheldTableEntry(HandheldTable::kResources, entry, block));
    }

private:
    std::vector<std::vector<uint8_t>> m_files;
    std::vector<std::pair<uint32_t, HandheldAssetBlock>> m_saved;
};

// Fixes every minigame draw while it lives.
struct RandSourceScope {
    explicit RandSourceScope(std::function<uint16_t()> source) { Minigame::SetRandSource(std::move(source)); }
    ~RandSourceScope() { Minigame::SetRandSource({}); }
    RandSourceScope(const RandSourceScope&) = delete;
    RandSourceScope& operator=(const RandSourceScope&) = delete;
};

// Sprites of the frame's list on line `y` (the low byte of attribute 0).
inline int CountLine(const SpriteList& list, int y)
{
    int n = 0;
    for (int i = 0; i < list.nextSprite; ++i) {
        n += (list.entries[i].attr0 & 0xFF) == y ? 1 : 0;
    }
    return n;
}

// The requests of `kind` for sound `id`, in order.
inline std::vector<int> SoundsOf(const scenetest::SceneDriver& driver, HandheldSoundRequest::Kind kind, int id)
{
    std::vector<int> ids = driver.SoundIds(kind);
    ids.erase(std::remove_if(ids.begin(), ids.end(), [id](int i) { return i != id; }), ids.end());
    return ids;
}

inline std::vector<int> SongsOf(const scenetest::SceneDriver& driver, int id)
{
    return SoundsOf(driver, HandheldSoundRequest::kSong, id);
}

// Answers each question the body's window asks with the next of `answers`.
template <class Body>
void AnswerInTurn(scenetest::SceneDriver& driver, const Body& b, const std::vector<int32_t>& answers, int frame,
                  int& asked, int32_t& lastState)
{
    const int32_t state = MessageWindow::GetState(b.window);
    if (state == MessageWindow::kWaitingChoice && lastState != MessageWindow::kWaitingChoice &&
        asked < static_cast<int>(answers.size())) {
        driver.Answer(frame + 1, answers[static_cast<std::size_t>(asked++)]);
    }
    lastState = state;
}

} // namespace minigametest
