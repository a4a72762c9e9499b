// The menu model list the shops' previews hold: handles, finds, the
// frame's step and the motion and variant marks of a model.
#include <gtest/gtest.h>

#include "game/scenes/menu/crmenuchara.h"
#include "game/scenes/menu/crmenupetcamera.h"

namespace menucharatest {
namespace {

TEST(MenuCharaList, HandlesStartAtTwoAndFindsAnswerTheFirstAdded)
{
    CRMenuCharaList list;
    EXPECT_EQ(list.AddChara(70, 1.0f, 2.0f, 3.0f, 0.0f), 2);
    EXPECT_EQ(list.AddChara(70, 0.0f, 0.0f, 0.0f, 0.0f), 3);
    EXPECT_EQ(list.AddChara(80, 0.0f, 0.0f, 0.0f, 0.0f), 4);
    EXPECT_EQ(list.FindByHandle(1), nullptr);
    ASSERT_NE(list.FindByCharaId(70), nullptr);
    EXPECT_EQ(list.FindByCharaId(70)->GetHandle(), 2);
    EXPECT_EQ(list.FindByCharaId(71), nullptr);
    EXPECT_EQ(list.FindByHandle(4)->GetCharaCode(), 80);
    // The pose's translation is where the model stands.
    EXPECT_EQ(list.FindByHandle(2)->GetWorld()(1, 3), 2.0f);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.FindByCharaId(70), nullptr);
}

TEST(MenuCharaList, TheStepAdvancesEveryModelAndAMotionRestartsOnlyWhenItChanges)
{
    CRMenuCharaList list;
    list.AddChara(58, 0.0f, 0.0f, 0.0f, 0.0f);
    CRMenuChara& dog = *list.FindByCharaId(58);
    list.Update();
    list.Step(0.5f);
    EXPECT_EQ(dog.GetMotionTime(), 0.5f);
    dog.ChangeMotion(0);
    EXPECT_EQ(dog.GetMotionTime(), 0.5f) << "already playing";
    dog.ChangeMotion(3);
    EXPECT_EQ(dog.GetMotion(), 3);
    EXPECT_EQ(dog.GetMotionTime(), 0.0f);
    dog.ShowVariantParts(1, true);
    EXPECT_EQ(dog.GetShownVariant(), 1);
    EXPECT_TRUE(dog.GetShownVariantFlag());
}

TEST(MenuPetCamera, KeepsTheMenuCamerasDefaults)
{
    CRMenuPetCamera camera;
    EXPECT_EQ(camera.targetModel, nullptr);
    EXPECT_EQ(camera.distance, 70.0f);
    EXPECT_EQ(camera.pitch, -0.3f);
    EXPECT_EQ(camera.eyeOffset, Eigen::Vector3f::Zero());
}

} // namespace
} // namespace menucharatest
