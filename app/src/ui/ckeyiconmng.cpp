// The button-glyph atlases of the device in use: pad button glyphs and keyboard key icons.
#include "ui/ckeyiconmng.h"

#include <algorithm>
#include <array>
#include <string>

#include "data/buttonguidetables.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "render/texture/ctexture.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/steam/steamservices.h"

namespace {

// Pad kinds with atlases of their own; type 5 also orders its face buttons
// differently.
constexpr int32_t kPadTypeOne = 1;
constexpr int32_t kPadTypeThree = 3;
constexpr int32_t kPadTypeFive = 5;
// Keys fill the grid row by row, 16 to a row, so the column is the key number modulo 16 and the
// row is the number divided by 16.
constexpr int kKeyColumns = 16;
constexpr float kKeyRowHeight = 1.0f / 7.0f;

// The atlas of that name; the cache's placeholder counts as none.
pel::CTexture* FindAtlas(const char* name)
{
    pel::CTexture* texture = pel::FindTexture(name);
    return texture == pel::GetTextureFallback() ? nullptr : texture;
}

// Glyph 0 to 18 of the pad row; the face buttons of the type-5 atlas
// stand in another order.
float PadGlyphU(int glyph, bool faceOrder)
{
    // In cells of 0.04 the order becomes 3, 0, 1, 2 for glyphs 0 to 3. Higher glyphs fall through
    // to the layout shared by all pads.
    if (faceOrder) {
        switch (glyph) {
        case 0: return 0.12f;
        case 1: return 0.0f;
        case 2: return 0.04f;
        case 3: return 0.08f;
        default: break;
        }
    }
    // The last three glyphs do not stand at their own number: 16 lies in cell 17, 17 in cell 18
    // and 18 in cell 16. The rest are number times cell width, so glyph 5 starts at 0.20.
    switch (glyph) {
    case 16: return 0.68f;
    case 17: return 0.72f;
    case 18: return 0.64f;
    default: return CKeyIconMng::kPadCellWidth * static_cast<float>(glyph);
    }
}

void SetParam(pel::CMaterial* material, const char* name, float value)
{
    if (material != nullptr) material->SetParameter(name, value);
}

// A scale parameter is the cell over the mesh's own extent; a mesh that
// covers no extent keeps what it has rather than an infinite scale.
void SetScaleParam(pel::CMaterial* material, const char* name, float cell, float extent)
{
    if (extent != 0.0f) SetParam(material, name, cell / extent);
}

} // namespace

CKeyIconMng::CKeyIconMng()
{
    // ChooseDevice looks up only the pad atlas, so a null found here is not retried when the
    // device changes.
    m_keyAtlas = FindAtlas(m_keyAtlasName);
    ChooseDevice();
}

const char* CKeyIconMng::PadAtlasNameOf(int32_t deviceType)
{
    switch (deviceType) {
    case kPadTypeOne: return "btn_steam_01";
    case kPadTypeThree: return "btn_xbox_02";
    case kPadTypeFive: return "btn_ps4_01";
    default: return "btn_xbox_01";
    }
}

void CKeyIconMng::UpdateDevice() { ChooseDevice(); }

void CKeyIconMng::ChooseDevice()
{
    const pel::CControllerOld* pad = pel::GetFirstPad();
    if (pad != nullptr && pad->IsConnected()) {
        m_deviceType = kDefaultPad;
        // Type 0 is also kKeyboard: storing it would turn a connected pad into the keyboard, so
        // the default set above stays instead.
        if (const int32_t type = pel::GetSteamInputType(0); type != 0) m_deviceType = type;
    } else {
        m_deviceType = kKeyboard;
    }
    // When no pad has been connected since the start, this leaves m_padAtlas null while
    // m_padAtlasName still holds its initial name.
    if (m_deviceType == kKeyboard) return;
    m_padAtlasName = PadAtlasNameOf(m_deviceType);
    m_padAtlas = FindAtlas(m_padAtlasName);
}

