#pragma once

// The chicken breeding game's rules: five stations of a hen and a dish,
// the dwarf walking between their stand points and serving, the hens'
// waiting, leaving and coming back, their moods and the score.

#include <array>
#include <cstdint>
#include <functional>

#include <Eigen/Core>

#include "game/minigame/dwarfgamerules.h"

namespace dwarfgame {

class BreedRules {
public:
    static constexpr int kStations = 5;
    static constexpr float kFarthest = 56.0f;
    static constexpr uint16_t kPauseFrames = 300;
    static constexpr uint8_t kMoodFrames = 60;
    static constexpr uint8_t kServeFrames = 30;
    static constexpr uint8_t kPourHideFrame = 16;
    // The dwarf's motions.
    static constexpr int32_t kMotionStand = 13;
    static constexpr int32_t kMotionServe = 14;
    static constexpr int32_t kMotionWalk = 5;

    enum Dish : int32_t { kFull = 0, kEmptied = 1, kCleared = 2 };
    enum HenState : int32_t { kNone = 0, kIdle = 1, kWaiting = 2, kReturning = 3, kLeaving = 4, kAway = 5, kPausing = 6 };
    enum Mood : int32_t { kNoMood = 0, kBad = 1, kGood = 2 };

    struct Station {
        int32_t dish = kFull;
        int32_t hen = kNone;
        int32_t mood = kNoMood;
        float distance = 0.0f;
        uint16_t period = 0;
        uint16_t waitFrames = 0;
        uint16_t pauseFrames = 0;
        uint8_t moodFrames = 0;
        bool newPeriod = true;
        bool clip = true;
        bool moodChanged = true;
        bool fillPending = false;
        // Walked this frame; the display eases it to its distance.
        bool moving = false;
    };

    // `rand` gives 0..32767.
    explicit BreedRules(std::function<int()> rand) : m_rand(std::move(rand)) {}

    // The set-up's clear: dishes full, no hen state, no mood, every flag
    // to refresh, no score.
    void Reset();
    // Off the row, locked; the hens turned away.
    void BeforePlay();
    // On station 2, free; every hen idle.
    void StartPlay();

    // Phase 4, before the hens: the serve button and the stick.
    void Input(bool serve, const Eigen::Vector2f& stick);
    // Phase 4: each hen in order, then the moods.
    void UpdateHens();
    // Every frame of play.
    void UpdateDwarf();

    // The station under the dwarf; -1 off the row.
    int StationUnderDwarf() const;
    // Clears and answers a station's mood flag.
    bool TakeMoodChange(int station);

    // The counters as shown: each at most 99.
    uint8_t ShownFills() const { return m_fills > 99 ? 99 : m_fills; }
    uint8_t ShownMisses() const { return m_misses > 99 ? 99 : m_misses; }
    // max(0, fills - misses), at most 99.
    int32_t Score() const;

    const Station& GetStation(int i) const { return m_stations[static_cast<size_t>(i)]; }
    Station& GetStation(int i) { return m_stations[static_cast<size_t>(i)]; }
    uint8_t GetFills() const { return m_fills; }
    uint8_t GetMisses() const { return m_misses; }
    void SetCounts(uint8_t fills, uint8_t misses)
    {
        m_fills = fills;
        m_misses = misses;
    }
    bool IsPouredShown() const { return m_pouredShown; }
    bool IsHeldShown() const { return m_heldShown; }

    DwarfWalker dwarf;
    RuleCues cues;

private:
    void Serve();
    void Play(int32_t motion, float blend, float speed);
    void SetMood(Station& s, int32_t mood);
    void CountMiss();
    void UpdateHen(Station& s);

    std::function<int()> m_rand;
    std::array<Station, kStations> m_stations{};
    uint8_t m_fills = 0;
    uint8_t m_misses = 0;
    bool m_pouredShown = false;
    bool m_heldShown = false;
};

} // namespace dwarfgame
