// The goods rows' limit rules and furnishing variants over a rule-layer
// record behind the live game-state view, with rows from the table writer.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "menudata/menudatawriter.h"
#include "rules/script/cplayerfarm.h"
#include "rules/script/vars/scriptvars.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/itemtable.h"
#include "rules/state/livegame.h"
#include "rules/state/livegamestateview.h"
#include "ui/crmenudata.h"
#include "ui/crshopsortdata.h"

namespace {

using FARMMAIN::FarmMainData;
using GoodsWords = std::vector<std::pair<int, int32_t>>;

// Puts one farm record behind the process-wide item table, tool table and game-state view, so a
// goods row built in a test judges the state that test has just set. The constructor body runs
// once the members exist, and the destructor body before they go, so the global pointers are
// dropped while their targets still live.
class GoodsRowTest : public ::testing::Test {
protected:
    GoodsRowTest()
    {
        FARMMAIN::ItemTable::Use(&items);
        FARMMAIN::ToolTable::Use(&tools);
        SetGameStateView(&view);
        // The smithy cases depend on which tools are owned, so the box starts with nothing but
        // what a case adds.
        data.farm.house.toolBox = FARMMAIN::ToolBox{};
        game.emplace(&data);
    }
    ~GoodsRowTest() override
    {
        // The game ends first, while the view and both tables are still in place.
        game.reset();
        SetGameStateView(nullptr);
        FARMMAIN::ToolTable::Use(nullptr);
        FARMMAIN::ItemTable::Use(nullptr);
    }

    // A goods row of the table, read back from the writer's file.
    const ShopParamRow& TableRow(const GoodsWords& words)
    {
        pel::menuw::Table table;
        table.rows.push_back(pel::menuw::ShopRow("row", pel::menuw::Words(ShopParamRow::kWords, words)));
        // The returned reference points into this menu, and the next call replaces it. A test
        // therefore finishes with one row before it asks for another.
        menu = std::make_unique<CRMenuData>();
        menu->ReadShopParam(pel::menuw::Build(table));
        // EXPECT is used because ASSERT returns without a value and so can't stand in a function
        // that returns a reference.
        EXPECT_EQ(menu->GetShopRowCount(), 1);
        return menu->GetShopRows().front();
    }
    // Builds the row object anew on each call, so the answer reflects the record at that moment.
    bool Unavailable(const GoodsWords& words) { return CRShopSortData(&TableRow(words)).IsSoldOut(); }
    void Pet(int entry, int32_t kind)
    {
        data.dogs.entries[static_cast<size_t>(entry)].present = 1;
        data.dogs.entries[static_cast<size_t>(entry)].dog = FARMMAIN::AnimalRecord::MakeDog(u"Pet", kind, {});
    }

