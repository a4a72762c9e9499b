#pragma once

#include <array>
#include <cstdint>
#include <functional>

// What the five charged tools share: their tables' shape, the head of
// their state work area and the steps that charge, cancel and end a use.

inline constexpr int32_t kToolLevels = 7;
inline constexpr int16_t kToolChargeFrames = 30;
inline constexpr int16_t kToolRowDelay = 9;
inline constexpr int32_t kToolFarmMap = 2;

// One charge level's motions: start, looping hold, swing, whether reaching
// the level replays its start, and the swing frame after which cells work.
struct ToolMotionRow {
    int32_t start, hold, swing;
    bool restart;
    float workFrame;
};
using ToolMotionTable = std::array<ToolMotionRow, kToolLevels>;
// Stamina by level: the normal and the grade-5 cost.
using ToolStaminaTable = std::array<std::array<int16_t, 2>, kToolLevels>;

// A charged tool kind: its first tool id, its skill index, its tables and
// the speed of the start motion a level-up replays.
struct ToolKind {
    int32_t base;
    int32_t skill;
    const ToolMotionTable* motions;
    const ToolStaminaTable* stamina;
    float restartSpeed;
};

// The head of every charged tool's work area (cleared on entry).
struct ToolCharge {
    int16_t step;
    int16_t cellStep;
    int32_t stateMotion;
    int32_t maxLevel;
    int16_t level;
    int16_t chargeTimer;
    int16_t patternRow;
    int16_t rowDelay;
    int16_t facing;
    int16_t workedCells;
    int16_t swingEffectDone;
    uint8_t released;
    float previousFrame;
};

// What the charge steps ask of the tool this frame.
enum class ToolSwing : int32_t {
    kNone,
    // Released before the top level.
    kEarly,
    // Released at the top level.
    kFull,
};

inline bool IsMineFloor(int32_t map) { return map >= 61 && map <= 572; }

// The charge levels of a grade 0..7, the same for every kind.
inline int32_t ToolLevelsOfGrade(int32_t grade)
{
    constexpr std::array<int32_t, 8> kLevels = {1, 2, 3, 4, 5, 6, 6, 7};
    return kLevels[static_cast<size_t>(grade < 0 ? 0 : grade > 7 ? 7 : grade)];
}

// The charge level as a table index.
inline int32_t ToolLevelOf(const ToolCharge& c) { return c.level < 0 ? 0 : c.level >= kToolLevels ? kToolLevels - 1 : c.level; }

// The swing frame passed `at` this frame.
inline bool CrossedFrame(const ToolCharge& c, float frame, float at) { return c.previousFrame < at && frame >= at; }

// After a worked row: the next one 11 frames later while rows and `more`
// remain, else the cells are done.
inline void NextToolRow(ToolCharge& c, int32_t rows, bool more = true)
{
    ++c.patternRow;
    if (c.patternRow < rows && more) {
        c.cellStep = 4;
        c.rowDelay = kToolRowDelay;
    } else {
        c.cellStep = 0;
    }
}

// Cell step 1: the first row at once.
inline void StartToolRows(ToolCharge& c)
{
    c.cellStep = 3;
    c.patternRow = 0;
    c.rowDelay = 0;
}

// Cell step 4: the wait between rows.
inline void WaitToolRow(ToolCharge& c)
{
    if (c.rowDelay > 0) --c.rowDelay;
    else c.cellStep = 3;
}

// The whole-map cell steps of the axe and the hammer (6 to 9): the fade
// out, the wait for it, the map's work, the fade back and its wait. Other
// cell steps are left alone.
void RunWholeMapSteps(ToolCharge& c, const std::function<void()>& work);
