/*
 * Builds small model images in memory, loads them, and checks how animation channels are sampled,
 * blended and bound to their targets. The first tests call the curve and interpolation functions
 * directly; the later ones go through CModel, which reads the animation chunks and resolves names,
 * and then Apply, which samples each usable channel and writes to bones or material blocks.
 * Binding happens once, at load, so many tests change the model afterwards and check what the
 * stored targets do. Malformed images are expected to load, with the bad channels left unbound.
 * Outputs are filled with a marker such as -1 or 9 beforehand, which shows when a call wrote
 * nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "modelfixture.h"
#include "render/model/canimation.h"
#include "render/model/cmodel.h"

namespace {

using namespace pel;
using modeltest::Material;
using modeltest::ModelImage;
using modeltest::ModelTest;
using modeltest::ProgramDesc;
using modeltest::Uniform;
using zemw::Chunk;
using zemw::Key;

// Every ordered comparison with NaN is false, so this time is neither before, after nor inside the
// keys.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A channel's bytes kept alive with its record view.
struct Curve {
    explicit Curve(const Chunk& mfcd) : bytes(zemw::Write(mfcd))
    {
        // The record starts eight bytes into the written chunk. It views the bytes member, so the
        // two must stay together: a copied Curve would hold a record that still views the source's
        // bytes.
        record = zem::ReadChannel(zem::Bytes(bytes).subspan(8));
    }
    zemw::Bytes bytes;
    std::optional<zem::ChannelRecord> record;
};

// Builds keys of one value that share an interpolation code; the default, 1, is linear.
std::vector<Key> Scalars(std::initializer_list<std::pair<int32_t, float>> keys, uint8_t interp = 1)
{
    std::vector<Key> out;
    for (auto [t, v] : keys) out.push_back({t, interp, {v}});
    return out;
}

Eigen::Vector3f Vec(float x, float y, float z) { return Eigen::Vector3f(x, y, z); }

TEST(Animation, FrameRates)
{
    // Codes 0 to 17 index the table, and anything beyond it, 18 and 0xFFFF here, falls back to 60.
    const std::vector<std::pair<uint32_t, float>> rows = {
        {0, 60.0f}, {1, 120.0f}, {8, 29.97f}, {12, 1000.0f}, {13, 23.976f}, {17, 59.94f}, {18, 60.0f}, {0xFFFF, 60.0f}};
    for (auto [code, fps] : rows) EXPECT_FLOAT_EQ(AnimFrameRate(code), fps) << code;
    EXPECT_EQ(AnimFrameRates.size(), 18u);
}

// Checks both results of a lookup: the value, and the segment index that a caller stores as the
// starting point of its next search.
TEST(Animation, CurveSampling)
{
    struct Row {
        const char* what;
        std::vector<Key> keys;
        float time;
        int32_t start;
        float want;
        int32_t segment;
    };
    const std::vector<Key> three = Scalars({{0, 0}, {10, 10}, {20, 30}});
    const std::vector<Key> four = Scalars({{0, 0}, {10, 10}, {20, 20}, {30, 30}});
    // Times outside the keys, or on the last one, take the end key's value and answer segment 0.
    // Inside, the search begins at the given segment and wraps: from segment 2, time 5 is still
    // found in segment 0. Time 15 between (10, 10) and (20, 30) gives 10 + 0.5 * 20 = 20. With two
    // keys at time 10 the later one wins, which avoids a segment of zero length. For NaN nothing
    // matches and the given start, 1, comes back.
    const std::vector<Row> rows = {
        {"before the first key", three, -5, 0, 0, 0},
        {"at the first key", three, 0, 0, 0, 0},
        {"after the last key", three, 25, 0, 30, 0},
        {"at the last key", three, 20, 1, 30, 0},
        {"first segment", three, 5, 0, 5, 0},
        {"second segment", three, 15, 0, 20, 1},
        {"start past the keys wraps", three, 15, 7, 20, 1},
        {"one key before", Scalars({{4, 7}}), -100, 0, 7, 0},
        {"one key after", Scalars({{4, 7}}), 100, 0, 7, 0},
        {"same-time keys take the next", Scalars({{0, 0}, {10, 10}, {10, 50}, {20, 60}}), 10, 0, 50, 2},
        {"step", Scalars({{0, 3}, {10, 9}}, 0), 5, 0, 3, 0},
        {"code 2 leaves the output", Scalars({{0, 3}, {10, 9}}, 2), 5, 0, -1, 0},
        {"code 9 leaves the output", Scalars({{0, 3}, {10, 9}}, 9), 5, 0, -1, 0},
        {"backwards through the wrap", four, 5, 2, 5, 0},
        {"no segment matches", four, kNaN, 1, -1, 0},
        {"negative times", Scalars({{-20, 1}, {-10, 3}}), -15, 0, 2, 0},
    };
    for (const Row& r : rows) {
        const Curve c(zemw::Channel(4, true, 0, 0, r.keys));
        ASSERT_TRUE(c.record) << r.what;
        // Stays at -1 when the interpolation code is one that writes nothing.
        float out = -1;
        EXPECT_EQ(EvaluateAnimCurve(*c.record, r.time, &out, r.start), r.segment) << r.what;
        EXPECT_FLOAT_EQ(out, r.want) << r.what;
    }
}

TEST(Animation, InterpolateCodes)
{
    const float a[4] = {0, 0, 0, 1};
    struct Row {
        const char* what;
        std::vector<float> b;
        uint32_t code;
        uint32_t count;
        std::vector<float> want;
    };
    // The midpoint of a quarter turn: sin 45 / sin 90 degrees, about 0.7071, for both keys.
    const float h = std::sqrt(0.5f);
    // Reference weights for a dot of -0.8 at u = 0.5.
    const float theta = std::acos(0.8f);
    // About 0.3162 / 0.6 = 0.527. A negative dot negates the second key to (0, 0, -0.6, 0.8), so
    // the result is about (0, 0, -0.316, 0.949).
    const float w = std::sin(0.5f * theta) / std::sin(theta);
    const std::vector<Row> rows = {
        {"step", {4, 4, 4, 4}, 0, 4, {0, 0, 0, 1}},
        {"linear", {4, 4, 4, 3}, 1, 4, {2, 2, 2, 2}},
        {"slerp", {0, 0, 1, 0}, 3, 4, {0, 0, h, h}},
        {"slerp near one is linear", {0, 0, 0, 1}, 3, 4, {0, 0, 0, 1}},
        {"negative dot flips s1", {0, 0, 0, -1}, 3, 4, {0, 0, 0, 1}},
        {"negative dot", {0, 0, 0.6f, -0.8f}, 3, 4, {0, 0, -0.6f * w, w + 0.8f * w}},
        {"code 2 leaves", {4, 4, 4, 4}, 2, 4, {9, 9, 9, 9}},
        {"code 15 leaves", {4, 4, 4, 4}, 15, 4, {9, 9, 9, 9}},
        {"slerp of one value leaves", {4, 4, 4, 4}, 3, 1, {9, 9, 9, 9}},
    };
    for (const Row& r : rows) {
        std::vector<float> out(4, 9.0f);
        // The arguments are the time, the two key times, the two values, the output, the code and
        // the number of values. Time 5 between 0 and 10 is halfway.
        InterpolateKeys(5, 0, 10, a, r.b.data(), out.data(), r.code, r.count);
        for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(out[k], r.want[k], 1e-6f) << r.what << " " << k;
    }
    // Dots at or above 1 - epsilon blend with linear weights, and nothing
    // normalises: (0, 0, 0, 2) with itself stays (0, 0, 0, 2).
    const float two[4] = {0, 0, 0, 2};
    float out[4] = {};
    InterpolateKeys(2, 0, 10, two, two, out, 3, 4);
    EXPECT_FLOAT_EQ(out[3], 2.0f);
    const float far[4] = {0, 0, 2, 0};
    // The dot is 0, so both keys get the weight 0.7071, and their length of 2 carries through to
    // about 1.414.
    InterpolateKeys(5, 0, 10, two, far, out, 3, 4);
    EXPECT_NEAR(out[2], 2 * h, 1e-6f);
    EXPECT_NEAR(out[3], 2 * h, 1e-6f);
}

// The fixture family: "root" → "arm", an animation image after the model.
std::vector<Key> MoveKeys() { return {{0, 1, {0, 0, 0}}, {10, 1, {4, 0, 0}}}; }

// Frames 0 to 10 at rate code 6, with one channel. A channel is given as kind, enabled flag, index
// of the target's name, index of the uniform's name and keys. Kinds 0 to 3 are translation, scale,
// rotation and visibility; 4 to 7 are components 0 to 3 of a uniform.
Chunk Move() { return zemw::Animation("move", 0, 10, 6, {"arm"}, {zemw::Channel(0, true, 0, 0, MoveKeys())}); }

TEST(Animation, BuiltFromImage)
{
    const zemw::Bytes image = ModelImage({}, 1, {Move()});
    // The model is built from the image and binds its animations in the constructor, so "arm" has
    // to be among its nodes by then.
    CModel m(image);
    ASSERT_EQ(m.m_animations.size(), 1u);
    CAnimation* a = m.FindAnimation("move");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetModel(), &m);
    ASSERT_TRUE(a->GetHeader());
    EXPECT_EQ(a->GetHeader()->lastFrame, 10);
    EXPECT_FLOAT_EQ(AnimFrameRate(a->GetHeader()->rateCode), 30.0f);
    EXPECT_EQ(a->ChannelCount(), 1u);
    EXPECT_EQ(a->GetChannels()[0].node, m.FindNode("arm"));
    // One cursor per channel, starting at segment 0.
    EXPECT_EQ(a->GetCursors(), std::vector<int32_t>{0});
    EXPECT_EQ(a->GetName(0), "arm");
    EXPECT_FALSE(a->GetName(1));

    // An animation with a header but no name falls back to a fixed text, and its hash stays 0
    // instead of being taken from that text.
    const zemw::Bytes bare = zemw::Image({Chunk("ANI3", {}, {zemw::AnimationHeader(0, 1, 0, 0)})});
    CModel n(bare);
    EXPECT_EQ(n.GetAnimation(0)->GetName(), "no name");
    EXPECT_EQ(n.GetAnimation(0)->GetNameHash(), 0u);
    EXPECT_FALSE(n.GetAnimation(0)->GetName(0));
}

// Covers the three ranges of the weight: at 1 or more the sample replaces the node's value,
// between 0 and 1 it is blended with that value, and at 0 or less nothing is written.
TEST(Animation, ApplyTranslation)
{
    struct Row {
        const char* what;
        std::vector<Key> keys;
        Eigen::Vector3f from;
        float time;
        float weight;
        Eigen::Vector3f want;
    };
    const std::vector<Key> hold = {{0, 1, {2, 0, 0}}};
    // For "move blended" the sample at frame 5 is x = 2 and the node holds 1, so half weight gives
    // 1.5. In the last row the code writes no sample, and the blend must then leave the node as it
    // was instead of mixing in unset values.
    const std::vector<Row> rows = {
        {"half way to a key", hold, Vec(0, 0, 0), 0, 0.5f, Vec(1, 0, 0)},
        {"all the way", hold, Vec(0, 0, 0), 0, 1, Vec(2, 0, 0)},
        {"above one samples", hold, Vec(0, 0, 0), 0, 3, Vec(2, 0, 0)},
        {"weight 0 does nothing", hold, Vec(5, 5, 5), 0, 0, Vec(5, 5, 5)},
        {"negative weight does nothing", hold, Vec(5, 5, 5), 0, -1, Vec(5, 5, 5)},
        {"move at frame 5", MoveKeys(), Vec(9, 9, 9), 5, 1, Vec(2, 0, 0)},
        {"move blended", MoveKeys(), Vec(1, 0, 0), 5, 0.5f, Vec(1.5f, 0, 0)},
        {"blend over code 2 keeps", {{0, 2, {8, 8, 8}}, {10, 1, {8, 8, 8}}}, Vec(1, 2, 3), 5, 0.5f, Vec(1, 2, 3)},
    };
    for (const Row& r : rows) {
        const zemw::Bytes image =
            ModelImage({}, 1, {zemw::Animation("a", 0, 10, 0, {"arm"}, {zemw::Channel(0, true, 0, 0, r.keys)})});
        CModel m(image);
        CBone* arm = m.FindNode("arm");
        arm->m_translation = r.from;
        m.GetAnimation(0)->Apply(r.time, r.weight);
        // isApprox is relative to the size of the vectors, so exact equality is accepted as well.
        EXPECT_TRUE(arm->m_translation.isApprox(r.want, 1e-6f) || arm->m_translation == r.want)
            << r.what << ": " << arm->m_translation.transpose();
    }
}

TEST(Animation, ApplyScaleRotationAndSkips)
{
    const Chunk ani = zemw::Animation(
        "pose", 0, 10, 0, {"arm", "root"},
        {zemw::Channel(1, true, 0, 0, {{0, 1, {1, 1, 1}}, {10, 1, {3, 3, 3}}}),
         zemw::Channel(2, true, 0, 0, {{0, 3, {0, 0, 0, 1}}, {10, 3, {0, 0, 1, 0}}}),
         zemw::Channel(0, false, 1, 0, MoveKeys()), zemw::Channel(3, true, 0, 0, Scalars({{0, 0}}, 0))});
    const zemw::Bytes image = ModelImage({}, 1, {ani});
    CModel m(image);
    CBone* arm = m.FindNode("arm");
    CBone* root = m.FindNode("root");
    CAnimation* a = m.GetAnimation(0);
    a->Apply(5, 1);
    // Halfway between 1 and 3; the rotation below is likewise halfway between its two keys.
    EXPECT_TRUE(arm->m_scale.isApprox(Vec(2, 2, 2)));
    const float h = std::sqrt(0.5f);
    EXPECT_TRUE(arm->m_rotation.isApprox(Eigen::Vector4f(0, 0, h, h)));
    // The disabled channel leaves "root"; visibility is never applied.
    EXPECT_TRUE(root->m_translation.isApprox(Vec(2, 0, 0)));
    EXPECT_EQ(arm->m_flags & CBone::kFlagVisible, CBone::kFlagVisible);
    EXPECT_EQ(a->GetChannels()[3].node, arm);
    float v = -1;
    // Sampling works for a visibility channel even though Apply skips it, and the single key
    // answers segment 0.
    EXPECT_EQ(a->EvaluateChannel(3, 5, &v), 0);
    EXPECT_EQ(v, 0.0f);
    // Disabled channels still sample.
    float t[3] = {};
    a->EvaluateChannel(2, 5, t);
    EXPECT_FLOAT_EQ(t[0], 2.0f);

    // Rotation below weight 1: the spherical blend from the node's own.
    arm->m_rotation = Eigen::Vector4f(0, 0, 0, 1);
    // Frame 10 samples (0, 0, 1, 0), and half weight from the identity lands on the same rotation
    // as frame 5 did at full weight.
    a->Apply(10, 0.5f);
    EXPECT_TRUE(arm->m_rotation.isApprox(Eigen::Vector4f(0, 0, h, h)));
}

// ApplyChannel leaves the weight check to Apply, so a weight of zero or below still goes through
// the blend.
TEST(Animation, ApplyChannelWithoutWeightTest)
{
    const zemw::Bytes image = ModelImage({}, 1, {Move()});
    CModel m(image);
    CBone* arm = m.FindNode("arm");
    CAnimation* a = m.GetAnimation(0);
    // The sample at frame 5 is 2 and the node starts at 1, so x = 1 + weight * (2 - 1): a weight
    // of -0.5 gives 0.5. Weight 1 assigns the sample.
    const std::vector<std::pair<float, float>> rows = {{0, 1}, {-0.5f, 0.5f}, {0.5f, 1.5f}, {1, 2}};
    for (auto [weight, x] : rows) {
        // Reset for each row, because the blend starts from whatever the node holds.
        arm->m_translation = Vec(1, 0, 0);
        a->ApplyChannel(0, 5, weight);
        EXPECT_FLOAT_EQ(arm->m_translation.x(), x) << weight;
    }
    arm->m_translation = Vec(1, 0, 0);
    // The animation has a single channel, so index 1 is one past the end and must be ignored.
    a->ApplyChannel(1, 5, 1); // no such channel
    EXPECT_FLOAT_EQ(arm->m_translation.x(), 1);
}

TEST(Animation, CursorsFollowPlayback)
{
    const Chunk ani = zemw::Animation("c", 0, 30, 0, {"arm"},
                                      {zemw::Channel(0, true, 0, 0,
                                                     {{0, 1, {0, 0, 0}}, {10, 1, {1, 0, 0}}, {20, 1, {2, 0, 0}},
                                                      {30, 1, {3, 0, 0}}})});
    const zemw::Bytes image = ModelImage({}, 1, {ani});
    CModel m(image);
    CAnimation* a = m.GetAnimation(0);
    CBone* arm = m.FindNode("arm");
    // The times jump backwards as well as forwards. Time 35 is past the last key, which resets the
    // cursor to 0, and 12 is then found from there in segment 1. The value stays right whatever
    // cursor the previous row left behind.
    const std::vector<std::pair<float, int32_t>> rows = {{25, 2}, {15, 1}, {5, 0}, {35, 0}, {12, 1}};
    for (auto [time, cursor] : rows) {
        a->Apply(time, 1);
        EXPECT_EQ(a->GetCursors()[0], cursor) << time;
        EXPECT_FLOAT_EQ(arm->m_translation.x(), std::min(time, 30.0f) / 10) << time;
    }
}

// A channel is bound while the chunks are read in order, so its name table has to come first. The
// header's count is an upper limit on the channels kept: 0 drops the one present, 3 keeps just
// that one.
TEST(Animation, BindingRules)
{
    struct Row {
        const char* what;
        Chunk ani;
        size_t channels;
        bool bound;
    };
    auto mfcd = [](uint16_t target) { return zemw::Channel(0, true, target, 0, MoveKeys()); };
    const Chunk header = zemw::AnimationHeader(0, 10, 0, 1);
    const Chunk names = zemw::NameTable({"arm"});
    const std::vector<Row> rows = {
        {"plain", Chunk("ANI3", {}, {header, names, mfcd(0)}), 1, true},
        {"before its name table", Chunk("ANI3", {}, {header, mfcd(0), names}), 1, false},
        {"name index past the table", Chunk("ANI3", {}, {header, names, mfcd(1)}), 1, false},
        {"no name table", Chunk("ANI3", {}, {header, mfcd(0)}), 1, false},
        {"unknown node", Chunk("ANI3", {}, {header, zemw::NameTable({"leg"}), mfcd(0)}), 1, false},
        {"no header", Chunk("ANI3", {}, {names, mfcd(0)}), 0, false},
        {"short header", Chunk("ANI3", {}, {Chunk("MPRA", {0, 0, 0}), names, mfcd(0)}), 0, false},
        {"header count below the chunks",
         Chunk("ANI3", {}, {zemw::AnimationHeader(0, 10, 0, 0), names, mfcd(0)}), 0, false},
        {"header count above the chunks",
         Chunk("ANI3", {}, {zemw::AnimationHeader(0, 10, 0, 3), names, mfcd(0)}), 1, true},
    };
    for (const Row& r : rows) {
        const zemw::Bytes image = ModelImage({}, 1, {r.ani});
        CModel m(image);
        CBone* arm = m.FindNode("arm");
        CAnimation* a = m.GetAnimation(0);
        ASSERT_NE(a, nullptr) << r.what;
        EXPECT_EQ(a->ChannelCount(), r.channels) << r.what;
        // The cursors may outnumber the channels, as when the header promises three and one is
        // there, but there must not be fewer, since a channel's index is also its cursor's index.
        EXPECT_GE(a->GetCursors().size(), a->GetChannels().size()) << r.what;
        a->Apply(5, 1);
        EXPECT_FLOAT_EQ(arm->m_translation.x(), r.bound ? 2.0f : 0.0f) << r.what;
        float out[3] = {-1, -1, -1};
        // The index equals the channel count, so it is one past the last channel: the answer is 0
        // and the output stays as it was.
        EXPECT_EQ(a->EvaluateChannel(r.channels, 5, out), 0) << r.what;
        EXPECT_EQ(out[0], -1.0f) << r.what;
    }
}

// Without a header yet, the channels read so far are still kept, and once the header arrives the
// cursors must cover both of them.
TEST(Animation, HeaderAfterChannels)
{
    const Chunk ani("ANI3", {},
                    {zemw::NameTable({"arm", "root"}), zemw::Channel(0, true, 0, 0, MoveKeys()),
                     zemw::Channel(1, true, 1, 0, {{0, 1, {2, 2, 2}}}), zemw::AnimationHeader(0, 10, 0, 2)});
    const zemw::Bytes image = ModelImage({}, 1, {ani});
    CModel m(image);
    CAnimation* a = m.GetAnimation(0);
    ASSERT_EQ(a->ChannelCount(), 2u);
    EXPECT_EQ(a->GetCursors().size(), 2u);
    a->Apply(5, 1);
    EXPECT_FLOAT_EQ(m.FindNode("arm")->m_translation.x(), 2.0f);
    EXPECT_FLOAT_EQ(m.FindNode("root")->m_scale.x(), 2.0f);
}

// Each row damages one channel, which must stay in the list so that indexes do not shift, but
// without a curve or a node.
TEST(Animation, MalformedChannelsStayUnbound)
{
    struct Row {
        const char* what;
        uint8_t kind;
        std::vector<Key> keys;
        int byteIndex; // -1: none
        uint8_t byteValue;
        int trim; // bytes cut off the record's end
    };
    const std::vector<Key> rot = {{0, 3, {0, 0, 0, 1}}, {10, 3, {0, 0, 1, 0}}};
    // One value more than a rotation has, so the block is well formed and just the size per key is
    // wrong for its kind.
    const std::vector<Key> five = {{0, 3, {0, 0, 0, 1, 7}}, {10, 3, {0, 0, 1, 0, 7}}};
    // Every row but the first three holds a key block that fits.
    const std::vector<Row> rows = {
        {"key block past the payload", 0, MoveKeys(), 4, 3, 0},
        {"key block one byte short", 0, MoveKeys(), -1, 0, 1},
        {"huge key count", 0, MoveKeys(), 7, 0xFF, 0},
        {"no keys", 0, MoveKeys(), 4, 0, 0},
        {"words per key too large for translation", 0, rot, -1, 0, 0},
        {"words per key too small for translation", 0, MoveKeys(), 2, 2, 0},
        {"words per key too large for rotation", 2, five, -1, 0, 0},
        {"words per key of a uniform on rotation", 2, rot, 2, 2, 0},
        {"words per key too large for a uniform", 4, MoveKeys(), -1, 0, 0},
    };
    for (const Row& r : rows) {
        Chunk ch = zemw::Channel(r.kind, true, 0, 0, r.keys);
        // Byte 2 of the record holds the words per key and bytes 4 to 7 the key count, lowest byte
        // first. Writing 3 to byte 4 claims a third key that is not there; 0xFF in byte 7 makes
        // the count huge, where a careless size calculation could overflow.
        if (r.byteIndex >= 0) ch.record[size_t(r.byteIndex)] = r.byteValue;
        ch.record.resize(ch.record.size() - size_t(r.trim));
        // Last in the image, so a read past the payload leaves the bytes.
        const zemw::Bytes image = ModelImage({}, 1, {zemw::Animation("bad", 0, 10, 0, {"arm"}, {ch})});
        CModel m(image);
        CBone* arm = m.FindNode("arm");
        CAnimation* a = m.GetAnimation(0);
        ASSERT_EQ(a->ChannelCount(), 1u) << r.what;
        EXPECT_FALSE(a->GetChannels()[0].curve) << r.what;
        EXPECT_EQ(a->GetChannels()[0].node, nullptr) << r.what;
        a->Apply(10, 1);
        // The position and rotation the arm was loaded with, which shows that Apply wrote nothing.
        EXPECT_TRUE(arm->m_translation.isApprox(Vec(0, 1, 0))) << r.what;
        EXPECT_TRUE(arm->m_rotation.isApprox(Eigen::Vector4f(0, 0, 0, 1))) << r.what;
        float out[4] = {-1, -1, -1, -1};
        EXPECT_EQ(a->EvaluateChannel(0, 5, out), 0) << r.what;
        EXPECT_EQ(out[0], -1.0f) << r.what;
    }
}

TEST(Animation, NameTableEntryPastThePayload)
{
    Chunk names = zemw::NameTable({"root", "arm"});
    // The table opens with two bytes and the entry "root" takes six, so byte 8 begins the second
    // entry's length.
    names.record[2 + 6] = 40; // the second entry's length runs past the payload
    const Chunk ani("ANI3", {}, {zemw::AnimationHeader(0, 10, 0, 2), names, zemw::Channel(0, true, 1, 0, MoveKeys()),
                                 zemw::Channel(1, true, 0, 0, {{0, 1, {3, 3, 3}}})});
    const zemw::Bytes image = ModelImage({}, 1, {ani});
    CModel m(image);
    CAnimation* a = m.GetAnimation(0);
    // Entries ahead of the damaged one stay usable, so the channel aimed at "root" binds while the
    // one aimed at "arm" does not.
    EXPECT_EQ(a->GetName(0), "root");
    EXPECT_FALSE(a->GetName(1));
    EXPECT_EQ(a->GetChannels()[0].node, nullptr);
    EXPECT_EQ(a->GetChannels()[1].node, m.FindNode("root"));
}

// Names are resolved during loading. A bone that gets the wanted name later is found by FindNode,
// yet the channel keeps its empty target.
TEST(Animation, NodeMadeLaterIsNeverDriven)
{
    const zemw::Bytes model = ModelImage({});
    CModel m(model);
    const zemw::Bytes motions = zemw::Image(
        {zemw::Animation("late", 0, 10, 0, {"late"}, {zemw::Channel(0, true, 0, 0, MoveKeys())})});
    EXPECT_EQ(m.LoadZemAnimations(motions), 0);
    std::unique_ptr<CBone> late = CBone::CBoneUnderRoot(&m.m_root);
    late->SetName("late");
    ASSERT_EQ(m.FindNode("late"), late.get());
    m.GetAnimation(0)->Apply(5, 1);
    EXPECT_TRUE(late->m_translation.isZero());
    // The bone is destroyed before the model, so it is taken out first and the root keeps no
    // pointer to a dead child.
    geom::RemoveChildNode(&m.m_root, late.get());
}

// A model hung under another's bone is reachable through FindNode but not through FindOwnNode.
// Channels bind to own nodes, because the attached model can be destroyed while the animation
// still holds its targets.
TEST(Animation, BonesOfAnAttachedModelAreNeverBound)
{
    const zemw::Bytes image = ModelImage({});
    CModel m(image);
    zemw::NodeDesc hand;
    hand.name = "hand";
    zemw::Chunk modl("MODL");
    for (zemw::Chunk& n : zemw::Nodes({hand})) modl.Add(std::move(n));
    const zemw::Bytes carriedImage = zemw::Image({modl});
    auto carried = std::make_unique<CModel>(carriedImage);
    geom::AddChildNode(m.FindNode("root"), &carried->m_root);
    ASSERT_NE(m.FindNode("hand"), nullptr);
    EXPECT_EQ(m.FindOwnNode("hand"), nullptr);
    EXPECT_EQ(m.FindOwnNode("arm"), m.FindNode("arm"));

    const zemw::Bytes motions = zemw::Image({zemw::Animation(
        "carry", 0, 10, 0, {"hand", "arm"},
        {zemw::Channel(0, true, 0, 0, MoveKeys()), zemw::Channel(0, true, 1, 0, MoveKeys())})});
    const int at = m.LoadZemAnimations(motions);
    ASSERT_GE(at, 0);
    CAnimation* carry = m.GetAnimation(size_t(at));
    EXPECT_EQ(carry->GetChannels()[0].node, nullptr);
    EXPECT_EQ(carry->GetChannels()[1].node, m.FindNode("arm"));
    // Destroys the attached model before the animation runs. A channel bound to "hand" would now
    // write to freed memory.
    carried.reset();
    carry->Apply(5, 1);
    EXPECT_FALSE(m.FindNode("arm")->m_translation.isZero());
}

TEST(Animation, LoadZemAnimationsAnswersTheLastIndex)
{
    auto ani = [](const char* name) {
        return zemw::Animation(name, 0, 10, 0, {"arm"}, {zemw::Channel(0, true, 0, 0, MoveKeys())});
    };
    const zemw::Bytes model = ModelImage({}, 1, {ani("a"), ani("b")});
    CModel m(model);
    ASSERT_EQ(m.m_animations.size(), 2u);
    const zemw::Bytes three = zemw::Image({ani("c"), zemw::Version(1, 1), ani("d"), ani("e")});
    // Two animations are already present, so the three new ones take indexes 2 to 4 and the last
    // is returned. The version chunk between them takes no index.
    EXPECT_EQ(m.LoadZemAnimations(three), 4);
    ASSERT_EQ(m.m_animations.size(), 5u);
    EXPECT_EQ(m.GetAnimation(4)->GetName(), "e");
    EXPECT_EQ(m.GetAnimation(2)->GetChannels()[0].node, m.FindNode("arm"));

    const zemw::Bytes legacy = zemw::Image({ani("x")}, ".ZEM");
    const zemw::Bytes none = zemw::Image({zemw::Version(1, 1)});
    const zemw::Bytes shortImage = {'Z', 'E', 'M'};
    // An image with another tag, one without animations and one too short to read all answer -1
    // and leave the list as it was.
    for (const zemw::Bytes* image : {&legacy, &none, &shortImage}) EXPECT_EQ(m.LoadZemAnimations(*image), -1);
    EXPECT_EQ(m.m_animations.size(), 5u);
}

// Uniform channels: a material whose three variants place the variables
// at different offsets of one block.
class AnimationUniformTest : public ModelTest {
protected:
    // Registers three shader variants that share one 48-byte layout but place BaseColor at 0, 16
    // and 32. Edge takes the last four bytes, 44 to 47, and Pair the four before it, which the
    // tests on the block's end rely on.
    void SetUp() override
    {
        ModelTest::SetUp();
        ProgramDesc d{"tint"};
        d.uniformSize = 48;
        const std::vector<std::pair<const char*, uint32_t>> variants = {{"tint", 0}, {"tint_skinning", 16}, {"tint_ins", 32}};
        for (auto [name, at] : variants) {
            d.name = name;
            d.uniforms = {{"BaseColor", at, 16, 0}, {"Edge", 44, 4, 0}, {"Pair", 40, 4, 0}};
            Program(d);
        }
    }
};

TEST_F(AnimationUniformTest, ComponentReachesEveryVariant)
{
    const Chunk mat = Material("body", "tint", {Uniform("BaseColor", {0, 0, 0, 0})});
    // Kind 6 drives component 2. The name table holds the material at index 0 and the uniform at
    // index 1.
    const Chunk ani = zemw::Animation("glow", 0, 10, 0, {"body", "BaseColor"},
                                      {zemw::Channel(6, true, 0, 1, Scalars({{0, 0.25f}, {10, 0.75f}}))});
    const zemw::Bytes image = ModelImage({mat}, 1, {ani});
    CModel m(image);
    CMaterial* body = m.FindMaterial("body");
    ASSERT_NE(body, nullptr);
    CAnimation* a = m.GetAnimation(0);
    // One target per variant, because the same uniform lies at a different offset in each.
    EXPECT_EQ(a->GetChannels()[0].targetCount, 3);
    a->Apply(5, 1);
    for (int v = 0; v < 3; ++v) {
        const float* p = FindNamedParameter(body, "BaseColor", v);
        ASSERT_NE(p, nullptr) << v;
        EXPECT_FLOAT_EQ(p[2], 0.5f) << v;
        EXPECT_FLOAT_EQ(p[1], 0.0f) << v;
    }
    // Blending reads the first target and copies the result to the others.
    a->Apply(10, 0.5f);
    for (int v = 0; v < 3; ++v) EXPECT_FLOAT_EQ(FindNamedParameter(body, "BaseColor", v)[2], 0.625f) << v;
}

// Changing the shader gives the material a new block while the channel still points into the old
// one. The old block has to stay allocated, or Apply would write to freed memory.
TEST_F(AnimationUniformTest, ReplacedBlockOutlivesItsTargets)
{
    const Chunk mat = Material("body", "tint", {Uniform("BaseColor", {0, 0, 0, 0})});
    const Chunk ani = zemw::Animation("glow", 0, 10, 0, {"body", "BaseColor"},
                                      {zemw::Channel(4, true, 0, 1, Scalars({{0, 0.25f}}))});
    const zemw::Bytes image = ModelImage({mat}, 1, {ani});
    CModel m(image);
    CMaterial* body = m.FindMaterial("body");
    const uint8_t* old = body->GetBlock();
    body->SetShader("tint", true);
    ASSERT_NE(body->GetBlock(), old);
    float* now = FindNamedParameter(body, "BaseColor", 0);
    // A value that the channel does not produce, so a write to the new block would show.
    now[0] = 3;
    // Bound once: the channel still writes the old block, which is kept.
    m.GetAnimation(0)->Apply(0, 1);
    EXPECT_FLOAT_EQ(now[0], 3.0f);
    EXPECT_FLOAT_EQ(*m.GetAnimation(0)->GetChannels()[0].floats[0], 0.25f);
}

// A component is bound when its four bytes fit in the material's block, not when the uniform
// itself has that component.
TEST_F(AnimationUniformTest, TargetsInsideTheBlockOnly)
{
    struct Row {
        const char* what;
        uint8_t kind;
        const char* uniform;
        bool taken;
    };
    // Edge starts at 44, so its component 1 would start at 48, just past the end. Pair starts at
    // 40: component 1 lands at 44 and is taken, although Edge lies there, and component 2 at 48 is
    // not.
    const std::vector<Row> rows = {
        {"component 3 of a scalar at the block's end", 7, "Edge", false},
        {"component 1 of a scalar at the block's end", 5, "Edge", false},
        {"component 0 of a scalar at the block's end", 4, "Edge", true},
        {"one past a packed scalar, inside the block", 5, "Pair", true},
        {"two past a packed scalar", 6, "Pair", false},
        {"unknown uniform", 4, "Nothing", false},
    };
    for (const Row& r : rows) {
        const Chunk mat =
            Material("body", "tint", {Uniform("BaseColor", {1, 1, 1, 1}), Uniform("Edge", {1}), Uniform("Pair", {1})});
        const Chunk ani = zemw::Animation("u", 0, 10, 0, {"body", r.uniform},
                                          {zemw::Channel(r.kind, true, 0, 1, Scalars({{0, 9}}))});
        const zemw::Bytes image = ModelImage({mat}, 1, {ani});
        CModel m(image);
        CAnimation* a = m.GetAnimation(0);
        const CAnimation::Channel& ch = a->GetChannels()[0];
        EXPECT_EQ(ch.floats[0] != nullptr, r.taken) << r.what;
        const CMaterial* body = m.FindMaterial("body");
        for (float* p : ch.floats) {
            if (!p) continue;
            EXPECT_GE(reinterpret_cast<const uint8_t*>(p), body->GetBlock()) << r.what;
            // The end of the float is compared, not its start, so one that straddles the block's
            // end would fail.
            EXPECT_LE(reinterpret_cast<const uint8_t*>(p + 1), body->GetBlock() + body->GetBlockSize()) << r.what;
        }
        // Runs for the untaken rows too, where the targets are null and must be skipped.
        a->Apply(0, 1);
        if (r.taken) {
            EXPECT_FLOAT_EQ(*ch.floats[0], 9.0f) << r.what;
        }
    }
    // A material or uniform name past the table binds nothing.
    const Chunk mat = Material("body", "tint", {Uniform("BaseColor", {1, 1, 1, 1})});
    // The table has two names, so index 2 is past its end, first as the uniform and then as the
    // material.
    const Chunk ani = zemw::Animation("u", 0, 10, 0, {"body", "BaseColor"},
                                      {zemw::Channel(4, true, 0, 2, Scalars({{0, 9}})),
                                       zemw::Channel(4, true, 2, 1, Scalars({{0, 9}}))});
    const zemw::Bytes image = ModelImage({mat}, 1, {ani});
    CModel m(image);
    for (const CAnimation::Channel& ch : m.GetAnimation(0)->GetChannels()) EXPECT_EQ(ch.floats[0], nullptr);
}

} // namespace
