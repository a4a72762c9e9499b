/*
 * Follows scene calls about the television, the house, tile patches and the nest down to the
 * background. The calls pass through the map manager to a background model that logs them, or they
 * set the redraw flag or the farm record. Each test first moves the scene to a map, because the
 * same call acts differently there: in the house the model is told, elsewhere only the record
 * changes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/field/cbgmodel.h"
#include "game/field/ctaskbg.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/mapscene.h"
#include "rules/scenes/farmmain.h"
#include "rules/state/farmmaindata.h"

using namespace FARMMAIN;

namespace {

// Logs each call as a short text in call order, so one comparison checks the calls, their
// arguments and their sequence.
class PropModel : public CBgModel {
public:
    void ShowTvProgramme(int programme) override { journal.push_back("tv " + std::to_string(programme)); }
    void HideTvProgramme() override { journal.push_back("tv off"); }
    void ApplyHouseState(const HouseFurnishing&) override { journal.push_back("house"); }
    void SelectNodeVariant(int item) override { journal.push_back("item " + std::to_string(item)); }
    std::vector<std::string> journal;
};

class PropTask : public CTaskBG {
public:
    CBgModel* GetBgModel() override { return &model; }
    PropModel model;
};

// The real field scene on a map of its own manager, with a background
// model that writes down what it is told.
class PropTest : public ::testing::Test {
protected:
    PropTest() { CTaskBG::SetInstance(&task); }
    // The scene goes first, while the background task it talks to is still registered. The
    // instance pointer is cleared next, before the task member itself is destroyed.
    ~PropTest() override
    {
        scene.reset();
        CTaskBG::SetInstance(nullptr);
    }
    // Builds and runs the scene on the first call and reuses it afterwards. The journal and the
    // redraw flag are cleared last, since the map change may touch both and the test should see
    // its own calls alone.
    MAP::FarmMainMapManager_Implement& Go(int32_t map)
    {
        if (scene == nullptr) {
            scene = std::make_unique<MAP::MapScene>(&d);
            scene->Run();
        }
        scene->ChangeMap(map, 64, 64, 0);
        MAP::FarmMainMapManager_Implement* manager = scene->GetMapManager();
        EXPECT_EQ(manager->GetMapId(), map);
        task.model.journal.clear();
        manager->GetBgManager().ClearRedraw();
        return *manager;
    }

    FarmMain main{std::make_unique<FarmMainData>()};
    FarmMainData& d = *main.GetFarmMainData();
    PropTask task;
    std::unique_ptr<MAP::MapScene> scene;
};

TEST_F(PropTest, TheTelevisionAndTheHouseGoThroughTheManager)
{
    MAP::FarmMainMapManager_Implement& manager = Go(30);
    scene->TurnOnTv(3);
    EXPECT_NE(manager.GetTvAnimator(), nullptr);
    scene->TurnOffTv();
    EXPECT_EQ(manager.GetTvAnimator(), nullptr);
    scene->SetDisplayedItem(257);
    EXPECT_EQ(d.farm.house.GetDisplayedItem(), 257);
    // Taking the item away adds no line to the journal: "item 257" is followed directly by
    // "house".
    scene->SetDisplayedItem(kItemNone);
    scene->RefreshHouse();
    EXPECT_EQ(task.model.journal, (std::vector<std::string>{"tv 3", "tv off", "item 257", "house"}));

    // Away from the house only the record changes.
    Go(2);
    scene->SetDisplayedItem(258);
    scene->RefreshHouse();
    EXPECT_TRUE(task.model.journal.empty());
    EXPECT_EQ(d.farm.house.GetDisplayedItem(), 258);
}

TEST_F(PropTest, PatchesRedrawTheBackground)
{
    MAP::FarmMainMapManager_Implement& manager = Go(2);
    for (int32_t form : {MAP::MapScene::kTileMapRow20, MAP::MapScene::kTileMapRow23}) {
        manager.GetBgManager().ClearRedraw();
        scene->EditTileMap(form, 0);
        EXPECT_TRUE(manager.GetBgManager().NeedsRedraw()) << form;
    }
    manager.GetBgManager().ClearRedraw();
    // A form that is not known, such as 99, must leave the flag clear.
    scene->EditTileMap(99, 0);
    EXPECT_FALSE(manager.GetBgManager().NeedsRedraw());
    scene->PlayDoorAnimation(true);
    EXPECT_TRUE(manager.GetBgManager().NeedsRedraw()) << "the farm's door";
}

TEST_F(PropTest, TheNestIsMarkedOnlyForSlotZero)
{
    Go(18);
    // Slot 1 is tried first, while the flag is still clear; the other way round a wrong mark could
    // not be seen.
    scene->MarkCoopSlot(1);
    EXPECT_FALSE(d.farm.coop.GetNestFlag(0));
    scene->MarkCoopSlot(0);
    EXPECT_TRUE(d.farm.coop.GetNestFlag(0));
}

TEST_F(PropTest, TheItemQueriesAnswerNoItem)
{
    MAP::MapScene idle(&d);
    // The answer is 421 even from a scene that has not been run, so the query does not need a map
    // manager.
    EXPECT_EQ(idle.GetPropItemA(5), 421);
    Go(2);
    EXPECT_EQ(scene->GetPropItemA(5), 421);
    EXPECT_EQ(scene->GetPropItemB(7), 421);
}

} // namespace
