// The item, tool and ranch queries over a rule-layer record, read and
// changed through the live game-state view.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/chara/spawnplayer.h"
#include "rules/script/vars/scriptvars.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "rules/state/livegamestateview.h"
#include "ui/crmenudata.h"
#include "ui/stockqueries.h"

namespace {

using FARMMAIN::FarmMainData;
using FARMMAIN::ItemRecord;
using FARMMAIN::ItemStack;

// The ids are chosen by the rule they meet: where the item is stored, and which variant an
// ungraded piece counts as.
constexpr int32_t kStockFood = 30;       // refrigerator goods, default variant 0
constexpr int32_t kStockGradedFood = 40; // refrigerator goods, default variant 4
constexpr int32_t kStockSundry = 200;    // shelf goods
// Fodder and feed are counted from the barn's and the coop's own stock, not from the house stores.
constexpr int32_t kStockFodder = 375;
constexpr int32_t kStockFeed = 376;
constexpr int32_t kStockHoe = 8;
// A piece with this grade is listed under its item's default variant and with pass -1, so item 40
// shows variant 4.
constexpr uint8_t kStockNoGrade = 255;

// The player twin whose return to idle the queries ask for.
class IdleRecordingPlayer : public CPlayer {
public:
    // Only counts. The base version is not called, so nothing else about the player changes.
    void ResetToIdle() override { ++resets; }
    int resets = 0;
};

// Stands in for the script variables with three distinct values, so a count shows which variable
// was read.
class StockVariables : public FARMMAIN::ScriptVarTable {
public:
    // 941 gives 41, 942 gives 42 and 943 gives 43; any other id gives 0.
    int32_t GetVar(uint32_t id) override { return id >= 941 && id <= 943 ? static_cast<int32_t>(id) - 900 : 0; }
    void SetVar(uint32_t, int32_t) override {}
};

// Names start at 1000 and descriptions at 2000, so a text id tells both the item and the column it
// came from: 1030 is the name of item 30.
std::vector<FARMMAIN::ItemRow> StockItemRows()
{
    std::vector<FARMMAIN::ItemRow> rows(FARMMAIN::kItemCount);
    for (int32_t id = 0; id < FARMMAIN::kItemCount; ++id) {
        rows[static_cast<size_t>(id)].nameId = 1000 + id;
        rows[static_cast<size_t>(id)].descriptionId = 2000 + id;
        rows[static_cast<size_t>(id)].graded = 1;
    }
    // The goods class is what sends an item to the shelf. Rows without it, such as item 30, go to
    // the refrigerator.
    rows[kStockSundry].itemClass = FARMMAIN::kItemClassGoods;
    rows[kStockFodder].itemClass = FARMMAIN::kItemClassGoods;
    return rows;
}

// Uses 3000 and 4000 as bases, apart from the item texts, so a mix-up between the two tables would
// show in the id.
std::vector<FARMMAIN::ToolRow> StockToolRows()
{
    std::vector<FARMMAIN::ToolRow> rows(FARMMAIN::kToolCount);
    for (int32_t id = 0; id < FARMMAIN::kToolCount; ++id) {
        rows[static_cast<size_t>(id)].nameId = 3000 + id;
        rows[static_cast<size_t>(id)].descriptionId = 4000 + id;
    }
    return rows;
}

// Words that are not listed keep the default of ShopParamRow. The indices are not checked, so they
// must lie within the row's values.
ShopParamRow StockEntry(std::initializer_list<std::pair<int, int32_t>> words)
{
    ShopParamRow row;
    row.filled = true;
    for (const auto& [word, value] : words) row.values[static_cast<size_t>(word)] = value;
    return row;
}

// An entry that hands over an item (kind 1) or a tool (kind 2).
ShopParamRow StockGoods(int32_t kind, int32_t id)
{
    // The kGoods word has to be set as well: an entry with only a kind and an id counts as handing
    // over nothing.
    return StockEntry({{ShopParamRow::kGoods, 1}, {ShopParamRow::kGoodsKind, kind}, {ShopParamRow::kGoodsId, id}});
}

// Word 7 holds the days of an ordinary order, here 3. A tool upgrade does not take its days from
// it, as the upgrade tests below show with 2 and 1.
ShopParamRow StockSmithEntry(int32_t materialCode, int32_t special, int32_t family = 0)
{
    return StockEntry({{ShopParamRow::kKind, 3},
                  {7, 3},
                  {ShopParamRow::kMaterial1, materialCode},
                  {ShopParamRow::kSpecial, special},
                  {ShopParamRow::kToolFamily, family}});
}

// Sets up a live game over one record with both house stores built and a player that records its
// resets. Tests change the record directly through data and then ask the free query functions,
// which reach the same record through the global view.
class StockQueryTest : public ::testing::Test {
protected:
    StockQueryTest()
    {
        FARMMAIN::ItemTable::Use(&items);
        FARMMAIN::ToolTable::Use(&tools);
        SetGameStateView(&view);
        game.emplace(&data);
        player = charatest::SpawnPlayer<IdleRecordingPlayer>(&chara);
        // At level 0 a store counts as not built and its stacks are ignored, so both need at least
        // level 1.
        data.farm.house.refrigeratorLevel = 1;
        data.farm.house.shelfLevel = 1;
        // The shelf's container is sized separately from its level, and tests place stacks in it
        // by index.
        data.farm.house.shelf.Resize(1);
        // The player owns only what a test gives.
        data.farm.house.toolBox = FARMMAIN::ToolBox{};
    }
    ~StockQueryTest() override
    {
        // Reverse of the constructor: the game goes first, then the view and the tables, all
        // before the members they point to are destroyed.
        game.reset();
        SetGameStateView(nullptr);
        FARMMAIN::ToolTable::Use(nullptr);
        FARMMAIN::ItemTable::Use(nullptr);
    }

