// The rules of the dwarf's hen-feeding game: stations, moods, serving, misses and score.
#include "game/minigame/dwarfbreedrules.h"
#include "sys/sound/soundids.h"

#include <algorithm>
#include <cmath>

namespace dwarfgame {

// Clears the stations and both counters only; the dwarf and the dish flags are set up by
// BeforePlay and StartPlay.
void BreedRules::Reset()
{
    for (Station& s : m_stations) s = Station{};
    m_fills = 0;
    m_misses = 0;
}

void BreedRules::BeforePlay()
{
    dwarf.PutOffGrid();
    // Serving is accepted only while the counter and the state are both 0, so both are cleared
    // together.
    dwarf.actionCounter = 0;
    dwarf.actionState = 0;
    dwarf.serveFrames = 0;
    cues.Face(0.0f);
    Play(kMotionStand, 0.0f, 1.0f);
    m_pouredShown = false;
    m_heldShown = false;
}

void BreedRules::StartPlay()
{
    dwarf.PutOn(2, 0);
    // Lets the first unlocked UpdateDwarf mark the idle pose as shown. It does not replay the
    // motion, since Stand is already recorded here.
    dwarf.idleShown = false;
    cues.Face(0.0f);
    Play(kMotionStand, 0.0f, 1.0f);
    for (Station& s : m_stations) {
        s.hen = kIdle;
        s.clip = true;
    }
}

// The motion is recorded as well as cued, because UpdateDwarf compares it to decide whether Stand
// must be started again.
void BreedRules::Play(int32_t motion, float blend, float speed)
{
    dwarf.motion = motion;
    cues.Play(motion, blend, speed);
}

// With row 0 as the only valid row, the result equals the column; off the stations it is -1, which
// callers must test before indexing.
int BreedRules::StationUnderDwarf() const
{
    if (dwarf.column < 0 || dwarf.column >= kStations || dwarf.row != 0) return -1;
    return dwarf.row * kStations + dwarf.column;
}

// Reading clears the flag, so a change is reported once and a second reader would miss it. The
// station index is not checked.
bool BreedRules::TakeMoodChange(int station)
{
    Station& s = m_stations[static_cast<size_t>(station)];
    const bool changed = s.moodChanged;
    s.moodChanged = false;
    return changed;
}

// The counters are subtracted before clamping, so surplus misses still weigh: 3 fills and 5 misses
// show 0, and it takes three more fills to reach 1.
int32_t BreedRules::Score() const { return std::clamp<int32_t>(int32_t(m_fills) - int32_t(m_misses), 0, 99); }

void BreedRules::SetMood(Station& s, int32_t mood)
{
    s.mood = mood;
    s.moodFrames = 0;
    // The icon shows every mood the hen takes.
    s.moodChanged = true;
}

void BreedRules::CountMiss()
{
    // Stops at 255, as a wrap to 0 would hand all the lost points back.
    if (m_misses != UINT8_MAX) ++m_misses;
}

void BreedRules::Input(bool serve, const Eigen::Vector2f& stick)
{
    if (serve) {
        if (dwarf.locked) {
            dwarf.actionCounter = 0;
        } else if (!dwarf.moving && dwarf.actionState == 0 && dwarf.actionCounter == 0) {
            Serve();
        }
    }
    const float x = stick.x();
    const float z = stick.y();
    // The stick's y axis moves the dwarf along the columns. It must be pushed almost fully and win
    // or tie against x.
    if (std::fabs(z) >= std::fabs(x) && std::fabs(z) >= 0.99f && dwarf.IsFree()) {
        const int16_t to = static_cast<int16_t>(dwarf.column + (z > 0.0f ? 1 : -1));
        // A refused move changes neither facing nor motion.
        if (dwarf.BeginMove(to, dwarf.row, kStations, 1)) {
            cues.FaceToward(z > 0.0f ? kRight : kLeft);
            if (dwarf.idleShown) Play(kMotionWalk, 0.1f, 2.0f);
            // Cleared so that UpdateDwarf goes back to Stand once the move ends.
            dwarf.idleShown = false;
        }
    }
}

void BreedRules::Serve()
{
    const int at = StationUnderDwarf();
    // Set even away from a station: the serving motion then plays without changing any dish.
    dwarf.actionState = 3;
    if (at >= 0) {
        Station& s = m_stations[static_cast<size_t>(at)];
        // A full dish counts as a mistake only while the hen is idle. If she is returning or
        // pausing, no branch applies and the station stays as it is.
        if (s.dish == kFull && s.hen == kIdle) {
            // A dish served twice.
            s.waitFrames = 0;
            SetMood(s, kBad);
            CountMiss();
            cues.sounds.push_back(SE_WARNING);
        } else if (s.dish == kEmptied) {
            s.dish = kFull;
            s.waitFrames = 0;
            s.newPeriod = true;
            s.hen = kIdle;
            SetMood(s, kGood);
            s.clip = true;
            // The fill is not scored here but by UpdateHen, once it finds the hen idle.
            s.fillPending = true;
            cues.sounds.push_back(SE_THROW);
        } else if (s.dish == kCleared) {
            cues.sounds.push_back(SE_THROW);
            s.dish = kFull;
            s.fillPending = true;
            // A hen still leaving turns round at once from her current distance, while one already
            // away pauses first. Either way the fill scores only after she is back.
            if (s.hen == kLeaving) {
                s.hen = kReturning;
                s.clip = true;
            } else if (s.hen == kAway) {
                s.hen = kPausing;
                s.pauseFrames = 0;
                s.clip = true;
            }
        }
    }
    cues.Face(0.0f);
    Play(kMotionServe, 0.1f, 1.0f);
    m_pouredShown = true;
    m_heldShown = false;
    dwarf.actionCounter = 1;
}

void BreedRules::UpdateDwarf()
{
    if (dwarf.locked) return;
    // The held dish comes back the frame after the dwarf is free again.
    if (dwarf.actionCounter == 0 && dwarf.actionState == 0) m_heldShown = true;
    if (dwarf.actionCounter > 0) {
        if (dwarf.actionState == 3) {
            ++dwarf.actionCounter;
            ++dwarf.serveFrames;
            if (dwarf.serveFrames == kPourHideFrame) m_pouredShown = false;
            if (dwarf.serveFrames > kServeFrames) {
                dwarf.actionState = 0;
                dwarf.serveFrames = 0;
                m_pouredShown = false;
                cues.Face(0.0f);
                Play(kMotionStand, 0.0f, 1.0f);
            }
        } else {
            // Ending a serve takes two updates: the first clears the state, and this one clears
            // the counter, which allows the next serve.
            dwarf.actionCounter = 0;
        }
    }
    if (dwarf.moving) dwarf.StepMove();
    if (!dwarf.moving && dwarf.actionCounter == 0 && !dwarf.idleShown) {
        dwarf.idleShown = true;
        if (dwarf.motion != kMotionStand) {
            dwarf.actionState = 0;
            cues.Face(0.0f);
            Play(kMotionStand, 0.1f, 1.0f);
        }
    }
}

void BreedRules::UpdateHen(Station& s)
{
    if (s.newPeriod) {
        const int r = std::clamp(m_rand ? m_rand() : 0, 0, 32767);
        // Gives 180 to 269 frames: r = 16384 adds 45 for 225, and the largest r, 32767, adds 89.
        // Without a random source r is 0.
        s.period = static_cast<uint16_t>(180 + ((r * 180) >> 16));
        s.newPeriod = false;
    }
    switch (s.hen) {
    case kIdle:
        // Each wait lasts half the period, 112 updates for 225. The test is for equality, so
        // waitFrames has to restart whenever a new period is drawn or the count could already be
        // past it.
        if (++s.waitFrames == s.period / 2) {
            s.waitFrames = 0;
            s.hen = kWaiting;
            s.dish = kEmptied;
            s.clip = true;
        }
        if (s.fillPending) {
            s.fillPending = false;
            if (m_fills != UINT8_MAX) ++m_fills;
            cues.sounds.push_back(SE_SUCCESS);
        }
        break;
    case kWaiting:
        if (++s.waitFrames == s.period / 2) {
            s.waitFrames = 0;
            // No miss yet: a serve before the hen reaches kFarthest still brings her back without
            // one.
            s.hen = kLeaving;
            s.dish = kCleared;
            s.clip = true;
            cues.sounds.push_back(SE_HEN_CRY);
        }
        break;
    case kReturning:
        if (s.distance > 0.0f) {
            // One unit per update, the same pace as leaving, so a hen served after 10 updates of
            // walking away needs 10 to return.
            s.distance -= 1.0f;
            s.moving = true;
        }
        if (s.distance <= 0.0f) {
            s.distance = 0.0f;
            s.hen = kIdle;
            SetMood(s, kGood);
            // The new period is drawn at the top of the next UpdateHen, before the idle wait
            // counts its first frame.
            s.newPeriod = true;
            s.clip = true;
            s.waitFrames = 0;
        }
        break;
    case kLeaving:
        s.distance += 1.0f;
        s.moving = true;
        if (s.distance >= kFarthest) {
            s.distance = kFarthest;
            s.hen = kAway;
            SetMood(s, kBad);
            CountMiss();
            s.clip = true;
            cues.sounds.push_back(SE_WARNING);
        }
        break;
    case kPausing:
        if (++s.pauseFrames >= kPauseFrames) {
            s.pauseFrames = 0;
            s.hen = kReturning;
            s.clip = true;
        }
        break;
    // An away hen lands here and stays away until Serve moves her to kPausing.
    default:
        break;
    }
}

void BreedRules::UpdateHens()
{
    for (Station& s : m_stations) UpdateHen(s);
    for (Station& s : m_stations) {
        if (s.mood == kNoMood) continue;
        // A mood set by the loop above is already counted once in this same call.
        if (++s.moodFrames >= kMoodFrames) {
            s.mood = kNoMood;
            s.moodFrames = 0;
            s.moodChanged = true;
        }
    }
}

} // namespace dwarfgame
