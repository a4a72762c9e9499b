// The horse race's simulation: runners, odds, stamina, spurts, the board and the payout.
#include "game/minigame/horseracesim.h"

#include <algorithm>
#include <numeric>

#include "data/horsespurt.h"

namespace {

// Runs a race of four horses in fixed point, one frame per Step, and settles the tickets, payout
// and medals around it. Runners are built from their stats and handed to Start, which clears the
// previous race. `remaining` counts down, so the smallest value leads. In each Step all runners
// move first and are then ranked, because finishing places and spurt choices both read that
// ranking. Sounds and display changes are reported in the returned HorseRaceFrame, not carried out
// here.
constexpr uint32_t kHrStatScale = 3145;
constexpr uint32_t kHrBaseSpeed = 5767168; // 88.0
constexpr uint32_t kHrSpurtSpeed = 786432; // 12.0
constexpr uint32_t kHrFrames = 60;
constexpr int16_t kHrDecideFrames = 12;
constexpr uint8_t kHrRegenFrames = 10;
constexpr int16_t kHrRegen = 3;
constexpr int32_t kHrLevelHigh = 172;
constexpr int32_t kHrLevelLow = 86;

} // namespace

HorseRaceSimRunner HorseRaceSim::MakeRunner(int16_t horse, uint8_t speed, uint8_t stamina, int16_t odds,
                                            const std::array<uint8_t, 4>& spurtChance)
{
    HorseRaceSimRunner r;
    r.horse = horse;
    r.speedStat = speed;
    r.staminaStat = stamina;
    r.odds = odds;
    // Stats become distance per frame: a speed of 100 gives 101361, about 1.55. A stamina of 100
    // adds 18348 for the top speed, and an acceleration of 305 spreads that over about 60 frames.
    r.baseSpeed = int32_t((uint32_t(speed) * kHrStatScale + kHrBaseSpeed) / kHrFrames);
    const uint32_t d = (uint32_t(stamina) * kHrStatScale + kHrSpurtSpeed) / kHrFrames;
    r.topSpeed = r.baseSpeed + int32_t(d);
    r.acceleration = int32_t(d / kHrFrames);
    r.speed = r.baseSpeed;
    r.remaining = kStart;
    r.timer = kHrDecideFrames;
    r.stamina = kMaxStamina;
    r.frameCounter = 0;
    // 255 marks a runner that has not finished; Step tests for it.
    r.place = 255;
    r.state = 0;
    r.tickets = 0;
    // Zero chances mean the player's horse never wins a spurt roll, so only a press can start one.
    r.spurtChance = horse == kPlayerHorse ? std::array<uint8_t, 4>{} : spurtChance;
    return r;
}

int16_t HorseRaceSim::PlayerOdds(uint8_t speed, int32_t roll)
{
    const int32_t slow = 250 - int32_t(speed);
    // Slower horses pay more: speed 50 gives 41..44 and speed 250 gives 1..4. The final 1 keeps
    // the odds above zero.
    return int16_t((roll & 3) + slow * slow / 1000 + 1);
}

int32_t HorseRaceSim::StaminaLevel(int32_t stamina)
{
    if (stamina >= kHrLevelHigh) return 0;
    return stamina >= kHrLevelLow ? 1 : 2;
}

void HorseRaceSim::Start(const std::array<HorseRaceSimRunner, 4>& runners, bool special)
{
    m_runners = runners;
    m_finishOrder = {-1, -1, -1, -1};
    m_finished = 0;
    m_camera = kCameraStart;
    // No real level is -1, so the first Step of a special race always reports the stamina level.
    m_staminaLevel = -1;
    m_special = special;
}

void HorseRaceSim::Spurt(HorseRaceSimRunner& r)
{
    // Does not check the stamina itself; the caller has to know that the cost is covered.
    r.stamina = int16_t(r.stamina - kSpurtCost);
    r.state = 1;
}

