/*
 * Writes small effect files with the pebw builders, loads them through CEffectMng and compares
 * what the manager holds with what was written. Sound files cover textures, model names, effects,
 * schedules, nodes, geometry and curves. Damaged ones carry wrong sizes, counts or lengths, and
 * the bad piece has to drop out while its sound neighbours stay. A texture chunk counts only if
 * its name is in the texture cache, so the tests that need one keep a CachedTexture alive around
 * the manager.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "effect/ceffectmng.h"
#include "effect/ctpeatersampler.h"
#include "peb/pebwriter.h"
#include "render/texture/ctexture.h"

namespace {

using namespace pel::pebw;

// A texture in the cache under `name` while it lives.
struct CachedTexture {
    // The cache gets the address of this object's own member, which the tests later compare with
    // GetTexture, so a CachedTexture has to stay where it was built.
    explicit CachedTexture(const std::string& name) { pel::RegisterTextureName(&texture, name); }
    pel::CTexture texture;
};

// Keys are kept in the order given. Both loop bounds at 0 mean that the curve does not loop.
Curve MakeCurve(std::vector<std::pair<float, float>> points, float loopStart = 0.0f, float loopEnd = 0.0f)
{
    Curve c;
    c.loopStart = loopStart;
    c.loopEnd = loopEnd;
    for (const auto& [time, value] : points) {
        Key k;
        k.time = time;
        k.value = value;
        c.keys.push_back(k);
    }
    return c;
}


Effect Named(const std::string& name)
{
    Effect e;
    e.name = name;
    return e;
}

// The image's bytes in a buffer of exactly their size, so the sanitizer
// sees any read past the end.
std::vector<uint8_t> Exact(const Bytes& bytes) { return std::vector<uint8_t>(bytes.begin(), bytes.end()); }

TEST(EffectFile, ARoundTripKeepsTexturesNamesEffectsSchedulesAndNodes)
{
    CachedTexture kept("fx_kept");
    Effect first = Named("first");
    first.region = 7;
    // The arguments are first frame, last frame, command number, write mode and operands, so the
    // second command spans frames -1 to 40 with number 20. Absolute frames are not among them and
    // are set on the command afterwards.
    first.schedule = {MakeCommand(0, 0, 3, 5, {Register(2, 0x3), Literal(1.5f)}),
                      MakeCommand(-1, 40, 20, 0, {Attribute(10)})};
    first.schedule[1].absolute = true;
    // A node takes id, type and sub-kind, then parameters of source id, channel, mode and value.
    // The second parameter here names node 12, which comes later in the file, as its source; the
    // source id is kept as written.
    Node curve = MakeNode(11, 0, 0, {{0, 99, 0, 2.0f}, {12, 100, 1, 0.0f}});
    curve.name = "ramp";
    curve.curve = MakeCurve({{0, 0}, {10, 20}});
    first.nodes = {curve, MakeNode(12, 1, 4, {{11, 0, 0, 0.0f}}), MakeNode(13, 8, 31)};
    Effect second = Named("second");
    second.nodes = {MakeNode(21, 6, 0, {{0, 81, 0, 1.0f}})};
    const auto image = Exact(File({Texture("fx_missing", 0, false, false), Texture("fx_kept", 2, true, false),
                                   ModelList({"fx_ring", "fx_leaf"}), EffectChunk(first), EffectChunk(second),
                                   EffectChunk(Named("third"))}));
    CEffectMng mng(image);

    // fx_missing is not in the cache and leaves no entry, so fx_kept gets index 0 although it is
    // the second texture chunk.
    ASSERT_EQ(mng.GetTextures().size(), 1u);
    const CEffectTexture& tex = *mng.GetTextures()[0];
    EXPECT_EQ(tex.GetIndex(), 0);
    EXPECT_EQ(tex.GetName(), "fx_kept");
    EXPECT_EQ(tex.GetTexture(), &kept.texture);
    EXPECT_EQ(tex.GetSampler(), 5);
    EXPECT_EQ(mng.GetModelNames(), (std::vector<std::string_view>{"fx_ring", "fx_leaf"}));

    ASSERT_EQ(mng.GetEffects().size(), 3u);
    const char* names[] = {"first", "second", "third"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(mng.GetEffects()[size_t(i)]->GetIndex(), i);
        EXPECT_EQ(mng.GetEffects()[size_t(i)]->GetName(), names[i]);
        EXPECT_EQ(mng.GetEffects()[size_t(i)]->GetManager(), &mng);
    }
    const CEffectResource& fx = *mng.GetEffects()[0];
    EXPECT_EQ(fx.GetRegion(), 7u);
    EXPECT_EQ(mng.GetEffects()[1]->GetRegion(), 0u);
    ASSERT_EQ(fx.GetSchedule().size(), 2u);
    const CEffectCommand& set = fx.GetSchedule()[0];
    EXPECT_EQ(set.GetNumber(), 3);
    EXPECT_EQ(set.GetWriteMode(), 5);
    EXPECT_FALSE(set.HasAbsoluteFrames());
    ASSERT_EQ(set.GetOperandCount(), 2);
    EXPECT_EQ(set.GetOperand(0), Register(2, 0x3));
    // Operands are raw 32-bit words; a literal float comes back by reading the same bits as a
    // float.
    EXPECT_EQ(std::bit_cast<float>(set.GetOperand(1)), 1.5f);
    const CEffectCommand& attr = fx.GetSchedule()[1];
    EXPECT_EQ(attr.GetFirstFrame(), -1);
    EXPECT_EQ(attr.GetLastFrame(), 40);
    EXPECT_TRUE(attr.HasAbsoluteFrames());
    // An attribute operand holds its number in the low bits, 10 as 0x0A, beneath the mark
    // 0xFFF80000.
    EXPECT_EQ(attr.GetOperand(0), 0xFFF8000Au);

    ASSERT_EQ(fx.GetNodes().size(), 3u);
    const CEffectNode& ramp = fx.GetNodes()[0];
    EXPECT_EQ(ramp.GetId(), 11u);
    EXPECT_EQ(ramp.GetType(), 0);
    EXPECT_EQ(ramp.GetName(), "ramp");
    ASSERT_EQ(ramp.GetParameters().size(), 2u);
    EXPECT_EQ(ramp.GetParameters()[1].sourceId, 12u);
    EXPECT_EQ(ramp.GetParameters()[1].channel, 100);
    EXPECT_EQ(ramp.GetParameters()[1].mode, 1);
    EXPECT_EQ(ramp.GetParameters()[0].value, 2.0f);
    // Halfway between the keys (0, 0) and (10, 20), linear interpolation gives 10.
    EXPECT_FLOAT_EQ(ramp.EvaluateCurve(5.0f, 1.0f), 10.0f);
    const CEffectNode& op = fx.GetNodes()[1];
    EXPECT_EQ(op.GetIndex(), 1);
    EXPECT_EQ(op.GetType(), 1);
    EXPECT_EQ(op.GetSubKind(), 4);
    EXPECT_FALSE(op.HasCurve());
    // A node without a curve evaluates to 0 at whatever time, rather than failing.
    EXPECT_EQ(op.EvaluateCurve(5.0f, 1.0f), 0.0f);
    EXPECT_EQ(fx.GetNodes()[2].GetSubKind(), 31);
    EXPECT_EQ(mng.GetEffects()[1]->GetNodes()[0].GetParameters()[0].channel, 81);
    EXPECT_EQ(FindEffectResource("second"), mng.GetEffects()[1].get());
}

TEST(EffectFile, ANameEndsAtItsFirstLineFeedAndTheImageStaysAsItIs)
{
    const auto image = Exact(File({EffectChunk(Named("spark\nold"))}));
    const auto before = image;
    CEffectMng first(image);
    // A second load from the same bytes would show it if the first had cut the name in place. Both
    // managers now hold an effect called spark, and the search returns the one from the manager
    // built first.
    CEffectMng second(image);
    EXPECT_EQ(first.GetEffects()[0]->GetName(), "spark");
    EXPECT_EQ(second.GetEffects()[0]->GetName(), "spark");
    EXPECT_EQ(image, before);
    EXPECT_EQ(FindEffectResource("spark"), first.GetEffects()[0].get());
    EXPECT_EQ(FindEffectResource("spark\nold"), nullptr);
}

TEST(EffectFile, ParametersCountOnlyUnderTheirTagAndTheNameAndCurveStillFollow)
{
    Node odd = MakeNode(1, 0, 0, {{0, 99, 0, 3.0f}});
    // With an unknown tag the parameter block is passed over as a whole, yet the reader still has
    // to land on the name and curve behind it.
    odd.parameterTag = "XXXX";
    odd.name = "odd";
    odd.curve = MakeCurve({{0, 4}});
    // This node has a curve but no name, so the reader may not count on a name coming before the
    // curve.
    Node unnamed = MakeNode(2, 0);
    unnamed.curve = MakeCurve({{0, 6}});
    Effect fx = Named("fx");
    fx.nodes = {odd, unnamed};
    const auto image = Exact(File({EffectChunk(fx)}));
    CEffectMng mng(image);
    const auto& nodes = mng.GetEffects()[0]->GetNodes();
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_TRUE(nodes[0].GetParameters().empty());
    EXPECT_EQ(nodes[0].GetName(), "odd");
    EXPECT_EQ(nodes[0].EvaluateCurve(1.0f, 1.0f), 4.0f);
    EXPECT_FALSE(nodes[1].HasName());
    EXPECT_EQ(nodes[1].EvaluateCurve(1.0f, 1.0f), 6.0f);
}

TEST(EffectFile, SeventeenRandomNodesTakeSlotsZeroToFifteenThenZero)
{
    Effect fx = Named("fx");
    // Node 0 is not of the random type 12 and uses up no slot, which is why slot i belongs to node
    // i + 1 below.
    fx.nodes.push_back(MakeNode(100, 0));
    for (uint32_t i = 0; i < 17; ++i) fx.nodes.push_back(MakeNode(i + 1, 12));
    const auto image = Exact(File({EffectChunk(fx)}));
    CEffectMng mng(image);
    const auto& nodes = mng.GetEffects()[0]->GetNodes();
    ASSERT_EQ(nodes.size(), 18u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(nodes[size_t(i) + 1].GetRandomSlot(), i);
    // This is the seventeenth random node: the sixteen slots are given out, and it gets slot 0,
    // the same as node 1.
    EXPECT_EQ(nodes[17].GetRandomSlot(), 0);
}

TEST(EffectFile, TheLastSoundPrimitiveAndBeltCount)
{
    Primitive plain;
    plain.vertexCount = 2;
    // A vertex takes 28 bytes without normals and 40 with them, so the stride read back tells
    // which of the two primitives was kept.
    plain.vertices.assign(2 * 28, 0);
    Primitive lit;
    lit.normals = true;
    lit.vertexCount = 3;
    lit.cameraDistance = 1.5f;
    lit.vertices.assign(3 * 40, 0);
    lit.trailing = {1, 2, 3};
    Belt a;
    a.points = 4;
    Belt b;
    b.mode = 1;
    b.points = 9;
    b.spacing = 0.5f;
    b.width = 2.0f;
    Effect fx = Named("fx");
    // The kinds are interleaved to show that the last primitive and the last belt win separately:
    // lit replaces plain, and b replaces a.
    fx.geometry = {PrimitiveChunk(plain), BeltChunk(a), PrimitiveChunk(lit), BeltChunk(b)};
    const auto image = Exact(File({EffectChunk(fx)}));
    CEffectMng mng(image);
    const CEffectResource& r = *mng.GetEffects()[0];
    ASSERT_NE(r.GetPrimitive(), nullptr);
    EXPECT_EQ(r.GetPrimitive()->vertexCount, 3u);
    EXPECT_EQ(r.GetPrimitive()->stride, 40);
    EXPECT_EQ(r.GetPrimitive()->format, 0x000F);
    EXPECT_EQ(r.GetPrimitive()->cameraDistance, 1.5f);
    // The three bytes behind the vertices are not vertex data; they are kept apart in after.
    EXPECT_EQ(r.GetPrimitive()->after.size(), 3u);
    ASSERT_NE(r.GetPrimitiveBuffer(), nullptr);
    EXPECT_EQ(r.GetPrimitiveBuffer()->m_attributes, 0x000F);
    ASSERT_NE(r.GetBelt(), nullptr);
    EXPECT_EQ(r.GetBelt()->pointCount, 9);
    EXPECT_EQ(r.GetBelt()->mode, 1);
    EXPECT_EQ(r.GetBelt()->width, 2.0f);
}

TEST(EffectFile, TexturesChooseTheirSamplersAndMissingOnesTakeNoNumber)
{
    struct Case {
        uint8_t kind;
        bool a, b;
        int32_t sampler;
    };
    // The kind and the two flags together choose the sampler, and kind 7 gives 0. The same rows
    // are tried first on the chooser itself and then through a loaded file.
    const Case cases[] = {{0, true, true, 4}, {1, false, false, 6}, {2, true, false, 5}, {3, false, false, 8},
                          {7, true, true, 0}};
    for (const Case& c : cases) EXPECT_EQ(pel::CTPeaterSampler::Get(c.kind, c.a, c.b), c.sampler);

    CachedTexture t1("fx_t1");
    CachedTexture t2("fx_t2");
    std::vector<Chunk> top;
    // The missing texture stands first on purpose: numbering by chunk position would give 1 to 5
    // instead of 0 to 4.
    top.push_back(Texture("fx_none", 0, false, false));
    // Odd kinds use fx_t1 and even ones fx_t2, so entry 1, of kind 1, must point at t1.
    for (const Case& c : cases) top.push_back(Texture(c.kind % 2 ? "fx_t1" : "fx_t2", c.kind, c.a, c.b));
    const auto image = Exact(File(top));
    CEffectMng mng(image);
    ASSERT_EQ(mng.GetTextures().size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(mng.GetTextures()[i]->GetIndex(), int32_t(i));
        EXPECT_EQ(mng.GetTextures()[i]->GetSampler(), cases[i].sampler);
    }
    EXPECT_EQ(mng.GetTextures()[1]->GetTexture(), &t1.texture);
}

// Each malformed piece loads nothing of its own and keeps what is sound.
TEST(EffectFile, MalformedChunksLoadWhatIsSound)
{
    CachedTexture tex("fx_tex");
    const Chunk sound = EffectChunk(Named("sound"));
    Chunk zero = EffectChunk(Named("zero"));
    // sizeWord overrides the size that the writer would put in the chunk, while the chunk's real
    // bytes stay the same.
    zero.sizeWord = 0;
    Chunk four = EffectChunk(Named("four"));
    four.sizeWord = 4;
    Chunk past = EffectChunk(Named("past"));
    past.sizeWord = 4000;

    struct Case {
        const char* what;
        std::vector<Chunk> top;
        size_t effects;
    };
    // A chunk whose size cannot be right ends the walk, as there is no telling where the next one
    // starts. In the first two rows the sound effect after the bad chunk is therefore not loaded,
    // which leaves 1; in the third both sound ones come first, which leaves 2.
    const std::vector<Case> walks = {
        {"chunk size 0", {sound, zero, sound}, 1},
        {"chunk size 4", {sound, four, sound}, 1},
        {"chunk past its parent", {sound, sound, past}, 2},
    };
    for (const Case& c : walks) {
        const auto image = Exact(File(c.top));
        CEffectMng mng(image);
        EXPECT_EQ(mng.GetEffects().size(), c.effects) << c.what;
    }

    {
        // Both chunks name a cached texture, so the first is dropped for its offset of 400 alone,
        // and the second takes index 0.
        const auto image =
            Exact(File({Texture("fx_tex", 0, true, true, 400), Texture("fx_tex", 0, true, true), sound}));
        CEffectMng mng(image);
        ASSERT_EQ(mng.GetTextures().size(), 1u) << "texture offset past its chunk";
        EXPECT_EQ(mng.GetTextures()[0]->GetSampler(), 4);
    }
    {
        // Three letters with no terminator. The same chunk is put in an effect and in a model
        // list, and neither may take a name from it.
        Chunk name("NAME", {'a', 'b', 'c'});
        Effect fx;
        fx.extra = {name};
        Node node = MakeNode(1, 0);
        node.name = "n";
        fx.nodes = {node};
        const auto image = Exact(File({EffectChunk(fx), ModelList({"m"}), Chunk("MDLL", {}, {name})}));
        CEffectMng mng(image);
        ASSERT_EQ(mng.GetEffects().size(), 1u);
        EXPECT_FALSE(mng.GetEffects()[0]->HasName()) << "unterminated name";
        EXPECT_EQ(mng.GetModelNames(), (std::vector<std::string_view>{"m"}));
    }
    {
        Node node = MakeNode(1, 2, 0, {{0, 12, 0, 2.0f}});
        // Twelve bytes are too few for an entry, but the chunk's own size is sound, so the walk
        // steps over it and still reads channel 13 behind it.
        node.extraParameters = {Chunk("PARM", std::vector<uint8_t>(12, 0)), ParameterEntry({0, 13, 0, 3.0f})};
        Effect fx = Named("fx");
        fx.nodes = {node};
        const auto image = Exact(File({EffectChunk(fx)}));
        CEffectMng mng(image);
        const auto& params = mng.GetEffects()[0]->GetNodes()[0].GetParameters();
        ASSERT_EQ(params.size(), 2u) << "a 20-byte parameter entry";
        EXPECT_EQ(params[0].channel, 12);
        EXPECT_EQ(params[1].channel, 13);
    }
    {
        Node node = MakeNode(1, 0);
        node.curve = MakeCurve({{0, 1}, {10, 2}});
        // The count is cut down to the keys that the bytes can hold. Time 5 then gives 1.5, midway
        // between 1 and 2, and time 50 holds the last key's value.
        node.curve->countWord = 1000;
        Effect fx = Named("fx");
        fx.nodes = {node};
        const auto image = Exact(File({EffectChunk(fx)}));
        CEffectMng mng(image);
        const CEffectNode& n = mng.GetEffects()[0]->GetNodes()[0];
        EXPECT_EQ(n.GetKeys().size(), 2u) << "1000 keys in 2 keys' bytes";
        EXPECT_FLOAT_EQ(n.EvaluateCurve(5.0f, 1.0f), 1.5f);
        EXPECT_FLOAT_EQ(n.EvaluateCurve(50.0f, 1.0f), 2.0f);
    }
    {
        Command c = MakeCommand(0, 0, 1, 0, {1, 2});
        // The command claims 500 operands but carries two, and the count is cut to those two.
        c.countWord = 500;
        Effect fx = Named("fx");
        fx.schedule = {c};
        // Three bytes cannot hold a command's fixed head, so this chunk adds nothing to the
        // schedule.
        fx.extra = {Chunk("SCMS", {}, {Chunk("SCMD", {1, 2, 3})})};
        const auto image = Exact(File({EffectChunk(fx)}));
        CEffectMng mng(image);
        const auto& schedule = mng.GetEffects()[0]->GetSchedule();
        ASSERT_EQ(schedule.size(), 1u) << "a command without its head";
        EXPECT_EQ(schedule[0].GetOperandCount(), 2);
        EXPECT_EQ(schedule[0].GetOperand(1), 2u);
        // An operand index past the count reads as 0.
        EXPECT_EQ(schedule[0].GetOperand(2), 0u);
    }
    {
        Primitive good;
        good.vertexCount = 1;
        good.vertices.assign(28, 0);
        Primitive shortData = good;
        // Two vertices need 56 bytes, but the data still holds 28.
        shortData.vertexCount = 2;
        Primitive longWord = good;
        longWord.lengthWord = 1000;
        Primitive huge = good;
        // 0x80000000 × 28 is 14 × 2^32, which wraps to 0 in 32 bits and so agrees with the length
        // word. A check done in 32 bits would accept two thousand million vertices backed by 28
        // bytes.
        huge.vertexCount = 0x80000000u;
        huge.lengthWord = 0; // the count × stride of 32 bits
        Effect fx = Named("fx");
        // The good primitive goes first because a later valid one would replace it; a bad one let
        // through would show in the vertex count. The belt has no good forerunner, so GetBelt must
        // stay null.
        fx.geometry = {PrimitiveChunk(good), PrimitiveChunk(shortData), PrimitiveChunk(longWord),
                       PrimitiveChunk(huge), Chunk("PRIM", std::vector<uint8_t>(20, 0)),
                       Chunk("BELT", std::vector<uint8_t>(8, 0))};
        const auto image = Exact(File({EffectChunk(fx)}));
        CEffectMng mng(image);
        const CEffectResource& r = *mng.GetEffects()[0];
        ASSERT_NE(r.GetPrimitive(), nullptr) << "short primitives replace nothing";
        EXPECT_EQ(r.GetPrimitive()->vertexCount, 1u);
        EXPECT_EQ(r.GetBelt(), nullptr);
    }
    {
        Node node = MakeNode(1, 0);
        node.name = "n";
        Effect fx = Named("fx");
        fx.nodes = {node};
        // Five bytes are too short for a node's header, so only the node named n is counted. The
        // two-byte region likewise leaves the region at 0.
        fx.geometry = {Chunk("NDSP", {1, 0, 0, 0, 0})};
        fx.extra = {Chunk("REGN", {1, 2})};
        const auto image = Exact(File({EffectChunk(fx)}));
        CEffectMng mng(image);
        EXPECT_EQ(mng.GetEffects()[0]->GetNodes().size(), 1u) << "a node without its header";
        EXPECT_EQ(mng.GetEffects()[0]->GetRegion(), 0u) << "a short region";
    }
}

TEST(EffectFile, ASizeWordAboveTheBytesLoadsNothing)
{
    CachedTexture tex("fx_tex");
    const std::vector<Chunk> top = {Texture("fx_tex", 0, false, false), ModelList({"m"}), EffectChunk(Named("fx"))};
    const Bytes whole = File(top);
    // The size word claims one byte more than the buffer has. Unlike a bad chunk inside the file,
    // this rejects the whole image, sound chunks included.
    const auto image = Exact(File(top, uint32_t(whole.size() + 1)));
    CEffectMng mng(image);
    EXPECT_TRUE(mng.GetTextures().empty());
    EXPECT_TRUE(mng.GetEffects().empty());
    EXPECT_TRUE(mng.GetModelNames().empty());

    const auto exact = Exact(whole);
    CEffectMng fine(exact);
    EXPECT_EQ(fine.GetEffects().size(), 1u);
    EXPECT_EQ(fine.GetTextures().size(), 1u);
    // Three bytes are too short even to hold a size word of 32 bits.
    const std::vector<uint8_t> tiny = {1, 2, 3};
    CEffectMng none(tiny);
    EXPECT_TRUE(none.GetEffects().empty());
}

// With the identity as curve, the value is the time at which the curve was really read. Time 35 in
// a loop from 10 to 20 becomes 10 + (35 - 10) mod 10 = 15, while time 20 is not yet past the end
// and stays 20. A loop start of 0 with an end of 10 still loops, so 35 reads 5.
TEST(EffectFile, CurvesLoopScaleAndHold)
{
    struct Case {
        const char* what;
        float loopStart, loopEnd;
        bool scaled;
        float t, factor, value;
    };
    // The curve is the identity from 0 to 40.
    const Case cases[] = {
        {"past a loop", 10, 20, false, 35, 1, 15},   {"at the loop's end", 10, 20, false, 20, 1, 20},
        {"before the loop", 10, 20, false, 5, 1, 5}, {"no loop", 0, 0, false, 35, 1, 35},
        {"end alone loops from 0", 0, 10, false, 35, 1, 5}, {"scaled time", 0, 0, true, 3, 2, 6},
        {"unscaled time", 0, 0, false, 3, 2, 3},
    };
    for (const Case& c : cases) {
        Node node = MakeNode(1, 0);
        node.curve = MakeCurve({{0, 0}, {40, 40}}, c.loopStart, c.loopEnd);
        // The factor counts only when the curve asks for scaled time: 3 × 2 reads 6, otherwise the
        // factor 2 is ignored and 3 is read.
        node.curve->scaledTime = c.scaled;
        Effect fx = Named("fx");
        fx.nodes = {node};
        const auto image = Exact(File({EffectChunk(fx)}));
        CEffectMng mng(image);
        EXPECT_FLOAT_EQ(mng.GetEffects()[0]->GetNodes()[0].EvaluateCurve(c.t, c.factor), c.value) << c.what;
    }
}

} // namespace
