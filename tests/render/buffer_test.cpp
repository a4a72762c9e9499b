/*
 * Checks the buffer classes against a headless device whose log records the calls made on the
 * context. The tests build a buffer, bind, update or draw with it through the fixture's context,
 * then compare log counts or read the stored bytes back. CPU data reaches the device buffer in one
 * of three ways: at creation, at once through Update, or on the next bind after MarkForUpload.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "devicefixture.h"
#include "render/device/cbuffer.h"

namespace {

using namespace pel;
using rendertest::DeviceTest;

struct Instance {
    float m[12];
};

TEST_F(DeviceTest, BuffersMadeFromAKindKeepTheirDescription)
{
    struct Row {
        uint32_t kind;
        gfx::Usage usage;
        uint32_t width, stride;
        uint32_t storedStride, elements, cpu;
        gfx::Format indexFormat;
    };
    // The element count is width ÷ stride, 64 ÷ 2 = 32, and a stride of 0 gives 0 elements instead
    // of a division. The constant buffer stores its full width, 64, as the stride but still counts
    // by 16. Stride 2 alone among these rows selects 16-bit indices.
    const Row rows[] = {
        {CBuffer::kVertex, gfx::Usage::Default, 64, 2, 2, 32, 0, gfx::Format::R16_Uint},
        {CBuffer::kVertex, gfx::Usage::Dynamic, 64, 16, 16, 4, gfx::kCpuAccessWrite, gfx::Format::R32_Uint},
        {CBuffer::kConstant, gfx::Usage::Default, 64, 16, 64, 4, 0, gfx::Format::R32_Uint},
        {CBuffer::kIndex, gfx::Usage::Default, 64, 0, 0, 0, 0, gfx::Format::R32_Uint},
    };
    for (const Row& r : rows) {
        CBuffer b(r.kind, r.usage, r.width, r.stride, nullptr);
        EXPECT_EQ(b.m_result, gfx::kOk) << r.kind << " " << r.stride;
        EXPECT_EQ(b.m_desc.structureStride, r.storedStride);
        EXPECT_EQ(b.m_elementCount, r.elements);
        EXPECT_EQ(b.m_desc.cpuAccess, r.cpu);
        EXPECT_EQ(b.m_indexFormat, r.indexFormat);
        EXPECT_EQ(b.m_slot, 0);
    }
    // The default constructor starts at 16-bit indices, whereas the constructor above picks 32-bit
    // for a stride of 0.
    CBuffer empty;
    EXPECT_EQ(empty.m_indexFormat, gfx::Format::R16_Uint);
}

TEST_F(DeviceTest, BindByKindReachesTheRightStage)
{
    CBuffer vb(CBuffer::kVertex, gfx::Usage::Default, 80, 20, nullptr);
    CBuffer cb(CBuffer::kConstant, gfx::Usage::Default, 64, 64, nullptr);
    CBuffer sb;
    sb.CreateStructured(4, 48, nullptr, 0);
    CBuffer ub;
    ub.CreateStructured(4, 48, nullptr, 1);
    EXPECT_TRUE(ub.m_unorderedView);
    EXPECT_FALSE(sb.m_unorderedView);
    // One stride of 20 bytes, so the binding starts at the second of the four vertices.
    const uint32_t offset = 20;
    vb.Bind(*ctx, 2, 1, &offset);
    cb.Bind(*ctx, 1, 1, nullptr);
    sb.Bind(*ctx, 8, 1, nullptr);
    // A buffer with an unordered view is passed over by Bind, so the log must not grow.
    const uint64_t before = Log().Records().size();
    ub.Bind(*ctx, 8, 1, nullptr);
    EXPECT_EQ(Log().Records().size(), before);
    EXPECT_EQ(Log().Count("SetVertexBuffers"), 1u);
    // The one constant buffer bind is recorded three times, unlike the vertex and structured
    // binds, which leave one record apiece.
    EXPECT_EQ(Log().Count("SetConstantBuffers"), 3u);
    EXPECT_EQ(Log().Count("SetShaderResources"), 1u);
    EXPECT_EQ(Log().ErrorCount(), 0u);
}

TEST_F(DeviceTest, UpdateWithNullDataNeitherWritesNorBinds)
{
    CBuffer cb(CBuffer::kConstant, gfx::Usage::Default, 16, 16, nullptr);
    const uint64_t records = Log().Records().size();
    cb.Update(*ctx, nullptr, 0);
    EXPECT_EQ(Log().Records().size(), records);
    const float data[4] = {1, 2, 3, 4};
    cb.Update(*ctx, data, 2);
    EXPECT_EQ(Log().Count("UpdateSubresource"), 1u);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(gfx::headless::ReadSubresource(cb.m_buffer, 0, &bytes, nullptr));
    EXPECT_EQ(std::memcmp(bytes.data(), data, 16), 0);
}

TEST_F(DeviceTest, StructuredBuffersUploadTheirCopyOnTheNextBind)
{
    Instance init[2] = {};
    init[1].m[0] = 7.0f;
    CStructuredBuffer<Instance> buffer(2, init);
    ASSERT_EQ(buffer.m_result, gfx::kOk);
    EXPECT_EQ(buffer.m_desc.miscFlags, gfx::kMiscBufferStructured);
    EXPECT_EQ(buffer.Elements()[1].m[0], 7.0f);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.CpuCopy()) % 64, 0u);
    buffer.Elements()[0].m[3] = 5.0f;
    // Writing through Elements() changes the CPU copy alone. The mark makes the next Bind upload
    // it and is cleared by that, so the second Bind adds a resource record but no update.
    buffer.MarkForUpload();
    CBuffer& base = buffer;
    base.Bind(*ctx, 8, 1, nullptr);
    EXPECT_EQ(Log().Count("UpdateSubresource"), 1u);
    EXPECT_EQ(buffer.m_uploadPending, 0);
    base.Bind(*ctx, 8, 1, nullptr);
    EXPECT_EQ(Log().Count("UpdateSubresource"), 1u);
    EXPECT_EQ(Log().Count("SetShaderResources"), 2u);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(gfx::headless::ReadSubresource(buffer.m_buffer, 0, &bytes, nullptr));
    float v;
    // Float 3 of element 0 starts at byte 3 × 4 = 12.
    std::memcpy(&v, bytes.data() + 12, 4);
    EXPECT_EQ(v, 5.0f);
}

TEST_F(DeviceTest, DrawIndexedInstancedTakesTheInstanceCountFirst)
{
    std::vector<uint8_t> code;
    gfx::CompileShader("void vs_main() {}", "", "vs_main", "vs_5_0", &code, nullptr);
    gfx::Ref<gfx::Shader> vs;
    device->GetGfxDevice()->CreateShader(gfx::ShaderStage::Vertex, code.data(), code.size(), &vs);
    ctx->GetContext()->SetShader(gfx::ShaderStage::Vertex, vs);
    CBuffer b(CBuffer::kIndex, gfx::Usage::Default, 72, 2, nullptr);
    // 5 instances come before 36 indices. Both are plain integers, so swapped arguments would
    // still compile. The 72 bytes at stride 2 hold exactly 36 indices.
    ctx->DrawIndexedInstanced(3, &b, 5, 36, 0, 0);
    const auto draws = Log().Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].count, 36u);
    EXPECT_EQ(draws[0].instanceCount, 5u);
    EXPECT_EQ(draws[0].startInstance, 0u);
    EXPECT_EQ(draws[0].pipeline.topology, gfx::Topology::TriangleList);
    EXPECT_EQ(draws[0].pipeline.indexBuffer, b.m_buffer->GetId());
    EXPECT_EQ(draws[0].pipeline.indexFormat, gfx::Format::R16_Uint);
    EXPECT_TRUE(Log().Warnings().empty());
}

// Builds an 8-byte header, with the width flag at byte 2 and the count at byte 4, followed by
// index bytes numbered from 0 so that a shifted copy shows up.
std::vector<uint8_t> Payload(uint16_t wide, uint32_t count, std::size_t indexBytes)
{
    std::vector<uint8_t> p(8 + indexBytes, 0);
    std::memcpy(&p[2], &wide, 2);
    std::memcpy(&p[4], &count, 4);
    for (std::size_t i = 0; i < indexBytes; ++i) p[8 + i] = static_cast<uint8_t>(i);
    return p;
}

TEST_F(DeviceTest, IndexListsReadTheirPayload)
{
    struct Row {
        uint16_t wide;
        uint32_t count;
        std::size_t bytes;
        bool made;
        gfx::Format format;
    };
    // 6 × 2 and 3 × 4 both fill 12 bytes, while 7 × 2 needs 14. In the last row 0x40000001 × 4 is
    // 0x100000004, which cut to 32 bits would be 4 and seem to fit, so the size check must be done
    // in a wider type.
    const Row rows[] = {
        {0, 6, 12, true, gfx::Format::R16_Uint},
        {1, 3, 12, true, gfx::Format::R32_Uint},
        {0, 7, 12, false, gfx::Format::R16_Uint},         // the payload is too short
        {2, 0x40000001u, 12, false, gfx::Format::R16_Uint}, // count x 4 beyond the payload
    };
    for (const Row& r : rows) {
        const auto p = Payload(r.wide, r.count, r.bytes);
        IndexList list(p.data(), p.size());
        EXPECT_EQ(list.m_buffer != nullptr, r.made) << r.count;
        if (!r.made) {
            // A refused payload still yields an object, with a null buffer and a count of 0;
            // callers tell failure by these.
            EXPECT_EQ(list.m_count, 0u);
            continue;
        }
        EXPECT_EQ(list.m_count, r.count);
        EXPECT_EQ(list.m_buffer->m_indexFormat, r.format);
        EXPECT_EQ(list.m_buffer->m_desc.bindFlags, CBuffer::kIndex);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(gfx::headless::ReadSubresource(list.m_buffer->m_buffer, 0, &bytes, nullptr));
        EXPECT_EQ(bytes, std::vector<uint8_t>(p.begin() + 8, p.end()));
    }
    // 4 bytes end before the count field, so the size has to be checked before the header is read.
    // The temporary vector lives until the constructor has returned.
    IndexList tiny(Payload(0, 0, 0).data(), 4);
    EXPECT_EQ(tiny.m_buffer, nullptr);
    const auto header = Payload(0, 2, 0);
    const uint16_t indices[2] = {4, 5};
    // Takes header and indices from separate memory: the header's count of 2 needs the 4 bytes of
    // the array.
    auto legacy = IndexList::IndexListFromData(header.data(), header.size(), indices, sizeof indices);
    ASSERT_NE(legacy->m_buffer, nullptr);
    EXPECT_EQ(legacy->m_count, 2u);
}

} // namespace
