#pragma once

// What the three dwarf games share, apart from their tasks and windows: the
// dwarf table, the target bands by job counter, the play clock, the stick
// reading, the dwarf's walk between stand points and the counted-up result
// sheet.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <Eigen/Core>

namespace dwarfgame {

constexpr int32_t kFirstDwarf = 46;
constexpr int32_t kLastDwarf = 52;

// The jobs of a dwarf's record.
enum Job : int32_t { kJobHarvest = 0, kJobWatering = 1, kJobBreeding = 2 };

struct DwarfLook {
    int32_t portrait = 0;
    int32_t introMessage = 0;
    std::array<float, 4> tint{};
};

// An id outside 46..52 plays as 46.
int32_t PlayedDwarf(int32_t id);
const DwarfLook& LookOf(int32_t id);

// Band 0..7 of a job counter (0 to 31; above counts as the last band).
int32_t BandOf(int32_t counter);
int32_t BreedingTarget(int32_t counter);
int32_t HarvestTarget(int32_t counter);
int32_t WateringLevel(int32_t counter);

// The seconds of play: the frame is counted first, every 60th takes a
// second off.
struct PlayClock {
    int16_t secondsLeft = 0;
    int16_t frames = 0;
    void Start(int16_t seconds)
    {
        secondsLeft = seconds;
        frames = 0;
    }
    // Counts one frame.
    void Tick();
    bool IsOver() const { return secondsLeft <= 0; }
};

// The left stick, or the held direction bits when the stick is near rest
// and a pad is in use: 0x20 gives z = 1, 0x80 z = -1, 0x40 x = 1 and 0x10
// x = -1. x is the vertical axis, z the horizontal.
Eigen::Vector2f ReadStick(float x, float z, bool padInUse, uint32_t heldBits);

// Direction bits of a facing: 1 up, 2 down, 4 left, 8 right.
enum StickBit : int32_t { kUp = 1, kDown = 2, kLeft = 4, kRight = 8 };

// What a rule step asks of the dwarf's model, in order.
struct DwarfCue {
    enum Kind : int32_t {
        kPlay,       // motion with blend and speed
        kPlayOnce,   // motion played with the once flag, blend and speed
        kSpeed,      // the current motion's speed only
        kFace,       // the yaw
        kFaceToward, // the facing of a direction bit (StickBit)
        kMotionIndex // the current motion index, no motion started
    };
    Kind kind = kPlay;
    int32_t motion = 0;
    float blend = 0.1f;
    float speed = 1.0f;
    float yaw = 0.0f;
};

// The sounds and the dwarf cues of the rule steps since the task last took
// them.
struct RuleCues {
    std::vector<uint32_t> sounds;
    std::vector<DwarfCue> dwarf;
    void Clear()
    {
        sounds.clear();
        dwarf.clear();
    }
    void Play(int32_t motion, float blend, float speed) { dwarf.push_back({DwarfCue::kPlay, motion, blend, speed, 0.0f}); }
    void Face(float yaw) { dwarf.push_back({DwarfCue::kFace, 0, 0.0f, 0.0f, yaw}); }
    void FaceToward(int32_t bit) { dwarf.push_back({DwarfCue::kFaceToward, bit, 0.0f, 0.0f, 0.0f}); }
};

// A dwarf's place on a grid of stand points and what it does there.
struct DwarfWalker {
    static constexpr int16_t kSteps = 8;
    int16_t column = -1;
    int16_t row = -1;
    int16_t targetColumn = -1;
    int16_t targetRow = -1;
    int16_t step = 0;
    bool locked = true;
    bool moving = false;
    bool idleShown = false;
    int16_t actionCounter = 0;
    int32_t motion = -1;
    int32_t actionState = 0;
    uint8_t serveFrames = 0;

    // Off the grid and locked (all four grid fields -1).
    void PutOffGrid();
    // On (column, row), free.
    void PutOn(int16_t c, int16_t r);
    bool IsFree() const { return !locked && !moving && actionCounter == 0; }
    // Starts a move to (c, r); false when the cell lies outside
    // `columns` x `rows`.
    bool BeginMove(int16_t c, int16_t r, int16_t columns, int16_t rows);
    // One frame of a move; true on the frame it arrives.
    bool StepMove();
    // Where it stands now: the stand point of its cell, on the way to the
    // target while moving. `points` is indexed row x columns + column.
    Eigen::Vector3f Position(std::span<const Eigen::Vector3f> points, int16_t columns) const;
};

// The result sheet: lines counted up one after another, one unit every
// 11th frame; the skip after 120 frames; the verdict and its recording.
class ResultSheet {
public:
    static constexpr int kMaxLines = 4;
    static constexpr int kTickFrames = 11;
    static constexpr int32_t kSkipAfter = 120;

    struct Line {
        int16_t label = 0;
        int16_t value = 0;
        bool minus = false;
    };
    // What one frame asks of the task.
    struct Frame {
        uint32_t se = 0;
        bool judged = false;
        bool recorded = false;
    };

    // Step 1 with the lines to count and the score to judge; the shown
    // values start at 0.
    void Begin(std::span<const Line> lines, int32_t score, int32_t target);
    Frame Step(bool skipPressed);

    int32_t GetStep() const { return m_step; }
    int LineCount() const { return m_count; }
    const Line& GetLine(int i) const { return m_lines[static_cast<size_t>(i)]; }
    int16_t Shown(int i) const { return m_shown[static_cast<size_t>(i)]; }
    // The value the window writes for line i: minus lines negative, others
    // at least 0.
    int32_t Written(int i) const;
    bool IsSuccess() const { return m_success; }
    int32_t GetScore() const { return m_score; }
    int32_t FramesInCount() const { return m_framesInCount; }

private:
    std::array<Line, kMaxLines> m_lines{};
    std::array<int16_t, kMaxLines> m_shown{};
    int m_count = 0;
    int m_current = 0;
    int m_tick = 0;
    int32_t m_framesInCount = 0;
    int32_t m_step = 0;
    bool m_judgeShown = false;
    int32_t m_score = 0;
    int32_t m_target = 0;
    bool m_success = false;
};

} // namespace dwarfgame
