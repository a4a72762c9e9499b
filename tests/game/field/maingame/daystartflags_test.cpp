/*
 * Runs ApplyDayStartFlags over a variable table kept in a std::map and a map scene that notes its
 * calls. A variable holding 1 is pending: the pass carries out its follow-up and leaves it at 2.
 * The follow-ups seen here are talk resets, friendship gains and new animals, and their order
 * matters because the recorded lists are compared whole. DayStartTest::Apply passes the fixture's
 * variables, scene and villagers, while the last test calls the function directly with null
 * pointers.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "game/field/maingame/daystartflags.h"
#include "rules/map/mapscene.h"
#include "rules/scenes/farmmain.h"
#include "rules/script/vars/scriptvars.h"
#include "rules/state/farmmaindata.h"

namespace {

class MapVars : public FARMMAIN::ScriptVarTable {
public:
    int32_t GetVar(uint32_t id) override
    {
        // An unset id reads as 0, so a test lists just the variables it needs.
        const auto it = values.find(id);
        return it != values.end() ? it->second : 0;
    }
    void SetVar(uint32_t id, int32_t value) override { values[id] = value; }
    std::map<uint32_t, int32_t> values;
};

// The field scene's talk resets and new animals, in order.
class MorningScene : public FARMMAIN::MAP::MapScene {
public:
    explicit MorningScene(FARMMAIN::FarmMainData* data) : MapScene(data) {}
    void SetTalkId(int32_t object, int32_t talkId) override
    {
        // Records resets alone; other talk ids go straight to the base class, which still receives
        // every call.
        if (talkId == 0) resets.push_back(object);
        MapScene::SetTalkId(object, talkId);
    }
    // Does not call the base class, so the kind is noted without placing an animal.
    void PlaceNewAnimal(int32_t kind) override { animals.push_back(kind); }
    std::vector<int32_t> resets;
    std::vector<int32_t> animals;
};

class DayStartTest : public ::testing::Test {
protected:
    void Apply() { ApplyDayStartFlags(vars, &scene, &data.villagers); }

    FARMMAIN::FarmMainData data;
    MapVars vars;
    // Built from the address of `data`, which must therefore stay declared before it.
    MorningScene scene{&data};
};

using Ids = std::vector<int32_t>;

TEST_F(DayStartTest, OnlyAPendingVariableIsHandled)
{
    // Covers the three states: 0 and 2 are left alone, and 101 alone supplies the resets 2, 3, 1.
    vars.values = {{97, 0}, {99, 2}, {101, 1}};
    Apply();
    EXPECT_EQ(vars.values[97], 0);
    EXPECT_EQ(vars.values[99], 2);
    EXPECT_EQ(vars.values[101], 2);
    EXPECT_EQ(scene.resets, (Ids{2, 3, 1}));
    scene.resets.clear();
    Apply();
    EXPECT_TRUE(scene.resets.empty()) << "a second pass changes nothing";
}

TEST_F(DayStartTest, FriendshipOfTwoVillagersRisesByTwentyAtMost255)
{
    data.villagers.GetVillager(26)->SetFriendship(100);
    // 250 + 20 would be 270, so the cap gives 255, while 100 becomes 120.
    data.villagers.GetVillager(7)->SetFriendship(250);
    vars.values[447] = 1;
    Apply();
    EXPECT_EQ(data.villagers.GetVillager(26)->GetFriendship(), 120u);
    EXPECT_EQ(data.villagers.GetVillager(7)->GetFriendship(), 255u);
    EXPECT_EQ(scene.resets, (Ids{26}));
    EXPECT_EQ(vars.values[447], 2);
}

TEST_F(DayStartTest, ASharedVillagerResetsTheChildWhenACheckIsDone)
{
    struct Case {
        int32_t checkA;
        int32_t checkB;
        Ids resets;
    };
    // A check counts as done at 2. With 1 and 1 neither is done, so object 35 keeps its talk.
    const Case cases[] = {{2, 0, {3, 35}}, {0, 2, {3, 35}}, {1, 1, {3}}};
    for (const Case& c : cases) {
        scene.resets.clear();
        vars.values = {{290, 1}, {363, c.checkA}, {420, c.checkB}};
        Apply();
        EXPECT_EQ(scene.resets, c.resets) << c.checkA << " " << c.checkB;
        EXPECT_EQ(vars.values[290], 2);
    }
}

TEST_F(DayStartTest, AnimalsArePlacedAndTheirCompanionCleared)
{
    // 688 is the companion of 689 and ends at 0, not at 2.
    vars.values = {{689, 1}, {688, 1}};
    Apply();
    EXPECT_EQ(scene.animals, (Ids{2, 5}));
    EXPECT_EQ(vars.values[688], 0);
    EXPECT_EQ(vars.values[689], 2);
    EXPECT_EQ(scene.resets, (Ids{2, 19, 4, 5, 14, 11, 13, 27, 7, 17, 38}));
}

TEST_F(DayStartTest, EveryListedVariableHasItsFollowUp)
{
    const Ids listed = {97,  123, 447, 172, 184, 86,  89,  135, 136, 140, 161, 186, 242, 250, 251, 252, 253,
                        258, 259, 267, 438, 457, 458, 459, 461, 484, 485, 486, 487, 489, 491, 494, 502, 513,
                        514, 541, 542, 624, 650, 653, 661, 665, 669, 671, 675, 677, 685, 689, 745, 746, 290,
                        292, 294, 296, 298, 300, 302, 304, 306, 308, 310, 312, 579, 590, 601, 612};
    for (int32_t v : listed) {
        // Each variable runs alone, so a reset can't come from an earlier one.
        scene.resets.clear();
        vars.values = {{static_cast<uint32_t>(v), 1}};
        Apply();
        EXPECT_FALSE(scene.resets.empty()) << v;
        EXPECT_EQ(vars.values[static_cast<uint32_t>(v)], 2) << v;
    }
}

TEST(DayStartWithoutObjects, AResetOfAnEmptyIndexIsSkipped)
{
    FARMMAIN::FarmMain main(std::make_unique<FARMMAIN::FarmMainData>());
    FARMMAIN::MAP::MapScene scene(main.GetFarmMainData());
    MapVars vars;
    // The scene has no objects and the villagers are null, yet the variables must still advance.
    vars.values = {{650, 1}, {649, 1}, {136, 1}};
    ApplyDayStartFlags(vars, &scene, nullptr);
    EXPECT_EQ(vars.values[136], 2);
    EXPECT_EQ(vars.values[650], 2);
    EXPECT_EQ(vars.values[649], 0);
    ApplyDayStartFlags(vars, nullptr, nullptr);
}

} // namespace
