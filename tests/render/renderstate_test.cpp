/*
 * Tests how engine render state codes and descriptions become graphics-layer states, and how the
 * shared blend, depth and sampler tables are applied. The plain tests check conversion and key
 * functions on values alone; the DeviceTest ones use the fixture's device and context and read the
 * call log to see what reached the context. The blend table and the anisotropy switch are state
 * shared between calls, so tests that depend on them put them into a known condition first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "devicefixture.h"
#include "render/device/renderstate.h"
#include "sys/string/strconv.h"

namespace {

using namespace pel;
using gfx::AddressMode;
using gfx::Comparison;
using gfx::StencilOp;
using rendertest::DeviceTest;

TEST(RenderStateCodes, TablesFollowTheEngineCodes)
{
    const Comparison compare[8] = {Comparison::Never,   Comparison::Less,     Comparison::LessEqual,
                                   Comparison::Equal,   Comparison::Greater,  Comparison::NotEqual,
                                   Comparison::GreaterEqual, Comparison::Always};
    const StencilOp ops[8] = {StencilOp::Keep,    StencilOp::Zero,   StencilOp::Replace, StencilOp::IncrSat,
                              StencilOp::DecrSat, StencilOp::Invert, StencilOp::Incr,    StencilOp::Decr};
    // The index is the engine code, and the mapping is not one to one: codes 2, 3 and 4 all give
    // MirrorOnce, and codes 0 and 7 both give Clamp.
    const AddressMode address[8] = {AddressMode::Clamp,      AddressMode::Wrap,       AddressMode::MirrorOnce,
                                    AddressMode::MirrorOnce, AddressMode::MirrorOnce, AddressMode::Border,
                                    AddressMode::Mirror,     AddressMode::Clamp};
    for (uint8_t i = 0; i < 8; ++i) {
        // The cast to int makes a failure print the code as a number; a uint8_t would be streamed
        // as a character.
        EXPECT_EQ(ToCompare(i), compare[i]) << int(i);
        EXPECT_EQ(ToStencilOp(i), ops[i]) << int(i);
        EXPECT_EQ(ToAddressMode(i), address[i]) << int(i);
    }
    // Codes beyond the table read as code 0.
    EXPECT_EQ(ToCompare(200), Comparison::Never);
    // 8 is the first code past the table, so this catches a bound that is off by one.
    EXPECT_EQ(ToAddressMode(8), AddressMode::Clamp);
    EXPECT_EQ(ToStencilOp(255), StencilOp::Keep);
}

TEST(RenderStateCodes, PrimitiveTypesMapToTopologies)
{
    // Codes 0 to 4 give code + 1, but code 5 jumps to 10, so the mapping cannot be a plain offset.
    const uint32_t expected[9] = {1, 2, 3, 4, 5, 10, 11, 12, 13};
    for (uint16_t t = 0; t < 9; ++t) {
        EXPECT_EQ(static_cast<uint32_t>(ToD3DTopology(t)), expected[t]);
    }
    EXPECT_EQ(ToD3DTopology(9), gfx::Topology::Undefined);
}

TEST(RenderStateKeys, EqualDescriptionsGiveEqualKeysWhateverTheirMemory)
{
    // Raw buffers let the test choose what the memory holds before construction. alignas is needed
    // because an unsigned char array alone does not guarantee the alignment that placement new
    // requires.
    alignas(RasterizerDesc) unsigned char a[sizeof(RasterizerDesc)];
    alignas(RasterizerDesc) unsigned char b[sizeof(RasterizerDesc)];
    std::memset(a, 0x00, sizeof a);
    // The buffers start with opposite contents, so any byte the constructor leaves alone would
    // differ between them. The key must not depend on such bytes.
    std::memset(b, 0xFF, sizeof b);
    auto* da = new (a) RasterizerDesc();
    auto* db = new (b) RasterizerDesc();
    da->depthBias = db->depthBias = 3.5f;
    EXPECT_EQ(RasterizerDescKey(*da), RasterizerDescKey(*db));
    db->scissor = 0;
    EXPECT_NE(RasterizerDescKey(*da), RasterizerDescKey(*db));

    // The 24-byte image of the defaults, hashed by hand.
    RasterizerDesc d;
    // A key depends on the defaults and on the order and width of the hashed fields, so changing
    // any of these means updating this image.
    const uint8_t image[24] = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0};
    EXPECT_EQ(RasterizerDescKey(d), HashFnv1(image, sizeof image));

    // The thirteen values are hashed as one byte each, in the order of the initializer and with
    // nothing between them.
    DepthDesc x{1, 1, 2, 0, 0, 0, 0, 7, 0, 0, 0, 7, 0};
    const uint8_t bytes[13] = {1, 1, 2, 0, 0, 0, 0, 7, 0, 0, 0, 7, 0};
    EXPECT_EQ(DepthDescKey(x), HashFnv1(bytes, sizeof bytes));
}

TEST(RenderStateConvert, RasterizerFieldsMapAsTheTableSays)
{
    struct Row {
        int32_t fill;
        uint8_t cullFace, cullingOn, clockwise;
        float bias;
        gfx::FillMode fillMode;
        gfx::CullMode cull;
        bool ccw;
        int32_t depthBias;
    };
    // The bias is cut toward zero, so 2.9 gives 2 and -2.9 gives -2, and 1e20 is clamped to
    // INT32_MAX because converting an out-of-range float to int is undefined. The last row has
    // cull face 1 but culling switched off, so the switch wins and the mode is None.
    const Row rows[] = {
        {0, 0, 1, 0, 2.9f, gfx::FillMode::Solid, gfx::CullMode::Back, true, 2},
        {1, 1, 1, 1, -2.9f, gfx::FillMode::Wireframe, gfx::CullMode::Front, false, -2},
        {2, 2, 1, 0, 0.0f, gfx::FillMode::Solid, gfx::CullMode::None, true, 0},
        {3, 1, 0, 0, 1e20f, gfx::FillMode::Solid, gfx::CullMode::None, true, INT32_MAX},
    };
    for (const Row& r : rows) {
        RasterizerDesc d;
        d.fill = r.fill;
        d.cullFace = r.cullFace;
        d.cullingOn = r.cullingOn;
        d.clockwiseFront = r.clockwise;
        d.depthBias = r.bias;
        const gfx::RasterizerStateDesc g = ConvertRasterizerDesc(d);
        EXPECT_EQ(g.fillMode, r.fillMode) << r.fill;
        EXPECT_EQ(g.cullMode, r.cull) << r.fill;
        EXPECT_EQ(g.frontCounterClockwise, r.ccw) << r.fill;
        EXPECT_EQ(g.depthBias, r.depthBias) << r.fill;
    }
}

TEST(RenderStateConvert, DepthDescriptionsUseTheCodeTables)
{
    // The stencil codes run 1, 2, 3, 4 for the front and 5, 6, 7, 0 for the back, so swapped
    // fields or faces would show. Each is read through the code tables: front pass code 3 is
    // IncrSat, back function code 0 is Never.
    DepthDesc d{1, 0, 3, 1, 1, 2, 3, 4, 5, 6, 7, 0, 9};
    const gfx::DepthStencilStateDesc g = ConvertDepthDesc(d);
    EXPECT_TRUE(g.depthEnable);
    EXPECT_EQ(g.depthWriteMask, gfx::DepthWriteMask::Zero);
    EXPECT_EQ(g.depthFunc, Comparison::Equal);
    EXPECT_TRUE(g.stencilEnable);
    // None of the values in the description is 255, so the full mask does not come from them.
    EXPECT_EQ(g.stencilReadMask, 0xFF);
    EXPECT_EQ(g.front.failOp, StencilOp::Zero);
    EXPECT_EQ(g.front.depthFailOp, StencilOp::Replace);
    EXPECT_EQ(g.front.passOp, StencilOp::IncrSat);
    EXPECT_EQ(g.front.func, Comparison::Greater);
    EXPECT_EQ(g.back.failOp, StencilOp::Invert);
    EXPECT_EQ(g.back.passOp, StencilOp::Decr);
    EXPECT_EQ(g.back.func, Comparison::Never);
}

TEST(RenderStateBlend, EntriesTwoToEightWriteAlphaZero)
{
    // Entries 0 and 1 are left out because they differ: 0 does not blend at all, and 1 has a
    // source alpha factor of One.
    for (int i = 2; i < kBlendStateCount; ++i) {
        const gfx::TargetBlendDesc t = BlendTableDesc(i).target[0];
        EXPECT_TRUE(t.blendEnable);
        EXPECT_EQ(t.srcBlendAlpha, gfx::Blend::Zero) << i;
        EXPECT_EQ(t.destBlendAlpha, gfx::Blend::Zero) << i;
    }
    const gfx::BlendStateDesc one = BlendTableDesc(1);
    EXPECT_EQ(one.target[0].srcBlend, gfx::Blend::SrcAlpha);
    EXPECT_EQ(one.target[0].destBlend, gfx::Blend::InvSrcAlpha);
    EXPECT_EQ(one.target[0].srcBlendAlpha, gfx::Blend::One);
    EXPECT_EQ(BlendTableDesc(3).target[0].blendOpAlpha, gfx::BlendOp::RevSubtract);
    EXPECT_FALSE(BlendTableDesc(0).target[0].blendEnable);
    EXPECT_EQ(BlendTableDesc(0).target[1].writeMask, 0);
}

TEST(RenderStateBlend, ApplyBeforeTheTableExistsDoesNothing)
{
    auto dev = gfx::headless::CreateHeadlessDevice();
    CContext ctx(dev->GetImmediateContext());
    // The table outlives a single test, so one that ran earlier may have filled it. Without this
    // release the result would depend on test order.
    ReleaseBlendStates();
    ApplyBlendState(1, ctx);
    EXPECT_EQ(gfx::headless::AsHeadless(dev.get())->GetLog().Count("SetBlendState"), 0u);
}

TEST_F(DeviceTest, BlendAndDepthTablesApplyTheirEntries)
{
    ApplyBlendState(4, *ctx);
    ApplyBlendState(9, *ctx); // outside the table: nothing
    ApplyBlendState(-1, *ctx);
    // Of the three calls only the one for entry 4 may reach the context; the indexes on either
    // side of the table must leave the log unchanged.
    EXPECT_EQ(Log().Count("SetBlendState"), 1u);
    for (int i = 0; i < 4; ++i) {
        const gfx::DepthStencilStateDesc& d = GetDepthState(i)->m_state->GetDesc();
        // The index is a pair of flags: bit 0 turns the depth test on and bit 1 turns depth writes
        // on. Entry 2 therefore has writes set to All with the test disabled.
        EXPECT_EQ(d.depthEnable, (i & 1) != 0) << i;
        EXPECT_EQ(d.depthWriteMask == gfx::DepthWriteMask::All, (i & 2) != 0) << i;
        EXPECT_EQ(d.depthFunc, Comparison::LessEqual);
        EXPECT_FALSE(d.stencilEnable);
        EXPECT_EQ(d.front.func, Comparison::Always);
    }
    // One past the last entry gives null rather than a neighbouring state, so callers have to
    // check the result for an index that may be out of range.
    EXPECT_EQ(GetDepthState(4), nullptr);
    EXPECT_EQ(GetSampler(8), nullptr);
}

TEST_F(DeviceTest, SamplerModesAndTheAnisotropySwitch)
{
    struct Row {
        int32_t mode;
        bool switchOn, anisotropic;
    };
    SamplerEntry e;
    e.addressU = 7;
    e.addressV = 3;
    // Mode 0 follows the switch, mode 1 is anisotropic even with the switch off, and mode 2 is not
    // even with it on.
    for (const Row& r : {Row{0, true, true}, Row{0, false, false}, Row{1, false, true}, Row{2, true, false}}) {
        e.mode = r.mode;
        CSampler s(e);
        // The switch is set after the sampler is built, so the choice has to be made when Selected
        // is called and not in the constructor.
        SetAnisotropySwitch(r.switchOn);
        const auto& chosen = s.Selected();
        ASSERT_TRUE(chosen);
        // Compares which state object was chosen, not its description, so it holds only if
        // Selected returns one of the sampler's own members.
        EXPECT_EQ(chosen == s.m_anisotropic, r.anisotropic) << r.mode << " " << r.switchOn;
        EXPECT_EQ(s.m_base->GetDesc().addressU, AddressMode::Clamp);
        EXPECT_EQ(s.m_base->GetDesc().addressV, AddressMode::MirrorOnce);
        EXPECT_EQ(s.m_base->GetDesc().filter, gfx::Filter::MinMagMipLinear);
        EXPECT_EQ(s.m_anisotropic->GetDesc().maxAnisotropy, 16u);
    }
    // A table entry with bit 2 clear filters by points only while the switch is off.
    CSampler* point = GetSampler(3);
    SetAnisotropySwitch(false);
    EXPECT_EQ(point->Selected()->GetDesc().filter, gfx::Filter::MinMagMipPoint);
    EXPECT_EQ(point->Selected()->GetDesc().addressU, AddressMode::Wrap);
    EXPECT_EQ(point->Selected()->GetDesc().addressV, AddressMode::Wrap);
    SetAnisotropySwitch(true);
    EXPECT_EQ(point->Selected()->GetDesc().filter, gfx::Filter::Anisotropic);
    // Index 4 has bit 2 set, so its base state filters linearly, while index 3 (binary 011) has it
    // clear and filters by points.
    EXPECT_EQ(GetSampler(4)->m_base->GetDesc().filter, gfx::Filter::MinMagMipLinear);
    point->BindPixelShader(*ctx, 5);
    EXPECT_EQ(Log().Count("SetSamplers"), 1u);

    SamplerEntry bound;
    // The one slot number given here must end up in both slot fields of the entry.
    CreateTextureSampler(bound, device->GetDefaultDepth(), 6);
    ASSERT_NE(bound.sampler, nullptr);
    EXPECT_EQ(bound.slot, 6u);
    EXPECT_EQ(bound.slot2, 6u);
    EXPECT_EQ(bound.texture, device->GetDefaultDepth());
    // The entry does not free the sampler made for it, so the caller has to delete it.
    delete bound.sampler;
}

TEST_F(DeviceTest, StateRecordsKeepKeysAndResults)
{
    CRasterizerState none;
    // A record built without a description reports kFalse, which tells it apart from one whose
    // state was created with kOk.
    EXPECT_EQ(none.m_result, gfx::kFalse);
    RasterizerDesc d;
    CRasterizerState::InitDefaultDesc(d);
    EXPECT_EQ(d.multisample, 0);
    CRasterizerState r(d);
    EXPECT_EQ(r.m_result, gfx::kOk);
    EXPECT_EQ(r.m_key, RasterizerDescKey(d));
    DepthDesc dd{};
    // A non-zero reference is used so that the value in the log can be told from a default of 0.
    dd.stencilRef = 5;
    dd.depthCompare = 9; // outside the table: code 0
    CDepthState s(dd);
    EXPECT_EQ(s.m_result, gfx::kOk);
    EXPECT_EQ(s.m_stencilRef, 5);
    s.Apply(*ctx);
    bool found = false;
    for (const auto& rec : Log().Records()) {
        // The reference value is not part of the state's description but passed with the call, so
        // it is looked for in the logged text. One matching record is enough, whatever else was
        // logged.
        found = found || (rec.call == "SetDepthStencilState" && rec.detail.find("ref 5") != std::string::npos);
    }
    EXPECT_TRUE(found);
}

} // namespace
