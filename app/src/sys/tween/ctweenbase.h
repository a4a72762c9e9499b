#pragma once

#include <cstdint>

namespace pel {

// Base of the tweens: a value moved from a start to an end over a number of
// frames along an easing curve. A constructed tween is idle (finished).
class CTweenBase {
public:
    CTweenBase() = default;
    virtual ~CTweenBase() = default;

    // One frame forward; does nothing once finished.
    virtual void Step() = 0;
    // Straight to the end value; does nothing once finished.
    virtual void JumpToEnd() = 0;

    bool IsFinished() const { return m_finished; }
    float GetTime() const { return m_time; }
    float GetDuration() const { return m_duration; }
    float GetProgress() const { return m_progress; }
    float GetEasedProgress() const { return m_easedProgress; }
    int32_t GetEasingType() const { return m_easingType; }

protected:
    // Arms the tween for `duration` frames along curve `easingType`.
    void Begin(float duration, int32_t easingType);
    // The shared step: advances time (capped at the duration) and the
    // progress. Returns true when this step reached the end.
    bool AdvanceFrame();
    // The shared jump: time at the end, progress 1.
    void AdvanceToEnd();
    void MarkFinished() { m_finished = true; }

private:
    float m_time = 0.0f;
    float m_duration = 0.0f;
    float m_progress = 0.0f;
    float m_easedProgress = 0.0f;
    int32_t m_easingType = 0;
    bool m_finished = true;
};

} // namespace pel
