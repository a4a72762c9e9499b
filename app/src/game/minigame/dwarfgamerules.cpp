// What the dwarf games share: the dwarf table, target bands, play clock, walk and result sheet.
#include "game/minigame/dwarfgamerules.h"
#include "sys/sound/soundids.h"

#include <algorithm>
#include <cmath>

namespace dwarfgame {

namespace {

// Holds the parts that the dwarf games' rules build on. Fixed tables turn a dwarf id into its look
// and a job counter, by way of a band from 0 to 7, into a target or level. The walker holds a cell
// and a target cell, and moves between them only through BeginMove followed by repeated StepMove
// calls. The result sheet is a small state machine: Begin loads it, then one Step call per frame
// counts the lines up, gives the verdict and at last asks for the recording.
constexpr std::array<DwarfLook, 7> kDwfLooks = {{
    {42, 30000049, {0.0f, 0.0f, 1.0f, 1.0f}},
    {44, 30000050, {1.0f, 0.49804f, 0.0f, 1.0f}},
    {46, 30000051, {0.52941f, 0.12157f, 0.47059f, 1.0f}},
    {48, 30000052, {1.0f, 0.0f, 0.0f, 1.0f}},
    {50, 30000053, {0.19608f, 0.6f, 0.8f, 1.0f}},
    {52, 30000054, {1.0f, 1.0f, 0.0f, 1.0f}},
    {54, 30000055, {0.0f, 1.0f, 0.0f, 1.0f}},
}};

constexpr std::array<int32_t, 8> kDwfBreedTargets = {10, 15, 20, 30, 35, 45, 55, 60};
constexpr std::array<int32_t, 8> kDwfHarvestTargets = {2, 3, 4, 5, 7, 9, 10, 11};

} // namespace

// Keeps the index into the look table within its seven entries: 46 gives index 0, 52 gives 6, and
// a stray id such as 60 falls back to index 0.
int32_t PlayedDwarf(int32_t id) { return id >= kFirstDwarf && id <= kLastDwarf ? id : kFirstDwarf; }

const DwarfLook& LookOf(int32_t id) { return kDwfLooks[static_cast<size_t>(PlayedDwarf(id) - kFirstDwarf)]; }

// A negative counter lands in band 0 and a counter of 20 or more in band 7, so the eight-entry
// target tables can be indexed without a further check. A counter of 9, for example, gives band 3,
// a breeding target of 30 and a harvest target of 5.
int32_t BandOf(int32_t counter)
{
    if (counter <= 2) return 0;
    if (counter <= 5) return 1;
    if (counter <= 8) return 2;
    if (counter <= 10) return 3;
    if (counter <= 13) return 4;
    if (counter <= 16) return 5;
    if (counter <= 19) return 6;
    return 7;
}

int32_t BreedingTarget(int32_t counter) { return kDwfBreedTargets[static_cast<size_t>(BandOf(counter))]; }
int32_t HarvestTarget(int32_t counter) { return kDwfHarvestTargets[static_cast<size_t>(BandOf(counter))]; }
int32_t WateringLevel(int32_t counter) { return BandOf(counter); }

void PlayClock::Tick()
{
    if (++frames >= 60) {
        frames = 0;
        --secondsLeft;
    }
}

Eigen::Vector2f ReadStick(float x, float z, bool padInUse, uint32_t heldBits)
{
    // The two magnitudes are added, so a tilt of 0.3 on both axes already counts as stick input.
    // When opposite bits are held together the later test wins: 0x80 over 0x20 and 0x10 over 0x40.
    if (std::fabs(x) + std::fabs(z) < 0.5f && padInUse) {
        x = 0.0f;
        z = 0.0f;
        if ((heldBits & 0x20) != 0) z = 1.0f;
        if ((heldBits & 0x80) != 0) z = -1.0f;
        if ((heldBits & 0x40) != 0) x = 1.0f;
        if ((heldBits & 0x10) != 0) x = -1.0f;
    }
    return {x, z};
}

// ---- the walk ----

void DwarfWalker::PutOffGrid()
{
    // Action counter, idle flag and motion are left as they were, so callers that need a fresh
    // start reset those themselves.
    column = row = targetColumn = targetRow = -1;
    step = 0;
    locked = true;
    moving = false;
}

void DwarfWalker::PutOn(int16_t c, int16_t r)
{
    column = targetColumn = c;
    row = targetRow = r;
    step = 0;
    locked = false;
    moving = false;
}

bool DwarfWalker::BeginMove(int16_t c, int16_t r, int16_t columns, int16_t rows)
{
    // A refused move changes nothing, so the walker stays free for the next input.
    if (c < 0 || c >= columns || r < 0 || r >= rows) return false;
    targetColumn = c;
    targetRow = r;
    step = 0;
    moving = true;
    return true;
}

bool DwarfWalker::StepMove()
{
    if (!moving) return false;
    // The first seven calls only advance the step. The eighth makes the target the current cell,
    // so nothing sees the new cell before arrival.
    if (++step < kSteps) return false;
    column = targetColumn;
    row = targetRow;
    step = 0;
    moving = false;
    return true;
}

Eigen::Vector3f DwarfWalker::Position(std::span<const Eigen::Vector3f> points, int16_t columns) const
{
    const auto at = [&](int16_t c, int16_t r) -> Eigen::Vector3f {
        const int i = r * columns + c;
        // The signs are tested apart from the index because column -1 in row 1 would otherwise
        // give a valid index in row 0.
        if (c < 0 || r < 0 || i < 0 || static_cast<size_t>(i) >= points.size()) return Eigen::Vector3f::Zero();
        return points[static_cast<size_t>(i)];
    };
    const Eigen::Vector3f from = at(column, row);
    if (!moving) return from;
    const float t = static_cast<float>(step) / static_cast<float>(kSteps);
    return from + (at(targetColumn, targetRow) - from) * t;
}

// ---- the result sheet ----

void ResultSheet::Begin(std::span<const Line> lines, int32_t score, int32_t target)
{
    m_count = static_cast<int>(std::min<size_t>(lines.size(), kMaxLines));
    for (int i = 0; i < m_count; ++i) m_lines[static_cast<size_t>(i)] = lines[static_cast<size_t>(i)];
    m_shown.fill(0);
    m_current = 0;
    m_tick = 0;
    m_framesInCount = 0;
    m_step = 1;
    m_judgeShown = false;
    m_score = score;
    m_target = target;
    m_success = false;
}

ResultSheet::Frame ResultSheet::Step(bool skipPressed)
{
    Frame f;
    switch (m_step) {
    case 1:
        // The skip fills in every value but leaves the verdict to the next call, so the full
        // counts stand for a frame before the judging.
        if (m_framesInCount >= kSkipAfter && skipPressed) {
            for (int i = 0; i < m_count; ++i) m_shown[static_cast<size_t>(i)] = m_lines[static_cast<size_t>(i)].value;
            m_step = 2;
            break;
        }
        m_framesInCount = std::min(m_framesInCount + 1, kSkipAfter);
        if (++m_tick < kTickFrames) break;
        m_tick = 0;
        // Finished lines and lines of value 0 are passed without costing a tick. Values 2, 0 and 1
        // count on calls 11, 22 and 33, call 44 finds the end and call 45 gives the verdict.
        while (m_current < m_count && m_shown[static_cast<size_t>(m_current)] >=
                                          m_lines[static_cast<size_t>(m_current)].value) {
            ++m_current;
        }
        if (m_current >= m_count) {
            m_step = 2;
            break;
        }
        ++m_shown[static_cast<size_t>(m_current)];
        f.se = m_lines[static_cast<size_t>(m_current)].minus ? SE_COUNT_DOWN : SE_COUNT_UP;
        break;
    case 2:
        if (!m_judgeShown) {
            m_judgeShown = true;
            // Reaching the target exactly is a success. A press on this same frame is not taken as
            // the confirmation, which needs a later call.
            m_success = m_score >= m_target;
            f.se = m_success ? SE_SUCCESS : SE_FAILURE;
            f.judged = true;
        } else if (skipPressed) {
            m_step = 3;
            f.recorded = true;
        }
        break;
    default:
        break;
    }
    return f;
}

int32_t ResultSheet::Written(int i) const
{
    if (i < 0 || i >= m_count) return 0;
    const int32_t shown = m_shown[static_cast<size_t>(i)];
    return m_lines[static_cast<size_t>(i)].minus ? -shown : std::max(0, shown);
}

} // namespace dwarfgame
