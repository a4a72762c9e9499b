#pragma once

#include <cstdint>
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

// The button-glyph atlases of the input device in use: one row of pad
// button glyphs 0-18 per kind of pad, and a 16 x 7 grid of keyboard key
// icons 0-102. Made once by the application system and kept for the run.
class CKeyIconMng : public pel::CSingleton<CKeyIconMng> {
public:
    // The device type of the keyboard; any other is a kind of pad.
    static constexpr int32_t kKeyboard = 0;
    // A pad that reports no kind of its own.
    static constexpr int32_t kDefaultPad = 2;
    static constexpr int kLastButton = 18;
    static constexpr int kLastKey = 102;
    static constexpr float kPadCellWidth = 0.04f;
    static constexpr float kKeyCellWidth = 0.0625f;
    static constexpr float kKeyScaleU = 1.25f;
    static constexpr float kKeyScaleV = 0.14285715f;
    static constexpr const char* kKeyboardAtlasName = "keyboard_01";

    CKeyIconMng();
    ~CKeyIconMng() override = default;

    // Picks the device: the pad while pad 0 is connected (its kind from the
    // platform services), else the keyboard. The keyboard keeps the last
    // pad's atlas.
    virtual void UpdateDevice();
    int32_t GetDeviceType() const { return m_deviceType; }
    bool IsGamePad() const { return m_deviceType != kKeyboard; }

    // Shows game button 0-18 of the current device on the node's first
    // mesh, and scales the node by the pad or the key scale. Nothing for a
    // null node or one without a mesh.
    virtual void SetGlyph(pel::CBone* node, int button, float padScale, float keyScale);

    // Offsets of a pad button glyph and a key icon; numbers past either end
    // count as the nearest end.
    virtual KeyIconUV GetButtonUV(int button) const;
    virtual KeyIconUV GetKeyUV(int key) const;
    // The keyboard keys of a game button (clamped to 0-18); the first is
    // the one drawn.
    const std::vector<int32_t>& GetKeyBinding(int button) const;

    // Null while the cache has no texture of that name.
    pel::CTexture* GetPadAtlas() const { return m_padAtlas; }
    const char* GetPadAtlasName() const { return m_padAtlasName; }
    pel::CTexture* GetKeyAtlas() const { return m_keyAtlas; }
    const char* GetKeyAtlasName() const { return m_keyAtlasName; }
    float GetKeyScaleU() const { return m_keyScaleU; }
    float GetKeyScaleV() const { return m_keyScaleV; }

    // The pad atlas of a device type.
    static const char* PadAtlasNameOf(int32_t deviceType);

protected:
    // UpdateDevice's work; the constructor runs it without the override.
    void ChooseDevice();

    int32_t m_deviceType = kDefaultPad;
    // The names are literals: the material bindings keep views of them.
    const char* m_padAtlasName = "btn_xbox_01";
    const char* m_keyAtlasName = kKeyboardAtlasName;
    pel::CTexture* m_padAtlas = nullptr;
    pel::CTexture* m_keyAtlas = nullptr;
    float m_keyScaleU = kKeyScaleU;
    float m_keyScaleV = kKeyScaleV;
};

// UpdateDevice of the glyph atlas when there is one.
void UpdateKeyIconDevice();

// The pad glyph of one pad bit (0x800 decide is glyph 0 ...); 19, no
// glyph, for any other mask, two bits at once among them.
int ButtonMaskToGlyphIndex(uint32_t mask);
inline constexpr int kNoButtonGlyph = 19;