    // The row vectors stand before the tables built from them, because members are initialised in
    // declaration order.
    std::vector<FARMMAIN::ItemRow> itemRows = std::vector<FARMMAIN::ItemRow>(FARMMAIN::kItemCount);
    std::vector<FARMMAIN::ToolRow> toolRows = std::vector<FARMMAIN::ToolRow>(FARMMAIN::kToolCount);
    FARMMAIN::ItemTable items{itemRows};
    FARMMAIN::ToolTable tools{toolRows};
    FarmMainData data;
    FARMMAIN::LiveGameStateView view;
    // Optional, so that a test can end the game and start it again over the same record.
    std::optional<FARMMAIN::ScopedLiveGame> game;
    FARMMAIN::cPlayerFarm vars{&data};
    FARMMAIN::ScopedScriptVarTable scopedVars{&vars};
    std::unique_ptr<CRMenuData> menu;
};

// Short names for the words the cases repeat: kSingle is the row's limited word and kType its
// special word.
constexpr int kKind = ShopParamRow::kKind;
constexpr int kSingle = ShopParamRow::kLimited;
constexpr int kType = ShopParamRow::kSpecial;

TEST_F(GoodsRowTest, TheLimitRulesFollowTheShopKind)
{
    struct Case {
        std::string what;
        GoodsWords words;
        // Applied to a fresh record before the row is built.
        std::function<void(FarmMainData&)> state;
        bool unavailable;
    };
    const auto houseLevel1 = [](FarmMainData& d) { d.farm.house.level = 1; };
    // Captures by value, because the returned function runs after the parameters here are gone.
    const auto sickle = [](int32_t tool, bool box) {
        return [tool, box](FarmMainData& d) {
            if (box) {
                d.farm.house.toolBox.AddTool(tool, 1);
            } else {
                d.player.rucksack.AddTool(tool, 1);
            }
        };
    };
    // Owning tool 1 leaves this row available and owning tool 2 does not, in the rucksack or the
    // box. The case with -5 in word 27 gets the same answer as 1 does here, which is -5 + 6.
    const GoodsWords upgrade{{kKind, 3}, {ShopParamRow::kUpgrade, 1}, {27, 1}, {28, 2}};
    // With this row variable 287 blocks at 2 but not at 1. The type 5 case sets it to 2 as well,
    // to show that the variable does not count for that type.
    const GoodsWords innFood{{kKind, 7}, {kSingle, 1}, {ShopParamRow::kHandler, 11}, {kType, 1}};
    // The plaza cases match word 24 to a pet of kind 57 plus the word: 4 matches 61 and not 60.
    // For words 0 and 11 the pets 57 and 68 would fit the same sum, yet the row stays available,
    // so both values lie outside the rule.
    const std::vector<Case> cases = {
        {"carpenter, single off, house level 1", {{kKind, 4}, {kType, 18}}, houseLevel1, true},
        {"carpenter, single off, house level 0", {{kKind, 4}, {kType, 18}}, [](FarmMainData&) {}, false},
        {"general store, single off", {{kKind, 0}, {kType, 18}}, houseLevel1, false},
        {"general store, single on", {{kKind, 0}, {kSingle, 1}, {kType, 18}}, houseLevel1, true},
        {"smithy upgrade, no sickle", upgrade, [](FarmMainData&) {}, false},
        {"smithy upgrade, sickle 1", upgrade, sickle(1, false), false},
        {"smithy upgrade, sickle 2 in the tool box", upgrade, sickle(2, true), true},
        {"smithy upgrade, sickle 1 and 2", upgrade,
         [&](FarmMainData& d) {
             sickle(1, false)(d);
             sickle(2, false)(d);
         },
         true},
        {"smithy upgrade, negative tool kind", {{kKind, 3}, {5, 1}, {27, -5}, {28, 2}}, sickle(2, false), true},
        {"smithy type 63 without tool 81", {{kKind, 3}, {kSingle, 1}, {kType, 63}}, [](FarmMainData&) {}, false},
        {"smithy type 63 with tool 81", {{kKind, 3}, {kSingle, 1}, {kType, 63}}, sickle(81, true), true},
        {"smithy type 63, single off", {{kKind, 3}, {kType, 63}}, sickle(81, true), false},
        {"smithy type 18, single on", {{kKind, 3}, {kSingle, 1}, {kType, 18}}, houseLevel1, false},
        {"plaza, pet 4 held", {{kKind, 13}, {kSingle, 1}, {24, 4}}, [&](FarmMainData&) { Pet(0, 61); }, true},
        {"plaza, another pet", {{kKind, 13}, {kSingle, 1}, {24, 4}}, [&](FarmMainData&) { Pet(0, 60); }, false},
        {"plaza, single off", {{kKind, 13}, {24, 4}}, [&](FarmMainData&) { Pet(0, 61); }, false},
        {"plaza, word 24 past the pets", {{kKind, 13}, {kSingle, 1}, {24, 11}},
         [&](FarmMainData&) { Pet(0, 68); }, false},
        {"plaza, word 24 none", {{kKind, 13}, {kSingle, 1}, {24, 0}}, [&](FarmMainData&) { Pet(0, 57); }, false},
        {"inn food, variable 287 = 2", innFood, [](FarmMainData&) { FARMMAIN::SetScriptVar(287, 2); }, true},
        {"inn food, variable 287 = 1", innFood, [](FarmMainData&) { FARMMAIN::SetScriptVar(287, 1); }, false},
        {"inn food of type 5", {{kKind, 7}, {kSingle, 1}, {ShopParamRow::kHandler, 11}, {kType, 5}},
         [](FarmMainData& d) {
             FARMMAIN::SetScriptVar(287, 2);
             d.farm.house.utensils[1] = 1;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Assigned in place, so the addresses that the game and the script variables were given
        // stay valid.
        data = FarmMainData{};
        // A new record brings its own default box, so the constructor's emptying has to be
        // repeated for each case.
        data.farm.house.toolBox = FARMMAIN::ToolBox{};
        c.state(data);
        EXPECT_EQ(Unavailable(c.words), c.unavailable);
        // Without a main game no row is limited.
        game.reset();
        // Same words and same record as just before, so only the missing game can change the
        // answer.
        EXPECT_FALSE(Unavailable(c.words));
        // The next case needs a live game again.
        game.emplace(&data);
    }
}

// An installed furnishing can't be bought but must stay where it is in the list, while an ordinary
// sold-out row moves to the end.
TEST_F(GoodsRowTest, AnInstalledVariantIsUnavailableAndKeepsItsPlace)
{
    data.farm.house.level = 1;
    // Choice A at 1 marks type 34 as the installed variant, and leaves type 35 uninstalled.
    data.farm.house.SetChoice(FARMMAIN::HouseState::kChoiceA, 1);
    const CRShopSortData installed(&TableRow({{kKind, 4}, {kType, 34}, {ShopParamRow::kOrder, 40}}));
    EXPECT_TRUE(installed.IsSoldOut());
    EXPECT_TRUE(installed.m_installedVariant);
    EXPECT_TRUE(installed.m_variantRow);
    EXPECT_FALSE(installed.m_sinksWhenUnavailable);
    // The order word comes back unchanged, without the 1000 that a sinking row gets.
    EXPECT_EQ(installed.GetSortKey(), 40);

    const CRShopSortData other(&TableRow({{kKind, 4}, {kType, 35}}));
    EXPECT_FALSE(other.IsSoldOut());
    EXPECT_FALSE(other.m_installedVariant);
    EXPECT_TRUE(other.m_variantRow);
    EXPECT_FALSE(other.m_sinksWhenUnavailable);

    // Type 18 is unavailable at house level 1 but is no variant, so it sinks.
    const CRShopSortData plain(&TableRow({{kKind, 4}, {kType, 18}, {ShopParamRow::kOrder, 5}}));
    EXPECT_TRUE(plain.IsSoldOut());
    EXPECT_FALSE(plain.m_variantRow);
    EXPECT_TRUE(plain.m_sinksWhenUnavailable);
    // 1000 + 5: the offset puts the row behind available ones and keeps the order among those that
    // sink.
    EXPECT_EQ(plain.GetSortKey(), 1005);
}

// A running job that builds a variant of the same group outranks what is installed; otherwise the
// installed flag decides.
TEST_F(GoodsRowTest, TheCarpentersJobDecidesWhichVariantIsTaken)
{
    data.farm.house.level = 2;
    struct Case {
        int32_t type;
        int32_t job;
        bool installed;
        bool taken;
    };
    // Job 6 takes type 34 though it is not installed, and frees type 33 though it is. Job 12
    // belongs to types 36 and 37, so an installed 34 stays taken under it. Type 20 is no variant,
    // so even the installed flag does not make it taken.
    const Case cases[] = {
        {34, 6, false, true},  {33, 6, true, false}, {35, 6, true, false}, {33, 6, false, false},
        {34, 0, true, true},   {34, 0, false, false}, {34, 12, true, true}, {37, 12, false, true},
        {36, 12, true, false}, {40, 9, false, true},  {53, 16, false, true}, {56, 19, false, true},
        {54, 19, true, false}, {20, 6, true, false},  {20, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " job " << c.job);
        data.villagers.GetBuildingJob().Clear();
        // Job 0 in the table means that nothing is ordered.
        if (c.job != 0) data.villagers.GetBuildingJob().Order(c.job, 3);
        CRShopSortData row(&TableRow({{kKind, 4}, {kType, c.type}}));
        // Overwrites what the row worked out from the house, so each case sets the flag and the
        // job independently.
        row.m_installedVariant = c.installed;
        EXPECT_EQ(row.IsVariantTaken(), c.taken);
    }
    // The installed flag comes from the house: with choice B at 1, row 37
    // is installed and, with no job, taken.
    data.villagers.GetBuildingJob().Clear();
    data.farm.house.SetChoice(FARMMAIN::HouseState::kChoiceB, 1);
    EXPECT_TRUE(CRShopSortData(&TableRow({{kKind, 4}, {kType, 37}})).IsVariantTaken());
    EXPECT_FALSE(CRShopSortData(&TableRow({{kKind, 4}, {kType, 38}})).IsVariantTaken());
}

} // namespace
