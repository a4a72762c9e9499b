#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "rules/runtime/scene/scene.h"

namespace FARMMAIN {
struct FarmMainData;
} // namespace FARMMAIN

// The rule layer's horse race: tickets bought with money on the four
// runners of the day's next race, the race itself (in the player's race the
// player spurs lane 2) and the winner's tickets paid in race medals. It
// reads and writes the game-state record and hands back the generator it
// was built with.
class KeibaGame : public Scene {
public:
    struct Implement;

    // One lane of the race. Speeds and distances are 16.16 pixels (a frame
    // for speeds).
    // Kept apart from the 3-D race's runner (horseracesim.h): this layer keeps its own record and links no 3-D game.
    struct RaceRunner {
        int32_t baseSpeed = 0;
        int32_t topSpeed = 0;
        int32_t acceleration = 0;
        int32_t deceleration = 0;
        int32_t speed = 0;
        int32_t remaining = 0;
        // Frames left in the spurt state, or until the next spurt decision.
        int16_t timer = 0;
        int16_t stamina = 0;
        uint8_t tick = 0;
        uint8_t speedStat = 0;
        uint8_t burstStat = 0;
        // 0..3 once finished, 255 while running.
        uint8_t place = 0;
        // 0..39, or 128 for the player's horse.
        uint16_t horse = 0;
        // 0 cruising, 1 requested, 2 building up, 3 holding, 4 fading.
        int16_t spurtState = 0;
        // Percent: early and not behind, early and behind, late and not
        // behind, late and behind.
        std::array<uint8_t, 4> spurtChance{};
        int16_t odds = 0;
        int16_t tickets = 0;
    };

    // `next` is taken over; `watchOnly` skips the betting board.
    KeibaGame(std::unique_ptr<SceneGenerator> next, FARMMAIN::FarmMainData& farm, uint8_t watchOnly);
    ~KeibaGame() override;

    // Plays the whole scene and hands back the generator given at
    // construction.
    std::unique_ptr<SceneGenerator> Run() override;

    Implement& GetBody() { return *m_body; }

private:
    std::unique_ptr<Implement> m_body;
    std::unique_ptr<SceneGenerator> m_next;
};
