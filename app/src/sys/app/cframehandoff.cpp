// The frame hand-off between the game thread and the present thread: waits and the ready flag.
#include "sys/app/cframehandoff.h"

namespace pel {

void CFrameHandoff::WaitPresented(std::unique_lock<std::mutex>& lock)
{
    m_condition.wait(lock, [this] { return !m_frameReady || !m_presenterRunning; });
}

void CFrameHandoff::WaitUntilPresented()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    WaitPresented(lock);
}

void CFrameHandoff::Reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_frameReady = false;
    m_stop = false;
    m_recorded = 0;
    m_presented = 0;
    m_frameTime.store(0.0);
}

CFrameHandoff& GetFrameHandoff()
{
    static CFrameHandoff handoff;
    return handoff;
}

} // namespace pel
