/*
 * Drives the headless graphics device through its public interface and checks three things: result
 * codes, the bytes left in resources, and the call log. The log is the main witness, since it
 * keeps accepted calls, warnings, errors and, for each draw, a snapshot of the bound pipeline. The
 * fixture makes a new device for each test, so log counts can be compared with absolute numbers.
 * Device calls report a refusal through their result, while most context calls return nothing and
 * are judged by the log. The tests at the end that do not use the fixture cover format arithmetic,
 * the log's memory use and the device factory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "fxo/fxowriter.h"
#include "platform/gfx/headless.h"
#include "sys/mem/cmemmng.h"

namespace {

using namespace pel::gfx;

// Messages are matched by a part of their text, so wording around that part may change without
// breaking a test. An empty list gives false.
bool Contains(const std::vector<std::string>& list, const std::string& part)
{
    return std::any_of(list.begin(), list.end(), [&](const std::string& s) { return s.find(part) != std::string::npos; });
}

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT that fails in SetUp keeps the test body from running, so the bodies use hd and
        // ctx without checking them.
        device = headless::CreateHeadlessDevice();
        ASSERT_TRUE(device);
        hd = headless::AsHeadless(device.get());
        ASSERT_NE(hd, nullptr);
        ctx = device->GetImmediateContext();
    }

    Ref<Texture2D> Target(uint32_t w, uint32_t h, Format f = Format::R8G8B8A8_Unorm, uint32_t samples = 1)
    {
        TextureDesc d;
        d.width = w;
        d.height = h;
        d.format = f;
        d.sample.count = samples;
        d.bindFlags = kBindRenderTarget | kBindShaderResource;
        Ref<Texture2D> t;
        // gtest's ASSERT macros can only be used in functions that return void, so the helpers
        // that return a reference use EXPECT and hand back whatever they have.
        EXPECT_EQ(device->CreateTexture2D(d, nullptr, &t), kOk);
        return t;
    }
    Ref<RenderTargetView> Rtv(const Ref<Texture2D>& t)
    {
        Ref<RenderTargetView> v;
        EXPECT_EQ(device->CreateRenderTargetView(t, nullptr, &v), kOk);
        return v;
    }
    // A 2 x 2 depth-stencil texture with its D24S8 view.
    void DepthTarget(Ref<Texture2D>* depth, Ref<DepthStencilView>* dsv)
    {
        TextureDesc d;
        d.width = d.height = 2;
        // The texture is typeless and the view names the real format. The typeless format is what
        // lets a view of another format of the family be made on it; a typed texture refuses that.
        d.format = Format::R24G8_Typeless;
        d.bindFlags = kBindDepthStencil | kBindShaderResource;
        ASSERT_EQ(device->CreateTexture2D(d, nullptr, depth), kOk);
        DepthViewDesc dv;
        dv.format = Format::D24_Unorm_S8_Uint;
        ASSERT_EQ(device->CreateDepthStencilView(*depth, &dv, dsv), kOk);
    }
    Ref<Shader> VertexShader()
    {
        std::vector<uint8_t> code;
        EXPECT_EQ(CompileShader("float4 vs_main(float4 p : POSITION) : SV_POSITION { return p; }", "t", "vs_main",
                                "vs_5_0", &code, nullptr),
                  kOk);
        Ref<Shader> s;
        EXPECT_EQ(device->CreateShader(ShaderStage::Vertex, code.data(), code.size(), &s), kOk);
        return s;
    }

    // Owns the device for the length of one test. The two pointers below are taken from it and are
    // plain borrowed pointers, so they must not be used once it is released.
    Ref<Device> device;
    headless::HeadlessDevice* hd = nullptr;
    Context* ctx = nullptr;
};

TEST_F(HeadlessTest, ClearCopyToStagingAndReadBack)
{
    Ref<Texture2D> target = Target(3, 2);
    Ref<RenderTargetView> rtv = Rtv(target);
    const float colour[4] = {1.0f, 0.5f, 0.0f, 0.25f};
    ctx->ClearRenderTargetView(rtv, colour);

    // Starting from the target's own description keeps size and format equal, as the copy needs.
    // The bind flags are cleared because a staging texture with a bind flag is refused.
    TextureDesc sd = target->GetDesc();
    sd.usage = Usage::Staging;
    sd.bindFlags = 0;
    sd.cpuAccess = kCpuAccessRead;
    Ref<Texture2D> staging;
    ASSERT_EQ(device->CreateTexture2D(sd, nullptr, &staging), kOk);
    ctx->CopyResource(staging, target);
    MappedSubresource m;
    ASSERT_EQ(ctx->Map(staging, 0, MapType::Read, 0, &m), kOk);
    // 3 texels of 4 bytes with no padding between rows, which is why the loop below can walk all
    // six texels without using the pitch.
    EXPECT_EQ(m.rowPitch, 12u);
    const auto* p = static_cast<const uint8_t*>(m.data);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(p[i * 4 + 0], 255);
        // Channels are rounded to the nearest step: 0.5 * 255 = 127.5 gives 128, and 0.25 * 255 =
        // 63.75 gives 64.
        EXPECT_EQ(p[i * 4 + 1], 128);
        EXPECT_EQ(p[i * 4 + 2], 0);
        EXPECT_EQ(p[i * 4 + 3], 64);
    }
    ctx->Unmap(staging, 0);
    EXPECT_EQ(hd->GetLog().ErrorCount(), 0u);
}

TEST_F(HeadlessTest, ClearsEncodeFloatAndDepthFormats)
{
    Ref<Texture2D> t = Target(2, 2, Format::R16G16_Float);
    const float c[4] = {1.0f, -2.0f, 0.0f, 0.0f};
    ctx->ClearRenderTargetView(Rtv(t), c);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(headless::ReadSubresource(t, 0, &bytes, nullptr));
    // Half floats, low byte first: 1.0 is 0x3C00 and -2.0 is 0xC000. The format has two channels,
    // so the rest of the colour is not stored.
    EXPECT_EQ(bytes[0] | bytes[1] << 8, 0x3C00);
    EXPECT_EQ(bytes[2] | bytes[3] << 8, 0xC000);

    Ref<Texture2D> depth;
    Ref<DepthStencilView> dsv;
    ASSERT_NO_FATAL_FAILURE(DepthTarget(&depth, &dsv));
    ctx->ClearDepthStencilView(dsv, kClearDepth | kClearStencil, 1.0f, 7);
    // Only the stencil flag is given, so the depth argument 0.0 must be ignored and the depth of
    // the clear before must stay.
    ctx->ClearDepthStencilView(dsv, kClearStencil, 0.0f, 9);
    ASSERT_TRUE(headless::ReadSubresource(depth, 0, &bytes, nullptr));
    uint32_t v;
    std::memcpy(&v, bytes.data(), 4);
    // Stencil sits in the top byte and depth in the low 24 bits: stencil 9 over depth 1.0
    // (0xFFFFFF) reads 0x09FFFFFF.
    EXPECT_EQ(v, 0x09FFFFFFu);
}

// A clear is only recorded; what a read, copy, map or later partial write
// sees is the same as if it had been written at once.
TEST_F(HeadlessTest, RecordedClearsShowWhereTheImageIsRead)
{
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    const float blue[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    const std::vector<uint8_t> redTexels = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    const std::vector<uint8_t> blueTexels = {0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0};
    struct Case {
        const char* name;
        int clears; // 1: red; 2: red, then blue
        bool viaCopy;
        const std::vector<uint8_t>* expected;
    };
    const Case cases[] = {
        {"cleared, read", 1, false, &redTexels},
        {"cleared twice, read", 2, false, &blueTexels},
        {"cleared, copied, copy read", 1, true, &redTexels},
        {"cleared twice, copied, copy read", 2, true, &blueTexels},
    };
    for (const Case& c : cases) {
        Ref<Texture2D> t = Target(2, 2);
        Ref<RenderTargetView> v = Rtv(t);
        ctx->ClearRenderTargetView(v, red);
        if (c.clears == 2) ctx->ClearRenderTargetView(v, blue);
        // Without a copy this is the cleared texture itself; otherwise it is replaced by a new
        // texture that has never been cleared, so its bytes can only come from the copy.
        Ref<Texture2D> read = t;
        if (c.viaCopy) {
            read = Target(2, 2);
            ctx->CopyResource(read, t);
        }
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(headless::ReadSubresource(read, 0, &bytes, nullptr)) << c.name;
        EXPECT_EQ(bytes, *c.expected) << c.name;
        if (c.viaCopy) {
            // The source is unchanged by being copied from.
            ASSERT_TRUE(headless::ReadSubresource(t, 0, &bytes, nullptr)) << c.name;
            EXPECT_EQ(bytes, *c.expected) << c.name;
        }
    }

    // A copy over a cleared target replaces the clear; a clear after a copy
    // replaces the copy.
    Ref<Texture2D> source = Target(2, 2);
    Ref<Texture2D> dest = Target(2, 2);
    ctx->ClearRenderTargetView(Rtv(source), blue);
    ctx->ClearRenderTargetView(Rtv(dest), red);
    ctx->CopyResource(dest, source);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(headless::ReadSubresource(dest, 0, &bytes, nullptr));
    EXPECT_EQ(bytes, blueTexels);
    // This clear follows a copy that has already been read back, so it must replace finished bytes
    // and not just a pending copy.
    ctx->ClearRenderTargetView(Rtv(dest), red);
    ASSERT_TRUE(headless::ReadSubresource(dest, 0, &bytes, nullptr));
    EXPECT_EQ(bytes, redTexels);

    // A partial write lands on the cleared image.
    TextureDesc d = Target(2, 2)->GetDesc();
    d.bindFlags = kBindRenderTarget;
    Ref<Texture2D> updated;
    ASSERT_EQ(device->CreateTexture2D(d, nullptr, &updated), kOk);
    ctx->ClearRenderTargetView(Rtv(updated), red);
    const uint8_t texel[4] = {1, 2, 3, 4};
    // The order is left, top, front, right, bottom, back, and the far sides are exclusive. The box
    // thus covers the single texel (1, 1), the last four bytes of the image.
    Box box{1, 1, 0, 2, 2, 1};
    ctx->UpdateSubresource(updated, 0, &box, texel, 4, 0);
    ASSERT_TRUE(headless::ReadSubresource(updated, 0, &bytes, nullptr));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 1, 2, 3, 4}));
    EXPECT_EQ(hd->GetLog().ErrorCount(), 0u);
}

TEST_F(HeadlessTest, RecordedDepthClearsKeepTheBitsTheyLeave)
{
    Ref<Texture2D> depth;
    Ref<DepthStencilView> dsv;
    ASSERT_NO_FATAL_FAILURE(DepthTarget(&depth, &dsv));
    std::vector<uint8_t> bytes;
    uint32_t v = 0;
    // Stencil alone on a zero image, read; then depth alone on top of it.
    ctx->ClearDepthStencilView(dsv, kClearStencil, 1.0f, 5);
    ASSERT_TRUE(headless::ReadSubresource(depth, 0, &bytes, nullptr));
    std::memcpy(&v, bytes.data(), 4);
    EXPECT_EQ(v, 0x05000000u);
    ctx->ClearDepthStencilView(dsv, kClearDepth, 1.0f, 0);
    ASSERT_TRUE(headless::ReadSubresource(depth, 0, &bytes, nullptr));
    // Offset 12 is the last of the four texels; the clear has to reach the whole image, not only
    // its first texel. The stencil 5 written before the previous read must survive.
    std::memcpy(&v, bytes.data() + 12, 4);
    EXPECT_EQ(v, 0x05FFFFFFu);
    // Depth, stencil and depth again before any read fold into one.
    ctx->ClearDepthStencilView(dsv, kClearDepth, 0.0f, 0);
    ctx->ClearDepthStencilView(dsv, kClearStencil, 0.0f, 3);
    ctx->ClearDepthStencilView(dsv, kClearDepth, 1.0f, 0);
    ASSERT_TRUE(headless::ReadSubresource(depth, 0, &bytes, nullptr));
    for (int i = 0; i < 4; ++i) {
        std::memcpy(&v, bytes.data() + i * 4, 4);
        // The later depth wins over the first (1.0 over 0.0), and the stencil 3 between the two is
        // kept.
        EXPECT_EQ(v, 0x03FFFFFFu) << i;
    }
}

TEST_F(HeadlessTest, NineRenderTargetsAreRefused)
{
    Ref<RenderTargetView> views[9];
    // All nine have one size, so the number of targets is the only thing left to refuse.
    for (auto& v : views) v = Rtv(Target(4, 4));
    ctx->SetRenderTargets(1, views, nullptr);
    ctx->SetRenderTargets(9, views, nullptr);
    EXPECT_TRUE(Contains(hd->GetLog().Errors(), "SetRenderTargets: 9 render targets (at most 8)"));
    // The refused call left the earlier binding.
    ctx->SetShader(ShaderStage::Vertex, VertexShader());
    ctx->SetPrimitiveTopology(Topology::TriangleList);
    ctx->Draw(3, 0);
    const auto draws = hd->GetLog().Draws();
    ASSERT_EQ(draws.size(), 1u);
    // The draw is made to expose the binding: its snapshot still lists the one target of the
    // accepted call. Had the refused call bound anything, or cleared the list, the ids would
    // differ.
    EXPECT_EQ(draws[0].pipeline.renderTargets, std::vector<uint64_t>{views[0]->GetId()});
}

TEST_F(HeadlessTest, TargetsOfDifferentSizesAreRefused)
{
    Ref<RenderTargetView> views[2] = {Rtv(Target(4, 4)), Rtv(Target(8, 4))};
    ctx->SetRenderTargets(2, views, nullptr);
    EXPECT_TRUE(Contains(hd->GetLog().Errors(), "target sizes differ"));
    // Equal sizes this time, but 1 sample against 4: a different sample count is refused as well.
    Ref<RenderTargetView> ms[2] = {Rtv(Target(4, 4)), Rtv(Target(4, 4, Format::R8G8B8A8_Unorm, 4))};
    ctx->SetRenderTargets(2, ms, nullptr);
    EXPECT_EQ(hd->GetLog().ErrorCount(), 2u);
    // Refused calls leave an error but are not counted under their name.
    EXPECT_EQ(hd->GetLog().Count("SetRenderTargets"), 0u);
}

TEST_F(HeadlessTest, ALayoutThatDoesNotFitTheStrideIsRefused)
{
    std::vector<uint8_t> code;
    ASSERT_EQ(CompileShader("void vs_main() {}", "t", "vs_main", "vs_5_0", &code, nullptr), kOk);
    // POSITION takes bytes 0 to 11. The appended element starts right behind it at 12 and takes 8
    // bytes, so a vertex needs a stride of at least 20.
    const InputElementDesc elements[] = {
        {"POSITION", 0, Format::R32G32B32_Float, 0, 0, InputClass::PerVertex, 0},
        {"TEXCOORD", 0, Format::R32G32_Float, 0, kAppendAligned, InputClass::PerVertex, 0},
    };
    Ref<InputLayout> layout;
    ASSERT_EQ(device->CreateInputLayout(elements, 2, code.data(), code.size(), &layout), kOk);
    EXPECT_EQ(layout->GetElements()[1].byteOffset, 12u);

    BufferDesc bd;
    bd.byteWidth = 80;
    bd.bindFlags = kBindVertexBuffer;
    Ref<Buffer> vb;
    ASSERT_EQ(device->CreateBuffer(bd, nullptr, &vb), kOk);
    ctx->SetInputLayout(layout);
    ctx->SetShader(ShaderStage::Vertex, VertexShader());
    ctx->SetPrimitiveTopology(Topology::TriangleStrip);
    struct Row {
        uint32_t stride;
        bool drawn;
    };
    // 19 and 20 lie on both sides of the limit. At stride 24 the fourth vertex ends at 3 * 24 + 20
    // = 92, past the 80 bytes of the buffer, and the draw still counts: the layout's fit to the
    // stride decides here, not the buffer's length.
    for (const Row& row : {Row{16, false}, Row{19, false}, Row{20, true}, Row{24, true}}) {
        const uint32_t offset = 0;
        ctx->SetVertexBuffers(0, 1, &vb, &row.stride, &offset);
        // The log adds up over the loop, so each row looks at the difference only.
        const uint64_t before = hd->GetLog().Count("Draw");
        ctx->Draw(4, 0);
        EXPECT_EQ(hd->GetLog().Count("Draw") - before, row.drawn ? 1u : 0u) << row.stride;
    }
    EXPECT_TRUE(Contains(hd->GetLog().Errors(), "TEXCOORD0 (offset 12, 8 bytes) does not fit the stride 16"));
}

TEST_F(HeadlessTest, BindingATargetUnbindsItAsAShaderInput)
{
    Ref<Texture2D> t = Target(4, 4);
    Ref<ShaderResourceView> srv;
    ASSERT_EQ(device->CreateShaderResourceView(t, nullptr, &srv), kOk);
    // Slot 3 and not 0, so that the warning has to name the slot it really found.
    ctx->SetShaderResources(ShaderStage::Pixel, 3, 1, &srv);
    Ref<RenderTargetView> rtv = Rtv(t);
    ctx->SetRenderTargets(1, &rtv, nullptr);
    EXPECT_TRUE(Contains(hd->GetLog().Warnings(), "PS slot 3); unbound"));
    {
        // The warning sits in the call record, just before the call it notes.
        const auto records = hd->GetLog().Records();
        ASSERT_GE(records.size(), 2u);
        // The last record is the call itself, so the one before it is the warning.
        const auto& warning = records[records.size() - 2];
        EXPECT_TRUE(warning.warning);
        EXPECT_EQ(warning.call, "SetRenderTargets");
        EXPECT_NE(warning.detail.find("PS slot 3); unbound"), std::string::npos);
        EXPECT_EQ(records.back().sequence, warning.sequence + 1);
        EXPECT_FALSE(records.back().warning);
        // Two records now carry this name, but a warning does not add to the count of calls.
        EXPECT_EQ(hd->GetLog().Count("SetRenderTargets"), 1u);
    }
    // While it is a target it cannot be bound as an input either.
    ctx->SetShaderResources(ShaderStage::Vertex, 0, 1, &srv);
    EXPECT_TRUE(Contains(hd->GetLog().Warnings(), "is bound as an output; slot 0 is set to null"));
    ctx->SetShader(ShaderStage::Vertex, VertexShader());
    ctx->SetPrimitiveTopology(Topology::PointList);
    ctx->Draw(1, 0);
    const auto draws = hd->GetLog().Draws();
    ASSERT_EQ(draws.size(), 1u);
    // Both attempts must have left nothing behind: the pixel input was taken out when the target
    // was bound, and the vertex input was never let in.
    EXPECT_TRUE(draws[0].pipeline.stages[1].shaderResources.empty());
    EXPECT_TRUE(draws[0].pipeline.stages[0].shaderResources.empty());
}

TEST_F(HeadlessTest, DrawIndexedInstancedRecordsItsArgumentsAndThePipeline)
{
    BufferDesc bd;
    // 72 bytes hold 36 indices of 2 bytes, exactly what the first draw uses. Instances reuse the
    // same indices, so five of them need no more room.
    bd.byteWidth = 72;
    bd.bindFlags = kBindIndexBuffer;
    Ref<Buffer> ib;
    ASSERT_EQ(device->CreateBuffer(bd, nullptr, &ib), kOk);
    ctx->SetIndexBuffer(ib, Format::R16_Uint, 0);
    ctx->SetPrimitiveTopology(Topology::TriangleList);
    ctx->SetShader(ShaderStage::Vertex, VertexShader());
    const Viewport vp{0, 0, 100, 50, 0, 1};
    ctx->SetViewports(1, &vp);
    ctx->DrawIndexedInstanced(36, 5, 0, 0, 0);
    const auto draws = hd->GetLog().Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].kind, headless::DrawCall::Kind::DrawIndexedInstanced);
    EXPECT_EQ(draws[0].count, 36u);
    EXPECT_EQ(draws[0].instanceCount, 5u);
    EXPECT_EQ(draws[0].pipeline.indexBuffer, ib->GetId());
    EXPECT_EQ(draws[0].pipeline.indexFormat, Format::R16_Uint);
    EXPECT_EQ(draws[0].pipeline.topology, Topology::TriangleList);
    ASSERT_EQ(draws[0].pipeline.viewports.size(), 1u);
    EXPECT_EQ(draws[0].pipeline.viewports[0].width, 100.0f);
    // Checked before the next draw, which is one index too long and has to add a warning.
    EXPECT_TRUE(hd->GetLog().Warnings().empty());
    ctx->DrawIndexed(37, 0, 0);
    EXPECT_TRUE(Contains(hd->GetLog().Warnings(), "beyond the index buffer"));
}

TEST_F(HeadlessTest, CreationChecksTheRules)
{
    struct Row {
        const char* what;
        BufferDesc desc;
    };
    // Each row is meant to break one rule only. 65552 is 65536 + 16, still a multiple of 16, so
    // that row can fail on size alone; 64 is not a multiple of the stride 12, since 5 * 12 = 60.
    const Row buffers[] = {
        {"constant buffer not a multiple of 16", {20, Usage::Default, kBindConstantBuffer, 0, 0, 0}},
        {"constant buffer too large", {65552, Usage::Default, kBindConstantBuffer, 0, 0, 0}},
        {"constant buffer bound with more", {64, Usage::Default, kBindConstantBuffer | kBindVertexBuffer, 0, 0, 0}},
        {"structured without a stride", {64, Usage::Default, kBindShaderResource, 0, kMiscBufferStructured, 0}},
        {"structured width off the stride", {64, Usage::Default, kBindShaderResource, 0, kMiscBufferStructured, 12}},
        {"dynamic without CPU write", {64, Usage::Dynamic, kBindVertexBuffer, 0, 0, 0}},
        {"immutable without data", {64, Usage::Immutable, kBindVertexBuffer, 0, 0, 0}},
        {"empty", {0, Usage::Default, kBindVertexBuffer, 0, 0, 0}},
    };
    for (const Row& row : buffers) {
        Ref<Buffer> b;
        EXPECT_EQ(device->CreateBuffer(row.desc, nullptr, &b), kInvalidArg) << row.what;
        // A refused creation leaves the reference empty, so a caller cannot go on with a half-made
        // buffer.
        EXPECT_FALSE(b);
    }
    TextureDesc t;
    t.width = 4;
    t.height = 4;
    t.format = Format::R8G8B8A8_Unorm;
    t.usage = Usage::Staging;
    t.bindFlags = kBindShaderResource;
    t.cpuAccess = kCpuAccessRead;
    Ref<Texture2D> tex;
    EXPECT_EQ(device->CreateTexture2D(t, nullptr, &tex), kInvalidArg);
    // Back to the defaults, or the staging usage and its flags would cause the next refusal
    // instead of the zero width.
    t = TextureDesc{};
    t.width = 0;
    t.height = 4;
    t.format = Format::R8G8B8A8_Unorm;
    EXPECT_EQ(device->CreateTexture2D(t, nullptr, &tex), kInvalidArg);
    // The width is made valid again so that the unknown format is the only fault left.
    t.width = 4;
    t.format = static_cast<Format>(9999);
    EXPECT_EQ(device->CreateTexture2D(t, nullptr, &tex), kInvalidArg);
    t.format = Format::BC1_Unorm;
    t.bindFlags = kBindRenderTarget;
    EXPECT_EQ(device->CreateTexture2D(t, nullptr, &tex), kInvalidArg);
    t.bindFlags = kBindShaderResource;
    // Zero asks for the full chain: 4, 2 and 1 texels wide, three levels.
    t.mipLevels = 0;
    ASSERT_EQ(device->CreateTexture2D(t, nullptr, &tex), kOk);
    EXPECT_EQ(tex->GetDesc().mipLevels, 3u);
}

TEST_F(HeadlessTest, SlotLimitsAreChecked)
{
    Ref<Buffer> buffers[16];
    Ref<SamplerState> samplers[17];
    // Each call runs just past its range: 10 + 5 = 15 of 14, 0 + 17 of 16, 127 + 2 = 129 of 128
    // and 31 + 2 = 33 of 32. Each must add one error.
    ctx->SetConstantBuffers(ShaderStage::Pixel, 10, 5, buffers);
    ctx->SetSamplers(ShaderStage::Pixel, 0, 17, samplers);
    ctx->SetShaderResources(ShaderStage::Vertex, 127, 2, nullptr);
    ctx->SetVertexBuffers(31, 2, buffers, nullptr, nullptr);
    const auto errors = hd->GetLog().Errors();
    EXPECT_EQ(errors.size(), 4u);
    EXPECT_TRUE(Contains(errors, "slots 10+5 exceed the 14 constant-buffer slots"));
    EXPECT_TRUE(Contains(errors, "slots 0+17 exceed the 16 sampler slots"));
    // 10 + 4 = 14 ends exactly at the limit and is taken. It is also the only call counted, which
    // shows that the refused one above was not.
    ctx->SetConstantBuffers(ShaderStage::Pixel, 10, 4, buffers);
    EXPECT_EQ(hd->GetLog().Count("SetConstantBuffers"), 1u);
}

// A pixel program that declares cb`cb`, t`t` and s`s` and only returns.
std::vector<uint8_t> DeclaringPixelProgram(uint32_t cb, uint32_t t, uint32_t s)
{
    // The program is written as tokens instead of being compiled, so that a test can put any
    // register number into the declarations, including ones out of range.
    pel::fxo::Object o;
    o.stage = ShaderStage::Pixel;
    o.program = {0x04000059, 0x00208E46, cb, 1,     // dcl_constantbuffer cb[1]
                 0x0300005A, 0x00106000, s,         // dcl_sampler s
                 0x04001858, 0x00107000, t, 0x5555, // dcl_resource_texture2d t
                 0x0100003E};                       // ret
    return pel::fxo::Build(o);
}

TEST_F(HeadlessTest, ProgramsAreTakenWithTheRegistersTheGpuBackEndBinds)
{
    // The second case uses the highest registers that are taken: b13, t15 and s15. Each case after
    // it goes one past a single limit and leaves the other two registers at 0.
    struct Case {
        uint32_t cb, t, s;
        HResult expected;
    } cases[] = {{3, 6, 4, kOk}, {13, 15, 15, kOk}, {14, 0, 0, kFail}, {0, 16, 0, kFail}, {0, 0, 16, kFail}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> code = DeclaringPixelProgram(c.cb, c.t, c.s);
        Ref<Shader> shader;
        EXPECT_EQ(device->CreateShader(ShaderStage::Pixel, code.data(), code.size(), &shader), c.expected)
            << "b" << c.cb << " t" << c.t << " s" << c.s;
    }
    EXPECT_TRUE(Contains(hd->GetLog().Errors(), "register b14 beyond b13"));
}

TEST_F(HeadlessTest, MapFollowsUsageAndAccess)
{
    BufferDesc bd;
    bd.byteWidth = 16;
    bd.bindFlags = kBindVertexBuffer;
    Ref<Buffer> plain, dynamic;
    ASSERT_EQ(device->CreateBuffer(bd, nullptr, &plain), kOk);
    bd.usage = Usage::Dynamic;
    bd.cpuAccess = kCpuAccessWrite;
    ASSERT_EQ(device->CreateBuffer(bd, nullptr, &dynamic), kOk);
    MappedSubresource m;
    // A buffer of default usage cannot be mapped for writing, and a dynamic one with only write
    // access cannot be mapped for reading.
    EXPECT_EQ(ctx->Map(plain, 0, MapType::WriteDiscard, 0, &m), kInvalidArg);
    EXPECT_EQ(ctx->Map(dynamic, 0, MapType::Read, 0, &m), kInvalidArg);
    ASSERT_EQ(ctx->Map(dynamic, 0, MapType::WriteDiscard, 0, &m), kOk);
    std::memset(m.data, 0xAB, 16);
    // The buffer is still mapped here; a second map has to wait for Unmap.
    EXPECT_EQ(ctx->Map(dynamic, 0, MapType::WriteDiscard, 0, &m), kInvalidArg);
    ctx->Unmap(dynamic, 0);
    // The second Unmap has no map to end and is logged as an error. With the three refused maps
    // that makes the four errors counted at the end.
    ctx->Unmap(dynamic, 0);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(headless::ReadSubresource(dynamic, 0, &bytes, nullptr));
    EXPECT_EQ(bytes, std::vector<uint8_t>(16, 0xAB));
    EXPECT_EQ(hd->GetLog().ErrorCount(), 4u);
}

TEST_F(HeadlessTest, UpdateSubresourceWritesRowsAndRefusesABoxOutside)
{
    TextureDesc d;
    d.width = 4;
    d.height = 2;
    d.format = Format::R8_Unorm;
    d.bindFlags = kBindShaderResource;
    Ref<Texture2D> t;
    ASSERT_EQ(device->CreateTexture2D(d, nullptr, &t), kOk);
    // With a pitch of 4 the two source rows start at bytes 0 and 4. The box is two texels wide, so
    // the 9s are padding and must not show up in the texture.
    const uint8_t src[] = {1, 2, 9, 9, 3, 4, 9, 9};
    Box box{1, 0, 0, 3, 2, 1};
    ctx->UpdateSubresource(t, 0, &box, src, 4, 0);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(headless::ReadSubresource(t, 0, &bytes, nullptr));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 1, 2, 0, 0, 3, 4, 0}));
    // The right side 5 lies past the width of 4.
    Box outside{2, 0, 0, 5, 1, 1};
    ctx->UpdateSubresource(t, 0, &outside, src, 4, 0);
    EXPECT_TRUE(Contains(hd->GetLog().Errors(), "the box lies outside the texture"));
}

TEST_F(HeadlessTest, BlockCompressedUpdatesTakeWholeBlocksOnly)
{
    TextureDesc d;
    d.width = 8;
    d.height = 6;
    d.format = Format::BC1_Unorm;
    d.bindFlags = kBindShaderResource;
    Ref<Texture2D> t;
    ASSERT_EQ(device->CreateTexture2D(d, nullptr, &t), kOk);
    // The image is 2 x 2 blocks of 8 bytes, 32 in all. A source of 64 bytes with a pitch of 16 is
    // long enough for any box in the table, taken or refused.
    std::vector<uint8_t> src(64, 0x5A);
    struct Row {
        Box box;
        bool taken;
    };
    const Row rows[] = {
        {{1, 4, 0, 8, 6, 1}, false}, // a left edge inside a block: past the image before
        {{0, 2, 0, 4, 4, 1}, false}, {{0, 0, 0, 3, 4, 1}, false}, {{0, 0, 0, 4, 5, 1}, false},
        {{4, 4, 0, 8, 6, 1}, true}, // the bottom ends at the mip's edge
        {{0, 0, 0, 8, 4, 1}, true},
    };
    // A side must fall on a multiple of 4 or on the edge of the image. That is why a bottom of 6
    // is taken for this height of 6, while 5 is refused.
    for (const Row& r : rows) {
        const uint64_t before = hd->GetLog().Count("UpdateSubresource");
        ctx->UpdateSubresource(t, 0, &r.box, src.data(), 16, 0);
        EXPECT_EQ(hd->GetLog().Count("UpdateSubresource") - before, r.taken ? 1u : 0u) << r.box.left << "," << r.box.top;
    }
    EXPECT_TRUE(Contains(hd->GetLog().Errors(), "the box is not on block boundaries"));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(headless::ReadSubresource(t, 0, &bytes, nullptr));
    ASSERT_EQ(bytes.size(), 32u);
    // Block (1, 1) is at 1 * 16 + 1 * 8 = 24. Block (0, 1) at 16 is touched by the first box only,
    // so its zero shows that the refused update wrote nothing there.
    EXPECT_EQ(bytes[24], 0x5A); // block (1, 1)
    EXPECT_EQ(bytes[16], 0);    // block (0, 1) never written
}

TEST_F(HeadlessTest, FormatsMeetByFamilyNotByWidth)
{
    TextureDesc sd;
    sd.width = 4;
    sd.height = 4;
    sd.format = Format::R32_Float;
    sd.bindFlags = kBindShaderResource;
    Ref<Texture2D> floats, staging;
    ASSERT_EQ(device->CreateTexture2D(sd, nullptr, &floats), kOk);
    sd.format = Format::R8G8B8A8_Unorm;
    sd.usage = Usage::Staging;
    sd.bindFlags = 0;
    sd.cpuAccess = kCpuAccessRead;
    ASSERT_EQ(device->CreateTexture2D(sd, nullptr, &staging), kOk);
    // Both formats take 4 bytes a texel, yet they belong to different families, so the copy is
    // refused and not counted.
    ctx->CopyResource(staging, floats);
    EXPECT_EQ(hd->GetLog().Count("CopyResource"), 0u);

    TextureDesc dd;
    dd.width = 4;
    dd.height = 4;
    dd.format = Format::R8G8B8A8_Typeless;
    dd.bindFlags = kBindDepthStencil;
    Ref<Texture2D> t;
    // Four bytes a texel are not enough for a depth target either: the family must have a depth
    // format. The call below fills t with a texture that does, and the depth views further down
    // use it.
    EXPECT_EQ(device->CreateTexture2D(dd, nullptr, &t), kInvalidArg);
    dd.format = Format::R24G8_Typeless;
    EXPECT_EQ(device->CreateTexture2D(dd, nullptr, &t), kOk);

    dd.format = Format::R8G8B8A8_Typeless;
    dd.bindFlags = kBindRenderTarget | kBindShaderResource;
    Ref<Texture2D> typeless;
    ASSERT_EQ(device->CreateTexture2D(dd, nullptr, &typeless), kOk);
    DepthViewDesc dv;
    dv.format = Format::D32_Float;
    Ref<DepthStencilView> dsv;
    EXPECT_EQ(device->CreateDepthStencilView(t, &dv, &dsv), kInvalidArg); // another family of the same width
    dv.format = Format::D24_Unorm_S8_Uint;
    EXPECT_EQ(device->CreateDepthStencilView(t, &dv, &dsv), kOk);
    TargetViewDesc tv;
    tv.format = Format::R8G8B8A8_Unorm_Srgb;
    Ref<RenderTargetView> rtv;
    EXPECT_EQ(device->CreateRenderTargetView(typeless, &tv, &rtv), kOk);
    tv.format = Format::R16G16_Float;
    EXPECT_EQ(device->CreateRenderTargetView(typeless, &tv, &rtv), kInvalidArg);
    // Views of another format only on typeless textures.
    Ref<Texture2D> plain = Target(4, 4);
    // tv still holds R16G16_Float here, another family. The next attempt stays in the family and
    // is refused too, because the texture is already typed.
    EXPECT_EQ(device->CreateRenderTargetView(plain, &tv, &rtv), kInvalidArg);
    tv.format = Format::R8G8B8A8_Unorm_Srgb;
    EXPECT_EQ(device->CreateRenderTargetView(plain, &tv, &rtv), kInvalidArg);
    ShaderViewDesc sv;
    // Reads the depth part of a depth-stencil texture in a shader; the texture needs both bind
    // flags for this.
    sv.format = Format::R24_Unorm_X8_Typeless;
    sv.mipLevels = 1;
    dd.format = Format::R24G8_Typeless;
    dd.bindFlags = kBindDepthStencil | kBindShaderResource;
    Ref<Texture2D> depthTex;
    ASSERT_EQ(device->CreateTexture2D(dd, nullptr, &depthTex), kOk);
    Ref<ShaderResourceView> srv;
    EXPECT_EQ(device->CreateShaderResourceView(depthTex, &sv, &srv), kOk);
}

TEST_F(HeadlessTest, ResizeBuffersWaitsForTheBackBufferToBeReleased)
{
    SwapChainDesc sc;
    sc.buffer.width = 64;
    sc.buffer.height = 32;
    sc.buffer.format = Format::R8G8B8A8_Unorm;
    sc.bufferCount = 2;
    Ref<SwapChain> chain;
    ASSERT_EQ(device->CreateSwapChain(sc, &chain), kOk);
    Ref<Texture2D> back;
    ASSERT_EQ(chain->GetBuffer(0, &back), kOk);
    Ref<RenderTargetView> rtv = Rtv(back);
    ctx->SetRenderTargets(1, &rtv, nullptr);
    // Dropping this reference is not enough: the view still refers to the buffer, and the context
    // still has the view bound.
    back.reset();
    EXPECT_EQ(chain->ResizeBuffers(2, 128, 64, Format::Unknown, 0), kInvalidCall);
    // Both holders have to go, the binding as well as the view, before the resize is accepted.
    ctx->SetRenderTargets(0, nullptr, nullptr);
    rtv.reset();
    EXPECT_EQ(chain->ResizeBuffers(2, 128, 64, Format::Unknown, 0), kOk);
    // The buffer is fetched again after the resize, since the new size shows on the buffer the
    // chain holds now.
    ASSERT_EQ(chain->GetBuffer(0, &back), kOk);
    EXPECT_EQ(back->GetDesc().width, 128u);
    EXPECT_EQ(chain->Present(1, 0), kOk);
    EXPECT_EQ(hd->GetPresentCount(), 1u);
}

TEST_F(HeadlessTest, CompilerChecksEntryAndTargetAndStagesMatch)
{
    std::vector<uint8_t> code;
    std::string errors;
    EXPECT_EQ(CompileShader("float4 ps_main () : SV_TARGET { return 1; }", "src", "ps_main", "ps_5_0", &code, &errors),
              kOk);
    Ref<Shader> s;
    // The compiled code carries its stage, so pixel code cannot become a vertex shader. Both
    // creations come before the next compile, which is given the same code vector.
    EXPECT_EQ(device->CreateShader(ShaderStage::Vertex, code.data(), code.size(), &s), kInvalidArg);
    EXPECT_EQ(device->CreateShader(ShaderStage::Pixel, code.data(), code.size(), &s), kOk);
    // The entry name must match as a whole word: my_ps_main contains ps_main but does not define
    // it.
    EXPECT_EQ(CompileShader("float4 my_ps_main() {}", "src", "ps_main", "ps_5_0", &code, &errors), kFail);
    EXPECT_NE(errors.find("'ps_main': entrypoint not found"), std::string::npos);
    // An unknown target is a bad argument (kInvalidArg), while a missing entry point is a failed
    // compile (kFail).
    EXPECT_EQ(CompileShader("void vs_main() {}", "src", "vs_main", "xs_5_0", &code, &errors), kInvalidArg);
    const uint8_t junk[] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(device->CreateShader(ShaderStage::Pixel, junk, sizeof junk, &s), kInvalidArg);
}

TEST(GfxFormats, PitchesAndCompatibility)
{
    struct Row {
        Format f;
        uint32_t width, pitch, height, rows;
    };
    // Block formats round up to whole 4 x 4 blocks: BC1 at width 5 needs 2 blocks of 8 bytes, so
    // 16, and height 5 gives 2 block rows. An unknown format has a pitch of 0 and counts its rows
    // as plain texel rows.
    const Row rows[] = {
        {Format::R8G8B8A8_Unorm, 5, 20, 3, 3}, {Format::R16_Float, 3, 6, 1, 1},  {Format::BC1_Unorm, 5, 16, 5, 2},
        {Format::BC3_Unorm, 4, 16, 4, 1},      {Format::BC7_Unorm, 1, 16, 1, 1}, {static_cast<Format>(12345), 4, 0, 4, 4},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(RowPitch(r.f, r.width), r.pitch) << static_cast<uint32_t>(r.f);
        EXPECT_EQ(RowCount(r.f, r.height), r.rows) << static_cast<uint32_t>(r.f);
    }
    EXPECT_TRUE(FormatsCopyCompatible(Format::R24G8_Typeless, Format::D24_Unorm_S8_Uint));
    EXPECT_FALSE(FormatsCopyCompatible(Format::R8G8B8A8_Unorm, Format::R16_Float));
    // Equal texel size is not enough; the formats must share a family. The next line shows the
    // same for block formats, as BC1 and BC4 both use 8-byte blocks.
    EXPECT_FALSE(FormatsCopyCompatible(Format::R8G8B8A8_Unorm, Format::R32_Float));
    EXPECT_FALSE(FormatsCopyCompatible(Format::BC1_Unorm, Format::BC4_Unorm));
    EXPECT_TRUE(FormatsCopyCompatible(Format::B8G8R8A8_Unorm, Format::B8G8R8A8_Unorm_Srgb));
    EXPECT_EQ(FormatFamily(Format::R10G10B10A2_Unorm), Format::R10G10B10A2_Unorm);
    EXPECT_EQ(FormatFamily(static_cast<Format>(12345)), Format::Unknown);
    EXPECT_TRUE(DepthBindable(Format::R32_Typeless));
    EXPECT_FALSE(DepthBindable(Format::R16G16_Typeless));
    EXPECT_TRUE(GetFormatInfo(Format::D24_Unorm_S8_Uint).depth);
}

TEST_F(HeadlessTest, ResourcesAreCreatedFromManyThreads)
{
    std::vector<std::thread> threads;
    // The workers only count their successes and the main thread does the checking. Being atomic,
    // the counter loses no increments.
    std::atomic<int> made{0};
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            for (int j = 0; j < 25; ++j) {
                TextureDesc d;
                d.width = d.height = 8;
                d.format = Format::R8G8B8A8_Unorm;
                d.bindFlags = kBindShaderResource;
                Ref<Texture2D> t;
                if (device->CreateTexture2D(d, nullptr, &t) == kOk) ++made;
            }
        });
    }
    // The threads use made and the fixture by reference, so they must end before the totals are
    // read and before the test returns.
    for (auto& t : threads) t.join();
    EXPECT_EQ(made.load(), 100);
    // 4 threads times 25 textures; the log must not lose a call when several threads add to it at
    // once.
    EXPECT_EQ(hd->GetLog().Count("CreateTexture2D"), 100u);
}

TEST_F(HeadlessTest, TheLogKeepsItsCapacity)
{
    hd->GetLog().SetCapacity(3);
    for (int i = 0; i < 10; ++i) ctx->SetPrimitiveTopology(Topology::PointList);
    const auto records = hd->GetLog().Records();
    ASSERT_EQ(records.size(), 3u);
    // Dropped records keep their numbers and stay in the count: after ten calls the three records
    // left end with sequence 10.
    EXPECT_EQ(records.back().sequence, 10u);
    EXPECT_EQ(hd->GetLog().Count("SetPrimitiveTopology"), 10u);
}

// A full log holds the blocks of the records it keeps, whatever it held
// before: a slot that once kept a long text does not keep its block for a
// short one, nor does a slot the capacity drops.
TEST(HeadlessLog, HoldsTheBlocksOfTheRecordsItKeepsOnly)
{
    headless::Log log;
    log.SetCapacity(4);
    // 40 characters are more than a std::string keeps inside itself in the common libraries, so
    // each copy needs a heap block. \"short\" and \"Call\" need none.
    const std::string longText(40, 'x');
    auto add = [&log](const std::string& detail) {
        for (int i = 0; i < 4; ++i) log.Add("Call", detail);
    };
    add("short");
    // The baseline is taken with the log already full, so the storage for its four slots is part
    // of it and later differences come from the texts alone.
    const pel::HeapCounts shortOnly = pel::GetHeapCounts();
    if (!shortOnly.known) {
        GTEST_SKIP() << "the C library serves operator new in this build: no heap counts";
    }
    add(longText);
    const pel::HeapCounts withLong = pel::GetHeapCounts();
    // One block for each of the four long texts.
    EXPECT_EQ(withLong.liveBlocks, shortOnly.liveBlocks + 4);
    add("short");
    // Back to the baseline. Assigning a short text to a string normally keeps its old block, so
    // the slots have to give theirs up in some other way.
    EXPECT_EQ(pel::GetHeapCounts().liveBlocks, shortOnly.liveBlocks);

    add(longText);
    log.SetCapacity(2);
    // Two of the four long texts are dropped, and their blocks must go at once, not when the slots
    // are next used.
    EXPECT_EQ(pel::GetHeapCounts().liveBlocks, withLong.liveBlocks - 2);
    // The copy of the records allocates blocks of its own, so it is made only after the last heap
    // count.
    const auto records = log.Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records.back().detail, longText);
}

TEST(GfxFactory, HardwareIsUnsupportedAndSoftwareIsHeadless)
{
    Ref<Device> d;
    // With no hardware back end the factory reports so and leaves the reference empty, rather than
    // quietly handing out the headless device.
    EXPECT_EQ(CreateDevice(DriverType::Hardware, &d), kUnsupported);
    EXPECT_FALSE(d);
    ASSERT_EQ(CreateDevice(DriverType::Warp, &d), kOk);
    EXPECT_STREQ(d->BackendName(), "headless");
}

} // namespace
