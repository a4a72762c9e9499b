/*
 * Runs a whole stage entry with real scene data and checks that the decorations and the honey tree
 * appear, are tied to their collision, and go again without touching what the stage has already
 * deleted. The fixture registers an object manager as the shared instance, which the scene fills
 * during the entry. The test then moves to the next stage, where the collisions are deleted first
 * and the objects released afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/field/cobjmng.h"
#include "game/field/cobjtree.h"
#include "livestagefixture.h"
#include "support/memoryarc.h"
#include "render/model/cbone.h"
#include "scenedata/scenedatawriter.h"

namespace objroadtest {

namespace sw = pel::scenew;

constexpr int kStage = 20;

// Makes one record for the scene file; the kind travels in the size field.
sw::Decoration Mob(float x, int16_t kind, int16_t flags)
{
    sw::Decoration d;
    d.x = x;
    d.z = 10.0f;
    d.size = kind;
    d.season = 1;
    d.flags = flags;
    return d;
}

class ObjectsRoad : public scenetest::LiveStageTest {
protected:
    void SetUp() override
    {
        LiveStageTest::SetUp();
        data->calendar.season = 0;
        data->calendar.day = 5;
        data->calendar.hour = 12;
        objects = std::make_unique<CObjMng>();
        // Registered before a test enters a stage, because the scene reaches the manager through
        // this instance.
        CObjMng::SetInstance(objects.get());
    }
    void TearDown() override
    {
        // The task and its scene end first, while the manager they use is still registered.
        task.reset();
        CObjMng::SetInstance(nullptr);
        objects.reset();
        resident.reset();
        LiveStageTest::TearDown();
    }
    std::unique_ptr<CObjMng> objects;
    std::unique_ptr<pel_test::MemoryArc> resident;
};

TEST_F(ObjectsRoad, AStagesDecorationsAndHoneyTreeComeWithTheScene)
{
    // Slot 2 holds a tree of kind 2 with its honey.
    data->farm.honeyTrees[1].SetKind(2);
    data->farm.honeyTrees[1].honey = 1;
    // Kinds 1 and 2 become decorations and kind 8 a tree. The tree's flags are 2 << 4 = 32; the
    // bits from 4 up hold a slot number counted from 1, so it lands in slot index 1, which matches
    // honeyTrees[1].
    const sw::Bytes scene = sw::SceneData({{"MMOB",
                                            {sw::Value(sw::MobPayload(Mob(0, 1, 1))), sw::Value(sw::MobPayload(Mob(5, 2, 0))),
                                             sw::Value(sw::MobPayload(Mob(20, 8, 2 << 4)))},
                                            std::nullopt}});
    // The scene data and the objects' files are resident; the stage's
    // archive holds its own model.
    pel::tools::ArcBuilder b;
    for (const auto& [name, bytes] : scenetest::StageEntries{
             {StageName(kStage) + "_sd.bin", scene},
             {"mapmob_butterfly_00.zem", scenetest::NodeModelImage({"wing"})},
             {"mapmob_butterfly_01.zem", scenetest::NodeModelImage({"wing"})},
             {"honeytree_01.zem", scenetest::NodeModelImage({"OBJ_honey"})},
             {"col_honeytree.ctc", scenetest::GroundMesh()}}) {
        ASSERT_TRUE(b.AddData(name, 0, bytes));
    }
    resident = std::make_unique<pel_test::MemoryArc>(b.Build());
    Enter(kStage, {"main"}, {});

    // A reference to the live sets, so the checks after the release see the emptied lists.
    const CObjMng::ObjectSets& sets = objects->GetObjectSets();
    ASSERT_EQ(sets.decorations.size(), 2u);
    EXPECT_EQ(sets.decorations[1]->m_root.m_translation.x(), 5.0f);
    ASSERT_EQ(sets.trees.size(), 1u);
    auto* tree = dynamic_cast<CObjTree*>(sets.trees[0]);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(objects->GetHoneySlot(1).tree, tree);
    ASSERT_NE(objects->GetHoneySlot(1).collider, nullptr);
    // The collider follows the tree's own matrix by address, so this tie has to be cut before
    // either of the two goes.
    EXPECT_EQ(objects->GetHoneySlot(1).collider->GetFollowedTransform(), &tree->collisionMatrix);
    pel::CBone* honey = tree->FindNode("OBJ_honey");
    ASSERT_NE(honey, nullptr);
    EXPECT_TRUE(pel::IsNodeVisible(honey, false));

    objects->SetHoneyVisible(1, false);
    EXPECT_FALSE(pel::IsNodeVisible(honey, false));

    // The next stage deletes the collisions before the objects go: no
    // object keeps the deleted one, and the release touches none.
    task->ChangeScene(kStage + 1);
    EXPECT_EQ(tree->hitBody, nullptr);
    EXPECT_EQ(objects->GetHoneySlot(1).collider, nullptr);
    objects->ReleaseSceneObjects();
    EXPECT_TRUE(sets.decorations.empty());
    EXPECT_TRUE(sets.trees.empty());
    EXPECT_EQ(objects->GetHoneySlot(1).tree, nullptr);
}

} // namespace objroadtest
