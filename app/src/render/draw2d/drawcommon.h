#pragma once

#include <cstdint>

#include "platform/gfx/gfxdevice.h"

namespace pel {

class CContext;
class CShader;
class CTexture;

// An r, g, b, a colour of floats.
struct Color4f {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
};

// R | G << 8 | B << 16 | A << 24 (bytes R, G, B, A in memory), each channel
// clamped to 0..1, scaled by 255 and truncated. NaN counts as 0.
uint32_t PackColorRGBA8(float r, float g, float b, float a);
inline uint32_t PackColorRGBA8(const Color4f& c) { return PackColorRGBA8(c.r, c.g, c.b, c.a); }

// Input elements of the drawers' programs.
extern const gfx::InputElementDesc kPositionTexcoordElements[2];
extern const gfx::InputElementDesc kPositionColorElements[2];
extern const gfx::InputElementDesc kPositionTexcoordColorElements[3];

// The earliest registered program of that name, else one built from
// `source` (entries "vs_main" and "ps_main", no geometry stage) and
// registered under the name, so later drawers share it. A failed compile
// still gives the (stage-less) program.
CShader* FindOrBuildProgram(const char* name, const char* source, const gfx::InputElementDesc* elements,
                            uint32_t count);

// The texture's view at pixel slot 0; none for a null texture.
void BindTextureSlot0(CContext& context, const CTexture* texture);

} // namespace pel
