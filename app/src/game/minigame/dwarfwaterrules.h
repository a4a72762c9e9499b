#pragma once

// The watering game's rules: three rounds on a 5 x 5 field; each round
// shows a random sequence of plots, then the player waters them, with a
// bonus for the shown order.

#include <array>
#include <cstdint>
#include <functional>

#include <Eigen/Core>

#include "game/minigame/dwarfgamerules.h"

namespace dwarfgame {

struct WaterLevel {
    int16_t showFrames = 0;
    uint8_t plots = 0;
    int16_t pauseFrames = 0;
    int32_t target = 0;
};
// Level 0..7; others are kept to the ends.
const WaterLevel& WaterLevelOf(int32_t level);

class WaterRules {
public:
    static constexpr int kSide = 5;
    static constexpr int kPlots = kSide * kSide;
    static constexpr int kMaxSequence = 15;
    static constexpr int kRounds = 3;
    static constexpr int16_t kSeconds = 25;
    static constexpr int16_t kBetweenFrames = 121;
    static constexpr int32_t kMoodIcon = 6;
    static constexpr int32_t kMotionStand = 0;
    static constexpr int32_t kMotionWalk = 1;
    static constexpr int32_t kMotionWater = 8;
    static constexpr float kStandSpeed = 4.0f;

    struct Entry {
        bool watered = false;
        uint8_t plot = 0;
    };
    struct Plot {
        bool dry = true;
        bool wet = false;
        bool sprout = false;
    };
    // A fade the rules ask for: 6 closes, 7 opens, centred on the origin.
    enum Fade : int32_t { kNoFade = 0, kFadeClose = 6, kFadeOpen = 7 };
    // What a phase step hands back to the task.
    enum Next : int32_t { kStay = 0, kCountdown, kDemonstrate, kResult };

    // `rand` gives 0..32767.
    explicit WaterRules(std::function<int()> rand) : m_rand(std::move(rand)) {}

    void SetLevel(int32_t level);
    const WaterLevel& GetLevel() const { return WaterLevelOf(m_level); }
    int32_t GetLevelIndex() const { return m_level; }
    uint8_t PlotsPerRound() const { return GetLevel().plots; }

    // Dry shown, wet and sprout hidden.
    void ResetPlots();
    // The round's clear, its draws and the demonstration from step 0.
    void NewRound();
    // Off the grid at home, locked; and on the centre plot, free.
    void BeforePlay();
    void PlayPosition();

    // Phase 2, one frame; `fadeDone` is the fade task's done flag.
    Next Demonstrate(bool fadeDone);
    // Phase 4, one frame: the stick, then game button 7.
    void Input(const Eigen::Vector2f& stick, bool press);
    // Every play-state frame after the phase machine; `wateringOver` is the
    // watering motion's end.
    void UpdateDwarf(bool wateringOver);
    // Whether the round's play is over.
    bool RoundDone(bool timeUp) const { return timeUp || m_wateredRound >= PlotsPerRound(); }
    // Phase 5 from step 0, and one frame of it.
    void BeginBetween()
    {
        m_betweenStep = 0;
        m_betweenFrames = 0;
    }
    Next BetweenRounds(bool fadeDone);

    // correct - misses + bonus.
    int16_t Score() const;

    int32_t GetRound() const { return m_round; }
    void SetRound(int32_t round) { m_round = round; }
    const Entry& GetEntry(int k) const { return m_sequence[static_cast<size_t>(k)]; }
    const Plot& GetPlot(int i) const { return m_plots[static_cast<size_t>(i)]; }
    int32_t GetDemoStep() const { return m_demoStep; }
    int16_t GetShown() const { return m_shown; }
    uint8_t GetPresses() const { return m_presses; }
    uint8_t GetWateredRound() const { return m_wateredRound; }
    bool IsMissedRound() const { return m_missedRound; }
    bool IsPerfect() const { return m_perfect; }
    uint8_t GetCorrect() const { return m_correct; }
    uint8_t GetBonus() const { return m_bonus; }
    uint8_t GetMisses() const { return m_misses; }
    int PlotUnderDwarf() const;
    bool IsMoodShown() const { return m_moodShown; }

    DwarfWalker dwarf;
    RuleCues cues;
    // Asked this frame; the task starts them and clears them.
    int32_t fade = kNoFade;
    // The plot the demonstration's sparkle starts at, -1 for none; and the
    // watering's sparkle at the dwarf.
    int sparklePlot = -1;
    bool sparkleAtDwarf = false;
    // The dwarf's pose: kept when a watering starts, put back after it.
    bool savePose = false;
    bool restorePose = false;

private:
    void Play(int32_t motion, float blend, float speed);
    void Water();

    std::function<int()> m_rand;
    int32_t m_level = 0;
    int32_t m_round = 0;
    std::array<Entry, kMaxSequence> m_sequence{};
    std::array<bool, kPlots> m_used{};
    std::array<Plot, kPlots> m_plots{};
    std::array<bool, kPlots> m_wetMark{};
    std::array<bool, kPlots> m_sproutMark{};
    int32_t m_demoStep = 0;
    int16_t m_shown = 0;
    int16_t m_demoFrames = 0;
    uint8_t m_presses = 0;
    uint8_t m_wateredRound = 0;
    bool m_missedRound = false;
    bool m_perfect = true;
    int32_t m_betweenStep = 0;
    int16_t m_betweenFrames = 0;
    uint8_t m_correct = 0;
    uint8_t m_bonus = 0;
    uint8_t m_misses = 0;
    bool m_lastCorrect = false;
    bool m_moodShown = false;
};

} // namespace dwarfgame
