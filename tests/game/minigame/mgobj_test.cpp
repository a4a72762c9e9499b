// The minigame props by item or by name and the background pieces that
// follow the world scroll.
#include <cmath>
#include <numbers>

#include "game/minigame/cminigamebg.h"
#include "game/minigame/cmgobj.h"
#include "minigamefixture.h"

namespace minigametest {
namespace {

// Puts three one-mesh models into the test archive, so that a prop can be found through its item
// number or its file name and every draw call can be counted.
class MgObjTest : public MinigameTest {
protected:
    void SetUp() override
    {
        MinigameTest::SetUp();
        Archive({{"it_turnip.zem", TaggedModel("it_turnip", {}, {Part("m")})},
                 {"it_common_003_00.zem", TaggedModel("it_common_003_00", {}, {Part("m")})},
                 {"mg_fence.zem", TaggedModel("mg_fence", {}, {Part("m")})}});
    }
    template <class Model>
    size_t Draws(Model& model)
    {
        // A colour draw and a shadow draw of one model are counted together, so a model with a
        // single mesh gives 2 and an empty one gives 0.
        CAppCamera light;
        pel::currentUICamera = &light;
        const size_t n = Drawn([&](pel::CContext& c) {
            model.DrawWithMatrices(c, light.m_viewProjection, light.m_view);
            model.DrawShadowCaster(c, light.m_lightViewProjection, light.m_lightView, false);
        });
        // The light camera lives on this stack frame, so the global pointer has to go back to the
        // default before the function returns.
        pel::currentUICamera = &pel::defaultUICamera;
        return n;
    }
};

TEST_F(MgObjTest, PropsByItemAndByName)
{
    struct Row {
        int32_t item;
        // Item 5 has a model of its own, while 0, 6 and 420 share the common one. 420 is the last
        // item with a model: 421 gives an empty name.
        const char* file;
    } rows[] = {{5, "it_turnip"}, {6, "it_common_003_00"}, {0, "it_common_003_00"}, {420, "it_common_003_00"}};
    for (const Row& r : rows) {
        CMgObj prop(r.item, Eigen::Vector3f(1, 2, 3));
        EXPECT_EQ(FileOf(prop), r.file) << r.item;
        EXPECT_EQ(prop.localPosition, Eigen::Vector3f(1, 2, 3));
    }
    EXPECT_EQ(CMgObj::ItemModelFile(6), "it_common_003_00.zem");
    EXPECT_EQ(FileOf(CMgObj("mg_fence")), "mg_fence");
    EXPECT_EQ(CMgObj("mg_fence", Eigen::Vector3f(4, 0, 0)).localPosition.x(), 4.0f);
    CMgObj fence("mg_fence");
    fence.Update(0.0f);
    EXPECT_EQ(Draws(fence), 2u) << "its colour and its shadow";
}

TEST_F(MgObjTest, ItemsOutsideTheTableAndMissingFilesGiveEmptyModels)
{
    EXPECT_EQ(CMgObj::ItemModelFile(421), "");
    EXPECT_EQ(CMgObj::ItemModelFile(-1), "");
    // Lines logged earlier would spoil the exact counts below. Each of the three bad props logs
    // one line, which makes 3.
    Lines::Kept().clear();
    CMgObj above(421);
    CMgObj below(-1);
    CMgObj missing("mg_nothing");
    EXPECT_EQ(Lines::Count("item 421 has no model"), 1u);
    EXPECT_EQ(Lines::Count("no model item mg_nothing.zem"), 1u);
    EXPECT_EQ(Lines::Kept().size(), 3u);
    for (CMgObj* prop : {&above, &below, &missing}) {
        EXPECT_TRUE(prop->m_nodes.empty());
        prop->SetYaw(1.0f);
        prop->AddYaw(0.5f);
        prop->Update(1.0f / 60.0f);
        EXPECT_EQ(Draws(*prop), 0u);
    }
}

TEST_F(MgObjTest, TheYawStaysWithinAHalfTurnAndTurnsTheModel)
{
    CMgObj prop(5);
    constexpr float kPi = std::numbers::pi_v<float>;
    // A thousand steps of 0.3 add up to 300 radians, about 47 turns, and the range is checked
    // after every step.
    for (int i = 0; i < 1000; ++i) {
        prop.AddYaw(0.3f);
        ASSERT_GE(prop.GetYaw(), -kPi) << i;
        ASSERT_LE(prop.GetYaw(), kPi) << i;
    }
    // About 318 turns in one call: adding 2 pi once would not bring this back into range.
    prop.AddYaw(-2000.0f);
    EXPECT_GE(prop.GetYaw(), -kPi);
    EXPECT_LE(prop.GetYaw(), kPi);
    // 3 turns and a bit come back to the bit.
    prop.SetYaw(0.0f);
    prop.AddYaw(3.0f * 2.0f * kPi + 0.25f);
    EXPECT_NEAR(prop.GetYaw(), 0.25f, 1e-5f);

    prop.SetYaw(1.0f);
    // The yaw reaches the root node in Update, so even a step of no time is needed before the
    // matrices are read.
    prop.Update(0.0f);
    // The rotation is a quaternion in x, y, z, w order and holds the half angle: a yaw of 1 gives
    // sin 0.5 and cos 0.5.
    EXPECT_TRUE(prop.m_root.m_rotation.isApprox(Eigen::Vector4f(0, std::sin(0.5f), 0, std::cos(0.5f))));
    EXPECT_NEAR(prop.m_root.m_world(0, 0), std::cos(1.0f), 1e-5f);
}

TEST_F(MgObjTest, ABackgroundFollowsItsAnchorOnlyWithAnOffset)
{
    const zw::Bytes image = TaggedModel("mg_bg", {}, {Part("m")});
    Eigen::Vector3f scroll(10, 0, 0);
    const Eigen::Vector3f offset(-45, 0, 0);
    const Eigen::Vector3f local(30, 0, 0);

    CMinigameBg still(image);
    EXPECT_EQ(FileOf(still), "mg_bg");
    still.localPosition = local;
    // The anchor is given but the offset is null, so this one must stay at its local position just
    // like the background without an anchor.
    CMinigameBg anchorOnly(image, &scroll, nullptr, local);
    for (float x : {10.0f, -300.0f}) {
        scroll.x() = x;
        for (CMinigameBg* bg : {&still, &anchorOnly}) {
            bg->Update(0.0f);
            EXPECT_EQ(bg->scrolledPosition, local) << x;
            EXPECT_EQ(bg->m_root.m_translation, local) << x;
        }
    }

    scroll = Eigen::Vector3f(10, 0, 0);
    // The background keeps the address of the scroll and reads it at each Update, so changing the
    // vector later is enough to move it.
    CMinigameBg moving(image, &scroll, &offset, local);
    moving.Update(0.0f);
    // Local 30 plus scroll 10 gives 40, and the offset of -45 then puts the root at -5. With
    // scroll 25 the root comes to 10.
    EXPECT_FLOAT_EQ(moving.scrolledPosition.x(), 40.0f);
    EXPECT_FLOAT_EQ(moving.m_root.m_translation.x(), -5.0f);
    EXPECT_FLOAT_EQ(moving.m_root.m_world(0, 3), -5.0f);
    scroll.x() = 25.0f;
    moving.Update(0.0f);
    EXPECT_FLOAT_EQ(moving.m_root.m_translation.x(), 10.0f);
    EXPECT_EQ(Draws(moving), 2u);

    // An empty image leaves a background without nodes, which still takes updates and draws
    // nothing.
    CMinigameBg empty{std::span<const uint8_t>()};
    empty.Update(0.0f);
    EXPECT_EQ(Draws(empty), 0u);
}

} // namespace
} // namespace minigametest
