// The horse race itself: its phases, the horse cursor and each step of the race.
#include <algorithm>

#include "data/horsespurt.h"
#include "rules/runtime/crand.h"
#include "rules/runtime/handheld.h"
#include "rules/scenes/minigame/keibagamebody.h"
#include "rules/state/animalrecord.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/horseracefield.h"
#include "sys/sound/soundids.h"

namespace {

using KeibaRaceBody = KeibaGame::Implement;

constexpr int16_t kKeibaStartWait = 120;
constexpr int16_t kKeibaHoldExtension = 60;
constexpr int16_t kKeibaMaxStamina = 255;
constexpr int16_t kKeibaRecovery = 3;
constexpr uint8_t kKeibaRecoveryTicks = 10;

} // namespace

// Lane 2 is drawn with the player's horse when it runs; the other lanes, and lane 2 without it,
// use the lane horses.
Minigame::SpriteSlot& KeibaRaceBody::HorseCursor(int lane)
{
    return lane == 2 && playerHorseRuns != 0 ? playerHorse : laneHorses[static_cast<std::size_t>(lane)];
}

// Prepares the screen, then runs one phase step and one drawing per turn until the result phase.
// The palettes are taken before LoadRaceSprites, which copies colours to their addresses, and
// SetUpTrack resets the offsets that ScrollTrack writes to the registers.
void KeibaRaceBody::RunRace()
{
    BeginForcedBlank();
    ReleaseBoardPalettes();
    TakeRacePalettes();
    for (RunnerSlots& slots : runnerSlots) {
        slots.palette1 = OwnedPaletteSlot::Take();
        slots.palette2 = OwnedPaletteSlot::Take();
    }
    SetUpTrack();
    ScrollTrack();
    LoadRaceSprites();
    SoundStartSong(songSound, kSong);
    fade.StartIn();
    while (phase != kPhaseResult) {
        BeginTurn();
        if (GetTriggeredKeys().start != 0 && (flags & kFlagPauseAllowed) != 0) {
            flags ^= kFlagPaused;
            if ((flags & kFlagPaused) != 0) {
                PlaySound(SE_PAUSE);
            }
        }
        // A pause holds the phases, timers and race, while DrawRace still runs and shows the pause
        // sign.
        if ((flags & kFlagPaused) == 0) {
            RacePhase();
        }
        DrawRace();
    }
}

void KeibaRaceBody::RacePhase()
{
    switch (phase) {
    case 13:
        if (!fade.IsRunning()) {
            messageStep = kStepRequested;
            if (playerHorseRuns == 0) {
                MessageWindow::HideFace(window);
                phase = 22;
            } else {
                MessageWindow::SetFace(window, kFace);
                phase = 14;
            }
        }
        break;
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
        UpdateMessage();
        // The talk itself moves the phase from 14 to 21 inside UpdateMessage, and the window
        // normally closes only after 21, so this step leads to 22.
        if (messageStep == kStepFinished) {
            messageStep = kStepRequested;
            MessageWindow::HideFace(window);
            ++phase;
        }
        break;
    case 22:
        for (int lane = 0; lane < kLaneCount; ++lane) {
            // Codes 252 to 255 in the line-up text name the horses in lane order.
            replacer.horses[static_cast<std::size_t>(lane)] = runners[lane].horse;
        }
        replacer.horseName = PlayerHorseName();
        UpdateMessage();
        if (messageStep == kStepFinished) {
            phase = 23;
            timer = kKeibaStartWait;
            // Pausing is possible from the start wait until the wait after the finish, but not
            // during talks or fades before and after them.
            flags |= kFlagPauseAllowed;
        }
        break;
    case 23:
        if (--timer < 1) {
            for (int lane = 0; lane < kLaneCount; ++lane) {
                laneHorses[lane].SetAnimation(kLaneAnimations[lane] + kRunningOffset);
            }
            playerHorse.SetAnimation(kPlayerAnimation + kRunningOffset);
            finishCount = 0;
            finishOrder = {0, 1, 2, 3};
            PlaySound(SE_RACE_START);
            phase = 24;
        }
        break;
    case 24:
        // Only a count of four ends the race, so the last horse too must pass the line and stop.
        if (StepRace() > 3) {
            timer = kKeibaStartWait;
            phase = 25;
        }
        ScrollTrack();
        break;
    case 25:
        if (--timer < 1) {
            // The win counts only if lane 2 finished first while the player's horse was in it; the
            // record is updated only if there is one.
            if (playerHorseRuns != 0 && finishOrder[0] == 2) {
                farm.raceFlags[FARMMAIN::kRaceFlagSpecialWon] = 1;
                if (horse != nullptr) {
                    horse->SetPrize(1);
                }
            }
            flags &= static_cast<uint8_t>(~kFlagPauseAllowed);
            messageStep = kStepRequested;
            phase = 26;
        }
        break;
    case 26:
        for (int k = 0; k < kLaneCount; ++k) {
            // The same codes now name the horses by place, first to fourth. The mask keeps the
            // lane index within 0 to 3.
            replacer.horses[static_cast<std::size_t>(k)] = runners[finishOrder[k] & 3].horse;
        }
        UpdateMessage();
        if (messageStep == kStepFinished) {
            phase = 27;
        }
        break;
    case 27:
        fade.StartOut();
        phase = 28;
        break;
    case 28:
        if (!fade.IsRunning()) {
            phase = kPhaseResult;
        }
        break;
    default: phase = kPhaseResult; break;
    }
}

