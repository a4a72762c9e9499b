/*
 * Supplies the model tests with in-memory shader programs, textures and model images, and with
 * readers for what the device recorded. MakeProgram builds both shader stages from a ProgramDesc
 * and gives the program its name, by which the material chunks refer to it. The chunk builders
 * return pieces that ModelImage puts into one "MODL" after its two-node tree, so meshes and
 * palettes can point at nodes 0 and 1. ModelTest ties programs and textures to the device's
 * lifetime and counts draws and block updates from its log.
 */
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "../devicefixture.h"
#include "fxo/fxowriter.h"
#include "platform/gfx/headless.h"
#include "render/device/cbuffer.h"
#include "render/model/cmaterial.h"
#include "render/model/zem2.h"
#include "render/shader/cshader.h"
#include "render/texture/ctexture.h"
#include "zem/zemwriter.h"

namespace modeltest {

using pel::gfx::ReflectedVariable;

// A program as the model code sees it: the three blocks and one sampler.
struct ProgramDesc {
    std::string name;
    // 0 leaves the block out. Otherwise this is the size of the whole block and may exceed the end
    // of its last variable.
    uint32_t uniformSize = 32;
    // Name, offset and size come first in each row: the defaults fill bytes 0 to 15 and 16 to 19,
    // and the rest of the 32 bytes is padding.
    std::vector<ReflectedVariable> uniforms = {{"BaseColor", 0, 16, 0}, {"BaseAlpha", 16, 4, 0}};
    uint32_t skinningSize = 16384; // 0: no skinning block
    uint32_t fixedSize = 256;
    std::string sampler = "g_tex";
    // Serves the sampler and the texture "g_texture" alike, so both are bound at the same number.
    uint32_t samplerSlot = 3;
};

// A program the device keeps under its name.
inline pel::CShader* MakeProgram(const ProgramDesc& desc)
{
    namespace fxo = pel::fxo;
    fxo::Object vs;
    vs.inputs = {fxo::Input("POSITION", 0, 0x7)};
    vs.blocks = {fxo::Block("FixedUniformBuffer", {{"uView", 0, desc.fixedSize, 0}})};
    if (desc.skinningSize) vs.blocks.push_back(fxo::Block("SkinningMatricesUniformBuffer", {{"uBones", 0, desc.skinningSize, 0}}));
    if (desc.uniformSize) {
        pel::gfx::ReflectedBlock b = fxo::Block("UniformBuffer", desc.uniforms);
        // Set after the block is built, so that the size from the description wins over one that
        // follows from the variables.
        b.size = desc.uniformSize;
        vs.blocks.push_back(b);
    }
    fxo::Object ps;
    ps.stage = pel::gfx::ShaderStage::Pixel;
    ps.bindings = {fxo::Sampler(desc.sampler, desc.samplerSlot), fxo::Texture("g_texture", desc.samplerSlot)};
    auto* s = new pel::CShader();
    const auto v = fxo::Build(vs), p = fxo::Build(ps);
    // EXPECT instead of ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns a pointer. After a failure the program is still named and
    // returned.
    EXPECT_EQ(s->CreateVertexStage(v.data(), v.size(), nullptr, 0), pel::gfx::kOk);
    EXPECT_EQ(s->CreatePixelStage(p.data(), p.size()), pel::gfx::kOk);
    s->SetName(desc.name);
    return s;
}

// A device with programs and textures that the device's release deletes.
class ModelTest : public rendertest::DeviceTest {
protected:
    void TearDown() override
    {
        // The fallback is set outside the device and may point to a texture that goes with it, so
        // it is cleared before the base class tears the device down.
        pel::SetTextureFallback(nullptr);
        rendertest::DeviceTest::TearDown();
    }

    pel::CShader* Program(const ProgramDesc& desc) { return MakeProgram(desc); }
    pel::CTexture* Texture(const char* name)
    {
        auto* t = new pel::CTexture();
        EXPECT_EQ(t->CreatePlain(4, 4, 28, name), pel::gfx::kOk);
        return t;
    }

