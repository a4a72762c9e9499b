/*
 * Checks effect drawing end to end on a headless device, reading back what was recorded instead of
 * any pixels. Tests build a small effect file in memory, load it into a manager, set fields on an
 * effect and draw it, then compare the logged draw calls, the bound object ids and the bytes of
 * the program's uniform blocks. The later tests draw whole passes over a manager's live effects,
 * where order and filtering count. The fixtures bring up device, engine states, programs,
 * textures, effect system and manager in that order, and take them down from the effects
 * backwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "effect/ceffectmng.h"
#include "effect/ceffectshadertable.h"
#include "effect/ctpeater.h"
#include "effect/ctpeaterbelt.h"
#include "effect/ctpeatersampler.h"
#include "fxo/fxowriter.h"
#include "peb/pebwriter.h"
#include "platform/gfx/headless.h"
#include "render/camera/cuicamera.h"
#include "render/device/cbuffer.h"
#include "render/device/ccontext.h"
#include "render/devicefixture.h"
#include "render/shader/cshader.h"
#include "render/texture/ctexture.h"
#include "support/effectprograms.h"

namespace effectdrawtest {

using pel::CEffectShaderTable;
using pel::CTPeater;
using pel::gfx::headless::DrawCall;
using Vec3 = Eigen::Vector3f;
// Index of the pixel stage in a recorded pipeline's stages; the shader, texture and sampler checks
// here all look at that stage.
constexpr auto kPixel = static_cast<std::size_t>(pel::gfx::ShaderStage::Pixel);

using effecttest::StandInProgram;

// Reads count floats at a byte offset of a uniform block. When the block is too short the result
// stays filled with NaN, which equals nothing, so a wrong offset fails the comparison instead of
// passing on stale or zero data.
std::vector<float> BlockFloats(const std::vector<uint8_t>& bytes, std::size_t offset, std::size_t count)
{
    std::vector<float> out(count, std::numeric_limits<float>::quiet_NaN());
    if (bytes.size() >= offset + count * 4) std::memcpy(out.data(), bytes.data() + offset, count * 4);
    return out;
}

// A device with the engine's state tables, stand-in programs under every
// effect program name except the ones a test leaves out, one texture and a
// manager over effects with a belt, primitives and none.
class EffectDrawTest : public rendertest::DeviceTest {
protected:
    // Starts with no program left out. Work that a derived fixture wants to vary sits in Start, so
    // that it can replace this step without repeating it.
    void SetUp() override
    {
        DeviceTest::SetUp();
        Start({});
    }
    // The order matters: the effects were made from the manager's resources, and the manager works
    // inside the effect system, so each goes before what it was built on, and the device goes
    // last.
    void TearDown() override
    {
        effects.clear();
        mng.reset();
        ShutdownEffectSystem();
        DeviceTest::TearDown();
    }

    void Start(const std::vector<std::string>& missing)
    {
        pel::CreateDepthStates();
        pel::CreateBlendStates();
        for (int slot = 0; slot < CEffectShaderTable::kProgramCount; ++slot) {
            const std::string name = CEffectShaderTable::ProgramName(slot);
            // A slot may have no name at all; such slots are passed over just like the ones a test
            // asks to leave out.
            if (name.empty() || std::find(missing.begin(), missing.end(), name) != missing.end()) continue;
            StandInProgram(name);
        }
        // The two textures carry the names that the Texture chunks below refer to, and they exist
        // before the manager is built from those chunks. The count of 2 checked after loading
        // confirms that both entries arrived.
        texture = new pel::CTexture();
        ASSERT_EQ(texture->CreatePlain(4, 4, 28, "fx_draw0"), pel::gfx::kOk);
        maskTexture = new pel::CTexture();
        ASSERT_EQ(maskTexture->CreatePlain(4, 4, 28, "fx_draw1"), pel::gfx::kOk);
        InitEffectSystem();
        using namespace pel::pebw;
        Effect plain;
        plain.name = "plain";
        Effect belt;
        belt.name = "belt";
        // The third number is the point count and the fourth the spacing, so this belt has 8
        // points spaced 1 apart. "rope" has the same count and spacing but differs in the first
        // two numbers.
        belt.geometry = {BeltChunk({0, 0, 8, 1.0f, 2.0f})};
        Effect rope;
        rope.name = "rope";
        rope.geometry = {BeltChunk({3, 1, 8, 1.0f, 2.0f})};
        // "plain" is the first effect chunk, which makes it resource 0 for tests that create by
        // index; moving it changes what they create.
        image = File({Texture("fx_draw0", 0, true, true), Texture("fx_draw1", 0, false, false),
                      EffectChunk(plain), EffectChunk(belt), EffectChunk(rope),
                      EffectChunk(PrimEffect("lit", true, 6, 2.0f)), EffectChunk(PrimEffect("flat", false, 3, 0.0f))});
        mng = std::make_unique<CEffectMng>(image);
        ASSERT_EQ(mng->GetTextures().size(), 2u);
        camera.m_near = 1.0f;
        camera.m_far = 5000.0f;
        mng->m_camera = &camera;
    }

    // Makes an effect with a single primitive of zeroed vertices. A vertex takes 40 bytes with a
    // normal and 28 without, so 6 lit vertices need 240 bytes and 3 flat ones 84; the array size
    // has to agree with the normals flag and the count.
    static pel::pebw::Effect PrimEffect(const char* name, bool normals, uint32_t count, float distance)
    {
        pel::pebw::Primitive p;
        p.normals = normals;
        p.vertexCount = count;
        p.cameraDistance = distance;
        p.vertices.assign(count * (normals ? 40u : 28u), 0);
        pel::pebw::Effect e;
        e.name = name;
        e.geometry = {pel::pebw::PrimitiveChunk(p)};
        return e;
    }

    // Makes an effect that the fixture owns, outside the manager's live list, so tests draw it
    // directly and not through DrawEffects. The pointer stays good while more are made, because
    // growing the vector moves the unique_ptrs and not the effects.
    CTPeater* Make(const char* name)
    {
        effects.push_back(std::make_unique<CTPeater>(mng->FindResource(name)));
        return effects.back().get();
    }
    CTPeater* Sprite(int kind = 0)
    {
        CTPeater* e = Make("plain");
        e->drawableKind = kind;
        return e;
    }
    // Uses the manager's second texture, so a mask bound in slot 1 can be told from the sprite's
    // own texture in slot 0.
    void GiveMask(CTPeater* e) { e->mask = std::make_unique<CEffectMask>(nullptr, mng->GetTextures()[1].get()); }

    // Clears the log first, so the returned draws and any later Log() counts belong to this one
    // call. The factor scales the effect's alpha.
    std::vector<DrawCall> DrawOne(CTPeater* e, float factor = 1.0f)
    {
        Log().Clear();
        e->Draw(*ctx, factor);
        return Log().Draws();
    }
    pel::CShader* Program(const char* name) { return pel::FindShader(name); }
    // Programs are recognised in a draw by the id of their pixel shader, which is what the
    // pipeline record keeps.
    uint64_t ProgramId(const char* name) { return Program(name)->m_pixel->GetId(); }
    // Reads a uniform block back as it is now. It holds what the latest draw with that program
    // left there, so it must be read before another effect draws with the same program.
    static std::vector<uint8_t> BlockBytes(const pel::CShader* s, std::size_t index)
    {
        std::vector<uint8_t> bytes;
        uint32_t pitch = 0;
        pel::gfx::headless::ReadSubresource(s->m_uniformBuffers[index]->m_buffer, 0, &bytes, &pitch);
        return bytes;
    }
    uint64_t SamplerId(int index)
    {
        return pel::CTPeaterSampler::Instance()->GetSampler(index)->Selected()->GetId();
    }
    // Gives 0 for an index past the end, the same value as an empty slot, so a check against 0
    // passes whether the slot was cleared or never listed.
    static uint64_t At(const std::vector<uint64_t>& list, std::size_t i) { return i < list.size() ? list[i] : 0; }

    pel::CTexture* texture = nullptr;
    pel::CTexture* maskTexture = nullptr;
    // Declared before the manager built from it, so it is also destroyed after it.
    pel::zemw::Bytes image;
    std::unique_ptr<CEffectMng> mng;
    pel::geom::Camera camera;
    std::vector<std::unique_ptr<CTPeater>> effects;
};

// The index is a two-digit number in base 3, with U as the high digit and V as the low one:
// sampler 5 has 5 / 3 = 1, Wrap in U, and 5 % 3 = 2, Mirror in V.
TEST_F(EffectDrawTest, NineSamplersAddressUThenVAndClampW)
{
    using pel::gfx::AddressMode;
    constexpr AddressMode kModes[3] = {AddressMode::Clamp, AddressMode::Wrap, AddressMode::Mirror};
    const pel::CTPeaterSampler* samplers = pel::CTPeaterSampler::Instance();
    for (int i = 0; i < 9; ++i) {
        const pel::gfx::SamplerStateDesc& d = samplers->GetSampler(i)->Selected()->GetDesc();
        EXPECT_EQ(d.addressU, kModes[i / 3]) << i;
        EXPECT_EQ(d.addressV, kModes[i % 3]) << i;
        EXPECT_EQ(d.addressW, AddressMode::Clamp) << i;
        EXPECT_EQ(d.minLod, 0.0f);
        EXPECT_EQ(d.maxLod, std::numeric_limits<float>::max());
    }
    // Indices on either side of the nine give null instead of a neighbouring sampler.
    EXPECT_EQ(samplers->GetSampler(9), nullptr);
    EXPECT_EQ(samplers->GetSampler(-1), nullptr);
}

// The effect starts on sampler 0, so finding 4 afterwards proves that the channel value was
// translated: 4 = 1 * 3 + 1 is Wrap in both directions. The draw must bind that sampler along with
// the sprite's texture.
TEST_F(EffectDrawTest, SamplerOverrideThreeBindsTheWrapWrapSampler)
{
    CTPeater* e = Sprite();
    e->sampler = 0;
    e->SetChannel(59, 3.0f, 0);
    const auto draws = DrawOne(e);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(e->sampler, 4);
    EXPECT_EQ(At(draws[0].pipeline.stages[kPixel].samplers, 0), SamplerId(4));
    EXPECT_EQ(At(draws[0].pipeline.stages[kPixel].shaderResources, 0), texture->m_resourceView->GetId());
}

// Nine quads of four vertices make 36, so quad 7 begins at 7 * 4 = 28. The vertices are checked
// first as data and then through a recorded draw.
TEST_F(EffectDrawTest, PivotQuadSevenIsFourStripVerticesFromTwentyEightOnTheOrigin)
{
    const auto quads = CEffectShaderTable::QuadVertices();
    ASSERT_EQ(quads.size(), 36u);
    // Quad 7: top pair first, the bottom edge at y = 0 with v = 1.
    for (int i = 28; i < 32; ++i) EXPECT_EQ(quads[size_t(i)].z, 0.0f);
    EXPECT_EQ(quads[30].y, 0.0f);
    EXPECT_EQ(quads[31].y, 0.0f);
    EXPECT_EQ(quads[30].v, 1.0f);
    EXPECT_EQ(quads[28].y, 1.0f);
    EXPECT_EQ(quads[28].x, -0.5f);
    EXPECT_EQ(quads[29].x, 0.5f);
    // Quad 0 runs from the bottom.
    EXPECT_EQ(quads[0].y, -0.5f);
    EXPECT_EQ(quads[2].y, 0.5f);

    // DrawPivotQuad is called here without an effect around it, so the test binds a program
    // itself; the log is cleared afterwards to keep only the quad's own calls.
    Program("PeaterSprite")->Bind(*ctx);
    Log().Clear();
    pel::GetEffectShaderTable()->DrawPivotQuad(*ctx, 7);
    const auto draws = Log().Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].kind, DrawCall::Kind::Draw);
    EXPECT_EQ(draws[0].count, 4u);
    EXPECT_EQ(draws[0].start, 28u);
    EXPECT_EQ(draws[0].pipeline.topology, pel::gfx::Topology::TriangleStrip);
    EXPECT_EQ(draws[0].pipeline.indexBuffer, 0u);
    ASSERT_FALSE(draws[0].pipeline.vertexBuffers.empty());
    // Five floats, x, y, z, u and v, make up the 20 bytes.
    EXPECT_EQ(draws[0].pipeline.vertexBuffers[0].stride, 20u);
    EXPECT_EQ(draws[0].pipeline.vertexBuffers[0].buffer, pel::GetEffectShaderTable()->GetQuads().m_buffer->m_buffer->GetId());
}

// Checks three links of the choice: flags to slot, slot to name, and slot to the program found
// under that name. The order of suffixes differs by family: sprites end in MASK_SOFT, belts in
// SOFT_MASK.
TEST_F(EffectDrawTest, ProgramChoiceByBlendMaskAndSoft)
{
    struct Case {
        int slot;
        const char* name;
    };
    const Case cases[] = {
        {pel::SpriteProgramSlot(true, true, true), "PeaterSprite_PMA_MASK_SOFT"},
        {pel::BeltProgramSlot(true, true, true), "PeaterBelt_PMA_SOFT_MASK"},
        {pel::BeltProgramSlot(false, true, true), "PeaterBelt_SOFT_MASK"},
        {pel::SpriteProgramSlot(false, false, false), "PeaterSprite"},
        {pel::SpriteProgramSlot(false, true, true), "PeaterSprite_MASK_SOFT"},
        {pel::ModelProgramSlot(1, true), "PeaterModel_PTC_SOFT"},
        {pel::RevolvedProgramSlot(true, false), "PeaterRevolved_PNTC"},
        {pel::RevolvedProgramSlot(false, true), "PeaterRevolved_PTC_SOFT"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(CEffectShaderTable::ProgramName(c.slot), c.name);
        EXPECT_EQ(pel::GetEffectShaderTable()->GetProgram(c.slot), Program(c.name)) << c.name;
    }
    // -1 stands for no program; a caller must not use it as a table index.
    EXPECT_EQ(pel::ModelProgramSlot(4, false), -1);

    // Drawn: blend 0 with a mask and soft, then blend 1 plain.
    CTPeater* e = Sprite();
    e->blendMode = 0;
    e->soft = 1;
    GiveMask(e);
    auto draws = DrawOne(e);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].pipeline.stages[kPixel].shader, ProgramId("PeaterSprite_PMA_MASK_SOFT"));
    e = Sprite();
    draws = DrawOne(e);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].pipeline.stages[kPixel].shader, ProgramId("PeaterSprite"));
}

// Each mode is checked twice: as a number from EffectBlendState and as the state really bound in a
// draw. Mode 0, for example, takes engine state 4 and mode 4 takes state 0.
TEST_F(EffectDrawTest, BlendModesBindTheMappedEngineStates)
{
    const int expected[] = {4, 1, 2, 3, 0, 5, 6, 7, 8};
    CTPeater* e = Sprite();
    for (int mode = 0; mode < 13; ++mode) {
        // Modes 9 to 12 lie past the table and fall back to state 1, as does -1 below.
        const int want = mode < 9 ? expected[mode] : 1;
        EXPECT_EQ(pel::EffectBlendState(mode), want) << mode;
        e->blendMode = mode;
        const auto draws = DrawOne(e);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_NE(draws[0].pipeline.blendState, 0u);
        // The engine table's state of that index is the one bound.
        Log().Clear();
        // The reference id comes from applying the engine state directly and drawing a quad with
        // it. The program left bound by DrawOne serves this draw, so the two draws differ only in
        // how the blend state was chosen.
        pel::ApplyBlendState(want, *ctx);
        pel::GetEffectShaderTable()->DrawPivotQuad(*ctx, 0);
        EXPECT_EQ(Log().Draws()[0].pipeline.blendState, draws[0].pipeline.blendState) << mode;
    }
    EXPECT_EQ(pel::EffectBlendState(-1), 1);
}

// The first half checks how an effect's fields turn into a depth description, the second that
// effects with equal descriptions share one state object.
TEST_F(EffectDrawTest, DepthDescriptionsAndTheirCache)
{
    CTPeater* e = Sprite();
    // Turns the first 13 bytes of the description into ints, so that a mismatch prints as numbers
    // and a single comparison covers every field, including the reference in the last byte.
    auto bytes = [](const pel::DepthDesc& d) {
        std::vector<int> out(13);
        const auto* p = reinterpret_cast<const uint8_t*>(&d);
        for (int i = 0; i < 13; ++i) out[size_t(i)] = p[i];
        return out;
    };
    EXPECT_EQ(bytes(pel::EffectDepthDesc(*e)), (std::vector<int>{1, 0, 2, 0, 0, 0, 0, 7, 0, 0, 0, 7, 0}));
    // Rotation mode 2 switches the depth test off; going to mode 3 below brings it back.
    e->rotationMode = 2;
    EXPECT_EQ(pel::EffectDepthDesc(*e).depthTest, 0);
    e->rotationMode = 3;
    e->maskMode = 1;
    // Wider than the field on purpose: 0x1FF keeps only its low eight bits and arrives as 0xFF.
    e->maskReference = 0x1FF;
    EXPECT_EQ(bytes(pel::EffectDepthDesc(*e)), (std::vector<int>{1, 0, 2, 1, 0, 0, 2, 7, 0, 0, 2, 7, 0xFF}));
    e->maskMode = 4;
    EXPECT_EQ(pel::EffectDepthDesc(*e).frontCompare, 3);
    EXPECT_EQ(pel::EffectDepthDesc(*e).backCompare, 3);
    // Outside the tables: depth mode 3, mask mode 0.
    e->depthMode = 8;
    e->maskMode = 10;
    EXPECT_EQ(bytes(pel::EffectDepthDesc(*e)), (std::vector<int>{1, 0, 2, 0, 0, 0, 0, 7, 0, 0, 0, 7, 0}));
    // Mode 0 is a valid entry whose compare value is 0, so it must not be mistaken for a mode
    // outside the table.
    e->depthMode = 0;
    EXPECT_EQ(pel::EffectDepthDesc(*e).depthCompare, 0);

    CTPeater* a = Sprite();
    CTPeater* b = Sprite();
    a->BindRenderState();
    b->BindRenderState();
    ASSERT_NE(a->renderState, nullptr);
    // Pointer equality, not equal contents: two effects with the same settings get the same
    // object.
    EXPECT_EQ(a->renderState, b->renderState);
    b->drawFirst = 1;
    b->BindRenderState();
    EXPECT_NE(a->renderState, b->renderState);
    // Three binds but two states: a and b shared the first, and drawFirst gave b a second. The
    // effect e never binds, so its many descriptions add nothing.
    EXPECT_EQ(pel::GetEffectShaderTable()->DepthStateCount(), 2u);
}

// Maps cull modes to entries of the fixed table. Modes 2 and 3 both give state 4, yet mode 3 is
// not a duplicate: primitives draw twice with it, and state 4 is only the first of the two.
TEST_F(EffectDrawTest, CullModesTakeTheirFixedStates)
{
    const CEffectShaderTable& table = *pel::GetEffectShaderTable();
    const int expected[] = {0, 2, 4, 4, 2};
    CTPeater* e = Sprite();
    for (int mode = 0; mode < 5; ++mode) {
        e->cullMode = mode;
        e->BindRasterizerState();
        EXPECT_EQ(e->rasterizerState, table.GetFixedState(expected[mode])) << mode;
    }
    // A mode on either side of the table falls back to state 0, which culls nothing, so the effect
    // stays visible from both sides.
    for (int mode : {-1, 5, 99}) EXPECT_EQ(table.GetRasterizerState(mode), table.GetFixedState(0)) << mode;
    using pel::gfx::CullMode;
    const auto& none = table.GetFixedState(0)->m_state->GetDesc();
    EXPECT_EQ(none.cullMode, CullMode::None);
    EXPECT_EQ(none.fillMode, pel::gfx::FillMode::Solid);
    EXPECT_EQ(table.GetFixedState(1)->m_state->GetDesc().fillMode, pel::gfx::FillMode::Wireframe);
    EXPECT_EQ(table.GetFixedState(2)->m_state->GetDesc().cullMode, CullMode::Back);
    EXPECT_EQ(table.GetFixedState(4)->m_state->GetDesc().cullMode, CullMode::Front);
    EXPECT_EQ(table.GetFixedState(6), nullptr);
    // The shape renderer's state is the table's state 0.
    EXPECT_EQ(pel::CTPeaterSampler::Instance()->GetState(0), table.GetFixedState(0));
    EXPECT_EQ(pel::CTPeaterSampler::Instance()->GetState(6), nullptr);
}

// Pins the byte offsets of the sprite program's block; a change in its layout has to be made here
// as well.
TEST_F(EffectDrawTest, SpriteBlockEntries)
{
    CTPeater* e = Sprite();
    e->colour = {0.2f, 0.4f, 0.6f, 0.5f};
    e->alphaReference = 51.0f;
    e->uvRect = {0.25f, 0.5f, 0.125f, 0.0625f};
    ASSERT_EQ(DrawOne(e, 0.5f).size(), 1u);
    auto block = BlockBytes(Program("PeaterSprite"), 0);
    // The effect's alpha times the draw factor: 0.5 * 0.5 = 0.25.
    EXPECT_EQ(BlockFloats(block, 92, 1)[0], 0.25f);
    EXPECT_EQ(BlockFloats(block, 64, 4), (std::vector<float>{0.25f, 0.5f, 0.125f, 0.0625f}));
    // The UV rotation as cosine, sine, minus sine, cosine; no rotation gives the identity.
    EXPECT_EQ(BlockFloats(block, 144, 4), (std::vector<float>{1.0f, 0.0f, 0.0f, 1.0f}));
    // The reference is given on a 0 to 255 scale and written as a fraction: 51 / 255 = 0.2.
    EXPECT_FLOAT_EQ(BlockFloats(block, 176, 1)[0], 0.2f);
    // Without a mask or soft, their entries stay unwritten.
    EXPECT_EQ(BlockFloats(block, 112, 4), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(BlockFloats(block, 128, 4), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(BlockFloats(block, 160, 4), (std::vector<float>{0, 0, 0, 0}));

    // The angle is in degrees. At 90 the cosine entries become 0 and the sines 1 and -1; the
    // tolerance absorbs the float error of the conversion.
    e->uvRotation = 90.0f;
    ASSERT_EQ(DrawOne(e).size(), 1u);
    block = BlockBytes(Program("PeaterSprite"), 0);
    const auto r = BlockFloats(block, 144, 4);
    EXPECT_NEAR(r[0], 0.0f, 1e-6f);
    EXPECT_NEAR(r[1], 1.0f, 1e-6f);
    EXPECT_NEAR(r[2], -1.0f, 1e-6f);
    EXPECT_NEAR(r[3], 0.0f, 1e-6f);
}

// The view-projection doubles x and adds 3 to y, so the product in the wrong order would give
// another translation: world first and then camera takes (1, 2, 3) to (2, 5, 3).
TEST_F(EffectDrawTest, SpriteTransformIsViewProjectionTimesWorld)
{
    camera.m_viewProjection.setIdentity();
    camera.m_viewProjection(0, 0) = 2.0f;
    camera.m_viewProjection(1, 3) = 3.0f;
    CTPeater* e = Sprite(7);
    e->worldMatrix.setIdentity();
    e->worldMatrix.col(3) = Vec3(1.0f, 2.0f, 3.0f);
    const auto draws = DrawOne(e);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].start, 28u);
    const auto t = BlockFloats(BlockBytes(Program("PeaterSprite"), 0), 0, 16);
    // Column-major: the translation column holds (2 x 1, 2 + 3, 3, 1).
    EXPECT_EQ((std::vector<float>(t.begin() + 12, t.end())), (std::vector<float>{2.0f, 5.0f, 3.0f, 1.0f}));
    EXPECT_EQ(t[0], 2.0f);
}

// Checks the soft variant's own inputs: four floats at byte 128 and the scene depth in pixel slot
// 2, next to the usual texture in slot 0.
TEST_F(EffectDrawTest, SoftSpriteTakesTheCameraClipsAndTheDepthTexture)
{
    pel::CUICamera ui;
    ui.Setup(1280, 720, pel::CUICamera::kModePerspective);
    mng->m_camera = &ui;
    CTPeater* e = Sprite();
    e->soft = 1;
    e->softParams = {2.0f, 4.0f, 0.0f, 0.0f};
    // Soft effects read the scene depth while it is not the depth target.
    pel::SetRenderTargets(*ctx, 0, nullptr, nullptr);
    const auto draws = DrawOne(e);
    // Reports calls that the headless device refused or warned about, so a binding conflict shows
    // up with its reason instead of only as a missing draw.
    for (const auto& r : Log().Records()) if (r.refused || r.warning) ADD_FAILURE() << r.call << " " << r.detail;
    ASSERT_EQ(draws.size(), 1u);
    const auto s = BlockFloats(BlockBytes(Program("PeaterSprite_SOFT"), 0), 128, 4);
    EXPECT_FLOAT_EQ(s[0], 1.0f);
    EXPECT_FLOAT_EQ(s[1], 5000.0f);
    // The two parameters change places: the second, 4, gives 0.05 * 4 + 0.001 = 0.201 and comes
    // first; the first, 2, gives 0.101 and follows it.
    EXPECT_FLOAT_EQ(s[2], 0.05f * 4.0f + 0.001f);
    EXPECT_FLOAT_EQ(s[3], 0.05f * 2.0f + 0.001f);
    const pel::CTexture* depth = device->GetSceneDepth();
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(At(draws[0].pipeline.stages[kPixel].shaderResources, 2), depth->m_resourceView->GetId());
    // The depth texture is read through the same sampler index as the sprite's own texture.
    EXPECT_EQ(At(draws[0].pipeline.stages[kPixel].samplers, 2), SamplerId(e->sampler));
}

TEST_F(EffectDrawTest, MaskEntriesOnlyWithADrawableMask)
{
    // A mask without texture: drawn without it.
    CTPeater* bare = Sprite();
    // Having a mask object is not enough. The choice of program depends on the mask's texture, so
    // this effect takes the plain program and slot 1 stays empty.
    bare->mask = std::make_unique<CEffectMask>(nullptr, nullptr);
    auto draws = DrawOne(bare);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].pipeline.stages[kPixel].shader, ProgramId("PeaterSprite"));
    EXPECT_EQ(At(draws[0].pipeline.stages[kPixel].shaderResources, 1), 0u);

    CTPeater* e = Sprite();
    GiveMask(e);
    e->mask->uvRect[0] = 0.5f;
    e->mask->rotation = 0.0f;
    draws = DrawOne(e);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].pipeline.stages[kPixel].shader, ProgramId("PeaterSprite_MASK"));
    auto block = BlockBytes(Program("PeaterSprite_MASK"), 0);
    // Only the first value was changed, so the other three show the mask's starting rectangle. The
    // mask's rotation at byte 160 is separate from the sprite's at 144.
    EXPECT_EQ(BlockFloats(block, 112, 4), (std::vector<float>{0.5f, 0.0f, 1.0f, 1.0f}));
    EXPECT_EQ(BlockFloats(block, 160, 4), (std::vector<float>{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(At(draws[0].pipeline.stages[kPixel].shaderResources, 1), maskTexture->m_resourceView->GetId());
    EXPECT_EQ(At(draws[0].pipeline.stages[kPixel].samplers, 1), SamplerId(0));
}

// Each case must end without a single draw call. Kinds 0 to 8 have a pivot quad each; kind 9 is
// the first number past them.
TEST_F(EffectDrawTest, NothingIsDrawnWithoutTextureKindNineOrAProgram)
{
    CTPeater* e = Sprite(9);
    EXPECT_TRUE(DrawOne(e).empty());
    e = Sprite();
    e->texture = nullptr;
    EXPECT_TRUE(DrawOne(e).empty());
    // These kinds draw geometry, and "plain" has none, so there is nothing to submit.
    for (int kind : {10, 11, 12, 13}) {
        e = Sprite(kind);
        EXPECT_TRUE(DrawOne(e).empty()) << kind;
    }
}

// The same fixture with one program left out, to show what an empty slot does to a draw.
class EffectDrawMissingTest : public EffectDrawTest {
protected:
    void SetUp() override
    {
        // Calls the device's SetUp and skips the direct parent's, which would call Start with
        // every program present and leave no slot empty.
        DeviceTest::SetUp();
        Start({"PeaterSprite_PMA"});
    }
};

TEST_F(EffectDrawMissingTest, AnEmptySlotDrawsNothingAndThePassGoesOn)
{
    CTPeater* missing = Sprite();
    // Blend mode 0 without mask or soft asks for PeaterSprite_PMA, the program that was left out.
    missing->blendMode = 0;
    CTPeater* plain = Sprite();
    // Both effects draw under one clear of the log, so the single draw found afterwards proves
    // that the first gave none and did not stop the second.
    Log().Clear();
    missing->Draw(*ctx, 1.0f);
    plain->Draw(*ctx, 1.0f);
    const auto draws = Log().Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].pipeline.stages[kPixel].shader, ProgramId("PeaterSprite"));
}

// The strip has two vertices more at each end than there are points, so 8 points give 12 vertices.
// Vertex j refers to point j - 2, held within 0 to 7: vertex 1 gives point 0, vertex 3 point 1 and
// vertex 11 point 7.
TEST_F(EffectDrawTest, EightPointBeltVerticesRepeatTheEnds)
{
    CTPeater* e = Make("belt");
    // Channel 35 with the value 10 turns the effect into a belt and builds it; without this call
    // e->belt is still null.
    e->SetChannel(35, 10.0f, 0);
    ASSERT_NE(e->belt, nullptr);
    pel::CTPeaterBeltPrim& belt = *e->belt;
    EXPECT_EQ(belt.GetPointCount(), 8);
    EXPECT_EQ(belt.GetVertexCount(), 12);
    belt.Update(1.0f);
    const auto* v = belt.GetVertexBuffer().Vertices();
    for (int j = 0; j < 12; ++j) EXPECT_EQ(v[j].vertex, j);
    EXPECT_EQ(v[0].point, 0);
    EXPECT_EQ(v[1].point, 0);
    EXPECT_EQ(v[2].point, 0);
    EXPECT_EQ(v[3].point, 1);
    EXPECT_EQ(v[9].point, 7);
    EXPECT_EQ(v[10].point, 7);
    EXPECT_EQ(v[11].point, 7);
}

// The effect jumps by 10 in one update, far more than its whole length of 7 segments. The points
// must not stretch towards the new place: each stays 1 from the next, and the first sits exactly
// on the effect.
TEST_F(EffectDrawTest, RopeKeepsEverySegmentOneLongAfterAJump)
{
    CTPeater* e = Make("rope");
    e->SetChannel(35, 10.0f, 0);
    ASSERT_NE(e->belt, nullptr);
    e->worldMatrix.col(3) = Vec3(10.0f, 0.0f, 0.0f);
    e->belt->Update(1.0f);
    const auto& p = e->belt->GetPoints();
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        EXPECT_NEAR((p[i + 1] - p[i]).norm(), 1.0f, 1e-5f) << i;
        EXPECT_FLOAT_EQ(e->belt->GetFades()[i], 1.0f) << i;
    }
    // The loop runs over segments, one fewer than the points, so the last fade is checked by
    // itself.
    EXPECT_FLOAT_EQ(e->belt->GetFades().back(), 1.0f);
    EXPECT_EQ(p[0], Vec3(10.0f, 0.0f, 0.0f));
}

// Elapsed time is summed until it reaches a quarter frame; then one entry is written and the sum
// starts again. Updates of a full frame pass that mark each time, so each of them writes an entry.
TEST_F(EffectDrawTest, HistoryRingTakesAnEntryOnceAQuarterFrameGathered)
{
    CTPeater* e = Make("belt");
    e->SetChannel(35, 10.0f, 0);
    ASSERT_NE(e->belt, nullptr);
    for (int i = 1; i <= 3; ++i) {
        e->worldMatrix.col(3) = Vec3(float(i), 0.0f, 0.0f);
        e->belt->Update(1.0f);
        EXPECT_EQ(e->belt->GetRingPosition(), i);
        // The position moves on before the entry is written, so the first entry lands at index 1
        // and not at 0.
        EXPECT_EQ(e->belt->GetHistory()[size_t(i)].time, 1.0f);
    }
    CTPeater* f = Make("belt");
    f->SetChannel(35, 10.0f, 0);
    // Steps of 0.1 reach 0.1, 0.2 and then 0.3, so the third update writes. The sum restarts, and
    // the sixth update writes the second entry.
    const int expected[] = {0, 0, 1, 1, 1, 2};
    for (int i = 0; i < 6; ++i) {
        f->belt->Update(0.1f);
        EXPECT_EQ(f->belt->GetRingPosition(), expected[i]) << i;
    }
}

// The limit belongs to the belt's program. The setter can lower it, but never raise it above what
// that program allows.
TEST_F(EffectDrawTest, SegmentLimitFollowsTheTable)
{
    CTPeater* e = Make("belt");
    e->SetChannel(35, 10.0f, 0);
    pel::CTPeaterBeltPrim& belt = *e->belt;
    EXPECT_EQ(belt.GetSegmentLimit(), 20);
    belt.SetSegmentLimit(5);
    EXPECT_EQ(belt.GetSegmentLimit(), 5);
    belt.SetSegmentLimit(0);
    // 0 and 50 both restore the table's 20, so a value out of range also undoes an earlier lower
    // limit of 5.
    EXPECT_EQ(belt.GetSegmentLimit(), 20);
    belt.SetSegmentLimit(50);
    EXPECT_EQ(belt.GetSegmentLimit(), 20);

    struct Case {
        bool mask, soft;
        int limit;
    };
    for (const Case& c : {Case{true, false, 17}, Case{false, true, 14}, Case{true, true, 12}}) {
        CTPeater* b = Make("belt");
        b->blendMode = 0;
        b->soft = c.soft;
        if (c.mask) GiveMask(b);
        // Called after blend, soft and mask are set, because the belt takes its program slot and
        // limit from them as it is made. Mask and soft together give the lowest limit, 12.
        b->MakeBelt();
        ASSERT_NE(b->belt, nullptr);
        EXPECT_EQ(b->belt->GetSegmentLimit(), c.limit);
        EXPECT_EQ(b->belt->GetProgramSlot(), pel::BeltProgramSlot(true, c.mask, c.soft));
    }
}

// Follows the vertex buffer's dirty flag through three draws: one after an update, one with
// nothing changed and one after another update.
TEST_F(EffectDrawTest, BeltDrawFillsBothBlocksAndUploadsOnlyWhenDirty)
{
    CTPeater* e = Make("rope");
    e->SetChannel(35, 10.0f, 0);
    e->texture = mng->GetTextures()[0].get();
    e->sampler = 4;
    e->belt->Update(1.0f);
    auto draws = DrawOne(e);
    ASSERT_EQ(draws.size(), 1u);
    const DrawCall& d = draws[0];
    EXPECT_EQ(d.count, 12u);
    // In a line strip with adjacency the outermost vertices are only neighbours and not drawn as
    // segments, which is where the repeated end points are used.
    EXPECT_EQ(d.pipeline.topology, pel::gfx::Topology::LineStripAdj);
    EXPECT_EQ(d.pipeline.indexBuffer, 0u);
    ASSERT_FALSE(d.pipeline.vertexBuffers.empty());
    EXPECT_EQ(d.pipeline.vertexBuffers[0].stride, 24u);
    EXPECT_EQ(d.pipeline.stages[kPixel].shader, ProgramId("PeaterBelt"));
    EXPECT_EQ(At(d.pipeline.stages[kPixel].samplers, 0), SamplerId(4));
    const auto b1 = BlockBytes(Program("PeaterBelt"), 1);
    // Four integers from byte 192 of the second block. 20 is this program's segment limit, and 7
    // is the number of segments between 8 points.
    int32_t ints[4];
    std::memcpy(ints, b1.data() + 192, sizeof ints);
    EXPECT_EQ(ints[0], 20);
    EXPECT_EQ(ints[1], 7);
    EXPECT_EQ(ints[2], 0);
    EXPECT_EQ(ints[3], 3);
    EXPECT_FALSE(e->belt->GetVertexBuffer().IsDirty());
    // One Map is the vertex upload. The next draw fills its uniform blocks without a Map, which is
    // why the count can fall to 0 there.
    EXPECT_EQ(Log().Count("Map"), 1u);
    DrawOne(e);
    EXPECT_EQ(Log().Count("Map"), 0u);
    e->belt->Update(1.0f);
    DrawOne(e);
    EXPECT_EQ(Log().Count("Map"), 1u);
}

// Tries point counts and spacings from the file at and beyond their limits. Fewer than two points
// span no segment and give no belt; 300 are cut to 252, which with the four extra vertices makes
// 256.
TEST_F(EffectDrawTest, BeltCountsAndSpacingCases)
{
    struct Case {
        uint16_t points;
        float spacing;
        int kept; // 0: no belt
    };
    // The last two cases keep all 8 points: a huge or NaN spacing must neither change the count
    // nor keep an update from finishing.
    const Case cases[] = {{0, 1.0f, 0}, {1, 1.0f, 0}, {2, 1.0f, 2}, {300, 1.0f, 252}, {8, 1e30f, 8},
                          {8, std::numeric_limits<float>::quiet_NaN(), 8}};
    for (const Case& c : cases) {
        using namespace pel::pebw;
        Effect fx;
        fx.name = "one";
        fx.geometry = {BeltChunk({0, 0, c.points, c.spacing, 1.0f})};
        const auto bytes = File({Texture("fx_draw0", 0, false, false), EffectChunk(fx)});
        // Each case loads its own file, since count and spacing come from there. The effect is
        // declared after its manager and is therefore destroyed first.
        CEffectMng own(bytes);
        CTPeater e(own.FindResource("one"));
        e.SetChannel(35, 10.0f, 0);
        if (c.kept == 0) {
            EXPECT_EQ(e.belt, nullptr) << c.points;
            continue;
        }
        ASSERT_NE(e.belt, nullptr) << c.points;
        EXPECT_EQ(e.belt->GetPointCount(), c.kept);
        EXPECT_EQ(e.belt->GetVertexCount(), c.kept + 4);
        // A full ring whose times never reach the target.
        for (int i = 0; i < 600; ++i) {
            e.worldMatrix.col(3) = Vec3(float(i), 0.0f, 0.0f);
            e.belt->Update(1.0f);
        }
        const auto* v = e.belt->GetVertexBuffer().Vertices();
        // The last vertex still refers to the last point after 600 updates: with 252 points,
        // vertex 255 refers to point 251.
        EXPECT_EQ(v[c.kept + 3].vertex, c.kept + 3);
        EXPECT_EQ(v[c.kept + 3].point, c.kept - 1);
    }
    // No "BELT" at all.
    CTPeater* plain = Make("plain");
    // The kind changes to 10 even though the resource has no belt, so drawing must cope with kind
    // 10 and a null belt.
    plain->SetChannel(35, 10.0f, 0);
    EXPECT_EQ(plain->drawableKind, 10);
    EXPECT_EQ(plain->belt, nullptr);
    EXPECT_TRUE(DrawOne(plain).empty());
}

// Uses the "lit" primitive, whose camera distance is 2. The program with normals gets a shifted
// point, while the world matrix in the same block keeps the true position.
TEST_F(EffectDrawTest, RevolvedWithNormalsMovesThePointTowardsTheEye)
{
    camera.m_view.setIdentity(); // the eye at the origin
    CTPeater* e = Make("lit");
    e->drawableKind = 11;
    e->worldMatrix.setIdentity();
    e->worldMatrix.col(3) = Vec3(0.0f, 3.0f, 4.0f);
    auto draws = DrawOne(e);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].count, 6u);
    EXPECT_EQ(draws[0].pipeline.topology, pel::gfx::Topology::TriangleList);
    EXPECT_EQ(draws[0].pipeline.stages[kPixel].shader, ProgramId("PeaterRevolved_PNTC"));
    const auto block = BlockBytes(Program("PeaterRevolved_PNTC"), 0);
    const auto p = BlockFloats(block, 192, 3);
    // 5 away along (0, 0.6, 0.8), moved 2 further.
    EXPECT_NEAR(p[0], 0.0f, 1e-5f);
    EXPECT_NEAR(p[1], 3.0f + 1.2f, 1e-5f);
    EXPECT_NEAR(p[2], 4.0f + 1.6f, 1e-5f);
    // Byte 128 starts the world matrix and 48 bytes further is its fourth column: the position
    // before the shift.
    EXPECT_EQ(BlockFloats(block, 128 + 48, 3), (std::vector<float>{0.0f, 3.0f, 4.0f}));

    // Mode 3 draws the same vertices twice: first with front faces culled, then with back faces
    // culled, so the far side of the shape lies under the near side. The state is bound again
    // because changing the field alone does not do it.
    e->cullMode = 3;
    e->BindRasterizerState();
    draws = DrawOne(e);
    ASSERT_EQ(draws.size(), 2u);
    const CEffectShaderTable& table = *pel::GetEffectShaderTable();
    EXPECT_EQ(draws[0].pipeline.rasterizerState, table.GetFixedState(4)->m_state->GetId());
    EXPECT_EQ(draws[1].pipeline.rasterizerState, table.GetFixedState(2)->m_state->GetId());

    // Without normals the vertices are the short kind, and the PTC program has to be chosen to
    // match them.
    CTPeater* flat = Make("flat");
    flat->drawableKind = 11;
    draws = DrawOne(flat);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].count, 3u);
    EXPECT_EQ(draws[0].pipeline.stages[kPixel].shader, ProgramId("PeaterRevolved_PTC"));
}

// Drawing needs a depth and a rasterizer state on the effect; StartEffect binds both, so fields
// such as cullMode are set before it.
TEST_F(EffectDrawTest, StartingBindsTheStatesAndASecondInitKeepsTheSamplers)
{
    pel::CTPeater* e = CreateEffect(mng.get(), mng->FindResource("plain"));
    e->cullMode = 1;
    StartEffect(mng.get(), e);
    EXPECT_EQ(e->rasterizerState, pel::GetEffectShaderTable()->GetFixedState(2));
    EXPECT_NE(e->renderState, nullptr);

    const pel::CTPeaterSampler* before = pel::CTPeaterSampler::Instance();
    InitEffectSystem();
    // A second InitEffectSystem must keep the sampler object, as pointers taken from it earlier
    // would otherwise dangle.
    EXPECT_EQ(pel::CTPeaterSampler::Instance(), before);
    EXPECT_TRUE(IsEffectSystemReady());
}


// Live instances of "plain" told apart in the record by their pivot quad:
// kind k draws from vertex 4k.
class EffectPassTest : public EffectDrawTest {
protected:
    // Creates from resource 0, "plain", in the manager's live list, where DrawEffects finds it.
    // The key is set by hand because no update runs here to work one out.
    CTPeater* Live(int kind, float key)
    {
        CTPeater* e = CEffectMng::CreateChildEffect(mng.get(), 0, nullptr);
        e->drawableKind = kind;
        e->drawKey = key;
        return e;
    }
    // Runs one pass and gives the kinds in the order drawn. Quad k starts at vertex 4k, so a draw
    // from vertex 8 means kind 2.
    std::vector<uint32_t> Pass(int pass)
    {
        Log().Clear();
        DrawEffects(*ctx, pass);
        std::vector<uint32_t> kinds;
        for (const DrawCall& d : Log().Draws()) kinds.push_back(d.start / 4);
        return kinds;
    }
    // Counts effects that the pass takes up, even those that end up drawing no vertices and so
    // never appear in Pass.
    std::size_t BlendCalls(int pass)
    {
        Log().Clear();
        DrawEffects(*ctx, pass);
        return Log().Count("SetBlendState");
    }
};

// Pass 1 takes the effects marked drawFirst, pass 0 the rest, each by falling key.
TEST_F(EffectPassTest, EachPassDrawsItsOwnInstancesFarToNear)
{
    Live(1, 2.0f);
    Live(2, 5.0f);
    CTPeater* first = Live(3, 1.0f);
    first->drawFirst = 1;
    // This one and the next three have the largest key, so any of them let through by mistake
    // would stand at the front of the result.
    Live(4, 9.0f)->visible = 0;
    Live(5, 9.0f)->finished = 1;
    Live(6, 9.0f)->texture = nullptr;
    Live(9, 9.0f);
    EXPECT_EQ(Pass(0), (std::vector<uint32_t>{2, 1})) << "5.0 before 2.0";
    EXPECT_EQ(Pass(1), (std::vector<uint32_t>{3}));

    // Kind 13 (a model without one here draws no vertices) belongs to the
    // first pass: it sets its blend state there only.
    first->drawFirst = 0;
    EXPECT_EQ(BlendCalls(1), 0u);
    Live(13, 0.0f);
    EXPECT_EQ(BlendCalls(1), 1u);
    // The three are kinds 1, 2 and 3, the last having lost its drawFirst mark; kind 13 is not
    // among them.
    EXPECT_EQ(BlendCalls(0), 3u);
}

// NaN compares false with everything, which breaks the ordering a sort relies on, so such keys
// need a rule of their own: after all numbers, even minus infinity. Kinds 2 and 4 share the key
// 1.0 and keep their creation order.
TEST_F(EffectPassTest, NaNKeysDrawLastAndEqualKeysInListOrder)
{
    Live(1, std::numeric_limits<float>::quiet_NaN());
    Live(2, 1.0f);
    Live(3, std::numeric_limits<float>::infinity());
    Live(4, 1.0f);
    Live(5, std::numeric_limits<float>::quiet_NaN());
    Live(6, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(Pass(0), (std::vector<uint32_t>{3, 2, 4, 6, 1, 5}));
}

// One effect more than the cap. The surplus one is dropped for that pass and does not turn up in
// the other.
TEST_F(EffectPassTest, APassDrawsAtMostThreeThousand)
{
    for (int i = 0; i < 3001; ++i) Live(0, 0.0f);
    // Raised before the pass so that the log has room for the records of all 3000 draws and the
    // count shows the pass's cap, not the log's.
    Log().SetCapacity(100000);
    EXPECT_EQ(Pass(0).size(), 3000u);
    EXPECT_EQ(Pass(1).size(), 0u);
}

// The manager's alpha acts as the draw factor: 0.5 * 0.5 = 0.25. An exempt effect ignores it and
// keeps its own 0.5.
TEST_F(EffectPassTest, TheManagersAlphaDimsAllButTheExempt)
{
    mng->m_alpha = 0.5f;
    CTPeater* e = Live(0, 0.0f);
    e->colour.a = 0.5f;
    ASSERT_EQ(Pass(0).size(), 1u);
    EXPECT_FLOAT_EQ(BlockFloats(BlockBytes(Program("PeaterSprite"), 0), 92, 1)[0], 0.25f);
    e->alphaExempt = 1;
    ASSERT_EQ(Pass(0).size(), 1u);
    EXPECT_FLOAT_EQ(BlockFloats(BlockBytes(Program("PeaterSprite"), 0), 92, 1)[0], 0.5f);
}

// DrawEffects goes through the list of managers and passes over one without a camera. Both
// conditions are undone in turn, and the final draw shows that the effect itself was never the
// reason.
TEST_F(EffectPassTest, AManagerWithoutCameraOrOutOfTheListDrawsNothing)
{
    Live(0, 0.0f);
    mng->m_camera = nullptr;
    EXPECT_TRUE(Pass(0).empty());
    mng->m_camera = &camera;
    mng->RemoveFromList();
    EXPECT_TRUE(Pass(0).empty());
    mng->AddToList();
    EXPECT_EQ(Pass(0).size(), 1u);
}

// m_stopped does not hide anything: effects that are already live remain visible.
TEST_F(EffectPassTest, AStoppedManagersInstancesAreStillDrawn)
{
    Live(0, 0.0f);
    mng->m_stopped = 1;
    EXPECT_EQ(Pass(0).size(), 1u);
}

// The callers' road: find, create, place, size, turn, colour, start; then
// the frames of its life with both passes, until the sweeps leave nothing.
TEST_F(EffectDrawTest, TheMainRoadShowsSpritesFarToNearUntilTheirLifeEnds)
{
    using namespace pel::pebw;
    // An effect whose node sets channel 35 to the given kind. Kinds 1 and 2 give the two sprites
    // different pivot quads, by which the draws are told apart.
    const auto sprite = [](const char* name, float kind) {
        Effect e;
        e.name = name;
        e.nodes = {MakeNode(1, 2, 0, {{0, 35, 0, kind}, {0, 78, 0, 30.0f}})};
        return e;
    };
    const auto file = File({Texture("fx_draw0", 0, true, true), EffectChunk(sprite("fx_far", 1.0f)),
                            EffectChunk(sprite("fx_near", 2.0f))});
    CEffectMng road(file);
    road.m_camera = &camera;
    // The caller's steps in order: the fields are filled between CreateEffect and StartEffect.
    // EXPECT is used since ASSERT returns without a value and cannot stand in a lambda that
    // returns a pointer.
    const auto place = [&road](const char* name, float z, const CTPeater::Colour& colour) {
        CTPeater* e = CreateEffect(&road, FindEffectResource(&road, name));
        EXPECT_NE(e, nullptr);
        e->basePosition = Vec3(1.0f, 2.0f, z);
        e->worldScale *= 2.0f;
        // Rotation is in degrees, so half a radian is converted; the checks on the matrix then use
        // cos(0.5) and sin(0.5).
        e->rotation.z() += 0.5f * 57.29578f;
        e->colour = colour;
        StartEffect(&road, e);
        return e;
    };
    mng.reset(); // only the road's manager draws
    CTPeater* far = place("fx_far", 50.0f, {1.0f, 0.0f, 0.0f, 1.0f});
    CTPeater* near = place("fx_near", 10.0f, {0.25f, 0.5f, 0.75f, 1.0f});
    for (int frame = 0; frame < 30; ++frame) {
        ASSERT_TRUE(UpdateEffects(1.0f));
        Log().Clear();
        // Pass 1 runs before pass 0, as in a frame. Neither sprite is marked drawFirst, so nothing
        // may be logged until the second call.
        DrawEffects(*ctx, 1);
        EXPECT_TRUE(Log().Draws().empty());
        DrawEffects(*ctx, 0);
        const auto draws = Log().Draws();
        ASSERT_EQ(draws.size(), 2u) << frame;
        // Kind 1 at z = 50 starts at vertex 4 and comes before kind 2 at z = 10. Here the keys
        // come from the update and the camera, not from the test.
        EXPECT_EQ(draws[0].start, 4u) << "the far one first";
        EXPECT_EQ(draws[1].start, 8u);
    }
    EXPECT_EQ(far->worldMatrix.col(3), Vec3(1.0f, 2.0f, 50.0f));
    // Scale and rotation together: the first column is the scale 2 times cosine and sine, about
    // 1.755 and 0.959.
    EXPECT_NEAR(near->worldMatrix(0, 0), 2.0f * std::cos(0.5f), 1e-5f);
    EXPECT_NEAR(near->worldMatrix(1, 0), 2.0f * std::sin(0.5f), 1e-5f);
    const auto block = BlockBytes(Program("PeaterSprite"), 0);
    EXPECT_EQ(BlockFloats(block, 80, 3), (std::vector<float>{0.25f, 0.5f, 0.75f})) << "the last drawn is the near one";
    // Updates alone carry the effects past their end. By frame 60 they must have left the live
    // list, after which the two pointers may no longer be used.
    for (int frame = 30; frame < 60; ++frame) UpdateEffects(1.0f);
    EXPECT_TRUE(road.GetLiveEffects().empty());
}

} // namespace effectdrawtest
