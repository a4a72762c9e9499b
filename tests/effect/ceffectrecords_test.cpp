/*
 * Checks the state records behind an effect's nodes: how channel values become integers, which
 * fields the numbered channels of emitters, forces and masks write, and what the records compute
 * from those fields. Emitters and forces are built with a null node and driven through SetChannel
 * or direct field writes, then read back. Masks also need a manager, because their texture channel
 * is an index into the manager's texture list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "effect/ceffectmng.h"
#include "effect/ceffectrecords.h"
#include "geom/mathkit.h"
#include "peb/pebwriter.h"
#include "render/texture/ctexture.h"

namespace {

using namespace pel::pebw;

TEST(EffectRecords, ChannelValuesTruncateAndSaturate)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float in;
        int32_t out;
    };
    // Fractions are cut toward zero, so -2.9 gives -2 and -0.5 gives 0, and NaN gives 0. 3e9 is
    // beyond INT32_MAX (2147483647) and stops there; a plain cast of such a value is undefined in
    // C++.
    const Case cases[] = {{-2.9f, -2},   {2.9f, 2},     {std::nanf(""), 0}, {inf, INT32_MAX},
                          {-inf, INT32_MIN}, {3e9f, INT32_MAX}, {-3e9f, INT32_MIN}, {-0.5f, 0}};
    for (const Case& c : cases) EXPECT_EQ(ChannelToInt(c.in), c.out) << c.in;

    CEffectEmitter emitter(nullptr);
    emitter.SetChannel(81, -2.9f);
    EXPECT_EQ(emitter.childEffect, -2);
    // NaN sets the flag although ChannelToInt turns it into 0, so a flag channel cannot go through
    // the integer conversion.
    emitter.SetChannel(85, std::nanf(""));
    EXPECT_TRUE(emitter.inFrameMatrix);
    emitter.SetChannel(85, 0.0f);
    EXPECT_FALSE(emitter.inFrameMatrix);
    emitter.SetChannel(86, inf);
    EXPECT_EQ(emitter.countPerSpawn, INT32_MAX);
    emitter.SetChannel(7, 3.0f);
    emitter.SetChannel(89, 90.0f);
    emitter.SetChannel(2, 4.0f);
    emitter.SetChannel(200, 9.0f); // not a channel of the emitter
    EXPECT_EQ(emitter.translation[1], 3.0f);
    EXPECT_EQ(emitter.shape[2], 90.0f);
    EXPECT_EQ(emitter.childTimeOffset, 4.0f);

    CEffectForce force(nullptr);
    force.SetChannel(106, std::nanf(""));
    // The kind is an integer and loses its fraction, 2.5 to 2, while strength and the vector
    // components keep theirs.
    force.SetChannel(105, 2.5f);
    force.SetChannel(113, -1.0f);
    force.SetChannel(110, 0.25f);
    EXPECT_TRUE(force.inFrameMatrix);
    EXPECT_EQ(force.kind, 2);
    EXPECT_EQ(force.vector2[2], -1.0f);
    EXPECT_EQ(force.strength, 0.25f);
}

TEST(EffectRecords, EmittersStartFromTheirDefaults)
{
    const CEffectEmitter e(nullptr);
    EXPECT_EQ(e.rate, 1.0f);
    EXPECT_EQ(e.startFrame, -1.0f);
    EXPECT_EQ(e.countPerSpawn, 1);
    EXPECT_EQ(e.shape[2], 360.0f);
    // The literal is the float just below 1, so the exact comparison tells it from 1.0f.
    EXPECT_EQ(e.accumulator, 0.99999994f);
    EXPECT_EQ(e.lastFrame, -1);
    EXPECT_EQ(e.localMatrix.row(3), Eigen::RowVector4f(0, 0, 0, 1));
}

TEST(EffectRecords, TheRotationTurnsAboutZThenYThenX)
{
    CEffectEmitter tiny(nullptr);
    // 0.00001 degrees is about 1.7e-7 radians, whose sine would leave a nonzero entry off the
    // diagonal. Exact equality with the identity means so small an angle is dropped.
    tiny.rotation[0] = 0.00001f;
    tiny.RebuildMatrix();
    EXPECT_EQ(tiny.localMatrix, Eigen::Matrix4f::Identity());

    CEffectEmitter e(nullptr);
    e.scale[0] = 2.0f;
    e.rotation[2] = 90.0f;
    e.RebuildMatrix();
    // Scale comes before rotation: (1,0,0) grows to (2,0,0) and turns to (0,2,0). The other order
    // would end at (0,1,0).
    const Eigen::Vector4f x = e.localMatrix * Eigen::Vector4f(1, 0, 0, 1);
    EXPECT_TRUE(x.isApprox(Eigen::Vector4f(0, 2, 0, 1), 1e-5f)) << x.transpose();

    const float q = 1.5707964f;
    // EulerToMatrix takes radians, while the rotation field above is in degrees.
    const Eigen::Matrix4f zy = EulerToMatrix(0, q, q);
    // x goes to y about Z, and y stays under Y.
    EXPECT_TRUE((zy * Eigen::Vector4f(1, 0, 0, 0)).isApprox(Eigen::Vector4f(0, 1, 0, 0), 1e-5f));
    const Eigen::Matrix4f x90 = EulerToMatrix(q, 0, 0);
    EXPECT_TRUE((x90 * Eigen::Vector4f(0, 1, 0, 0)).isApprox(Eigen::Vector4f(0, 0, 1, 0), 1e-5f));
}

TEST(EffectRecords, SyncCountCountsTheFramesOfTheWindow)
{
    CEffectEmitter e(nullptr);
    e.startFrame = 10.0f;
    e.endFrame = 30.0f;
    e.SyncCount(25.0f, 1.0f);
    EXPECT_EQ(e.spawnedCount, 15);
    // Frame 40 is past the end at 30. The count keeps its 15 and is not raised to the 20 frames of
    // the window.
    e.SyncCount(40.0f, 1.0f);
    EXPECT_EQ(e.spawnedCount, 15);
    e.timeMode = 1;
    e.SyncCount(25.0f, 2.0f); // window 20-60
    EXPECT_EQ(e.spawnedCount, 5);
    e.endFrame = -1.0f;
    e.SyncCount(std::nanf(""), 1.0f);
    EXPECT_EQ(e.spawnedCount, 0);
}

TEST(EffectRecords, AForceDrawsItsWordOnce)
{
    SetRandomSource([] { return 0x80000000u; });
    const CEffectForce f(nullptr);
    // The random source is global and outlives the test, so the fixed word is taken out again
    // before other tests can draw it.
    SetRandomSource({});
    // The draw is scaled by a multiply and a shift: the product is 0x7FFFFFFF80000000, and its
    // upper half is 0x7FFFFFFF.
    EXPECT_EQ(f.randomWord, uint32_t((uint64_t{0x80000000u} * 0xFFFFFFFFu) >> 32));
    EXPECT_EQ(f.randomWord, 0x7FFFFFFFu);
}

// Members are destroyed in reverse order, so the manager goes before the image and the textures it
// was built from. Keep it last.
class EffectMaskTest : public ::testing::Test {
protected:
    EffectMaskTest()
    {
        pel::RegisterTextureName(&a, "fx_mask_a");
        pel::RegisterTextureName(&b, "fx_mask_b");
        image = File({Texture("fx_mask_a", 0, true, true), Texture("fx_mask_b", 3, false, false)});
        mng = std::make_unique<CEffectMng>(image);
    }
    pel::CTexture a;
    pel::CTexture b;
    Bytes image;
    std::unique_ptr<CEffectMng> mng;
};

TEST_F(EffectMaskTest, TheFrameSelectsItsCellOfTheSheet)
{
    ASSERT_EQ(mng->GetTextures().size(), 2u);
    CEffectMask mask(nullptr, mng->GetTextures()[0].get());
    EXPECT_EQ(mask.sampler, 4);
    mask.SetChannel(44, 4.0f, *mng);
    mask.SetChannel(45, 2.0f, *mng);
    mask.SetChannel(46, 5.0f, *mng);
    mask.SetChannel(42, 0.1f, *mng);
    mask.SetChannel(43, 0.2f, *mng);
    mask.SetChannel(40, 0.5f, *mng);
    mask.SetChannel(41, 2.0f, *mng);
    // Frame 5 in four columns is column 1, row 1, so the cell starts at (0.25, 0.5). Channels 42
    // and 43 shift that corner; 40 and 41 scale the cell's size.
    mask.UpdateUv();
    EXPECT_FLOAT_EQ(mask.uvRect[0], 0.25f + 0.1f);
    EXPECT_FLOAT_EQ(mask.uvRect[2], 0.25f * 0.5f);
    EXPECT_FLOAT_EQ(mask.uvRect[1], 0.5f + 0.2f);
    EXPECT_FLOAT_EQ(mask.uvRect[3], 0.5f * 2.0f);

    // Columns below 1 under more than one row count as 1.
    mask.SetChannel(44, 0.0f, *mng);
    mask.SetChannel(46, 3.0f, *mng);
    // Frame 3 of one column is row 3 of 2, so v starts at 3 / 2 = 1.5; the row does not wrap.
    mask.UpdateUv();
    EXPECT_FLOAT_EQ(mask.uvRect[0], 0.1f);
    EXPECT_FLOAT_EQ(mask.uvRect[1], 1.5f + 0.2f);
    EXPECT_EQ(mask.columns, 0);
}

TEST_F(EffectMaskTest, ABadTextureIndexLeavesNoTextureAndKeepsTheSampler)
{
    CEffectMask mask(nullptr, mng->GetTextures()[0].get());
    mask.SetChannel(36, 1.0f, *mng);
    EXPECT_EQ(mask.texture, mng->GetTextures()[1].get());
    EXPECT_EQ(mask.sampler, 8);
    mask.SetChannel(36, 2.0f, *mng);
    EXPECT_EQ(mask.texture, nullptr);
    EXPECT_EQ(mask.sampler, 8);
    mask.SetChannel(44, 4.0f, *mng);
    mask.SetChannel(46, 1.0f, *mng);
    // With a texture, frame 1 of four columns would start at 0.25.
    mask.UpdateUv();
    EXPECT_EQ(mask.uvRect[0], 0.0f); // no texture: the base rectangle
    mask.SetChannel(36, -1.0f, *mng);
    EXPECT_EQ(mask.texture, nullptr);

    const CEffectMask bare(nullptr, nullptr);
    EXPECT_EQ(bare.texture, nullptr);
    EXPECT_EQ(bare.sampler, -1);
}

} // namespace
