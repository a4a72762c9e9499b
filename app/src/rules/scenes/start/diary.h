#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "rules/runtime/scene/scene.h"
#include "rules/scenes/bodyscene.h"

namespace FARMMAIN {

struct FarmMainData;

// The four game options the diary sets, as the record keeps them.
struct DiaryOptions {
    int32_t movement = 0;
    uint8_t clockWindow = 1;
    uint8_t facePictures = 1;
    uint8_t speakerNames = 1;

    static DiaryOptions Of(const FarmMainData& data);
    void StoreInto(FarmMainData& data) const;
    bool operator==(const DiaryOptions&) const = default;
};

// The rule layer's diary: saves the running game into one of the two slots
// of the handheld save memory, loads a game from a slot, and sets the four
// options. Built without a game (from the title) it only loads.
class Diary : public Scene {
public:
    // Rows of the screen and the diary's steps.
    enum Row : int { kRowMode = 0, kRowSlot, kRowMovement, kRowClock, kRowFace, kRowName, kRowCount };
    enum Step : int { kBrowse = 0, kOverwriteAsked, kLoadAsked, kMessageShown };

    // The field's way in: the running record (not owned) and the
    // generator that returns to the field.
    using CustomGenerator = RecordSceneGenerator<Diary>;

    // Load only; leaving without a load goes back to the title.
    Diary();
    Diary(FarmMainData* data, std::unique_ptr<SceneGenerator> next);
    ~Diary() override;

    std::unique_ptr<SceneGenerator> Run() override;

    // What the screen shows.
    int GetRow() const;
    int GetStep() const;
    // Mode (0 save, 1 load), slot, then the four option values.
    std::array<uint8_t, kRowCount> GetValues() const;
    // Empty for a slot that holds no save known to the diary; other slots
    // read empty too.
    std::u16string GetSlotSummary(int slot) const;
    DiaryOptions GetStoredOptions(int slot) const;
    // A row text (label, then the two values) in Shift-JIS.
    std::string GetRowText(int row, int column) const;

    class Implement;

private:
    std::unique_ptr<Implement> m_body;
};

} // namespace FARMMAIN
