// The base of every task and scene: values, the linked task and the default operations.
#include "sys/task/ctask.h"

#include "sys/task/ctaskmng.h"

namespace pel {

// Gives tasks numbered access to their id, stop flags and linked task, and decides whether they
// are held back. The link crosses that interface as an id, resolved through the task manager when
// set.
CTask::~CTask()
{
    if (m_linkedTask) {
        CTaskMng::KillTask(m_linkedTask);
    }
}

void CTask::SetValue(int kind, int value)
{
    switch (kind) {
    case kValueId:
        m_id = value;
        break;
    case kValueStopFlags:
        m_stopFlags = static_cast<uint32_t>(value);
        break;
    case kValueLinkedTask:
        m_linkedTask = value != 0 ? CTaskMng::FindTask(value) : nullptr;
        break;
    default:
        break;
    }
}

int CTask::GetValue(int kind)
{
    switch (kind) {
    case kValueId:
        return m_id;
    case kValueStopFlags:
        return static_cast<int>(m_stopFlags);
    case kValueLinkedTask:
        return m_linkedTask ? m_linkedTask->GetId() : 0;
    default:
        return 0;
    }
}

bool CTask::IsStopped(uint32_t mask) const
{
    // Needs every bit of the mask: flags 1 do not satisfy mask 3.
    if ((m_stopFlags & mask) == mask) {
        return true;
    }
    // Focus affects updates only, so a draw-only mask skips this test.
    if ((mask & kStopUpdate) != 0 && CTaskMng::GetFocusTaskId() != 0) {
        return !(m_id == 0 || m_id == CTaskMng::GetFocusTaskId() || CTaskMng::IsAllowedTaskId(m_id));
    }
    return false;
}

} // namespace pel
