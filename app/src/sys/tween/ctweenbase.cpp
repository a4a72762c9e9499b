// The base of the tweens: time, progress and the eased value over a number of frames.
#include "sys/tween/ctweenbase.h"

#include <algorithm>

#include "geom/mathkit.h"

namespace pel {

void CTweenBase::Begin(float duration, int32_t easingType)
{
    m_time = 0.0f;
    m_duration = duration;
    m_progress = 0.0f;
    m_easedProgress = 0.0f;
    m_easingType = easingType;
    m_finished = false;
}

bool CTweenBase::AdvanceFrame()
{
    m_time = std::min(m_time + 1.0f, m_duration);
    // A zero-length tween is complete at once rather than dividing by zero.
    m_progress = m_duration > 0.0f ? m_time / m_duration : 1.0f;
    m_easedProgress = EaseValue(static_cast<unsigned>(m_easingType), m_progress);
    return m_time >= m_duration;
}

void CTweenBase::AdvanceToEnd()
{
    m_time = m_duration;
    m_progress = 1.0f;
    m_easedProgress = 1.0f;
}

} // namespace pel