void HorseRaceSim::StepState(HorseRaceSimRunner& r, int lane, HorseRaceFrame& frame)
{
    // Recovers 3 points every 10 frames, during a spurt as well, up to kMaxStamina.
    if (++r.frameCounter >= kHrRegenFrames) {
        r.frameCounter = 0;
        r.stamina = int16_t(std::min<int32_t>(r.stamina + kHrRegen, kMaxStamina));
    }
    if (r.state == 0) r.motionSpeed = kCruiseMotion;
    switch (StepHorseSpurt(r, r.state)) {
    case HorseSpurtStep::Started:
        r.motionSpeed = kSpurtMotion;
        frame.spurted[size_t(lane)] = true;
        break;
    case HorseSpurtStep::Ended:
        r.timer = kHrDecideFrames;
        r.motionSpeed = kCruiseMotion;
        break;
    case HorseSpurtStep::None:
        break;
    }
    r.remaining -= r.speed;
}

HorseRaceFrame HorseRaceSim::Step(bool spurtPressed, const Rand& rand)
{
    HorseRaceFrame frame;
    // 1.
    for (int lane = 0; lane < 4; ++lane) {
        HorseRaceSimRunner& r = m_runners[size_t(lane)];
        if (!r.stopped) StepState(r, lane, frame);
    }
    // 2.
    std::array<int, 4> order;
    std::iota(order.begin(), order.end(), 0);
    // The stable sort leaves level runners in lane order, so the lower lane ranks first.
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return m_runners[size_t(a)].remaining < m_runners[size_t(b)].remaining;
    });
    // 3.
    for (size_t k = 0; k < order.size(); ++k) {
        const int lane = order[k];
        HorseRaceSimRunner& r = m_runners[size_t(lane)];
        if (r.place != 255) continue;
        if (r.remaining <= kFinish) {
            // Runners crossing in the same frame are met in ranked order, so the one further past
            // the line takes the better place.
            r.place = uint8_t(m_finished);
            m_finishOrder[size_t(m_finished)] = int16_t(lane);
            ++m_finished;
            frame.finished[size_t(lane)] = true;
            if (r.place == 0) {
                r.motionSpeed = kWinnerMotion;
                frame.winnerFinished = true;
            }
            continue;
        }
        if (m_special && lane == kPlayerLane) {
            if (!spurtPressed) continue;
            frame.playerPressed = true;
            if (r.stamina > kSpurtCost) {
                r.stamina = int16_t(r.stamina - kSpurtCost);
                // A press starts a spurt from state 0 or 4 and lengthens one in state 3. The
                // `continue` below keeps the player out of the rolls.
                if (r.state == 0 || r.state == 4) {
                    r.state = 1;
                } else if (r.state == 3) {
                    r.timer = int16_t(r.timer + kHorseSpurtFrames);
                }
            }
            continue;
        }
        // The timer runs only in state 0, so a runner decides on every 12th cruising frame.
        if (r.state != 0 || --r.timer > 0) continue;
        const bool first = k == 0;
        const int32_t behind = first ? 0 : r.remaining - m_runners[size_t(order[k - 1])].remaining;
        // The leader counts as apart. Situations 0 and 1 are close and apart early in the race, 2
        // and 3 the same in the late stretch.
        const int apart = first || behind >= kApart ? 1 : 0;
        const int situation = r.remaining >= kLateStretch ? apart : apart + 2;
        // Without a source of draws the roll is 0, which passes any chance above zero.
        const int32_t roll = rand ? rand() : 0;
        if (roll % 100 < int32_t(r.spurtChance[size_t(situation)]) && r.stamina >= kSpurtCost) {
            Spurt(r);
            if (!m_special) frame.rolledSpurtSound = true;
        } else {
            r.timer = kHrDecideFrames;
        }
    }
    // 4.
    int stopped = 0;
    for (HorseRaceSimRunner& r : m_runners) {
        // A finisher runs on until it is past kStopLine; StepState is then no longer called for
        // it.
        if (r.place != 255 && r.remaining < kStopLine) {
            r.speed = 0;
            r.stopped = true;
        }
        stopped += r.stopped ? 1 : 0;
    }
    frame.allStopped = stopped == 4;
    // 5.
    const int32_t target = m_special ? m_runners[kPlayerLane].remaining : m_runners[size_t(order[0])].remaining;
    // The camera value only ever falls. A target one unit inside the lead moves it by one unit,
    // and kCameraFloor ends the scroll.
    if (m_camera > kCameraFloor && target < m_camera + kCameraLead) {
        m_camera = std::max(target - kCameraLead, kCameraFloor);
    }
    // 6.
    if (m_special) {
        const int32_t level = StaminaLevel(m_runners[kPlayerLane].stamina);
        if (level != m_staminaLevel) {
            m_staminaLevel = level;
            frame.staminaLevelChanged = true;
            frame.staminaLevel = level;
        }
    }
    return frame;
}

