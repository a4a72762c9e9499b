// The rules of the dwarf's crop-pulling game: pull speed, the dwarf and the score.
#include "game/minigame/dwarfharvestrules.h"
#include "sys/sound/soundids.h"

#include <algorithm>

namespace dwarfgame {

// Runs the crop-pulling game as two cooperating steps per frame: UpdateDwarf first, then
// UpdatePull. UpdatePull turns presses into a strength, a judged crop and the success or failure
// counts, while UpdateDwarf reads that state to choose motions and the visibility of the crops.
// The action counter links them: a press sets it to 1, and UpdateDwarf counts it on and clears it
// once the pressing has stopped. Motions and sounds are only queued here, for the caller to carry
// out.
void HarvestRules::Play(int32_t motion, float blend, float speed)
{
    dwarf.motion = motion;
    cues.Play(motion, blend, speed);
}

void HarvestRules::BeforePlay()
{
    dwarf.PutOffGrid();
    dwarf.actionCounter = 0;
    dwarf.idleShown = false;
    cues.Face(0.0f);
    Play(kMotionStand, 0.1f, 1.0f);
    m_fieldCropShown = true;
    m_heldCropShown = false;
    m_moodShown = false;
    m_regrowScale = 1.0f;
}

void HarvestRules::StartPlay()
{
    dwarf.PutOffGrid();
    dwarf.column = dwarf.row = dwarf.targetColumn = dwarf.targetRow = 2;
    dwarf.locked = false;
    dwarf.actionCounter = 0;
    dwarf.idleShown = false;
    cues.Face(0.0f);
    Play(kMotionIdle, 0.1f, 1.0f);
    m_fieldCropShown = false;
    m_heldCropShown = true;
}

float HarvestRules::PullSpeed(uint8_t lastInterval)
{
    // An interval of 9 or less gives speed 2.0, one of 20 or more gives 1.0.
    const int l = std::clamp<int>(lastInterval, 9, 20);
    return static_cast<float>(20 - l) / 11.0f + 1.0f;
}

int32_t HarvestRules::Score() const { return std::max<int32_t>(0, int32_t(m_successes) - int32_t(m_failures)); }

void HarvestRules::UpdateDwarf()
{
    if (dwarf.locked) return;
    if (dwarf.actionCounter == 0 && !dwarf.moving) {
        if (!dwarf.idleShown) {
            dwarf.idleShown = true;
            if (dwarf.motion != kMotionIdle) Play(kMotionIdle, 0.1f, 1.0f);
        }
        m_heldCropShown = true;
    } else if (dwarf.actionCounter > 0) {
        if (dwarf.actionCounter < INT16_MAX) ++dwarf.actionCounter;
        // Pressing stays true through short gaps, so the pulling motion ends only after UpdatePull
        // has seen kQuietFrames frames without a press.
        if (m_pullStep == 0) {
            if (!m_pressing) {
                Play(kMotionIdle, 0.2f, 1.0f);
                dwarf.actionCounter = 0;
            } else {
                cues.dwarf.push_back({DwarfCue::kSpeed, dwarf.motion, 0.0f, PullSpeed(m_lastInterval), 0.0f});
            }
        } else if (m_harvestFresh) {
            // UpdatePull raises this flag once per crop. Clearing it here starts the result motion
            // a single time instead of restarting it on each frame of the harvested phase.
            m_harvestFresh = false;
            Play(m_cropOk ? kMotionPulled : kMotionBroken, 0.1f, 1.0f);
        }
    }
    m_moodShown = m_pullStep == 0 && m_strength > 0;
    if (m_pullStep == 0) {
        if (dwarf.actionCounter > 1) m_fieldCropShown = false;
    } else if (m_cropOk) {
        // Only an unbroken crop regrows: the scale drops to 0.1 at frame 20, while the crop is
        // hidden, then gains 0.1 a frame from frame 46, reaching full size around frame 54.
        if (m_harvestedFrames == 20) m_regrowScale = 0.1f;
        if (m_harvestedFrames >= 46 && m_harvestedFrames <= 59) {
            m_fieldCropShown = true;
            m_regrowScale = std::min(1.0f, m_regrowScale + 0.1f);
        }
    }
}

void HarvestRules::UpdatePull(bool press)
{
    if (press) {
        if (dwarf.locked) {
            dwarf.actionCounter = 0;
        } else if (!dwarf.moving && dwarf.actionCounter == 0) {
            if (m_pullStep == 0) Play(kMotionPull, 0.1f, 1.0f);
            dwarf.actionCounter = 1;
            dwarf.idleShown = false;
        }
    }
    // While the harvested phase runs, the return below keeps presses from counting towards the
    // next crop.
    if (m_pullStep != 0) {
        if (++m_harvestedFrames >= kHarvestedFrames) {
            m_harvestedFrames = 0;
            Play(kMotionIdle, 0.0f, 1.0f);
            m_pullStep = 0;
        }
        return;
    }
    // A pause ends the pressing but keeps the press count and the strength, so the same crop goes
    // on afterwards.
    if (!press && m_pressing) {
        if (++m_quiet >= kQuietFrames) {
            m_pressing = false;
            m_quiet = 0;
        }
    }
    if (press) {
        m_pressing = true;
        m_quiet = 0;
        ++m_presses;
        if (m_presses >= 2) {
            // Five fast presses in a row add one strength and three slow ones take one off; a
            // press of the other kind restarts the run. Presses 2 to 16 all fast reach the top of
            // 3, yet slow presses 17, 18 and 19 bring it down to 2 just in time for the judging.
            if (m_interval < kFastBelow) {
                ++m_fastRun;
                m_slowRun = 0;
                if (m_fastRun > 4) {
                    m_fastRun = 0;
                    m_strength = std::min(m_strength + 1, kMaxStrength);
                }
            } else {
                ++m_slowRun;
                m_fastRun = 0;
                if (m_slowRun > 2) {
                    m_slowRun = 0;
                    m_strength = std::max(m_strength - 1, 0);
                }
            }
            m_lastInterval = m_interval;
            m_interval = 0;
        }
        // Judged after this press has been graded and one press before the crop comes out, so the
        // twentieth press cannot change the result.
        if (m_presses == kJudgedPress) m_cropOk = m_strength != kMaxStrength;
        if (m_presses >= kPressesPerCrop) {
            m_fastRun = m_slowRun = m_presses = 0;
            m_pressing = false;
            m_quiet = 0;
            // Sounds already queued are dropped, leaving only the result sound to play after the
            // stop.
            stopAll = true;
            onceSounds.clear();
            if (m_cropOk) {
                if (m_successes != UINT8_MAX) ++m_successes;
                Once(SE_SUCCESS);
            } else {
                if (m_failures != UINT8_MAX) ++m_failures;
                Once(SE_WARNING);
            }
            m_strength = 0;
            m_pullStep = 1;
            m_harvestedFrames = 0;
            m_harvestFresh = true;
            return;
        }
    }
    // Held at its top so a long wait still reads as slow.
    if (m_interval != UINT8_MAX) ++m_interval;
    // The quiet count is 1 only on the first frame without a press, so the pull sound is asked for
    // once per gap.
    if (m_pressing && m_quiet == 1) Once(SE_PULL);
}

} // namespace dwarfgame
