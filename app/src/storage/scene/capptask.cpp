// The application task: a task with four more integer values.
#include "storage/scene/capptask.h"

namespace pel {

void CAppTask::SetValue(int kind, int value)
{
    if (kind >= 3 && kind <= 6) {
        m_values[kind - 3] = value;
    } else {
        CTask::SetValue(kind, value);
    }
}

int CAppTask::GetValue(int kind)
{
    if (kind >= 3 && kind <= 6) {
        return m_values[kind - 3];
    }
    return CTask::GetValue(kind);
}

} // namespace pel
