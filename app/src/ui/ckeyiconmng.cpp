#include "ui/ckeyiconmng.h"

#include <algorithm>

#include "data/buttonguidetables.h"
#include "sys/input/cperipheral.h"

void CKeyIconMng::UpdateDevice()
{
    pel::CPeripheral* peripheral = pel::CPeripheral::GetInstance();
    const pel::CControllerOld* pad = peripheral != nullptr ? peripheral->GetPadState(0) : nullptr;
    m_deviceKind = pad != nullptr && pad->m_padInUse ? kGamePad : kKeyboard;
}

KeyIconUV CKeyIconMng::GetButtonUV(int /*button*/) const { return {}; }

KeyIconUV CKeyIconMng::GetKeyUV(int /*key*/) const { return {}; }

const std::vector<int32_t>& CKeyIconMng::GetBoundKeys(int button) const
{
    return GlyphDefaultKeyIcons[static_cast<size_t>(std::clamp(button, 0, kLastButton))];
}

void UpdateKeyIconDevice()
{
    if (CKeyIconMng* icons = CKeyIconMng::GetInstance()) icons->UpdateDevice();
}