int32_t HorseRacePayout(const std::array<HorseRaceSimRunner, 4>& runners, int32_t winner)
{
    // An unfilled finish slot holds -1 and pays nothing. Otherwise 5 tickets at odds of 12 pay 60.
    if (winner < 0 || winner >= 4) return 0;
    const HorseRaceSimRunner& r = runners[size_t(winner)];
    return std::max<int32_t>(r.tickets, 0) * std::max<int32_t>(r.odds, 0);
}

int32_t HorseRaceAddMedals(int32_t medals, int32_t payout)
{
    // Summed in 64 bits so that a large payout reaches the cap instead of overflowing.
    const int64_t sum = int64_t(std::clamp(medals, 0, HorseRaceSim::kMaxMedals)) + std::max(payout, 0);
    return int32_t(std::min<int64_t>(sum, HorseRaceSim::kMaxMedals));
}

HorseRaceFinishMarks HorseRaceFinishPlacement(float scrollX)
{
    HorseRaceFinishMarks m;
    // The bounds match cameras of 1320, 280 and -120 in HorseRaceWorldScroll. The scroll rises as
    // the camera falls, so a race passes these cases from top to bottom.
    if (scrollX < -900.0f) {
        m = {true, 1637.5f, true, 1550.0f};
    } else if (scrollX < -250.0f) {
        m = {false, 0.0f, false, 0.0f};
    } else if (scrollX < 0.0f) {
        m = {true, -1950.0f, false, 0.0f};
    } else {
        m = {true, 0.0f, true, 0.0f};
    }
    return m;
}

float HorseRaceWorldScroll(int32_t camera) { return (float(camera) / float(HorseRaceSim::kOne) + 120.0f) * -0.625f; }

bool HorseRaceChangeTickets(HorseRaceBoard& board, size_t row, int32_t delta)
{
    if (row >= board.rows.size()) return false;
    HorseRaceBoardRow& r = board.rows[row];
    const int32_t old = std::clamp(r.tickets, 0, HorseRaceSim::kMaxTickets);
    int32_t wanted = std::clamp(old + delta, 0, HorseRaceSim::kMaxTickets);
    // Treats the row's present tickets as refunded before buying the wanted number, so adding and
    // removing share one path and money plus ticket value stays the same.
    const int64_t sum = int64_t(std::max(board.moneyNow, 0)) + int64_t(HorseRaceSim::kTicketPrice) * old;
    // Short money cuts the order to what it covers: asking for ten more with money for two buys
    // two.
    if (sum < int64_t(HorseRaceSim::kTicketPrice) * wanted) wanted = int32_t(sum / HorseRaceSim::kTicketPrice);
    board.moneyNow = int32_t(sum - int64_t(HorseRaceSim::kTicketPrice) * wanted);
    const bool changed = wanted != r.tickets;
    r.tickets = wanted;
    return changed;
}
