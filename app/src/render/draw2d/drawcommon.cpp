// What the 2-D drawers share: colour packing, input elements and the shared program lookup.
#include "render/draw2d/drawcommon.h"

#include "render/device/ccontext.h"
#include "render/shader/cshader.h"
#include "render/texture/ctexture.h"

namespace pel {

namespace {

// Packs float colours into 32 bits, describes vertex layouts for the 2-D drawers, finds or builds
// their programs by name and binds a texture for the pixel stage.
uint32_t Channel(float v)
{
    // NaN fails the first comparison and becomes 0, so the conversion below gets a value from 0 to
    // 255.
    const float c = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
    return static_cast<uint32_t>(c * 255.0f);
}

} // namespace

uint32_t PackColorRGBA8(float r, float g, float b, float a)
{
    // Red lands in the lowest byte, the order R8G8B8A8 has in little-endian memory. Fractions are
    // cut off, not rounded: (1, 0.5, 0, 1) gives 0xFF007FFF.
    return Channel(r) | Channel(g) << 8 | Channel(b) << 16 | Channel(a) << 24;
}

const gfx::InputElementDesc kPositionTexcoordElements[2] = {
    {"POSITION", 0, gfx::Format::R32G32B32_Float, 0, 0, gfx::InputClass::PerVertex, 0},
    {"TEXCOORD", 0, gfx::Format::R32G32_Float, 0, gfx::kAppendAligned, gfx::InputClass::PerVertex, 0},
};
const gfx::InputElementDesc kPositionColorElements[2] = {
    {"POSITION", 0, gfx::Format::R32G32B32_Float, 0, 0, gfx::InputClass::PerVertex, 0},
    {"COLOR", 0, gfx::Format::R8G8B8A8_Unorm, 0, gfx::kAppendAligned, gfx::InputClass::PerVertex, 0},
};
// Appending puts the texture coordinate at byte 12 and the colour at byte 20, for a 24-byte
// vertex.
const gfx::InputElementDesc kPositionTexcoordColorElements[3] = {
    {"POSITION", 0, gfx::Format::R32G32B32_Float, 0, 0, gfx::InputClass::PerVertex, 0},
    {"TEXCOORD", 0, gfx::Format::R32G32_Float, 0, gfx::kAppendAligned, gfx::InputClass::PerVertex, 0},
    {"COLOR", 0, gfx::Format::R8G8B8A8_Unorm, 0, gfx::kAppendAligned, gfx::InputClass::PerVertex, 0},
};

CShader* FindOrBuildProgram(const char* name, const char* source, const gfx::InputElementDesc* elements,
                            uint32_t count)
{
    if (CShader* found = FindShader(name)) {
        return found;
    }
    auto* program = new CShader(source, "vs_main", nullptr, "ps_main", elements, count);
    program->SetName(name);
    return program;
}

void BindTextureSlot0(CContext& context, const CTexture* texture)
{
    if (texture) {
        texture->BindPixelShader(context, 0);
        return;
    }
    // The call takes the address of a view, so an empty one is kept to clear the slot; otherwise
    // the previous texture would stay bound.
    static const gfx::Ref<gfx::ShaderResourceView> kNone;
    context.GetContext()->SetShaderResources(gfx::ShaderStage::Pixel, 0, 1, &kNone);
}

} // namespace pel
