#pragma once

#include <cstdint>

#include "sys/csingleton.h"

namespace pel {
class CBone;
}

// The button-glyph atlas of the current input device. Only the object,
// the device choice and the glyph call of the layouts exist so far.
class CKeyIconMng : public pel::CSingleton<CKeyIconMng> {
public:
    enum DeviceKind : int32_t { kKeyboard = 0, kGamePad = 1 };

    CKeyIconMng() = default;
    ~CKeyIconMng() override = default;

    // Picks the glyph set of the active input device: the game pad while
    // the first input state says a pad is in use, else the keyboard.
    virtual void UpdateDevice();
    int32_t GetDeviceKind() const { return m_deviceKind; }

    // Shows abstract button 0-18 of the current device on the node's first
    // material and scales the node for that device. Nothing until the
    // atlases exist.
    virtual void SetGlyph(pel::CBone* node, int button, float padScale, float keyScale)
    {
        (void)node;
        (void)button;
        (void)padScale;
        (void)keyScale;
    }

protected:
    int32_t m_deviceKind = kKeyboard;
};

// UpdateDevice of the glyph atlas when there is one.
void UpdateKeyIconDevice();
