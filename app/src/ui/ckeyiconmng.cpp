#include "ui/ckeyiconmng.h"

#include "sys/input/cperipheral.h"

void CKeyIconMng::UpdateDevice()
{
    pel::CPeripheral* peripheral = pel::CPeripheral::GetInstance();
    const pel::CControllerOld* pad = peripheral != nullptr ? peripheral->GetPadState(0) : nullptr;
    m_deviceKind = pad != nullptr && pad->m_padInUse ? kGamePad : kKeyboard;
}

void UpdateKeyIconDevice()
{
    if (CKeyIconMng* icons = CKeyIconMng::GetInstance()) icons->UpdateDevice();
}