    // The slot the pieces went to.
    int16_t Carry(int32_t item, int32_t count, uint8_t grade, bool select = false)
    {
        // The grade is set before the record is added, because pieces of the same item with
        // different grades take separate slots.
        ItemRecord record = ItemRecord::FromItemId(item);
        record.grade = grade;
        return data.player.rucksack.AddItemRecord(record, count, select);
    }
    // Writes the stack straight into the given place, replacing what was there, so a test controls
    // the exact index. The index must exist in the store.
    void Stock(FARMMAIN::ItemContainer& store, int32_t index, int32_t item, int32_t count, uint8_t grade)
    {
        ItemRecord record = ItemRecord::FromItemId(item);
        record.grade = grade;
        *store.MutableStack(index) = ItemStack::Make(record, count);
    }
    FARMMAIN::ItemContainer& Fridge() { return data.farm.house.refrigerator; }
    FARMMAIN::ItemContainer& Shelf() { return data.farm.house.shelf; }
    // A second call for the same place just changes the affection of the pet already there.
    void AddPet(int place, uint32_t affection)
    {
        data.dogs.entries[static_cast<size_t>(place)].present = 1;
        data.dogs.entries[static_cast<size_t>(place)].dog.head.affection = affection;
    }

    FARMMAIN::ItemTable items{StockItemRows()};
    FARMMAIN::ToolTable tools{StockToolRows()};
    FarmMainData data;
    FARMMAIN::LiveGameStateView view;
    std::optional<FARMMAIN::ScopedLiveGame> game;
    CCharaMng chara;
    // Set in the constructor from the spawn call; the fixture does not delete it.
    IdleRecordingPlayer* player = nullptr;
};

// The pass is -1 for an ungraded piece and the grade itself otherwise. The variant is the default
// variant in the first case and the grade in the second.
void ExpectStockRecord(const StockListRecord& r, int32_t variant, int32_t count, int32_t index, int32_t pass)
{
    EXPECT_EQ(r.variant, variant);
    EXPECT_EQ(r.count, count);
    EXPECT_EQ(r.index, index);
    EXPECT_EQ(r.pass, pass);
    EXPECT_EQ(r.flag, 0);
}

// The return value is everything available, while the list holds only as much as is wanted, split
// by where it comes from.
TEST_F(StockQueryTest, AWantedAmountTakesTheRucksackFirstThenTheStore)
{
    ASSERT_EQ(Carry(kStockFood, 3, kStockNoGrade), 0);
    Stock(Fridge(), 5, kStockFood, 4, kStockNoGrade);
    std::vector<StockListRecord> list;
    // 3 carried and 4 stored make 7. The list takes the 3 carried pieces and then 2 of the stored
    // ones to reach 5.
    EXPECT_EQ(GetItemCountById(true, kStockFood, false, &list, 5), 7u);
    ASSERT_EQ(list.size(), 2u);
    ExpectStockRecord(list[0], 0, 3, 0, -1);
    ExpectStockRecord(list[1], 0, 2, 5, -1);

    // Without the rucksack the store alone supplies, the wanted count whole.
    list.clear();
    // The third argument leaves the rucksack out. Only 4 are left to offer, so the wanted 5 are
    // not reached and the list ends at 4.
    EXPECT_EQ(GetItemCountById(true, kStockFood, true, &list, 5), 4u);
    ASSERT_EQ(list.size(), 1u);
    ExpectStockRecord(list[0], 0, 4, 5, -1);

    // The first argument decides whether the house stores count at all.
    EXPECT_EQ(GetItemCountById(false, kStockFood, false, nullptr, 0), 3u);
    EXPECT_EQ(GetItemCountById(true, kStockFood, true, nullptr, 0), 4u);
    EXPECT_EQ(CountFridgeItem(kStockFood, nullptr, 0), 4u);
    EXPECT_EQ(CountShelfItem(kStockFood, nullptr, 0), 0u);
    // The stack of 4 stays in the record; the level alone hides it from the count.
    data.farm.house.refrigeratorLevel = 0;
    EXPECT_EQ(CountFridgeItem(kStockFood, nullptr, 0), 0u);
    EXPECT_EQ(GetItemCountById(true, kStockFood, false, nullptr, 0), 3u);
}

// A store is searched once per pass, ungraded pieces first and then by rising grade, whereas the
// rucksack is walked slot by slot.
TEST_F(StockQueryTest, AStoreOffersLowerVariantsFirstAndTheRucksackItsSlotOrder)
{
    Stock(Fridge(), 0, kStockGradedFood, 2, 0);
    Stock(Fridge(), 1, kStockGradedFood, 2, 2);
    Stock(Fridge(), 2, kStockGradedFood, 2, kStockNoGrade);
    // Outside the passes: neither counted nor listed.
    Stock(Fridge(), 3, kStockGradedFood, 2, 7);
    std::vector<StockListRecord> list;
    // Three stacks of 2 fall within the passes, which gives 6, and the stack of grade 7 is left
    // out.
    EXPECT_EQ(CountFridgeItem(kStockGradedFood, &list, 5), 6u);
    ASSERT_EQ(list.size(), 3u);
    ExpectStockRecord(list[0], 4, 2, 2, -1);
    ExpectStockRecord(list[1], 0, 2, 0, 0);
    // Only 1 piece is taken from the last stack, since 2 + 2 + 1 reaches the wanted 5.
    ExpectStockRecord(list[2], 2, 1, 1, 2);
    // Without a list there are no passes, so the grade 7 stack counts too and the total is 8.
    EXPECT_EQ(CountFridgeItem(kStockGradedFood, nullptr, 5), 8u);

    // Each grade opens a slot of its own, and the slots are filled in an order that differs from
    // the grade order so that the list can show which one it follows.
    ASSERT_EQ(Carry(kStockGradedFood, 1, 3), 0);
    ASSERT_EQ(Carry(kStockGradedFood, 1, kStockNoGrade), 1);
    ASSERT_EQ(Carry(kStockGradedFood, 1, 0), 2);
    ASSERT_EQ(Carry(kStockGradedFood, 1, 6), 3);
    list.clear();
    // The piece of grade 6 is neither counted nor listed here, but the count without a list
    // further down includes it.
    EXPECT_EQ(GetItemCountById(false, kStockGradedFood, false, &list, 9), 3u);
    ASSERT_EQ(list.size(), 3u);
    ExpectStockRecord(list[0], 3, 1, 0, 3);
    ExpectStockRecord(list[1], 4, 1, 1, -1);
    ExpectStockRecord(list[2], 0, 1, 2, 0);
    EXPECT_EQ(GetItemCountById(false, kStockGradedFood, false, nullptr, 0), 4u);
}

TEST_F(StockQueryTest, ToolsCountTheRucksackAndTheToolBox)
{
    data.player.rucksack.AddTool(kStockHoe, 1);
    data.farm.house.GetToolBox().AddTool(kStockHoe, 2);
    // 1 carried and 2 in the box; the next two lines leave out the box and then the rucksack.
    EXPECT_EQ(GetToolStockCount(true, kStockHoe, false), 3u);
    EXPECT_EQ(GetToolStockCount(false, kStockHoe, false), 1u);
    EXPECT_EQ(GetToolStockCount(true, kStockHoe, true), 2u);
    EXPECT_EQ(GetToolStockCount(true, 103, false), 0u);
    // 421 and 103 are the ids for no item and no tool, so there is nothing to count.
    EXPECT_EQ(GetItemStockCount(nullptr, true, 421, 103, false, nullptr, 0), 0u);
    // An item id counts the item, whatever tool is named.
    Carry(kStockFood, 2, kStockNoGrade);
    EXPECT_EQ(GetItemStockCount(nullptr, true, kStockFood, kStockHoe, false, nullptr, 0), 2u);

    const ShopParamRow hoe = StockGoods(2, kStockHoe);
    // With an entry, its goods replace the ids in the arguments: hoe 8 is counted although the
    // call names 421 and 103.
    EXPECT_EQ(GetItemStockCount(&hoe, true, 421, 103, false, nullptr, 0), 3u);
    const ShopParamRow none =
        StockGoods(2, 103);
    EXPECT_EQ(GetItemStockCount(&none, true, 421, 103, false, nullptr, 0), 0u);
    const ShopParamRow food =
        StockGoods(1, kStockFood);
    EXPECT_EQ(GetItemStockCount(&food, false, 421, 103, false, nullptr, 0), 2u);
    // Kind and id name the hoe, but without the kGoods word the entry hands over nothing and the
    // count is 0.
    const ShopParamRow noGoods = StockEntry({{ShopParamRow::kGoodsKind, 2}, {ShopParamRow::kGoodsId, kStockHoe}});
    EXPECT_EQ(GetItemStockCount(&noGoods, true, 421, 103, false, nullptr, 0), 0u);

    EXPECT_TRUE(TakeOneTool(kStockHoe));
    EXPECT_EQ(GetToolStockCount(false, kStockHoe, false), 0u);
    // Tools are taken from the rucksack alone, so the second call fails although the box still
    // holds 2.
    EXPECT_FALSE(TakeOneTool(kStockHoe));
    EXPECT_EQ(data.farm.house.GetToolBox().CountTool(kStockHoe), 2);
}

TEST_F(StockQueryTest, StorageCodesPickTheStoresThatCount)
{
    // Different amounts in barn, coop and shelf make each count show its source.
    data.farm.barn.fodderStock = 7;
    data.farm.coop.feedStock = 9;
    Stock(Shelf(), 4, kStockSundry, 6, kStockNoGrade);
    // These 2 pieces must not be counted: the stock of fodder is the 7 in the barn.
    Stock(Shelf(), 5, kStockFodder, 2, kStockNoGrade);
    StockVariables vars;
    FARMMAIN::ScopedScriptVarTable table(&vars);

    EXPECT_EQ(GetItemStorageCode(kStockFood), kStorageRefrigerator);
    EXPECT_EQ(GetItemStorageCode(kStockSundry), kStorageShelf);
    EXPECT_EQ(GetItemCountById(true, kStockSundry, false, nullptr, 0), 6u);
    EXPECT_EQ(GetItemCountById(true, kStockFodder, false, nullptr, 0), 7u);
    EXPECT_EQ(GetItemCountById(true, kStockFeed, false, nullptr, 0), 9u);
    EXPECT_EQ(CountFeedStock(kStockFodder), 7u);
    EXPECT_EQ(CountFeedStock(kStockFeed), 9u);
    EXPECT_EQ(CountFeedStock(kStockFood), 0u);
    // The variables run against the ids: 189 reads 943, 190 reads 942 and 191 reads 941. 192 is
    // past the last one and gives 0.
    EXPECT_EQ(CountScriptGoods(189), 43u);
    EXPECT_EQ(CountScriptGoods(190), 42u);
    EXPECT_EQ(CountScriptGoods(191), 41u);
    EXPECT_EQ(CountScriptGoods(192), 0u);

    struct Case {
        int32_t handler;
        int32_t item;
        uint32_t count;
    };
    // Through an entry the handler names the store.
    for (const Case& c : {Case{5, 190, 42u}, Case{7, kStockFodder, 9u}, Case{4, kStockFodder, 7u},
                          Case{6, kStockFeed, 9u}, Case{6, kStockFodder, 0u}, Case{8, kStockSundry, 6u},
                          Case{3, kStockSundry, 6u}, Case{1, kStockSundry, 0u},
                          Case{0, kStockSundry, 6u}, Case{9, kStockSundry, 0u}}) {
        ShopParamRow entry = StockGoods(1, c.item);
        entry.values[ShopParamRow::kHandler] = c.handler;
        EXPECT_EQ(GetItemStockCount(&entry, true, 421, 103, false, nullptr, 0), c.count) << c.handler;
    }
    // An entry without goods still answers with the shelf; a null entry or an unknown goods kind
    // answers with no store.
    const ShopParamRow noGoods = StockEntry({});
    EXPECT_EQ(GetEntryStorageCode(&noGoods), kStorageShelf);
    const ShopParamRow tool = StockGoods(2, 0);
    EXPECT_EQ(GetEntryStorageCode(&tool), kStorageTool);
    const ShopParamRow other = StockGoods(3, 0);
    EXPECT_EQ(GetEntryStorageCode(&other), kStorageNone);
    EXPECT_EQ(GetEntryStorageCode(nullptr), kStorageNone);
}

// The player is asked to go idle only when the slot that runs empty is the selected one.
TEST_F(StockQueryTest, EmptyingTheSelectedSlotReturnsThePlayerToIdle)
{
    ASSERT_EQ(Carry(kStockFood, 2, kStockNoGrade), 0);
    // A different grade puts these 3 in slot 1 and selects it, so slot 0 can be emptied without
    // touching the selection.
    ASSERT_EQ(Carry(kStockFood, 3, 1, true), 1);
    ASSERT_EQ(data.player.rucksack.GetSelectedIndex(), 1);

    // Another slot emptied: the player stays as it is.
    EXPECT_FALSE(ConsumeItemStock(kStockFood, 2, -1));
    EXPECT_FALSE(data.player.rucksack.GetItemSlot(0).HoldsItem());
    EXPECT_EQ(player->resets, 0);
    // 1 of 3 pieces goes, and a selected slot that still holds something causes no reset.
    EXPECT_FALSE(ConsumeItemStock(kStockFood, 1, 1));
    EXPECT_EQ(data.player.rucksack.GetItemSlot(1).count, 2);
    EXPECT_EQ(player->resets, 0);

    // Takes the last 2 pieces out of the selected slot.
    EXPECT_FALSE(ConsumeItemStock(kStockFood, 2, 1));
    EXPECT_FALSE(data.player.rucksack.GetItemSlot(1).HoldsItem());
    EXPECT_EQ(player->resets, 1);
}

// One call drains the rucksack first and then the item's own store, stack by stack, touching only
// pieces of the requested pass.
TEST_F(StockQueryTest, ConsumingGoesOnFromTheRucksackIntoTheStoreOfTheItem)
{
    Carry(kStockFood, 2, 1);
    Carry(kStockFood, 4, kStockNoGrade);
    Stock(Fridge(), 3, kStockFood, 5, 1);
    Stock(Fridge(), 6, kStockFood, 5, 1);
    Stock(Shelf(), 0, kStockSundry, 4, kStockNoGrade);
    Carry(kStockSundry, 1, kStockNoGrade);

    // 2 from slot 0, 5 from stack 3 and 2 from stack 6 make 9, which leaves 3 in stack 6. Slot 1
    // is ungraded and keeps its 4.
    EXPECT_FALSE(ConsumeItemStock(kStockFood, 9, 1));
    EXPECT_FALSE(data.player.rucksack.GetItemSlot(0).HoldsItem());
    EXPECT_EQ(data.player.rucksack.GetItemSlot(1).count, 4);
    EXPECT_EQ(Fridge().GetStack(3).GetCount(), 0);
    EXPECT_EQ(Fridge().GetStack(6).GetCount(), 3);

    // 1 carried piece and 2 from the shelf; the store follows from the item, not from the
    // argument.
    EXPECT_FALSE(ConsumeItemStock(kStockSundry, 3, -1));
    EXPECT_EQ(Shelf().GetStack(0).GetCount(), 2);
    // A carried slot was emptied by each call, but none of them had been selected.
    EXPECT_EQ(player->resets, 0);
}

// Affection up to 200 leaves the level at 1; the cases above it give 3 for 201 and 5 for 202.
TEST_F(StockQueryTest, RanchLevelFollowsThePetsAffectionAndTheHouse)
{
    EXPECT_EQ(GetRanchLevel(), 1);
    AddPet(0, 1);
    EXPECT_EQ(GetRanchLevel(), 1);
    ASSERT_TRUE(GetAnimalSlot(0).has_value());
    EXPECT_EQ(GetAnimalSlot(0)->affection, 1);

    data.farm.house.level = 2;
    AddPet(0, 200);
    AddPet(4, 202);
    // The pet with 202 sets the level, and the one with 200 does not pull it down.
    EXPECT_EQ(GetRanchLevel(), 5);
    AddPet(4, 200);
    EXPECT_EQ(GetRanchLevel(), 1);

    data.farm.house.level = 1;
    AddPet(0, 201);
    // Place 4 is beyond the places of house level 1.
    AddPet(4, 0);
    EXPECT_FALSE(GetAnimalSlot(4).has_value());
    // Only the pet in place 0 is seen, with 201.
    EXPECT_EQ(GetRanchLevel(), 3);
    data.farm.house.level = 0;
    // At house level 0 the pet with 201 no longer counts, so the level is back at its lowest
    // value.
    EXPECT_EQ(GetRanchLevel(), 1);
}

// Looks for an owned tool of one family, here ids 8 to 15, and answers 103 when no grade that
// counts is found.
TEST_F(StockQueryTest, ToolGradesSkipTheFoundAndWorkedGrades)
{
    data.player.rucksack.AddTool(13, 1);
    data.player.rucksack.AddTool(14, 1);
    // Tools 13 and 14 are owned but belong to the skipped grades, so the search finds nothing.
    EXPECT_EQ(GetToolGradeItem(0, true, false), 103);
    EXPECT_EQ(GetToolGradeItem(0, true, true), 103);
    data.farm.house.GetToolBox().AddTool(15, 1);
    data.farm.house.GetToolBox().AddTool(9, 1);
    // With the third argument set the top tool 15 is found; without it 15 is left out and the
    // search comes down to 9.
    EXPECT_EQ(GetToolGradeItem(0, true, true), 15);
    EXPECT_EQ(GetToolGradeItem(0, true, false), 9);
    // Without the house only the rucksack is searched, and it holds just the two skipped tools.
    EXPECT_EQ(GetToolGradeItem(0, false, false), 103);
    // Values that are no family must give the same answer as a family without tools.
    for (int32_t family : {-1, 6, 103}) EXPECT_EQ(GetToolGradeItem(family, true, false), 103) << family;

    struct Case {
        int32_t tool;
        int32_t material;
        int32_t steps;
    };
    // Tool 8 with material 289 is 3 steps up, while tool 11 is already beyond material 288 and
    // gets 0. From 12 to 14 the distance to 297 shrinks by one step only, from 3 to 2. Materials
    // that upgrade nothing and ids that are no tool also give 0.
    for (const Case& c : {Case{14, 297, 2}, Case{8, 289, 3}, Case{11, 288, 0}, Case{0, 287, 1}, Case{12, 297, 3},
                          Case{8, 372, 0}, Case{103, 290, 0}, Case{-3, 290, 0}}) {
        EXPECT_EQ(GetUpgradeSteps(c.tool, c.material), c.steps) << c.tool << " " << c.material;
    }
}

// An order needs a matching pair of material code and special word, or an owned tool to upgrade,
// and a smith with no job in hand.
TEST_F(StockQueryTest, SmithyOrdersByMaterialAndToolFamily)
{
    const ShopParamRow ore = StockSmithEntry(8, 14);
    EXPECT_TRUE(CanStartWorkOrder(&ore));
    // Asking whether the work can start must not place the order.
    EXPECT_EQ(data.villagers.GetSmithOrder().order, 0);
    EXPECT_TRUE(StartWorkOrder(&ore));
    EXPECT_EQ(data.villagers.GetSmithOrder().order, 37);
    // Taken from word 7 of the entry.
    EXPECT_EQ(data.villagers.GetSmithOrder().daysLeft, 3);

    // While the smith holds a job a second order is refused and the first
    // one kept; once it is collected the next one is taken.
    const ShopParamRow other = StockSmithEntry(7, 98);
    EXPECT_FALSE(StartWorkOrder(&other));
    EXPECT_EQ(data.villagers.GetSmithOrder().order, 37);
    // Order 0 with 0 days is the state after collection.
    data.villagers.GetSmithOrder().Place(0, 0);
    EXPECT_TRUE(StartWorkOrder(&other));
    EXPECT_EQ(data.villagers.GetSmithOrder().order, 31);
    // Here either the special word or the material code does not fit the other, so no order comes
    // of the pair.
    for (const ShopParamRow& nothing : {StockSmithEntry(8, 18), StockSmithEntry(7, 95), StockSmithEntry(2, 14)}) {
        EXPECT_FALSE(CanStartWorkOrder(&nothing));
        EXPECT_FALSE(StartWorkOrder(&nothing));
    }
    EXPECT_EQ(data.villagers.GetSmithOrder().order, 31);

    // No hoe: nothing to upgrade, in either form.
    data.villagers.GetSmithOrder().Place(0, 0);
    // A copy, so that the loop below can show that refused upgrades leave no pending level behind.
    const auto skills = data.player.toolSkills;
    for (int32_t family : {0, 6, -6}) {
        const ShopParamRow upgrade = StockSmithEntry(4, 0, family);
        EXPECT_FALSE(CanStartWorkOrder(&upgrade));
        EXPECT_FALSE(StartWorkOrder(&upgrade));
    }
    EXPECT_EQ(data.villagers.GetSmithOrder().order, 0);
    EXPECT_EQ(data.villagers.GetSmithOrder().daysLeft, 0);
    for (size_t i = 0; i < skills.size(); ++i) {
        EXPECT_EQ(data.player.toolSkills[i].pendingLevel, skills[i].pendingLevel) << i;
    }

    data.player.rucksack.AddTool(kStockHoe, 1);
    // Family -6 names the hoe, just as -6 + 6 gives family 0. Code 4 asks for level 2.
    const ShopParamRow upgrade = StockSmithEntry(4, 0, -6);
    EXPECT_TRUE(CanStartWorkOrder(&upgrade));
    EXPECT_EQ(data.villagers.GetSmithOrder().order, 0);
    EXPECT_EQ(data.player.GetToolSkill(FARMMAIN::kFamilyHoe).pendingLevel, 0);
    EXPECT_TRUE(StartWorkOrder(&upgrade));
    EXPECT_EQ(data.villagers.GetSmithOrder().order, 7);
    // Hoe 8 has 2 steps to go to level 2, and the days follow those steps, not the 3 in word 7.
    EXPECT_EQ(data.villagers.GetSmithOrder().daysLeft, 2);
    EXPECT_EQ(data.player.GetToolSkill(FARMMAIN::kFamilyHoe).pendingLevel, 2);
    EXPECT_EQ(data.player.GetToolSkill(FARMMAIN::kFamilySickle).pendingLevel, 0);

    // A sickle's upgrade sets the sickle's skill.
    data.villagers.GetSmithOrder().Place(0, 0);
    data.player.rucksack.AddTool(2, 1);
    const ShopParamRow sickle = StockSmithEntry(5, 0, 1);
    EXPECT_TRUE(StartWorkOrder(&sickle));
    // Tool 2 is one step below level 3, which gives 1 day and a pending level of 3.
    EXPECT_EQ(data.villagers.GetSmithOrder().order, 3);
    EXPECT_EQ(data.villagers.GetSmithOrder().daysLeft, 1);
    EXPECT_EQ(data.player.GetToolSkill(FARMMAIN::kFamilySickle).pendingLevel, 3);
}

// The special word picks the job, except that for word 57 the job also depends on the house level:
// 20 at level 0, 21 at level 1 and 22 at level 2.
TEST_F(StockQueryTest, CarpenterOrdersTheBuildingOfTheEntry)
{
    data.farm.house.level = 1;
    struct Case {
        int32_t special;
        int32_t job;
    };
    for (const Case& c : {Case{57, 21}, Case{19, 1}, Case{21, 2}, Case{22, 3}, Case{25, 25}, Case{33, 5},
                          Case{38, 13}, Case{40, 9}, Case{56, 19}}) {
        const ShopParamRow entry = StockEntry({{ShopParamRow::kKind, 4}, {7, 4}, {ShopParamRow::kSpecial, c.special}});
        // The carpenter refuses an order while a job runs, so every case starts without one.
        data.villagers.GetBuildingJob().Clear();
        EXPECT_TRUE(CanStartWorkOrder(&entry));
        // The question alone leaves the job unset.
        EXPECT_EQ(data.villagers.GetBuildingJob().job, 0);
        EXPECT_TRUE(StartWorkOrder(&entry)) << c.special;
        EXPECT_EQ(data.villagers.GetBuildingJob().job, c.job) << c.special;
        EXPECT_EQ(data.villagers.GetBuildingJob().daysLeft, 4);
        EXPECT_EQ(data.villagers.GetBuildingJob().orderedToday, 1);
    }
    data.farm.house.level = 0;
    data.villagers.GetBuildingJob().Clear();
    const ShopParamRow small = StockEntry({{ShopParamRow::kKind, 4}, {ShopParamRow::kSpecial, 57}});
    EXPECT_TRUE(StartWorkOrder(&small));
    EXPECT_EQ(data.villagers.GetBuildingJob().job, 20);
    // While his job runs a second order is refused and the first one kept.
    data.farm.house.level = 2;
    EXPECT_TRUE(IsWorkerJobHeld(&small));
    EXPECT_FALSE(StartWorkOrder(&small));
    EXPECT_EQ(data.villagers.GetBuildingJob().job, 20);
    data.villagers.GetBuildingJob().Clear();
    EXPECT_FALSE(IsWorkerJobHeld(&small));
    EXPECT_TRUE(StartWorkOrder(&small));
    EXPECT_EQ(data.villagers.GetBuildingJob().job, 22);
    // Special word 30 names no building, so the job stays as it was.
    const ShopParamRow none = StockEntry({{ShopParamRow::kKind, 4}, {ShopParamRow::kSpecial, 30}});
    EXPECT_FALSE(StartWorkOrder(&none));
    EXPECT_EQ(data.villagers.GetBuildingJob().job, 22);
    // The same special word under another shop kind is no work for the carpenter.
    const ShopParamRow otherShop = StockEntry({{ShopParamRow::kKind, 5}, {ShopParamRow::kSpecial, 57}});
    EXPECT_FALSE(StartWorkOrder(&otherShop));
    EXPECT_FALSE(StartWorkOrder(nullptr));
}

TEST_F(StockQueryTest, DefaultVariantsAndEntryTexts)
{
    struct Case {
        int32_t item;
        int32_t variant;
    };
    // The pairs sit at the edges of the ranges: 65 has variant 5 and 66 has 0, while 99, 100 and
    // 101 each have their own and 102 is back to 0.
    for (const Case& c : {Case{23, 0}, Case{28, 5}, Case{31, 1}, Case{65, 5}, Case{66, 0}, Case{99, 1}, Case{100, 2},
                          Case{101, 3}, Case{29, 0}, Case{102, 0}}) {
        EXPECT_EQ(GetDefaultVariant(c.item), c.variant) << c.item;
    }

    // Message ids written in the entry itself are used directly, without a look into the item or
    // tool table.
    const ShopParamRow plain = StockEntry({{ShopParamRow::kNameMessage, 77}, {ShopParamRow::kDescMessage, 78}});
    EXPECT_EQ(GetShopItemNameId(&plain), 77);
    EXPECT_EQ(GetShopItemDescId(&plain), 78);
    // Fixed texts stand in when there is no entry, and below also for a goods kind that is neither
    // item nor tool.
    EXPECT_EQ(GetShopItemNameId(nullptr), 15000464);
    EXPECT_EQ(GetShopItemDescId(nullptr), 28000000);
    const ShopParamRow item = StockGoods(1, 30);
    EXPECT_EQ(GetShopItemNameId(&item), 1030);
    EXPECT_EQ(GetShopItemDescId(&item), 2030);
    // An entry for an item has no tool, so the answer is the id for none.
    EXPECT_EQ(GetShopItemToolId(&item), 103);
    const ShopParamRow tool = StockGoods(2, 9);
    EXPECT_EQ(GetShopItemNameId(&tool), 3009);
    EXPECT_EQ(GetShopItemDescId(&tool), 4009);
    EXPECT_EQ(GetShopItemToolId(&tool), 9);
    EXPECT_EQ(GetShopItemToolId(nullptr), 103);
    const ShopParamRow other = StockGoods(3, 9);
    EXPECT_EQ(GetShopItemNameId(&other), 15000464);
    EXPECT_EQ(GetShopItemDescId(&other), 28000000);

    // The flag picks the first or the second material, and the code is turned into an item id: 9
    // into 297 and 11 into 373. An entry without materials gives 421, as does a null entry.
    const ShopParamRow materials = StockEntry({{ShopParamRow::kMaterial1, 9}, {ShopParamRow::kMaterial2, 11}});
    EXPECT_EQ(GetToolGradeMaterial(&materials, false), 297);
    EXPECT_EQ(GetToolGradeMaterial(&materials, true), 373);
    EXPECT_EQ(GetToolGradeMaterial(&plain, false), 421);
    EXPECT_EQ(GetToolGradeMaterial(nullptr, true), 421);
}

// Reads with an index that has no slot give the empty ids or a zero count, and writes there are
// ignored. The filled first places are checked at the end to show that no bad index was turned
// into 0.
TEST_F(StockQueryTest, TheViewReadsNothingOutsideTheSlotsAndChangesNothingThere)
{
    Carry(kStockFood, 3, kStockNoGrade);
    Stock(Fridge(), 0, kStockFood, 4, kStockNoGrade);
    data.player.rucksack.AddTool(kStockHoe, 1);
    for (int32_t index : {-1, 8, 100000}) {
        EXPECT_EQ(view.GetRucksackSlot(index).id, 421) << index;
        EXPECT_EQ(view.GetToolSlot(index).id, 103) << index;
        // The refrigerator has 72 stacks, so 8 is a real place in it and simply empty; -1 and
        // 100000 are not.
        EXPECT_EQ(view.GetStoreStack(HouseStore::Refrigerator, index).count, 0) << index;
        view.EmptyRucksackSlot(index);
        view.TakeRucksackCount(index, 1);
        view.TakeToolCount(index, 1);
        view.TakeStoreCount(HouseStore::Refrigerator, index, 1);
        EXPECT_FALSE(view.GetPetPlace(index).has_value());
    }
    // None of these ids has a skill behind it, so no pending level may change.
    for (int32_t tool : {-1, 48, 103}) view.SetToolSkillPendingLevel(tool, 3);
    for (const FARMMAIN::ToolSkill& skill : data.player.toolSkills) EXPECT_EQ(skill.pendingLevel, 0);
    EXPECT_EQ(view.GetRucksackSlot(0).count, 3);
    EXPECT_EQ(view.GetToolSlot(0).count, 1);
    EXPECT_EQ(view.GetStoreStack(HouseStore::Refrigerator, 0).count, 4);
    EXPECT_EQ(view.GetStoreStackCount(HouseStore::Refrigerator), 72);
    data.farm.house.shelfLevel = 0;
    EXPECT_FALSE(view.IsStoreBuilt(HouseStore::Shelf));
    // The container was sized in the constructor, yet a store that is not built reports no stacks.
    EXPECT_EQ(view.GetStoreStackCount(HouseStore::Shelf), 0);
}

// Everything the record holds, to show that nothing is read or changed.
class StockWithoutGameTest : public StockQueryTest {
protected:
    // Runs after the base constructor and fills every place the queries could read, so each empty
    // answer later on can come only from the missing game.
    StockWithoutGameTest()
    {
        // Selected, so that consuming the 3 pieces would also show up as a reset of the player.
        Carry(kStockFood, 3, kStockNoGrade, true);
        Stock(Fridge(), 0, kStockFood, 4, kStockNoGrade);
        Stock(Shelf(), 0, kStockSundry, 4, kStockNoGrade);
        data.player.rucksack.AddTool(kStockHoe, 1);
        data.farm.house.GetToolBox().AddTool(kStockHoe, 1);
        data.farm.barn.fodderStock = 7;
        data.farm.coop.feedStock = 9;
        data.farm.house.level = 2;
        // Affection 250 would lift the ranch level above 1 if the pet were read.
        AddPet(0, 250);
    }