KeyIconUV CKeyIconMng::GetButtonUV(int button) const
{
    // V is 0 because the pad atlas is a single row. Button 25 clamps to 18 and gives U 0.64.
    return {PadGlyphU(std::clamp(button, 0, kLastButton), m_deviceType == kPadTypeFive), 0.0f};
}

KeyIconUV CKeyIconMng::GetKeyUV(int key) const
{
    const int k = std::clamp(key, 0, kLastKey);
    // V is negated, so later rows have lower offsets: key 20 is column 4 of row 1 and gives (0.25,
    // -1/7).
    return {static_cast<float>(k % kKeyColumns) * kKeyCellWidth, -static_cast<float>(k / kKeyColumns) * kKeyRowHeight};
}

const std::vector<int32_t>& CKeyIconMng::GetKeyBinding(int button) const
{
    // The clamp keeps the index within 0 to 18, so the table needs at least 19 entries. The
    // reference is to the table's own list, not a copy.
    return GlyphDefaultKeyIcons[static_cast<size_t>(std::clamp(button, 0, kLastButton))];
}

void CKeyIconMng::SetGlyph(pel::CBone* node, int button, float padScale, float keyScale)
{
    if (node == nullptr || node->m_meshes.empty() || node->m_meshes.front() == nullptr) return;
    const pel::CMeshDraw* mesh = node->m_meshes.front();
    pel::CMaterial* material = mesh->m_material;
    const float eu = mesh->m_uvExtent[0];
    const float ev = mesh->m_uvExtent[1];
    const bool pad = IsGamePad();

    if (material != nullptr && !material->m_textures.empty()) {
        pel::CTexture* atlas = pad ? m_padAtlas : m_keyAtlas;
        // Without the atlas the layout's own picture stays.
        if (atlas != nullptr) {
            // Only the first texture slot changes, and pointer and name change together so that
            // the binding describes one atlas.
            material->m_textures.front().texture = atlas;
            material->m_textures.front().textureName = pad ? m_padAtlasName : m_keyAtlasName;
        }
    }

    KeyIconUV uv;
    float scale = 1.0f;
    if (pad) {
        uv = GetButtonUV(button);
        // With a U extent of 0.5 the scale is 0.04 / 0.5 = 0.08. V uses a cell of 1 because a pad
        // glyph takes the atlas's full height.
        SetScaleParam(material, "UScale", kPadCellWidth, eu);
        SetScaleParam(material, "VScale", 1.0f, ev);
        scale = padScale;
    } else {
        const std::vector<int32_t>& keys = GetKeyBinding(button);
        // A button without any key shows key icon 0, since front() on an empty list is undefined.
        uv = GetKeyUV(keys.empty() ? 0 : keys.front());
        SetScaleParam(material, "UScale", kKeyCellWidth, eu);
        SetScaleParam(material, "VScale", kKeyScaleV, ev);
        scale = keyScale;
    }
    SetParam(material, "UTrans", uv.u);
    SetParam(material, "VTrans", uv.v);
    node->m_scale.x() = scale;
    node->m_scale.y() = scale;
}

void UpdateKeyIconDevice()
{
    if (CKeyIconMng* icons = CKeyIconMng::GetInstance()) icons->UpdateDevice();
}

int ButtonMaskToGlyphIndex(uint32_t mask)
{
    static constexpr std::array<std::pair<uint32_t, int>, 16> kGlyphs = {{
        {0x800, 0},       {0x400, 1},       {0x8000, 2},      {0x1000, 3},      {0x1, 4},  {0x8, 5},
        {0x100, 6},       {0x200, 7},       {0x40000000, 8},  {0x80000000, 9},  {0x10000000, 10},
        {0x20000000, 11}, {0x10, 12},       {0x20, 13},       {0x40, 14},       {0x80, 15},
    }};
    for (const auto& [bit, glyph] : kGlyphs) {
        // Whole masks are compared, not bits: 0xC00 matches neither 0x800 nor 0x400 and gives 19.
        // Callers must test for 19 before using it as a button, because GetButtonUV would clamp it
        // to glyph 18.
        if (bit == mask) return glyph;
    }
    return kNoButtonGlyph;
}
