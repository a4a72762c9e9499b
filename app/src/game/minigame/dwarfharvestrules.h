#pragma once

// The harvest game's rules: twenty presses pull a crop; presses that come
// too fast for too long break it. The dwarf's reactions to the pressing and
// the regrowing field crop.

#include <cstdint>

#include "game/minigame/dwarfgamerules.h"

namespace dwarfgame {

class HarvestRules {
public:
    static constexpr uint8_t kPressesPerCrop = 20;
    static constexpr uint8_t kJudgedPress = 19;
    static constexpr uint8_t kFastBelow = 13;
    static constexpr uint8_t kQuietFrames = 30;
    static constexpr int16_t kHarvestedFrames = 60;
    static constexpr int32_t kMaxStrength = 3;
    static constexpr int32_t kMoodIcon = 11;
    // The dwarf's motions.
    static constexpr int32_t kMotionStand = 0;
    static constexpr int32_t kMotionIdle = 9;
    static constexpr int32_t kMotionPull = 10;
    static constexpr int32_t kMotionPulled = 11;
    static constexpr int32_t kMotionBroken = 12;

    // Off the grid, locked, standing; field crop shown, held crop hidden.
    void BeforePlay();
    // On the grid, free, idle; field crop hidden, held crop shown.
    void StartPlay();

    // Each play-state frame, before the phase machine.
    void UpdateDwarf();
    // Phase 4, after the dwarf: the dwarf's answer to game button 7, then
    // the pull.
    void UpdatePull(bool press);

    // (20 - L) / 11 + 1 with the interval L kept to 9..20.
    static float PullSpeed(uint8_t lastInterval);
    // max(0, successes - failures).
    int32_t Score() const;

    int32_t GetPullStep() const { return m_pullStep; }
    int16_t GetHarvestedFrames() const { return m_harvestedFrames; }
    int32_t GetStrength() const { return m_strength; }
    uint8_t GetPresses() const { return m_presses; }
    uint8_t GetInterval() const { return m_interval; }
    uint8_t GetLastInterval() const { return m_lastInterval; }
    bool IsPressing() const { return m_pressing; }
    bool IsCropOk() const { return m_cropOk; }
    uint8_t GetSuccesses() const { return m_successes; }
    uint8_t GetFailures() const { return m_failures; }
    void SetCounts(uint8_t successes, uint8_t failures)
    {
        m_successes = successes;
        m_failures = failures;
    }
    bool IsFieldCropShown() const { return m_fieldCropShown; }
    bool IsHeldCropShown() const { return m_heldCropShown; }
    float GetRegrowScale() const { return m_regrowScale; }
    bool IsMoodShown() const { return m_moodShown; }

    DwarfWalker dwarf;
    RuleCues cues;
    // Sounds for the play-once rule; `stopAll` asks for every one to stop
    // first.
    std::vector<uint32_t> onceSounds;
    bool stopAll = false;

private:
    void Play(int32_t motion, float blend, float speed);
    void Once(uint32_t id) { onceSounds.push_back(id); }

    int32_t m_pullStep = 0;
    int16_t m_harvestedFrames = 0;
    int32_t m_strength = 0;
    uint8_t m_presses = 0;
    uint8_t m_fastRun = 0;
    uint8_t m_slowRun = 0;
    uint8_t m_interval = 0;
    uint8_t m_lastInterval = 0;
    bool m_pressing = false;
    uint8_t m_quiet = 0;
    bool m_cropOk = false;
    uint8_t m_successes = 0;
    uint8_t m_failures = 0;
    float m_regrowScale = 1.0f;
    bool m_fieldCropShown = true;
    bool m_heldCropShown = false;
    bool m_moodShown = false;
    // Pull step 1's first frame has not been met by the dwarf yet.
    bool m_harvestFresh = false;
};

} // namespace dwarfgame