// Advances the race by one step and returns how many horses have stopped behind the line. All
// lanes move first, then they are ranked, and only then are finishes and spurts decided, so the
// decisions compare positions from the same step.
int32_t KeibaRaceBody::StepRace()
{
    int32_t smallest = kStartDistance;
    for (int lane = 0; lane < kLaneCount; ++lane) {
        RaceRunner& r = runners[lane];
        if (++r.tick >= kKeibaRecoveryTicks) {
            r.tick = 0;
            // Three points return every ten steps, capped at 255: 254 becomes 255, not 257.
            r.stamina = std::min<int16_t>(static_cast<int16_t>(r.stamina + kKeibaRecovery), kKeibaMaxStamina);
        }
        Minigame::SpriteSlot& horseCursor = HorseCursor(lane);
        switch (StepHorseSpurt(r, r.spurtState)) {
        case HorseSpurtStep::Started:
            horseCursor.SetRate(kRateSpurt);
            dust[lane].SetRate(kRateSpurt);
            spurts[lane].SetAnimation(0);
            break;
        case HorseSpurtStep::Ended:
            // The lane waits this long before it considers another spurt.
            r.timer = kDecisionDelay;
            horseCursor.SetRate(kRateNormal);
            dust[lane].SetRate(kRateNormal);
            break;
        case HorseSpurtStep::None:
            break;
        }
        r.remaining -= r.speed;
        smallest = std::min(smallest, r.remaining);
        const int16_t p = static_cast<int16_t>(WholePixels(r.remaining));
        if (p >= 32) {
            // Each lane has eight marks, one per 32 pixels of track, reused every 256 pixels. In
            // lane 2, pixel 300 gives mark 2 * 8 + 9 % 8 = 17.
            HoofMark& mark = hoofMarks[static_cast<std::size_t>(lane * 8 + (p / 32) % 8)];
            // The mark moves only when the horse enters another 32-pixel stretch. After 300, pixel
            // 290 leaves it in place, so marks stay on the ground instead of sliding with the
            // horse.
            if (((mark.x ^ p) & ~31) != 0) {
                mark.x = p;
            }
        }
    }

    // Equal distances: the lower lane ranks first, so every lane has a place
    // of its own.
    std::array<int, kLaneCount> order{};
    // Counts the horses ahead of each lane. Distances of 500, 400, 400 and 600 give the order 1,
    // 2, 0, 3; a shared rank would overwrite one lane and drop it from the loop below.
    for (int lane = 0; lane < kLaneCount; ++lane) {
        int rank = 0;
        for (int other = 0; other < kLaneCount; ++other) {
            const int32_t a = runners[other].remaining;
            const int32_t b = runners[lane].remaining;
            if (other != lane && (a < b || (a == b && other < lane))) {
                ++rank;
            }
        }
        order[static_cast<std::size_t>(rank)] = lane;
    }

    int32_t stopped = 0;
    const bool spurs = GetTriggeredKeys().a != 0;
    for (int k = 0; k < kLaneCount; ++k) {
        const int lane = order[static_cast<std::size_t>(k)];
        RaceRunner& r = runners[lane];
        // A place of 255 means that the horse has not finished yet. Going through lanes in rank
        // order gives horses that cross in the same step their places by position.
        if (r.place == 255) {
            if (r.remaining <= kFinishLine) {
                finishOrder[static_cast<std::size_t>(finishCount & 3)] = static_cast<int16_t>(lane);
                r.place = static_cast<uint8_t>(finishCount);
                ++finishCount;
                if (r.place == 0) {
                    Minigame::SpriteSlot& horseCursor = HorseCursor(lane);
                    const uint32_t first = lane == 2 && playerHorseRuns != 0 ? kPlayerAnimation : kLaneAnimations[lane];
                    horseCursor.SetAnimation(first + kWinningOffset);
                    horseCursor.SetRate(kRateNormal);
                }
            } else if (playerHorseRuns != 0 && lane == 2) {
                if (spurs) {
                    PlaySound(SE_SPURT);
                    // The sound answers each press, but the spurt needs more stamina than it
                    // costs. States 0 and 4 start one, state 3 prolongs it by 60, and in other
                    // states the press costs nothing.
                    if (r.stamina > kSpurtCost) {
                        if (r.spurtState == 0 || r.spurtState == 4) {
                            r.spurtState = 1;
                            r.stamina = static_cast<int16_t>(r.stamina - kSpurtCost);
                        } else if (r.spurtState == 3) {
                            r.timer = static_cast<int16_t>(r.timer + kKeibaHoldExtension);
                            r.stamina = static_cast<int16_t>(r.stamina - kSpurtCost);
                        }
                    }
                }
            } else if (r.spurtState == 0) {
                if (r.timer > 0) {
                    --r.timer;
                } else {
                    // The leader has nobody ahead; index 0 then only keeps the access in range,
                    // and behind stays 0.
                    const RaceRunner& ahead = runners[order[static_cast<std::size_t>(k > 0 ? k - 1 : 0)]];
                    const int behind = k > 0 && r.remaining - ahead.remaining >= kBehind ? 1 : 0;
                    const int32_t roll = RuntimeRand() % 100;
                    const int late = r.remaining < kLateRace ? 2 : 0;
                    // The four chances are early, early and behind, late, late and behind. A late
                    // horse that is far behind reads entry 2 + 1 = 3.
                    const int32_t chance = r.spurtChance[static_cast<std::size_t>(late + behind)];
                    // A chance of 30 succeeds on rolls 0 to 29. If stamina is short the timer
                    // stays at 0, so the horse rolls again on the next step.
                    if (chance > roll) {
                        if (r.stamina >= kSpurtCost) {
                            r.spurtState = 1;
                            r.stamina = static_cast<int16_t>(r.stamina - kSpurtCost);
                            if (playerHorseRuns == 0) {
                                PlaySound(SE_SPURT);
                            }
                        }
                    } else {
                        r.timer = kDecisionDelay;
                    }
                }
            }
        } else if (r.remaining < 0) {
            r.speed = 0;
            ++stopped;
        }
    }

    const int32_t lead = playerHorseRuns != 0 ? runners[2].remaining : smallest;
    uint16_t s = scroll[kTrack];
    // The camera follows the player's horse, or the leader without it. The offset only ever falls
    // and ends at kCameraStop.
    if (s > kCameraStop && WholePixels(lead) < s + kCameraLead) {
        s = static_cast<uint16_t>(std::max<int32_t>(WholePixels(lead) - kCameraLead, kCameraStop));
    }
    scroll[kTrack] = s;
    scroll[kFar] = s;
    // The near layer moves twice as far as the track, and both start at kTrackStart. The cast
    // wraps a negative result.
    scroll[kNear] = static_cast<uint16_t>(2 * s - kTrackStart);
    return stopped;
}
