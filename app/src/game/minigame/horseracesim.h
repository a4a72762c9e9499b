#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The horse race without its models: four runners on a straight course in
// 16.16 fixed point (one unit a map pixel), the finishing order, the camera
// that follows the leader, the payout and the tickets. The task shows it;
// the betting scene shows and changes the board.

// Kept apart from the handheld race's runner (keibagame.h): that layer keeps its own record and links no 3-D game.
struct HorseRaceSimRunner {
    int32_t baseSpeed = 0;
    int32_t topSpeed = 0;
    int32_t acceleration = 0;
    int32_t deceleration = 0;
    int32_t speed = 0;
    int32_t remaining = 0;
    int16_t timer = 0;
    int16_t stamina = 0;
    uint8_t frameCounter = 0;
    uint8_t speedStat = 0;
    uint8_t staminaStat = 0;
    // 255 while running.
    uint8_t place = 255;
    // 128: the player's horse.
    int16_t horse = 0;
    // 0 cruise, 1 spurt start, 2 accelerate, 3 hold, 4 slow down.
    int16_t state = 0;
    std::array<uint8_t, 4> spurtChance{};
    int16_t odds = 0;
    int16_t tickets = 0;
    float motionSpeed = 0.0f;
    float dustTimer = 0.0f;
    // Past the finish and slowed out: speed 0 from then on.
    bool stopped = false;
};

struct HorseRaceBoardRow {
    std::u16string name;
    // 0: the winner.
    int32_t place = 0;
    int32_t odds = 0;
    uint8_t isPlayer = 0;
    int32_t tickets = 0;
};

struct HorseRaceBoard {
    std::vector<HorseRaceBoardRow> rows = std::vector<HorseRaceBoardRow>(4);
    int32_t payout = 0;
    int32_t medalsShown = 0;
    // 1..3.
    int32_t raceNumber = 1;
    int32_t moneyBefore = 0;
    int32_t moneyNow = 0;
};

// What one frame of the race did, for the task's sounds, icons and motions.
struct HorseRaceFrame {
    // Lanes that entered a spurt this frame.
    std::array<bool, 4> spurted{};
    // Lanes that crossed the finish this frame.
    std::array<bool, 4> finished{};
    bool winnerFinished = false;
    // The player pressed to spurt (its sound plays unless playing).
    bool playerPressed = false;
    // A spurt decided by a roll outside the special race (its sound).
    bool rolledSpurtSound = false;
    // The player's horse's stamina level changed to `staminaLevel`.
    bool staminaLevelChanged = false;
    int32_t staminaLevel = 0;
    bool allStopped = false;
};

class HorseRaceSim {
public:
    static constexpr int32_t kOne = 65536;
    static constexpr int32_t kStart = 1720 * kOne;
    static constexpr int32_t kFinish = 184 * kOne;
    static constexpr int32_t kStopLine = -20 * kOne;
    static constexpr int32_t kCameraStart = 1536 * kOne;
    static constexpr int32_t kCameraFloor = 48 * kOne;
    static constexpr int32_t kCameraLead = 120 * kOne;
    static constexpr int32_t kApart = 32 * kOne;
    static constexpr int32_t kLateStretch = 768 * kOne;
    static constexpr int16_t kPlayerHorse = 128;
    static constexpr int16_t kSpurtCost = 40;
    static constexpr int16_t kMaxStamina = 255;
    static constexpr int32_t kPlayerLane = 2;
    static constexpr int32_t kTicketPrice = 50;
    static constexpr int32_t kMaxTickets = 9999;
    static constexpr int32_t kMaxMedals = 99999;
    static constexpr float kCruiseMotion = 1.25f;
    static constexpr float kSpurtMotion = 2.0f;
    static constexpr float kWinnerMotion = 1.0f;

    using Rand = std::function<int32_t()>;

    // A runner at the start from its stats: base speed, top speed and
    // acceleration in raw 16.16 per frame, by unsigned division.
    static HorseRaceSimRunner MakeRunner(int16_t horse, uint8_t speed, uint8_t stamina, int16_t odds,
                                         const std::array<uint8_t, 4>& spurtChance);
    // The odds of the player's horse of that speed.
    static int16_t PlayerOdds(uint8_t speed, int32_t roll);

    // The race's state at its start; `special` lets lane 2 spurt on the
    // player's press instead of by rolls.
    void Start(const std::array<HorseRaceSimRunner, 4>& runners, bool special);
    // One frame of the race; `rand` gives the spurt rolls.
    HorseRaceFrame Step(bool spurtPressed, const Rand& rand);

    std::array<HorseRaceSimRunner, 4>& Runners() { return m_runners; }
    const std::array<HorseRaceSimRunner, 4>& Runners() const { return m_runners; }
    // Lanes in finishing order; the first `GetFinishedCount` are set.
    const std::array<int16_t, 4>& GetFinishOrder() const { return m_finishOrder; }
    int32_t GetFinishedCount() const { return m_finished; }
    int32_t GetCamera() const { return m_camera; }
    void SetCamera(int32_t camera) { m_camera = camera; }
    bool IsSpecial() const { return m_special; }
    // The lane of place 0, or -1 before anyone finished.
    int32_t GetWinner() const { return m_finished > 0 ? m_finishOrder[0] : -1; }

    // The player's stamina level: 0 from 172, 1 from 86, 2 below.
    static int32_t StaminaLevel(int32_t stamina);

private:
    void StepState(HorseRaceSimRunner& r, int lane, HorseRaceFrame& frame);
    void Spurt(HorseRaceSimRunner& r);

    std::array<HorseRaceSimRunner, 4> m_runners{};
    std::array<int16_t, 4> m_finishOrder{-1, -1, -1, -1};
    int32_t m_finished = 0;
    int32_t m_camera = kCameraStart;
    int32_t m_staminaLevel = -1;
    bool m_special = false;
};

// The payout of a finished race: the winner's tickets times its odds.
int32_t HorseRacePayout(const std::array<HorseRaceSimRunner, 4>& runners, int32_t winner);
// Medals plus a payout, never past 99999.
int32_t HorseRaceAddMedals(int32_t medals, int32_t payout);

// Where the finish line and the flag stand for a world scroll x.
struct HorseRaceFinishMarks {
    bool lineShown = false;
    float lineX = 0.0f;
    bool flagShown = false;
    float flagX = 0.0f;
};
HorseRaceFinishMarks HorseRaceFinishPlacement(float scrollX);
// The world scroll x the camera gives.
float HorseRaceWorldScroll(int32_t camera);

// Changes a row's tickets by `delta`, kept to 0..9999 and to what the
// money now plus the row's old tickets can buy; true when the count
// changed.
bool HorseRaceChangeTickets(HorseRaceBoard& board, size_t row, int32_t delta);
