/*
 * Checks that the map manager passes house furniture changes on to the house model of the
 * background task. The model is built from a small in-memory image whose nodes carry the furniture
 * names, and each change is read back as node visibility.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/field/ctaskbg.h"
#include "game/field/myhousemodels.h"
#include "render/model/cbone.h"
#include "tilefixture.h"
#include "zem/zemwriter.h"

using namespace managertest;

namespace {

// Builds a root with one rug node and three vase nodes as its direct children, just enough for the
// visibility checks to find by name.
pel::zemw::Bytes FurnitureImage()
{
    pel::zemw::NodeDesc root;
    root.name = "root";
    for (const char* n : {"OBJ_rug", "OBJ_vase", "OBJ_vase_00", "OBJ_vase_02"}) {
        pel::zemw::NodeDesc d;
        d.name = n;
        root.children.push_back(d);
    }
    pel::zemw::Chunk modl("MODL");
    modl.Add(pel::zemw::Box("AABB", {-1, -1, -1}, {1, 1, 1}));
    for (pel::zemw::Chunk& c : pel::zemw::Nodes({root})) modl.Add(std::move(c));
    return pel::zemw::Image({pel::zemw::Version(3, 1.0f), modl});
}

class HouseModelTask : public CTaskBG {
public:
    HouseModelTask() : house(image, false) { house.UpdateByGameState(); }
    CBgModel* GetBgModel() override { return &house; }
    // The image must stay declared before the house: members are initialised in declaration order
    // and the house constructor is given the image.
    pel::zemw::Bytes image = FurnitureImage();
    CMyHouseModel_L house;
};

class HouseFurnitureTest : public FieldTest {
protected:
    ~HouseFurnitureTest() override
    {
        // The manager goes and the instance is cleared in the destructor body, before the task
        // member is destroyed.
        manager.reset();
        CTaskBG::SetInstance(nullptr);
    }
    bool Shown(const char* node) { return pel::IsNodeVisible(task->house.FindNode(node), false); }
    std::unique_ptr<HouseModelTask> task = std::make_unique<HouseModelTask>();
};

TEST_F(HouseFurnitureTest, TheHouseMapRefreshesTheHouseModel)
{
    Load(30);
    manager->ApplyHouseFurniture();
    EXPECT_FALSE(Shown("OBJ_rug"));
    // The rug stays hidden until the house level is raised, flag 9 is set and the furniture is
    // applied again.
    data.farm.house.RaiseHouseLevel();
    ASSERT_TRUE(data.farm.house.SetFlag(9));
    manager->ApplyHouseFurniture();
    EXPECT_TRUE(Shown("OBJ_rug"));
    // This takes effect without another ApplyHouseFurniture call, and of the three vase nodes only
    // one is shown.
    manager->SetHouseOrnament(258);
    EXPECT_TRUE(Shown("OBJ_vase_02"));
    EXPECT_FALSE(Shown("OBJ_vase_00"));
    EXPECT_FALSE(Shown("OBJ_vase"));
}

} // namespace
