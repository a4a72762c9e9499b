#pragma once

#include <array>
#include <cstddef>
#include <functional>

#include "sys/tween/ctweenbase.h"

namespace pel {

namespace tweenvalue {

inline float Mix(float start, float delta, float eased) { return start + eased * delta; }

template <size_t N>
std::array<float, N> Mix(const std::array<float, N>& start, const std::array<float, N>& delta, float eased)
{
    std::array<float, N> out{};
    for (size_t i = 0; i < N; ++i) out[i] = start[i] + eased * delta[i];
    return out;
}

inline float End(float start, float delta) { return start + delta; }

template <size_t N>
std::array<float, N> End(const std::array<float, N>& start, const std::array<float, N>& delta)
{
    std::array<float, N> out{};
    for (size_t i = 0; i < N; ++i) out[i] = start[i] + delta[i];
    return out;
}

} // namespace tweenvalue

// A value moved from `start` by `delta` along an easing curve, one step a
// frame, written to the target each step. A constructed tween is done.
template <class T>
class CTween : public CTweenBase {
public:
    using Value = T;
    using Callback = std::function<void(CTween&)>;

    // Arms a run of `duration` steps; `target` (may be null) gets each value.
    void Start(T* target, const T& start, const T& delta, float duration, int32_t easingType)
    {
        m_target = target;
        m_start = start;
        m_delta = delta;
        m_value = start;
        Begin(duration, easingType);
    }

    void Step() override
    {
        if (IsFinished()) return;
        const bool reached = AdvanceFrame();
        m_value = tweenvalue::Mix(m_start, m_delta, GetEasedProgress());
        Write();
        if (reached) Complete();
    }

    void JumpToEnd() override
    {
        if (IsFinished()) return;
        AdvanceToEnd();
        m_value = tweenvalue::End(m_start, m_delta);
        Write();
        Complete();
    }

    // The games' name for the jump.
    void Finish() { JumpToEnd(); }

    const T& GetValue() const { return m_value; }

    T* m_target = nullptr;
    T m_start{};
    T m_delta{};
    T m_value{};
    Callback m_onFinished;

private:
    void Write()
    {
        if (m_target) *m_target = m_value;
    }
    void Complete()
    {
        MarkFinished();
        if (m_onFinished) m_onFinished(*this);
    }
};

} // namespace pel
