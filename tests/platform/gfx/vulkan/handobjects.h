#pragma once

// Compiled objects assembled by hand, as content delivers them (each sealed
// with its checksum by the builder).
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fxo/fxowriter.h"
#include "platform/gfx/shadercontainer.h"

namespace pel::gfx::vulkantest {

namespace fxo = pel::fxo;
using Blob = std::vector<uint8_t>;

inline constexpr uint32_t kRet = 0x0100003E;
inline constexpr uint32_t kOut0 = 0x001020F2, kIn0 = 0x001010F2, kInSwizzle = 0x00101E46;

inline SignatureParameter Sv(const char* name, uint32_t value, uint8_t mask = 0xF)
{
    SignatureParameter p = fxo::Input(name, 0, mask);
    p.systemValue = value;
    return p;
}

// Passes POSITION through to the position output.
inline Blob PassVertex()
{
    fxo::Object o;
    o.stage = ShaderStage::Vertex;
    o.inputs = {fxo::Input("POSITION", 0, 0xF)};
    o.outputs = {Sv("SV_Position", 1)};
    o.program = {0x0300005F, kIn0, 0,                 // dcl_input v0.xyzw
                 0x04000067, kOut0, 0, 1,             // dcl_output_siv o0.xyzw, position
                 0x05000036, kOut0, 0, kInSwizzle, 0, // mov o0, v0
                 kRet};
    return fxo::Build(o);
}

// Writes one constant colour.
inline Blob ConstantPixel(float r, float g, float b, float a)
{
    fxo::Object o;
    o.stage = ShaderStage::Pixel;
    o.inputs = {Sv("SV_Position", 1)};
    o.outputs = {fxo::Input("SV_Target", 0, 0xF)};
    uint32_t c[4];
    const float f[4] = {r, g, b, a};
    std::memcpy(c, f, sizeof c);
    o.program = {0x03000065, kOut0, 0,                                  // dcl_output o0.xyzw
                 0x08000036, kOut0, 0, 0x00004002, c[0], c[1], c[2], c[3], // mov o0, l(r, g, b, a)
                 kRet};
    return fxo::Build(o);
}

inline uint32_t FloatBits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// Reads t0 (a texture of unsigned integers) at the pixel and writes
// (0, green / 255, 0, 1): the green channel of the texel as a byte.
inline Blob GreenOfUintTexturePixel()
{
    fxo::Object o;
    o.stage = ShaderStage::Pixel;
    o.inputs = {Sv("SV_Position", 1)};
    o.outputs = {fxo::Input("SV_Target", 0, 0xF)};
    o.program = {0x04001858, 0x00107000, 0, 0x4444,           // dcl_resource_texture2d (uint) t0
                 0x04002064, 0x00101032, 0, 1,                // dcl_input_ps_siv linear noperspective v0.xy, position
                 0x03000065, kOut0, 0,                        // dcl_output o0.xyzw
                 0x02000068, 1,                               // dcl_temps 1
                 0x0500001C, 0x00100032, 0, 0x00101046, 0,    // ftou r0.xy, v0.xyxx
                 0x08000036, 0x001000C2, 0, 0x00004002, 0, 0, 0, 0, // mov r0.zw, l(0)
                 0x0700002D, 0x001000F2, 0, 0x00100E46, 0, 0x00107E46, 0, // ld r0, r0, t0
                 0x05000056, 0x00100022, 0, 0x0010001A, 0,    // utof r0.y, r0.y
                 0x08000036, 0x001020D2, 0, 0x00004002, 0, 0, 0, FloatBits(1.0f), // mov o0.xzw, l(0, 0, 0, 1)
                 0x07000038, 0x00102022, 0, 0x0010001A, 0, 0x00004001, FloatBits(1.0f / 255), // mul o0.y, r0.y, l(1/255)
                 kRet};
    return fxo::Build(o);
}

// Reads t0 (a texture of floats) at the pixel and writes the texel.
inline Blob TexelOfFloatTexturePixel()
{
    fxo::Object o;
    o.stage = ShaderStage::Pixel;
    o.inputs = {Sv("SV_Position", 1)};
    o.outputs = {fxo::Input("SV_Target", 0, 0xF)};
    o.program = {0x04001858, 0x00107000, 0, 0x5555,           // dcl_resource_texture2d (float) t0
                 0x04002064, 0x00101032, 0, 1,                // dcl_input_ps_siv linear noperspective v0.xy, position
                 0x03000065, kOut0, 0,                        // dcl_output o0.xyzw
                 0x02000068, 1,                               // dcl_temps 1
                 0x0500001C, 0x00100032, 0, 0x00101046, 0,    // ftou r0.xy, v0.xyxx
                 0x08000036, 0x001000C2, 0, 0x00004002, 0, 0, 0, 0, // mov r0.zw, l(0)
                 0x0700002D, 0x001000F2, 0, 0x00100E46, 0, 0x00107E46, 0, // ld r0, r0, t0
                 0x05000036, kOut0, 0, 0x00100E46, 0,         // mov o0, r0
                 kRet};
    return fxo::Build(o);
}

// An input of the Vulkan shader fuzz target's corpus as that target gives
// it to the device: a flags byte (bit 0: seal it, bit 1: a pixel object),
// then the object.
inline Blob ShaderCorpusInput(const std::string& name, ShaderStage* stage)
{
    std::ifstream in(std::string(PEL_TEST_SOURCE_DIR) + "/fuzz/platform/gfx/corpus/vulkanshader_fuzz/" + name,
                     std::ios::binary);
    const Blob bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.empty()) return bytes;
    Blob blob(bytes.begin() + 1, bytes.end());
    if (bytes[0] & 1) fxo::Seal(blob);
    *stage = (bytes[0] & 2) ? ShaderStage::Pixel : ShaderStage::Vertex;
    return blob;
}

} // namespace pel::gfx::vulkantest
