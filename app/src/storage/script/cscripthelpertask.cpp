// The task a script starts with four inputs and four results.
#include "storage/script/cscripthelpertask.h"

#include "sys/input/cperipheral.h"

namespace pel {

CScriptHelperTask::CScriptHelperTask()
{
    // The pad is looked up here once, and its state is stored so that the first Update reports a
    // device change only if the pad was plugged or unplugged since. Without a pad, Update returns
    // at once.
    if (CControllerOld* pad = GetFirstPad()) m_controller = pad;
    m_lastConnected = m_controller && m_controller->IsConnected();
}

void CScriptHelperTask::Update(float)
{
    if (m_controller == nullptr) {
        return;
    }
    const bool connected = m_controller->IsConnected();
    if (connected != m_lastConnected) {
        OnInputDeviceChanged();
        m_lastConnected = connected;
    }
}

int CScriptHelperTask::GetResult(int index) const
{
    return (index >= 0 && index < 4) ? m_results[index] : 0;
}

} // namespace pel