    // Asks every query first and then compares the record, so one check covers both wrong answers
    // and unwanted changes.
    void ExpectNoGame()
    {
        std::vector<StockListRecord> list;
        EXPECT_EQ(GetItemCountById(true, kStockFood, false, &list, 5), 0u);
        // Nothing may be listed either, since a caller would go on to take what the list names.
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(GetToolStockCount(true, kStockHoe, false), 0u);
        EXPECT_EQ(CountFridgeItem(kStockFood, nullptr, 0), 0u);
        EXPECT_EQ(CountShelfItem(kStockSundry, nullptr, 0), 0u);
        EXPECT_EQ(CountFeedStock(kStockFodder), 0u);
        EXPECT_EQ(CountFeedStock(kStockFeed), 0u);
        EXPECT_EQ(CountScriptGoods(190), 0u);
        EXPECT_EQ(GetToolGradeItem(0, true, false), 103);
        EXPECT_FALSE(GetAnimalSlot(0).has_value());
        EXPECT_EQ(GetRanchLevel(), 1);
        EXPECT_FALSE(TakeOneTool(kStockHoe));
        // The answer is false during a game too, so the proof that nothing was consumed lies in
        // the counts below.
        EXPECT_FALSE(ConsumeItemStock(kStockFood, 5, -1));
        // A smith's order, a hoe upgrade and a house extension; each of them can start while a
        // game is live.
        for (const ShopParamRow& entry : {StockSmithEntry(8, 14), StockSmithEntry(4, 0),
                                          StockEntry({{ShopParamRow::kKind, 4}, {ShopParamRow::kSpecial, 57}})}) {
            EXPECT_FALSE(CanStartWorkOrder(&entry));
            EXPECT_FALSE(StartWorkOrder(&entry));
        }

        EXPECT_EQ(data.player.rucksack.GetItemSlot(0).count, 3);
        EXPECT_EQ(data.player.rucksack.GetToolSlot(0).GetCount(), 1);
        EXPECT_EQ(Fridge().GetStack(0).GetCount(), 4);
        EXPECT_EQ(data.villagers.GetSmithOrder().order, 0);
        EXPECT_EQ(data.villagers.GetBuildingJob().job, 0);
        for (const FARMMAIN::ToolSkill& skill : data.player.toolSkills) EXPECT_EQ(skill.pendingLevel, 0);
        EXPECT_EQ(player->resets, 0);
    }

