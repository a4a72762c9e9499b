/*
 * Checks which building selections the farm state applier makes on a field model, and in what
 * order. A recording model turns each virtual call into a short text, so a whole sequence compares
 * as one list. The fixture installs a live scene state; a test adds a record by opening a
 * ScopedLiveGame on the fixture's data.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/field/farmmodel.h"
#include "game/field/scenegamestate.h"
#include "game/scenes/mapview/applyfarmstate.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "rules/state/livescenestate.h"

namespace {

// Writes down each step applied to it, with its values.
class RecordingFarmModel : public CFarmModel {
public:
    void UpdateByGameState() override { calls.push_back("update"); }
    void SelectHouse(int level, int variant) override { Note("house", level, variant); }
    void SelectCoop(int level) override { Note("coop", level); }
    void SelectBarn(int level) override { Note("barn", level); }
    void SelectWaterMill(int level) override { Note("mill", level); }
    void SelectSilo(int level) override { Note("silo", level); }
    void SelectPost(int variant) override { Note("post", variant); }

    std::vector<std::string> calls;

private:
    void Note(const char* what, int a, int b = -1)
    {
        std::string s = std::string(what) + " " + std::to_string(a);
        // A negative second value is left out, so the default gives "coop 1", while a real 0 is
        // kept, as in "house 0 0".
        if (b >= 0) s += " " + std::to_string(b);
        calls.push_back(s);
    }
};

class FarmStateApply : public ::testing::Test {
protected:
    void SetUp() override { SetSceneGameState(&state); }
    void TearDown() override
    {
        // The scene state is a member of this fixture, so the global pointer to it must be cleared
        // before the fixture is destroyed.
        SetSceneGameState(nullptr);
        SetFarmStateApplier(nullptr);
    }
    std::unique_ptr<FARMMAIN::FarmMainData> data = std::make_unique<FARMMAIN::FarmMainData>();
    FARMMAIN::LiveSceneGameState state;
};

TEST_F(FarmStateApply, SelectsEachBuildingFromTheRecordInOrder)
{
    FARMMAIN::FarmStock& farm = data->farm;
    farm.house.level = 2;
    // The values differ so that a mix-up shows: choice A becomes the house variant, choice C the
    // post, and the 9 of choice B must appear nowhere.
    farm.house.choices[FARMMAIN::HouseState::kChoiceA] = 1;
    farm.house.choices[FARMMAIN::HouseState::kChoiceB] = 9;
    farm.house.choices[FARMMAIN::HouseState::kChoiceC] = 2;
    farm.coop.level = 1;
    farm.barn.level = 0;
    // The feed bins drive two other buildings: the coop's level 1 selects the mill, the barn's
    // level 3 the silo.
    farm.coop.feedBinLevel = 1;
    farm.barn.feedBinLevel = 3;
    FARMMAIN::ScopedLiveGame live(data.get());
    RecordingFarmModel model;
    ApplyFarmStateToBgModel(model);
    EXPECT_EQ(model.calls, (std::vector<std::string>{"update", "house 2 1", "post 2", "coop 1", "barn 0", "mill 1",
                                                     "silo 3"}));
}

TEST_F(FarmStateApply, WithoutARecordANewFarmsBuildingsShow)
{
    RecordingFarmModel model;
    ApplyFarmStateToBgModel(model);
    EXPECT_EQ(model.calls, (std::vector<std::string>{"update", "house 0 0", "post 0", "coop 0", "barn 0", "mill 0",
                                                     "silo 0"}));
    // Having no scene state at all must give the same calls as a state without a record.
    SetSceneGameState(nullptr);
    RecordingFarmModel alone;
    ApplyFarmStateToBgModel(alone);
    EXPECT_EQ(alone.calls, model.calls);
}

TEST_F(FarmStateApply, TheBackgroundTaskReachesItThroughItsApplier)
{
    RecordingFarmModel model;
    ApplyFarmState(model);
    // With no applier set, only the model's own update runs. Setting one gives that update plus
    // six selections, 7 calls.
    EXPECT_EQ(model.calls, std::vector<std::string>{"update"});
    SetFarmStateApplier(&ApplyFarmStateToBgModel);
    model.calls.clear();
    ApplyFarmState(model);
    EXPECT_EQ(model.calls.size(), 7u);
}

} // namespace
