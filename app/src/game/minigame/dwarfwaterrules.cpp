// The rules of the dwarf's watering game: levels, rounds, the demonstration and the plots.
#include "game/minigame/dwarfwaterrules.h"
#include "sys/sound/soundids.h"

#include <algorithm>
#include <cmath>

namespace dwarfgame {

namespace {

// Runs the watering game's rounds: a random order of plots is drawn, shown to the player, then
// compared with the plots the dwarf waters. NewRound prepares the sequence that both Demonstrate
// and Water read, so it has to run before either. Demonstrate and BetweenRounds are step machines
// called once per frame; they ask for fades, wait for them and return which phase comes next.
// During play Input starts moves and watering, and UpdateDwarf carries them through and changes
// the plots at fixed frames. Round marks are cleared by NewRound, while the scoring totals run on
// across rounds.
constexpr std::array<WaterLevel, 8> kDwfWaterLevels = {{
    {60, 3, 120, 9},
    {60, 4, 120, 12},
    {50, 5, 90, 15},
    {50, 6, 90, 18},
    {40, 7, 60, 21},
    {40, 8, 60, 24},
    {30, 9, 30, 27},
    {30, 10, 30, 30},
}};

// Holds at 255, since wrapping to 0 would wipe out a score.
void DwfSaturatingAdd(uint8_t& counter)
{
    if (counter != UINT8_MAX) ++counter;
}

} // namespace

const WaterLevel& WaterLevelOf(int32_t level)
{
    return kDwfWaterLevels[static_cast<size_t>(std::clamp<int32_t>(level, 0, 7))];
}

void WaterRules::SetLevel(int32_t level) { m_level = std::clamp<int32_t>(level, 0, 7); }

void WaterRules::Play(int32_t motion, float blend, float speed)
{
    dwarf.motion = motion;
    cues.Play(motion, blend, speed);
}

void WaterRules::ResetPlots()
{
    for (Plot& p : m_plots) p = Plot{};
}

void WaterRules::NewRound()
{
    m_sequence.fill(Entry{});
    m_used.fill(false);
    m_wetMark.fill(false);
    m_sproutMark.fill(false);
    const int n = PlotsPerRound();
    for (int k = 0; k < n; ++k) {
        // The draw picks among the plots still free, so no plot comes twice and no retry is
        // needed. With plots 0 and 1 taken, r = 1 passes both, counts plot 2 and takes plot 3.
        // Without a generator r is 0, which gives the plots in index order.
        const int r = std::clamp(m_rand ? m_rand() : 0, 0, 32767) % (kPlots - k);
        // The (r + 1)-th plot not yet taken.
        int seen = 0;
        for (int p = 0; p < kPlots; ++p) {
            if (m_used[static_cast<size_t>(p)]) continue;
            if (seen++ == r) {
                m_used[static_cast<size_t>(p)] = true;
                m_sequence[static_cast<size_t>(k)].plot = static_cast<uint8_t>(p);
                break;
            }
        }
    }
    m_presses = 0;
    m_wateredRound = 0;
    m_missedRound = false;
    m_shown = 0;
    m_perfect = true;
    m_demoStep = 0;
    m_demoFrames = 0;
}

void WaterRules::BeforePlay()
{
    dwarf.PutOffGrid();
    dwarf.actionCounter = 0;
    dwarf.idleShown = false;
    m_moodShown = false;
    cues.Face(0.0f);
    Play(kMotionStand, 0.1f, kStandSpeed);
}

void WaterRules::PlayPosition()
{
    // Also unlocks the dwarf, so from here on input can move it.
    dwarf.PutOn(2, 2);
    dwarf.actionCounter = 0;
    Play(kMotionStand, 0.1f, kStandSpeed);
}

WaterRules::Next WaterRules::Demonstrate(bool fadeDone)
{
    const WaterLevel& level = GetLevel();
    switch (m_demoStep) {
    case 0:
        m_demoFrames = 0;
        if (m_shown >= level.plots) {
            m_demoStep = 3;
            break;
        }
        // Steps 0 to 2 repeat for each plot of the sequence: sparkle, turn wet, hold.
        sparklePlot = m_sequence[static_cast<size_t>(m_shown)].plot;
        cues.sounds.push_back(SE_DWARF_WORK);
        m_demoStep = 1;
        break;
    case 1:
        if (++m_demoFrames > 20) {
            Plot& p = m_plots[m_sequence[static_cast<size_t>(m_shown)].plot];
            p.dry = false;
            p.wet = true;
            m_demoStep = 2;
        }
        break;
    case 2:
        // The frame count runs on from step 1, so showFrames is measured from the sparkle and not
        // from the moment the plot turns wet.
        if (++m_demoFrames > level.showFrames) {
            ++m_shown;
            m_demoStep = 0;
        }
        break;
    case 3:
        if (++m_demoFrames > level.pauseFrames) {
            fade = kFadeClose;
            m_demoStep = 4;
        }
        break;
    case 4:
        // Plots and dwarf are reset only once the closing fade is done, so the player does not see
        // the jump.
        if (fadeDone) {
            ResetPlots();
            PlayPosition();
            fade = kFadeOpen;
            m_demoStep = 5;
        }
        break;
    case 5:
        if (fadeDone) return kCountdown;
        break;
    default:
        break;
    }
    return kStay;
}

int WaterRules::PlotUnderDwarf() const
{
    // Without this test, column -1 in row 1 would pass for the last plot of row 0. The -1 answer
    // matches no entry of the sequence, so watering there counts as a miss.
    if (dwarf.column < 0 || dwarf.column >= kSide || dwarf.row < 0 || dwarf.row >= kSide) return -1;
    return dwarf.row * kSide + dwarf.column;
}

void WaterRules::Input(const Eigen::Vector2f& stick, bool press)
{
    const float x = stick.x();
    const float z = stick.y();
    int dc = 0;
    int dr = 0;
    int32_t bit = 0;
    // Only one axis moves at a time: x changes the row, z the column, and a tie goes to z. Below
    // 0.99 the stick does nothing.
    if (std::fabs(z) < std::fabs(x) && std::fabs(x) >= 0.99f) {
        dr = x > 0.0f ? 1 : -1;
        bit = x > 0.0f ? kDown : kUp;
    } else if (std::fabs(z) >= 0.99f) {
        dc = z > 0.0f ? 1 : -1;
        bit = z > 0.0f ? kRight : kLeft;
    }
    if (bit != 0 && dwarf.IsFree()) {
        // At the edge the move is refused, but the dwarf still turns to face that way.
        const bool accepted = dwarf.BeginMove(static_cast<int16_t>(dwarf.column + dc),
                                              static_cast<int16_t>(dwarf.row + dr), kSide, kSide);
        cues.FaceToward(bit);
        if (accepted) {
            // If the next move starts before the idle motion has been shown, the walk motion
            // simply goes on instead of starting over.
            if (dwarf.idleShown) Play(kMotionWalk, 0.1f, kStandSpeed);
            dwarf.idleShown = false;
        }
    }
    if (!press) return;
    if (dwarf.locked) {
        // A press on arrival, before the idle state is set again, is ignored.
        dwarf.actionCounter = 0;
    } else if (!dwarf.moving && dwarf.idleShown && dwarf.actionCounter == 0) {
        Water();
    }
}

void WaterRules::Water()
{
    ++m_presses;
    const int at = PlotUnderDwarf();
    int found = -1;
    for (int k = 0; k < PlotsPerRound(); ++k) {
        if (m_sequence[static_cast<size_t>(k)].plot == at) {
            found = k;
            break;
        }
    }
    if (found >= 0 && !m_sequence[static_cast<size_t>(found)].watered) {
        m_sequence[static_cast<size_t>(found)].watered = true;
        // The bonus needs the plot's place in the sequence to equal the press number, with no miss
        // so far this round. For the order A, B, C, watering A, C, B earns three correct but only
        // one bonus, and the round is no longer perfect.
        if (found == m_presses - 1 && !m_missedRound) {
            DwfSaturatingAdd(m_bonus);
        } else {
            m_perfect = false;
        }
        DwfSaturatingAdd(m_wateredRound);
        DwfSaturatingAdd(m_correct);
        dwarf.motion = kMotionWater;
        cues.dwarf.push_back({DwarfCue::kPlayOnce, kMotionWater, 0.1f, 2.5f, 0.0f});
        cues.sounds.push_back(SE_SUCCESS);
        cues.sounds.push_back(SE_DWARF_WORK);
        sparkleAtDwarf = true;
        m_lastCorrect = true;
    } else {
        // Reached for a plot outside the sequence and for one already watered this round. Either
        // ends the bonus for the rest of the round.
        DwfSaturatingAdd(m_misses);
        m_perfect = false;
        m_missedRound = true;
        cues.sounds.push_back(SE_WARNING);
        dwarf.motion = kMotionStand;
        cues.dwarf.push_back({DwarfCue::kMotionIndex, kMotionStand, 0.0f, 0.0f, 0.0f});
        m_moodShown = true;
        m_lastCorrect = false;
    }
    savePose = true;
    // A non-zero counter keeps the dwarf from moving or watering again until UpdateDwarf clears
    // it.
    dwarf.actionCounter = 1;
}

void WaterRules::UpdateDwarf(bool wateringOver)
{
    if (dwarf.locked) return;
    if (dwarf.actionCounter == 0 && !dwarf.moving) {
        if (!dwarf.idleShown) {
            dwarf.idleShown = true;
            if (dwarf.motion != kMotionStand) Play(kMotionStand, 0.1f, kStandSpeed);
        }
        return;
    }
    if (dwarf.moving) {
        dwarf.StepMove();
        return;
    }
    // The cap keeps a long wait from overflowing; the counter then still reads as past 60.
    if (dwarf.actionCounter < INT16_MAX) ++dwarf.actionCounter;
    const int16_t n = dwarf.actionCounter;
    const int at = PlotUnderDwarf();
    if (m_lastCorrect) {
        // The plot turns wet at count 21, and the mark keeps the rest of the window from doing it
        // again.
        if (at >= 0 && n >= 21 && n <= 50 && !m_wetMark[static_cast<size_t>(at)]) {
            m_plots[static_cast<size_t>(at)].dry = false;
            m_plots[static_cast<size_t>(at)].wet = true;
            m_wetMark[static_cast<size_t>(at)] = true;
        }
        // Sprouts appear only while the round is still perfect, so one wrong press stops them for
        // the plots that follow.
        if (at >= 0 && n >= 51 && n <= 60 && m_perfect && !m_sproutMark[static_cast<size_t>(at)]) {
            m_plots[static_cast<size_t>(at)].sprout = true;
            m_sproutMark[static_cast<size_t>(at)] = true;
            cues.sounds.push_back(SE_THROW);
        }
        // After a correct plot the dwarf stays busy until the caller reports the watering over,
        // however long that takes. A miss ends by the count alone.
        if (n > 60 && wateringOver) {
            Play(kMotionStand, 0.1f, kStandSpeed);
            dwarf.actionCounter = 0;
            restorePose = true;
        }
    } else if (n > 60) {
        restorePose = true;
        m_moodShown = false;
        dwarf.actionCounter = 0;
    }
}

WaterRules::Next WaterRules::BetweenRounds(bool fadeDone)
{
    switch (m_betweenStep) {
    case 0:
        if (++m_betweenFrames < kBetweenFrames) break;
        m_betweenFrames = 0;
        if (m_round < kRounds - 1) {
            ++m_round;
            fade = kFadeClose;
            m_betweenStep = 1;
            break;
        }
        // The round number then equals kRounds, one past the last played round.
        m_round = kRounds;
        return kResult;
    case 1:
        if (fadeDone) {
            // The new round is set up between the closing and the opening fade, so the old plots
            // are gone before the picture returns.
            BeforePlay();
            ResetPlots();
            NewRound();
            fade = kFadeOpen;
            m_betweenStep = 2;
        }
        break;
    case 2:
        if (fadeDone) {
            // Back to step 0, ready for the wait after the next round.
            m_betweenStep = 0;
            return kDemonstrate;
        }
        break;
    default:
        break;
    }
    return kStay;
}

int16_t WaterRules::Score() const
{
    // Unlike the harvest score this may go below zero: 2 correct, 5 misses and 1 bonus give -2.
    // The extremes, -255 and 510, fit the result type.
    return static_cast<int16_t>(int32_t(m_correct) - int32_t(m_misses) + int32_t(m_bonus));
}

} // namespace dwarfgame
