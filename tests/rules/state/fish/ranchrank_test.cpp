/*
 * Checks the ranch score: ten categories numbered 0 to 9, and their total as number 10. Each test
 * changes a few fields of a fresh game record or a few script variables, then reads one category
 * back. The expected values are written as points divided by 100, because a category adds up
 * points first and drops the remainder once at the end. The record and the variable table are
 * installed through scoped objects, and the last test covers the labels and icon names of the
 * categories.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "fishfixture.h"
#include "rules/script/vars/scriptvars.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "rules/state/ranchrank.h"
#include "storage/playdata/cplaydata.h"
#include "storage/playdata/playdatalinks.h"

using namespace FARMMAIN;

namespace {

// Holds the variables in a map so that a test sets only those it needs. An id that was never set
// reads as 0.
class FakeVars : public ScriptVarTable {
public:
    int32_t GetVar(uint32_t id) override
    {
        const auto it = values.find(id);
        return it != values.end() ? it->second : 0;
    }
    void SetVar(uint32_t id, int32_t value) override { values[id] = value; }

    std::map<uint32_t, int32_t> values;
};

class RanchRank : public ::testing::Test {
protected:
    int32_t Score(int32_t category) { return RanchRankScore(data, category); }

    // Order matters here: the two scoped members point at the data and vars above them. Members
    // are destroyed in reverse order, so both are taken down before what they point at is gone.
    FarmMainData data;
    FakeVars vars;
    ScopedScriptVarTable installed{&vars};
    ScopedLiveGame live{&data};
};

// Marks exactly the first n letters as read, one bit each, 32 to a word. With n = 90, words 0 and
// 1 are full and word 2 has its low 26 bits set. Old bits are cleared first, so calls in a loop
// don't add up; n must not exceed the bits in the array.
void ReadLetters(MailFlags& mail, int n)
{
    mail.readMail.fill(0);
    for (int i = 0; i < n; ++i) {
        mail.readMail[static_cast<std::size_t>(i / 32)] |= 1u << (i % 32);
    }
}

} // namespace

TEST_F(RanchRank, ANewGameHasNoLetterScore)
{
    EXPECT_EQ(Score(7), 0);
}

TEST_F(RanchRank, LettersScoreElevenEachUpToTheCap)
{
    // 90 letters give 990; the 91st would make 1001, which is cut to 1000.
    const int read[][2] = {{1, 11}, {90, 990}, {91, 1000}, {200, 1000}};
    for (const auto& r : read) {
        ReadLetters(data.farm.house.mail, r[0]);
        EXPECT_EQ(Score(7), r[1]) << r[0];
    }
}

TEST_F(RanchRank, CategoriesOutsideTheTenAndTheTotal)
{
    EXPECT_EQ(Score(11), 0);
    EXPECT_EQ(Score(-1), 0);
    vars.values[99] = 2;
    ReadLetters(data.farm.house.mail, 10);
    int32_t sum = 0;
    for (int32_t c = 0; c < kRanchRankCategories; ++c) {
        sum += Score(c);
    }
    // The total adds the ten finished scores, after each has lost its own remainder. It is only
    // bounded from below next, by 50 for the event and 110 for ten letters, since a new game
    // already scores in other categories.
    EXPECT_EQ(Score(kRanchRankTotal), sum);
    EXPECT_GE(sum, 50 + 110);
}

TEST_F(RanchRank, Shipping)
{
    // A recorded item gives 500 points plus its shipped number, which counts up to 10000. Here
    // 10500 and 505 make 11005, so the score is 110; variable 564 at 2 adds 1000 points and makes
    // it 120.
    ItemLog& log = data.farm.itemLog;
    log.entries[1] = ItemLog::Entry{};
    log.entries[1].recorded = 1;
    log.entries[1].shipped = 20000; // counts 10000
    log.entries[2].recorded = 1;
    log.entries[2].shipped = 5;
    log.entries[3].shipped = 99; // never recorded
    EXPECT_EQ(Score(0), (10500 + 505) / 100);
    vars.values[564] = 2;
    EXPECT_EQ(Score(0), (10500 + 505 + 1000) / 100);
    // Filling the whole log goes far beyond what the category can give, so the score stops at
    // 1000.
    for (int32_t id = 0; id < kItemCount; ++id) {
        log.entries[static_cast<std::size_t>(id)].recorded = 1;
        log.entries[static_cast<std::size_t>(id)].shipped = 10000;
    }
    EXPECT_EQ(Score(0), 1000);
}

TEST_F(RanchRank, Fishing)
{
    data.fishBook.entries[16] = {3, 90};
    data.fishBook.entries[61] = {1, 120};
    data.fishBook.entries[4] = {2, 0};
    data.fishBook.entries[20] = {0, 70}; // no count, no points
    // The points add up to 2905 and score 29. Variable 571 at 2 adds 1000 points, which gives 39.
    EXPECT_EQ(Score(1), (900 + 3 + 500 + 1000 + 2 + 500) / 100);
    vars.values[571] = 2;
    EXPECT_EQ(Score(1), (900 + 3 + 500 + 1000 + 2 + 500 + 1000) / 100);
}

TEST_F(RanchRank, Animals)
{
    const MapLocation farm{2, 0.0f, 0.0f, 0};
    AnimalRecord dog = AnimalRecord::MakeDog(u"Rex", 0, farm);
    dog.head.affection = 100;
    dog.tail.farm.fedDays = 20;
    // The slot's first value marks it as in use. A second dog that counted would add 120 care,
    // which is 12 in the score.
    data.dogs.entries[0] = {1, dog};
    // House level 0: only the first entry is usable.
    data.dogs.entries[1] = {1, dog};
    AnimalRecord horse = AnimalRecord::MakeHorse(farm, 1, 50);
    horse.tail.farm.fedDays = 10;
    data.farm.StoreHorse(horse);
    AnimalRecord cow = AnimalRecord::MakeCow(farm, 1, 30, 0);
    cow.head.affection = 40;
    ASSERT_GE(data.farm.barn.AddCow(cow), 0);
    AnimalRecord hen = AnimalRecord::MakeHen(farm, 1, 30, 0);
    hen.head.affection = 7;
    ASSERT_GE(data.farm.coop.AddHen(hen), 0);
    // Care is affection plus fed days, at ten points each. The horse's share is read back from the
    // farm, so the sum doesn't depend on what MakeHorse and StoreHorse start it with.
    const uint32_t care = 100 + 20 + data.farm.horse.GetAffection() + data.farm.horse.GetFedDays() + 40 + 7;
    EXPECT_EQ(Score(2), static_cast<int32_t>(care * 10 / 100));
    vars.values[903] = 1;
    vars.values[907] = 2;
    EXPECT_EQ(Score(2), static_cast<int32_t>((3000 + care * 10) / 100));
}

TEST_F(RanchRank, TownspeopleNeverScoreBelowZero)
{
    for (int32_t id = 1; id <= 52; ++id) {
        // Some ids between 1 and 52 may have no villager record, hence the null check. Friendship
        // below the starting 50 pulls the points down, and the sum has to stop at 0.
        if (VillagerRecord* v = data.villagers.GetVillager(id)) {
            v->friendship = 10;
        }
    }
    EXPECT_EQ(Score(3), 0);
}

TEST_F(RanchRank, Townspeople)
{
    EXPECT_EQ(Score(3), 0) << "everyone starts at 50";
    data.villagers.GetVillager(2)->friendship = 60;       // +100
    // Only the highest relation counts, so the 2000 of the other record adds nothing. The dwarf's
    // skills sum to 6 and give 60 points; together 3160 points score 31.
    data.villagers.GetRelationRecord(3)->points = 3000;   // the highest
    data.villagers.GetRelationRecord(7)->points = 2000;
    data.villagers.GetDwarfByIndex(0)->skills = {1, 2, 3}; // +60
    EXPECT_EQ(Score(3), (3000 + 100 + 60) / 100);
}

TEST_F(RanchRank, Cooking)
{
    pel::PlaydataLinks& links = pel::GetPlaydataLinks();
    // The links are one shared object, so a copy is kept and written back in the last line. Until
    // then the recipe table has ten rows, and only row 3 has a second value other than 0.
    const pel::PlaydataLinks saved = links;
    links.recipeRowCount = [] { return 10; };
    links.recipeSecondValue = [](int row) { return row == 3 ? 1 : 0; };
    auto playdata = std::make_unique<CPlaydata>();
    for (int row : {0, 1, 3, 5, 9}) {
        playdata->SetFlag(6, row, true);
    }
    // Five flags are set but four recipes count.
    ASSERT_EQ(playdata->CountLearnedRecipes(), 4);
    vars.values[908] = 1;
    vars.values[814] = 1;
    vars.values[760] = 2;
    vars.values[768] = 5; // outside the range
    EXPECT_EQ(Score(4), (4 * 500 + 1000 + 3000) / 100);
    // The score finds the playdata by itself, without being given it. Once the object is gone the
    // recipes add nothing, and the 4000 points from the variables remain.
    playdata.reset();
    EXPECT_EQ(Score(4), 4000 / 100);
    links = saved;
}

TEST_F(RanchRank, Buildings)
{
    HouseState& house = data.farm.house;
    house.level = 1;
    // Flags are numbered from 1, so flags[n] holds flag n + 1. The late flags continue at 11,
    // which makes lateFlags[2] flag 13.
    house.flags[0] = 1; // flag 1
    house.flags[3] = 1; // flag 4: the record player
    data.farm.treeBought = {1, 1, 0, 0, 1};
    data.farm.barn.flagB = 1;
    data.farm.coop.flagB = 1;
    data.SetStoryFlag(0);
    data.SetStoryFlag(1);
    data.SetStoryFlag(3); // not counted
    EXPECT_EQ(Score(5), (2 * 6000 + 2 * 6000 + 5000 + 2 * 2000 + 3000) / 100);
    data.farm.barn.level = 1;
    data.farm.coop.feedBinLevel = 1;
    house.lateFlags[2] = 1; // flag 13
    house.flags[9] = 1;     // flag 10
    data.farm.barn.flagA = 1;
    data.farm.barn.flagC = 1;
    data.farm.coop.flagA = 1;
    // The seven additions bring 37000 points, two at 6000 and five at 5000, and raise the score
    // from 360 to 730.
    EXPECT_EQ(Score(5), (4 * 6000 + 2 * 6000 + 6 * 5000 + 2 * 2000 + 3000) / 100);
}

TEST_F(RanchRank, ToolsAndStores)
{
    PlayerRecord& player = data.player;
    EXPECT_EQ(Score(6), 6) << "the house's first tools";
    data.farm.house.toolBox = ToolBox{};
    EXPECT_EQ(Score(6), 0);
    player.rucksack.AddItem(1, 1, false);
    player.rucksack.AddItem(2, 1, false);
    player.rucksack.AddTool(3, 1);
    player.held.kind = HeldObject::kItem;
    player.held.item = ItemRecord::FromItemId(5);
    player.heldTool = ToolSlot::Make(4, 1);
    // Two items, one tool, the held item and the held tool give 100 points each. What is held
    // counts only while its kind is an item, so changing the kind to a dog loses one.
    EXPECT_EQ(Score(6), 5);
    player.held.kind = HeldObject::kDog; // not counted
    EXPECT_EQ(Score(6), 4);
    data.farm.house.toolBox.AddTool(10, 1);
    data.farm.house.refrigeratorLevel = 1;
    data.farm.house.refrigerator.AddItem(1, 3);
    data.farm.house.shelf.AddItem(300, 1); // no shelf yet
    player.SetFlagA();
    player.rucksack.Enlarge();
    player.toolSkills[0].experience = 500;
    player.toolSkills[5].experience = 250;
    // The three refrigerated pieces are one entry and give 100 points, not 300. The 750 experience
    // adds 150, and the total of 5750 scores 57.
    EXPECT_EQ(Score(6), (400 + 100 + 100 + 3000 + 2000 + 150) / 100);
}

TEST_F(RanchRank, Events)
{
    vars.values[99] = 2;
    EXPECT_EQ(Score(8), 50) << "one group";
    vars.values[351] = 2;
    vars.values[352] = 2;
    // Variables 351 and 352 belong to one group, so the pair adds 5000 points once.
    EXPECT_EQ(Score(8), 100) << "each group once";
    vars.values[97] = 2; // a group and a 500 list
    vars.values[233] = 2;
    vars.values[234] = 1;
    vars.values[274] = 5;
    vars.values[940] = -1;
    vars.values[941] = 1;
    EXPECT_EQ(Score(8), (3 * 5000 + 500 + 2000 + 200) / 100);
}

TEST_F(RanchRank, ThePlayer)
{
    PlayerRecord& player = data.player;
    EXPECT_EQ(Score(9), 1) << "year 1";
    player.staminaSteps = 2;
    player.SetFatigueHalving();
    player.stepCount = 20000;
    player.spotsOpened = 5;
    player.deepestFirstMine = 3;
    vars.values[944] = 1;
    vars.values[950] = 7;
    vars.values[951] = 1;
    vars.values[578] = 2;
    // The points add up to 28405, so the score is 284 and the last 5 points are lost in the
    // division.
    EXPECT_EQ(Score(9), (2100 + 5000 + 6000 + 10000 + 5 + 300 + 5000) / 100);
}

TEST(RanchRankLabels, TextsAndIcons)
{
    EXPECT_TRUE(RanchRankLabel(0).empty()) << "no store";
    FakeStore store;
    // A label's message id is 33000114 plus the category. The total has its own label but shares
    // the icon of category 0.
    EXPECT_EQ(RanchRankLabel(0), u"m33000114");
    EXPECT_EQ(RanchRankLabel(10), u"m33000124");
    EXPECT_TRUE(RanchRankLabel(11).empty());
    EXPECT_TRUE(RanchRankLabel(-1).empty());
    EXPECT_EQ(RanchRankIconName(0), "rank_000_00");
    EXPECT_EQ(RanchRankIconName(9), "rank_009_00");
    EXPECT_EQ(RanchRankIconName(10), "rank_000_00");
    EXPECT_EQ(RanchRankIconName(11), "");
}