    // The bytes last written into a program's block of that number.
    std::vector<uint8_t> BlockBytes(const pel::CShader* s, uint32_t block)
    {
        std::vector<uint8_t> bytes;
        // Translates the block number into an index into m_uniformBuffers. A negative slot means
        // the program lacks the block; the caller then gets no bytes.
        const int32_t i = s->GetUniformSlot(block);
        if (i < 0) return bytes;
        uint32_t pitch = 0;
        pel::gfx::headless::ReadSubresource(s->m_uniformBuffers[size_t(i)]->m_buffer, 0, &bytes, &pitch);
        return bytes;
    }
    // Updates of a program's block of that number since the log was cleared.
    int Uploads(const pel::CShader* s, uint32_t block)
    {
        const int32_t i = s->GetUniformSlot(block);
        if (i < 0) return 0;
        // The log text of an update starts with the buffer's id. The space keeps id 1 from
        // matching a record of id 12.
        const std::string head = std::to_string(s->m_uniformBuffers[size_t(i)]->m_buffer->GetId()) + " ";
        int n = 0;
        for (const auto& r : Log().Records()) {
            // rfind with position 0 tests for a prefix alone. Refused calls changed no buffer and
            // are not counted.
            if (r.call == "UpdateSubresource" && !r.refused && r.detail.rfind(head, 0) == 0) ++n;
        }
        return n;
    }
    // Counts from the last Log().Clear(), so tests clear the log after loading and before the
    // draws they measure.
    size_t DrawCount() { return Log().Draws().size(); }
};

// Positions and counts are in floats, not bytes: first 10 and count 9 read bytes 40 to 75 and need
// at least 76. Shorter input gives count zeros instead of a partial copy.
inline std::vector<float> Floats(const std::vector<uint8_t>& bytes, size_t first, size_t count)
{
    std::vector<float> out(count);
    if (bytes.size() >= (first + count) * 4) std::memcpy(out.data(), bytes.data() + first * 4, count * 4);
    return out;
}

// A "MATR" chunk alone as an image, so a material can be built from it.
struct MaterialImage {
    explicit MaterialImage(const pel::zemw::Chunk& matr) : bytes(pel::zemw::Write(matr))
    {
        // Parsed from the member and not from the argument, so the chunk's data lasts as long as
        // this object. Keep the object alive while a material built from it is in use.
        chunk = *pel::zem::ChunkSequence(pel::zem::Bytes(bytes)).begin();
    }
    pel::zemw::Bytes bytes;
    pel::zem::Chunk chunk;
};

inline pel::zemw::Chunk Uniform(const std::string& name, const std::vector<float>& values)
{
    return pel::zemw::Chunk("UNIF", {}, {pel::zemw::String("NAME", name), pel::zemw::UniformValue(values)});
}

inline pel::zemw::Chunk SamplerChunk(const std::string& name, const std::string& texture, uint8_t u, uint8_t v)
{
    return pel::zemw::Chunk("SAMP", {},
                            {pel::zemw::String("NAME", name), pel::zemw::String("TXFM", texture),
                             pel::zemw::Sampler(u, v)});
}

// Three vertices: position, then the texture coordinates when `uv` is given
// (after a normal with kNormal in the format), padded to the stride.
inline pel::zemw::Chunk Triangle(uint16_t format = 1, uint16_t stride = 12,
                                 const std::vector<std::array<float, 2>>& uv = {})
{
    pel::zemw::Record r;
    for (size_t v = 0; v < 3; ++v) {
        pel::zemw::Record one;
        // The corners are (0, 0, 0), (1, 1, 0) and (2, 0, 0).
        one.Floats({float(v), float(v % 2), 0.0f});
        if (format & pel::zem::VertexStream::kNormal) one.Floats({0, 0, 1});
        if (v < uv.size()) one.Floats({uv[v][0], uv[v][1]});
        pel::zemw::Bytes b = one.bytes();
        // Pads with zeros but also cuts: at the default stride of 12 a normal or coordinate
        // written above is dropped. Position, normal and coordinates together need a stride of 32.
        b.resize(stride, 0);
        r.Raw(b);
    }
    return pel::zemw::VertexStream(3, stride, format, r.bytes());
}

// The format word is passed on but the stride stays 12, so extra flags announce streams whose data
// is not in the vertices. Node and material are indexes into the model that the chunk is placed
// in.
inline pel::zemw::Chunk Mesh(uint32_t node, uint32_t material, uint16_t format = 1)
{
    return pel::zemw::Chunk("MESH", {},
                            {pel::zemw::String("NAME", "mesh"), pel::zemw::MeshPlacement(node, material),
                             Triangle(format), pel::zemw::Indices16(3, {0, 1, 2})});
}

inline pel::zemw::Chunk Material(const std::string& name, const std::string& shader,
                                 std::vector<pel::zemw::Chunk> more = {})
{
    pel::zemw::Chunk m("MATR", {}, {pel::zemw::String("NAME", name), pel::zemw::String("SNAM", shader)});
    for (pel::zemw::Chunk& c : more) m.Add(std::move(c));
    return m;
}

// "root" with "arm" under it, then the given chunks, in one "MODL"; `after`
// follows it at the top level.
inline pel::zemw::Bytes ModelImage(std::vector<pel::zemw::Chunk> chunks, uint32_t rootFlags = 1,
                                   std::vector<pel::zemw::Chunk> after = {})
{
    pel::zemw::NodeDesc arm;
    arm.name = "arm";
    arm.translation = {0, 1, 0};
    // Column by column, so the last four floats are the translation (0, -1, 0). It cancels the
    // arm's own offset but not the root's: the arm's skin matrix in the rest pose moves by (2, 0,
    // 0).
    arm.inverseBind = std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1};
    pel::zemw::NodeDesc root;
    root.name = "root";
    root.flags = rootFlags;
    root.translation = {2, 0, 0};
    root.children.push_back(arm);
    pel::zemw::Chunk modl("MODL");
    modl.Add(pel::zemw::Box("AABB", {-1, -2, -3}, {1, 2, 3}));
    // Nodes flattens the tree into one chunk per node, parent first. They go in ahead of the
    // caller's chunks, which may refer to them by index.
    for (pel::zemw::Chunk& n : pel::zemw::Nodes({root})) modl.Add(std::move(n));
    for (pel::zemw::Chunk& c : chunks) modl.Add(std::move(c));
    std::vector<pel::zemw::Chunk> top = {pel::zemw::Version(3, 1.5f), modl};
    for (pel::zemw::Chunk& c : after) top.push_back(std::move(c));
    return pel::zemw::Image(top);
}

} // namespace modeltest
