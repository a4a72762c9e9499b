/*
 * Checks vertex buffers built from a packed array and textures that are rewritten whole from
 * memory. The array is an eight-byte head with count, stride and attribute mask, followed by the
 * vertex data. Tests read the device's copy back to compare contents and count logged calls to see
 * what was bound.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gfx/headless.h"
#include "render/devicefixture.h"
#include "render/draw2d/cvertexbuffer.h"
#include "render/texture/cwritetexture.h"

namespace {

using namespace pel;
using rendertest::DeviceTest;

// The data size is passed apart from count and stride, so a test can build an array shorter than
// its head claims. Data bytes count up from 1, which sets them apart from a zero-filled buffer.
std::vector<uint8_t> Array(uint32_t count, uint16_t stride, uint16_t mask, std::size_t dataBytes)
{
    std::vector<uint8_t> b(8 + dataBytes);
    std::memcpy(b.data(), &count, 4);
    std::memcpy(b.data() + 4, &stride, 2);
    std::memcpy(b.data() + 6, &mask, 2);
    for (std::size_t i = 0; i < dataBytes; ++i) b[8 + i] = static_cast<uint8_t>(i + 1);
    return b;
}

std::vector<uint8_t> BufferBytes(const CBuffer& b)
{
    std::vector<uint8_t> bytes;
    gfx::headless::ReadSubresource(b.m_buffer, 0, &bytes, nullptr);
    return bytes;
}

TEST_F(DeviceTest, VertexBuffersFromAnArrayHead)
{
    const std::vector<uint8_t> a = Array(3, 12, 0x5, 36);
    CVertexBuffer vb(a.data(), a.size());
    ASSERT_TRUE(vb.m_buffer);
    EXPECT_EQ(vb.m_attributes, 0x5);
    EXPECT_EQ(vb.m_buffer->Kind(), CBuffer::kVertex);
    EXPECT_EQ(vb.m_buffer->m_desc.byteWidth, 36u);
    EXPECT_EQ(vb.m_buffer->m_desc.structureStride, 12u);
    EXPECT_EQ(vb.m_buffer->m_elementCount, 3u);
    // The device gets the data after the eight-byte head, 3 * 12 = 36 bytes.
    EXPECT_EQ(BufferBytes(*vb.m_buffer), std::vector<uint8_t>(a.begin() + 8, a.end()));

    // Count 0: a record of width 0 and no elements (the device makes no buffer).
    CVertexBuffer empty;
    empty.Create(VertexArrayHeader{0, 16, 1}, nullptr);
    ASSERT_TRUE(empty.m_buffer);
    EXPECT_EQ(empty.m_buffer->m_desc.byteWidth, 0u);
    EXPECT_EQ(empty.m_buffer->m_elementCount, 0u);

    CVertexBuffer narrow;
    // A stride of two bytes also sets a 16-bit index format on the buffer. Null data gives a
    // zeroed buffer of 4 * 2 = 8 bytes.
    narrow.Create(VertexArrayHeader{4, 2, 1}, nullptr);
    EXPECT_EQ(narrow.m_buffer->m_indexFormat, gfx::Format::R16_Uint);
    EXPECT_EQ(BufferBytes(*narrow.m_buffer), std::vector<uint8_t>(8, 0));

    // An array shorter than its head says makes no buffer.
    const std::vector<uint8_t> cut = Array(3, 12, 1, 35);
    // The head asks for 36 bytes and 35 follow, so nothing is created; a copy by the head's
    // numbers would read past the end.
    CVertexBuffer shortArray(cut.data(), cut.size());
    EXPECT_FALSE(shortArray.m_buffer);
    // Seven bytes can't hold the head, so the size has to be checked before the count is read.
    CVertexBuffer noHead(cut.data(), 7);
    EXPECT_FALSE(noHead.m_buffer);
}

TEST_F(DeviceTest, VertexUploadReplacesAndBindsAtSlotZero)
{
    CVertexBuffer vb;
    vb.Create(VertexArrayHeader{2, 4, 1}, nullptr);
    const uint8_t data[8] = {9, 8, 7, 6, 5, 4, 3, 2};
    const uint64_t before = Log().Count("SetVertexBuffers");
    // A null upload does nothing at all: it neither writes nor binds. With data, the same call
    // replaces the contents and binds the buffer.
    vb.Upload(*ctx, nullptr);
    EXPECT_EQ(Log().Count("SetVertexBuffers"), before);
    vb.Upload(*ctx, data);
    EXPECT_EQ(BufferBytes(*vb.m_buffer), std::vector<uint8_t>(data, data + 8));
    EXPECT_EQ(Log().Count("SetVertexBuffers"), before + 1);
}

TEST_F(DeviceTest, WriteTexturesTakeTheHeightFirstAndAreRewrittenWhole)
{
    CWriteTexture t;
    // Height comes before width, so (2, 3) makes a texture three wide and two high. Unequal sides
    // are needed to notice a swap.
    ASSERT_EQ(t.Create(2, 3, 28, nullptr), gfx::kOk);
    EXPECT_EQ(t.m_width, 3u);
    EXPECT_EQ(t.m_height, 2u);
    EXPECT_EQ(t.m_texture->GetDesc().mipLevels, 1u);
    RegisterTextureName(&t, "CMovie");
    EXPECT_EQ(FindTexture("CMovie"), &t);
    std::vector<uint8_t> frame(3 * 2 * 4);
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i * 3);
    t.UpdateContents(*ctx, frame.data());
    std::vector<uint8_t> back;
    gfx::headless::ReadSubresource(t.m_texture, 0, &back, nullptr);
    EXPECT_EQ(back, frame);
    // A null frame leaves the earlier picture in place.
    t.UpdateContents(*ctx, nullptr);
    gfx::headless::ReadSubresource(t.m_texture, 0, &back, nullptr);
    EXPECT_EQ(back, frame);
}

TEST_F(DeviceTest, PixelSlotZeroIsUnbound)
{
    CWriteTexture t;
    ASSERT_EQ(t.Create(4, 4, 28, "slot"), gfx::kOk);
    const uint64_t before = Log().Count("SetShaderResources");
    t.BindPixelShader(*ctx, 0);
    UnbindPixelShaderSlot0(*ctx);
    // Unbinding is itself a SetShaderResources call, so bind and unbind together add two, and the
    // unbind must be the last record.
    EXPECT_EQ(Log().Count("SetShaderResources"), before + 2);
    const auto records = Log().Records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().call, "SetShaderResources");
}

} // namespace