    StockVariables vars;
};

TEST_F(StockWithoutGameTest, WithNoViewEveryQueryAnswersAsWithoutAGame)
{
    // With the table installed, variable 942 would give 42 for item 190, so a count of 0 must come
    // from the missing view.
    FARMMAIN::ScopedScriptVarTable table(&vars);
    SetGameStateView(nullptr);
    ExpectNoGame();
    const ShopParamRow item = StockGoods(1, 30);
    // The item texts are read through the view, so without it the entry gets the fixed texts.
    EXPECT_EQ(GetShopItemNameId(&item), 15000464);
    EXPECT_EQ(GetShopItemDescId(&item), 28000000);
    // The item's class can't be read either, and an item not known to be shelf goods counts as
    // refrigerator goods.
    EXPECT_EQ(GetItemStorageCode(kStockSundry), kStorageRefrigerator);
}

TEST_F(StockWithoutGameTest, WithTheViewButNoLiveGameEveryQueryAnswersAsWithoutAGame)
{
    // Ends the game but leaves the view set. The destructor's own reset then finds the optional
    // empty and does nothing.
    game.reset();
    ExpectNoGame();
    // The tables are content, there with or without a game.
    const ShopParamRow item = StockGoods(1, 30);
    EXPECT_EQ(GetShopItemNameId(&item), 1030);
    EXPECT_EQ(GetItemStorageCode(kStockSundry), kStorageShelf);
}

} // namespace
