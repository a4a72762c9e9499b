#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sys/csingleton.h"

namespace pel {
class CBone;
class CTexture;
} // namespace pel

// The offset of one glyph in its atlas.
struct KeyIconUV {
    float u = 0.0f;
    float v = 0.0f;
};

// The button-glyph atlas of the current input device: pad button glyphs
// 0-18 and keyboard key icons 0-102. The atlases and the glyph offsets are
// not there yet: the atlases are none and every offset is zero.
class CKeyIconMng : public pel::CSingleton<CKeyIconMng> {
public:
    enum DeviceKind : int32_t { kKeyboard = 0, kGamePad = 1 };
    static constexpr int kLastButton = 18;
    static constexpr int kLastKey = 102;

    CKeyIconMng() = default;
    ~CKeyIconMng() override = default;

    // Picks the glyph set of the active input device: the game pad while
    // the first input state says a pad is in use, else the keyboard.
    virtual void UpdateDevice();
    int32_t GetDeviceKind() const { return m_deviceKind; }
    bool IsGamePad() const { return m_deviceKind != kKeyboard; }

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

    // Offsets of a pad button glyph and a key icon; numbers past either end
    // count as the nearest end.
    virtual KeyIconUV GetButtonUV(int button) const;
    virtual KeyIconUV GetKeyUV(int key) const;
    // The keyboard keys bound to a pad button (clamped to 0-18).
    const std::vector<int32_t>& GetBoundKeys(int button) const;

    pel::CTexture* GetPadAtlas() const { return m_padAtlas; }
    pel::CTexture* GetKeyAtlas() const { return m_keyAtlas; }

protected:
    int32_t m_deviceKind = kKeyboard;
    pel::CTexture* m_padAtlas = nullptr;
    std::string m_padAtlasName;
    pel::CTexture* m_keyAtlas = nullptr;
    std::string m_keyAtlasName;
};

// UpdateDevice of the glyph atlas when there is one.
void UpdateKeyIconDevice();
