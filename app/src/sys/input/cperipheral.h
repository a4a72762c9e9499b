#pragma once

#include "sys/csingleton.h"
#include "sys/input/ccontrollerold.h"

namespace pel {

// The input devices: two pad states (0: first pad and keyboard, 1: second
// pad). Created by the game thread after the play data.
class CPeripheral : public CSingleton<CPeripheral> {
public:
    CPeripheral() = default;
    ~CPeripheral() override = default;

    // Pad state 0 or 1; null for any other index.
    CControllerOld* GetPadState(int index) { return (index == 0 || index == 1) ? &m_pads[index] : nullptr; }

private:
    CControllerOld m_pads[2];
};

} // namespace pel
