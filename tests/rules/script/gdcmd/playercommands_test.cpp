/*
 * Runs the player commands through scripts on three levels of surroundings. A FarmGame alone
 * serves commands that work on the records, a Field adds a map scene with the player's map object,
 * and a FakeTwin adds the 3-D player. Commands that need a missing level must still pop their
 * arguments and leave the records alone. A run that returns 1 has stopped to wait, so the lines
 * after the waiting command have not run; a run that returns 0 has ended.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/scenes/hud/cmainscene.h"
#include "rules/map/livecharaservices.h"
#include "rules/map/recordingmapscene.h"
#include "rules/state/livegame.h"
#include "rules/runtime/crand.h"
#include "rules/scenes/farmmain.h"
#include "rules/script/commandtable.h"
#include "rules/script/gdcmd/gdcmdfixture.h"
#include "rules/script/playercommandrules.h"
#include "sys/string/messagetext.h"

using farmtest::FarmGame;
using gdcmdtest::Call;
using gdcmdtest::FakeBoy;
using gdcmdtest::FakeMapManager;
using gdcmdtest::FakeTwin;
using gdcmdtest::Outcome;
using gdcmdtest::RunOnce;
using maptest::RecordingMapScene;
namespace Commands = FARMMAIN::Commands;
namespace MAP = FARMMAIN::MAP;
using gdcmdtest::FixedMessage;
using gdcmdtest::ScopedItemTable;
using FARMMAIN::HeldObject;
using FARMMAIN::ItemRecord;
using FARMMAIN::Rucksack;
using FARMMAIN::ToolBox;

namespace {

// A field with the player object in it.
struct Field {
    // The order of these members matters. The scene and the map object take the game's data and
    // the manager takes the map object, so each is built after what it points to. Destruction runs
    // backwards, which unregisters the manager before the object it holds is gone.
    FarmGame game;
    RecordingMapScene scene{&game.Data()};
    FakeBoy boy{&game.Data()};
    FakeMapManager manager{&boy};
};

// Items 4 and 9 have a price.
std::vector<FARMMAIN::ItemRow> PricedRows()
{
    // The table covers the full item range, so looking up another item finds a blank row with no
    // price.
    std::vector<FARMMAIN::ItemRow> rows(FARMMAIN::kItemCount);
    rows[4].price = 10;
    rows[9].price = 20;
    return rows;
}

// Adds single tools with rising ids until no slot is empty. The loop watches the slots and not the
// result of AddTool, so an id that finds no place is passed over.
void FillToolSlots(Rucksack& r)
{
    for (int32_t tool = 1; r.FindEmptyToolSlot() >= 0; ++tool) {
        r.AddTool(tool, 1);
    }
}

// Empties the box first and then fills it with single tools from id 0 up. The skipped id is left
// out, so the box is full without holding that tool.
void FillToolBox(ToolBox& box, int32_t skip)
{
    box = ToolBox{};
    for (int32_t tool = 0; box.FindFirstEmpty() >= 0; ++tool) {
        if (tool != skip) {
            box.AddTool(tool, 1);
        }
    }
}

// Puts 9 pieces into each slot, which is as many as a slot takes. No slot is then empty and none
// has room for more of its own item.
void FillItemSlots(Rucksack& r)
{
    for (int32_t item = 0; r.FindEmptySlot() >= 0; ++item) {
        r.AddItem(item, 9, false);
    }
}

TEST(PlayerCommandTest, FamilyIsFiledOnce)
{
    EXPECT_TRUE(Commands::TableIsSound());
    for (uint32_t n : {83u, 96u, 100u, 110u, 146u, 264u, 278u, 342u, 383u, 425u, 486u, 513u, 516u}) {
        EXPECT_NE(Commands::Find(n), nullptr) << n;
    }
}

TEST(PlayerCommandTest, HeldObjectQueries)
{
    struct HeldCase {
        const char* name;
        void (*hold)(HeldObject&);
        std::vector<int32_t> answers; // 83, 84, 85, 86, 87, 88, 95
    };
    // The answer of 84 tells the kind: -1 for nothing, 0 for an item, 1 for goods, 2 for the dog
    // and 3 for an animal. Commands 86, 87 and 88 give the id for their own kind and -1 for the
    // others, so at most one of them is not -1.
    const HeldCase cases[] = {
        {"empty hands", [](HeldObject& h) { h.Clear(); }, {1, -1, 0, -1, -1, -1, 0}},
        {"an item", [](HeldObject& h) { h.SetItem(ItemRecord::FromItemId(5)); }, {0, 0, 0, 5, -1, -1, 0}},
        {"goods", [](HeldObject& h) { h.SetGoods(ItemRecord::FromItemId(322)); }, {0, 1, 0, -1, 322, -1, 1}},
        {"a coop animal", [](HeldObject& h) { h.SetAnimal(6); }, {0, 3, 0, -1, -1, 6, 0}},
        {"the dog", [](HeldObject& h) { h.SetDog(); }, {0, 2, 0, -1, -1, -1, 0}},
    };
    for (const HeldCase& c : cases) {
        SCOPED_TRACE(c.name);
        FarmGame game;
        c.hold(game.Data().player.held);
        EXPECT_EQ(RunOnce(game, "call 83\ncall 84\ncall 85\ncall 86\ncall 87\ncall 88\ncall 95\nend").stack, c.answers);
    }
}

TEST(PlayerCommandTest, PutDownWithEmptyHandsGoesOn)
{
    {
        FarmGame game;
        // The 4 on the stack proves that the script went on after the refused put-down.
        const Outcome out = RunOnce(game, "call 96\npush 4\nend");
        EXPECT_EQ(out.code, 0);
        EXPECT_EQ(out.stack, (std::vector<int32_t>{0, 4}));
    }
    Field f;
    Outcome out = RunOnce(f.game, "call 96\npush 4\nend");
    EXPECT_EQ(out.code, 0);
    EXPECT_EQ(out.stack, (std::vector<int32_t>{0, 4}));
    // The map object is asked even when the hands are empty, so the counter rises although nothing
    // is shipped.
    EXPECT_EQ(f.boy.putDowns, 1);

    // Only an item with a price is shipped.
    f.game.Data().player.held.SetItem(ItemRecord::FromItemId(5));
    EXPECT_EQ(RunOnce(f.game, "call 96\npush 4\nend").stack, (std::vector<int32_t>{0, 4}));
    std::vector<FARMMAIN::ItemRow> rows(6);
    rows[5].price = 30;
    gdcmdtest::ScopedItemTable table(rows);
    f.game.Data().player.held.SetItem(ItemRecord::FromItemId(5));
    // Now that item 5 has a price, 96 answers 1 and stops the script to wait for the player. The
    // push of 4 is not reached, and the run returns 1.
    out = RunOnce(f.game, "call 96\npush 4\nend");
    EXPECT_EQ(out.code, 1);
    EXPECT_EQ(out.stack, std::vector<int32_t>{1});
    EXPECT_EQ(f.scene.GetRequestCode(), MAP::kRequestPlayerAction);
}

TEST(PlayerCommandTest, PlayerActionsWithoutTheFieldOnlyPop)
{
    struct WaitCase {
        uint32_t command;
        int args;
        int32_t code;
    };
    // A row holds the command, the number of its arguments and the return code. Commands with code
    // 1 end the run even though there is no field to wait on.
    const WaitCase cases[] = {{89, 0, 1},  {90, 0, 0},  {91, 1, 1},  {93, 1, 1},  {97, 0, 1},  {111, 1, 0},
                              {112, 2, 0}, {118, 0, 1}, {119, 0, 1}, {121, 0, 0}, {122, 0, 0}, {126, 0, 1},
                              {127, 0, 0}, {128, 0, 1}, {144, 1, 0}, {372, 1, 1}, {425, 1, 1}, {510, 2, 0},
                              {513, 3, 1}, {509, 1, 0}};
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.command);
        FarmGame game;
        game.Data().player.rucksack.AddItem(5, 3, false);
        const FARMMAIN::PlayerRecord before = game.Data().player;
        // Each argument is 5, which is also the item in the rucksack. A command that acted on its
        // argument would change the count of 3 or fill the hands.
        std::vector<int64_t> args(static_cast<std::size_t>(c.args), 5);
        // The 77 lies below the arguments. Popping one too many removes it, and popping one too
        // few leaves a 5 above it.
        const Outcome out = RunOnce(game, "push 77\n" + Call(c.command, args));
        EXPECT_EQ(out.code, c.code);
        // Command 425 is the exception in this table: it pushes an answer of 0.
        const std::vector<int32_t> expected = c.command == 425 ? std::vector<int32_t>{77, 0} : std::vector<int32_t>{77};
        EXPECT_EQ(out.stack, expected);
        EXPECT_EQ(game.Data().player.rucksack.CountItem(5), 3);
        EXPECT_TRUE(game.Data().player.held.IsEmpty());
        EXPECT_EQ(game.Data().player.GetStamina(), before.GetStamina());
    }
}

TEST(PlayerCommandTest, HoldAndUseUpAnItem)
{
    Field f;
    FARMMAIN::PlayerRecord& player = f.game.Data().player;
    player.rucksack.AddItem(5, 2, false);
    Outcome out = RunOnce(f.game, Call(91, {5}));
    EXPECT_EQ(out.code, 1);
    EXPECT_EQ(f.scene.GetRequestCode(), MAP::kRequestPlayerAction);
    EXPECT_EQ(player.held.GetKind(), HeldObject::kItem);
    EXPECT_EQ(player.held.GetItemRecord().itemId, 5);
    EXPECT_EQ(f.boy.GetState(), MAP::BoyObjectImplement::kStateLift);
    // Full hands keep what they hold.
    RunOnce(f.game, Call(92, {6}));
    EXPECT_EQ(player.held.GetItemRecord().itemId, 5);

    // Two pieces were in the rucksack at the start. Lifting one and using it up must cost a single
    // piece, so one is left.
    RunOnce(f.game, Call(90));
    EXPECT_TRUE(player.held.IsEmpty());
    EXPECT_EQ(player.rucksack.CountItem(5), 1);
}

TEST(PlayerCommandTest, UsingUpTheBallClearsItsFlag)
{
    Field f;
    FARMMAIN::PlayerRecord& player = f.game.Data().player;
    player.ballFlag = 1;
    // The ball is held as goods, and using it up has to change two places: the hands and the flag.
    player.held.SetGoods(ItemRecord::FromItemId(FARMMAIN::PlayerRecord::kBallItem));
    RunOnce(f.game, Call(90));
    EXPECT_EQ(player.GetFlagB(), 0);
    EXPECT_TRUE(player.held.IsEmpty());
}

TEST(PlayerCommandTest, StowAlwaysPushesZero)
{
    for (bool fits : {true, false}) {
        SCOPED_TRACE(fits);
        Field f;
        FakeTwin twin;
        // The player's own add runs over the live record: one piece, once.
        FARMMAIN::ScopedLiveGame liveGame(&f.game.Data());
        MAP::LiveCharaServices live;
        SetCharaServices(&live);
        Rucksack& r = f.game.Data().player.rucksack;
        if (!fits) {
            FillItemSlots(r);
        }
        // In the full rucksack item 200 has neither an empty slot nor a stack of its own to join.
        // A count of 0 therefore means that it was refused.
        const int32_t item = fits ? 5 : 200;
        const Outcome out = RunOnce(f.game, Call(425, {item}));
        EXPECT_EQ(out.code, 1);
        // The answer is 0 whether or not the item fitted, so a script cannot learn the outcome
        // from it.
        EXPECT_EQ(out.stack, std::vector<int32_t>{0});
        EXPECT_EQ(r.CountItem(item), fits ? 1 : 0);
        EXPECT_EQ(twin->stows, 1);
        EXPECT_EQ(f.scene.GetRequestCode(), MAP::kRequestPlayerAction);
        if (fits) {
            // An item that was stowed also becomes the selected one.
            EXPECT_EQ(r.GetSelectedItemId(), 5);
        }
        // The services object is a local of this loop pass, so the global pointer must be
        // withdrawn before it goes out of scope.
        SetCharaServices(nullptr);
    }
}

TEST(PlayerCommandTest, TakeIntoHandsFollowsTheLiftFlag)
{
    struct TakeCase {
        bool busy;
        bool lift;
        bool taken;
    };
    // A busy player refuses the item unless the third argument forces the hand-over. A refusal
    // must also keep the hands in the record empty, so that the record and the 3-D player agree.
    for (const TakeCase& c : {TakeCase{false, false, true}, TakeCase{true, false, false}, TakeCase{true, true, true}}) {
        SCOPED_TRACE(c.busy * 2 + c.lift);
        Field f;
        FakeTwin twin;
        twin->busy = c.busy;
        RunOnce(f.game, Call(513, {5, 1, c.lift ? 1 : 0}));
        const HeldObject& held = f.game.Data().player.held;
        EXPECT_EQ(!held.IsEmpty(), c.taken);
        if (c.taken) {
            EXPECT_EQ(held.GetItemRecord().itemId, 5);
            EXPECT_EQ(twin->inHands, std::vector<int32_t>{5});
        }
        // The script waits for the player even when the item was refused.
        EXPECT_EQ(f.scene.GetRequestCode(), MAP::kRequestPlayerAction);
    }
}

TEST(PlayerCommandTest, RucksackItemCommands)
{
    FarmGame game;
    const Outcome out = RunOnce(game, "push 5\npush 12\ncall 108\npush 5\ncall 102\npush 5\ncall 515\ncall 107\npush 0\n"
                                      "call 105\npush 5\ncall 515\npush 500\npush 7\ncall 109\ncall 143\ncall 142\n"
                                      "call 143\npush 99\ncall 105\ncall 508\nend");
    // 12 pieces fill slot 0 and put 3 into slot 1; emptying slot 0 leaves 3.
    EXPECT_EQ(out.stack, (std::vector<int32_t>{1, 0, 12, 2, 3, 7, 0, 1, -1}));
}

TEST(PlayerCommandTest, SelectSlotNeedsTheTwinAndAValidIndex)
{
    FarmGame game;
    Rucksack& r = game.Data().player.rucksack;
    r.AddItem(5, 1, false);
    r.AddItem(6, 1, false);
    // Both items are in place, so slot 1 is a valid choice, but without a 3-D player the selection
    // stays at -1.
    RunOnce(game, Call(509, {1}));
    EXPECT_EQ(r.GetSelectedIndex(), -1);
    FakeTwin twin;
    RunOnce(game, Call(509, {40}));
    EXPECT_EQ(r.GetSelectedIndex(), -1);
    // The index is checked before the player is told anything: slot 40 leaves both the selection
    // and the counter as they were.
    EXPECT_EQ(twin->stateChanges, 0);
    RunOnce(game, Call(509, {1}));
    EXPECT_EQ(r.GetSelectedIndex(), 1);
    EXPECT_EQ(twin->stateChanges, 1);
}

TEST(PlayerCommandTest, EquipTool)
{
    struct EquipCase {
        const char* name;
        void (*setup)(Rucksack&);
        int32_t tool;
        int32_t equippedSlot;     // the slot with mark 0 afterwards
        int32_t equippedCount;    // its count
        int32_t previousMark;     // mark of slot 0 afterwards
    };
    // Mark 0 belongs to the slot in hand. Equipping gives that mark to the chosen slot, and slot
    // 0, which had it before, ends with mark 1. A stack of 5 with room is taken as it is, while a
    // full stack of 99 makes the command open a new slot with one piece. In the last case the
    // right stack is already in hand, so nothing moves.
    const EquipCase cases[] = {
        {"into the first empty slot", [](Rucksack& r) { r.AddTool(3, 1); }, 10, 1, 1, 1},
        {"a stack with room is chosen unchanged",
         [](Rucksack& r) {
             r.AddTool(3, 1);
             r.AddTool(10, 1);
             r.AddTool(60, 5);
         },
         60, 2, 5, 1},
        {"a full stack is passed over",
         [](Rucksack& r) {
             r.AddTool(3, 1);
             r.AddTool(60, 99);
         },
         60, 2, 1, 1},
        {"an unstackable tool takes a new slot",
         [](Rucksack& r) {
             r.AddTool(3, 1);
             r.AddTool(10, 1);
         },
         3, 2, 1, 1},
        {"the equipped stack itself", [](Rucksack& r) { r.AddTool(60, 5); }, 60, 0, 5, 0},
    };
    for (const EquipCase& c : cases) {
        SCOPED_TRACE(c.name);
        FarmGame game;
        Rucksack& r = game.Data().player.rucksack;
        c.setup(r);
        // The second argument, 40 here, does not become the count: a newly opened slot holds 1.
        RunOnce(game, Call(100, {c.tool, 40}));
        EXPECT_EQ(r.FindToolSlotByMark(0), c.equippedSlot);
        EXPECT_EQ(r.GetToolSlotByMark(0).GetId(), c.tool);
        EXPECT_EQ(r.GetToolSlotByMark(0).GetCount(), c.equippedCount);
        EXPECT_EQ(r.GetToolSlot(0).GetMark(), c.previousMark);
        // Exactly one slot may carry mark 0, or a lookup by mark would no longer have a single
        // answer.
        int marked = 0;
        for (int32_t i = 0; i < r.GetToolSlotCount(); ++i) {
            marked += r.GetToolSlot(i).GetMark() == 0 ? 1 : 0;
        }
        EXPECT_EQ(marked, 1);
    }
    FarmGame game;
    Rucksack& r = game.Data().player.rucksack;
    FillToolSlots(r);
    // This is a copy and not a reference, since it has to keep the state from before the command.
    // With no empty slot the command must change neither ids nor marks.
    const Rucksack before = r;
    RunOnce(game, Call(100, {40, 1}));
    for (int32_t i = 0; i < r.GetToolSlotCount(); ++i) {
        EXPECT_EQ(r.GetToolSlot(i).GetId(), before.GetToolSlot(i).GetId());
        EXPECT_EQ(r.GetToolSlot(i).GetMark(), before.GetToolSlot(i).GetMark());
    }
}

TEST(PlayerCommandTest, ToolQueries)
{
    FarmGame game;
    // The box starts empty so that only tools added by the script can be found in it.
    game.Data().farm.house.toolBox = ToolBox{};
    // The two experience values differ so that the families cannot be mixed up: 383 gives 321 for
    // family 0 and 55 for family 5, while 6 and -1 give 0.
    game.Data().player.GetToolSkill(FARMMAIN::kFamilySickle).SetExperience(321);
    game.Data().player.GetToolSkill(FARMMAIN::kFamilyRod).SetExperience(55);
    const Outcome out = RunOnce(game, "call 98\ncall 99\npush 60\npush 7\ncall 110\ncall 98\ncall 99\npush 60\ncall 499\n"
                                      "push 60\ncall 114\npush 61\ncall 114\npush 30\ncall 483\npush 30\ncall 114\n"
                                      "call 106\npush 61\ncall 516\npush 0\ncall 383\npush 5\ncall 383\npush 6\n"
                                      "call 383\npush -1\ncall 383\nend");
    EXPECT_EQ(out.stack, (std::vector<int32_t>{-1, -1, 0, 60, 7, 0, 1, 0, 1, 1, 1, 321, 55, 0, 0}));
}

TEST(PlayerCommandTest, ItemsElsewhere)
{
    FarmGame game;
    FARMMAIN::HouseState& house = game.Data().farm.house;
    // The shelf does not exist until its level is raised, so this has to come before the script
    // puts anything away.
    house.RaiseShelfLevel();
    ASSERT_NE(house.GetShelf(), nullptr);
    ASSERT_EQ(FARMMAIN::ItemTable::GetClassById(313), FARMMAIN::kItemClassGoods);
    // The two calls of 482 add one piece each, so 514 counts 2 and 116 answers 1. After 117 both
    // answer 0.
    const Outcome out = RunOnce(game, "push 313\ncall 482\npush 313\ncall 482\npush 313\ncall 514\npush 313\ncall 116\n"
                                      "push 313\ncall 117\npush 313\ncall 514\npush 313\ncall 116\nend");
    EXPECT_EQ(out.stack, (std::vector<int32_t>{2, 1, 0, 0}));
}

TEST(PlayerCommandTest, TakeAwayEverywhereTakesGoodsOnly)
{
    FarmGame game;
    FARMMAIN::PlayerRecord& player = game.Data().player;
    player.rucksack.AddItem(313, 2, false);
    player.rucksack.AddItem(5, 2, false);
    player.held.SetGoods(ItemRecord::FromItemId(313));
    // One call of 117 clears the goods from the hands and from the rucksack together. Item 5 is
    // not goods, so its two pieces stay.
    RunOnce(game, "push 313\ncall 117\npush 5\ncall 117\nend");
    EXPECT_TRUE(player.held.IsEmpty());
    EXPECT_EQ(player.rucksack.CountItem(313), 0);
    EXPECT_EQ(player.rucksack.CountItem(5), 2);
}

TEST(PlayerCommandTest, ShipmentBookOrder)
{
    using FARMMAIN::PlayerCommandRules::ShipmentBookItem;
    // Book rows are not item ids: row 3 is item 4 and row 64 is item 323. Rows run from 0 to 128,
    // and a row outside that range gives -1.
    EXPECT_EQ(ShipmentBookItem(0), 0);
    EXPECT_EQ(ShipmentBookItem(3), 4);
    EXPECT_EQ(ShipmentBookItem(64), 323);
    EXPECT_EQ(ShipmentBookItem(103), 15);
    EXPECT_EQ(ShipmentBookItem(128), 420);
    EXPECT_EQ(ShipmentBookItem(129), -1);
    EXPECT_EQ(ShipmentBookItem(-1), -1);

    ScopedItemTable table(PricedRows());
    FarmGame game;
    FARMMAIN::ItemLog& log = game.Data().farm.itemLog;
    ASSERT_TRUE(log.RecordShipment(ItemRecord::FromItemId(4), 6));
    // Row 3 leads to item 4 and its 6 shipped pieces. Rows outside the book answer 0 here, not the
    // -1 of the lookup above.
    EXPECT_EQ(RunOnce(game, "push 3\ncall 342\npush 2\ncall 342\npush 129\ncall 342\npush -5\ncall 342\nend").stack,
              (std::vector<int32_t>{6, 0, 0, 0}));
}

TEST(PlayerCommandTest, MilestoneScan)
{
    ScopedItemTable table(PricedRows());
    FarmGame game;
    FARMMAIN::ItemLog& log = game.Data().farm.itemLog;
    ASSERT_TRUE(log.RecordShipment(ItemRecord::FromItemId(4), 10000));
    ASSERT_TRUE(log.RecordShipment(ItemRecord::FromItemId(9), 2000000));
    // The scan starts at its argument. From 0 it stops at item 4 with 10000 shipped and answers 0,
    // from 5 it stops at item 9 with 2000000 and answers 2, and from 10 it finds nothing and
    // answers -1.
    Outcome out = RunOnce(game, "push 0\ncall 486\npush 5\ncall 486\npush 10\ncall 486\nend");
    EXPECT_EQ(out.stack, (std::vector<int32_t>{0, 2, -1}));
    // Variable 1006 receives the item that was found, or 421 when the scan comes back empty, as
    // the last of the three did.
    EXPECT_EQ(game.Player().GetVar(1006), 421);
    // Once 485 has recorded item 4, the scan from 0 passes over it and stops at item 9.
    RunOnce(game, "push 4\npush 0\ncall 485\npush 4\npush 6\ncall 485\npush 0\ncall 486\nend");
    EXPECT_EQ(game.Player().GetVar(1006), 9);
    EXPECT_TRUE(log.IsRecordedAtQuality(4, 0));
}

// One smith order with its expected end. The result is 1 for the rucksack, 2 for the tool box or
// the shelf and 3 for nothing delivered; kept tells whether the order is still there for a later
// try.
struct SmithCase {
    const char* name;
    int32_t order;
    void (*setup)(FARMMAIN::FarmMainData&);
    int32_t result;
    bool kept;
};

TEST(PlayerCommandTest, CollectSmithOrder)
{
    // Result 3 covers two situations. Order 35 is out of range and is dropped, whereas a valid
    // order without room is kept. Orders 2, 5 and 7 bring tools and orders 31, 33 and 34 bring
    // items, which decides whether the tool box or the shelf is tried after the rucksack.
    const SmithCase cases[] = {
        {"no order", 0, [](FARMMAIN::FarmMainData&) {}, 3, false},
        {"an order out of range", 35, [](FARMMAIN::FarmMainData&) {}, 3, false},
        {"into the rucksack", 2, [](FARMMAIN::FarmMainData&) {}, 1, false},
        {"into the tool box", 7, [](FARMMAIN::FarmMainData& d) { FillToolSlots(d.player.rucksack); }, 2, false},
        {"no room anywhere",
         5,
         [](FARMMAIN::FarmMainData& d) {
             FillToolSlots(d.player.rucksack);
             // Order 5 delivers tool 7, so that id is left out of the box. The order then fails
             // because the box is full and not because the tool is already there.
             FillToolBox(d.farm.house.toolBox, 7);
         },
         3, true},
        {"an item into the rucksack", 31, [](FARMMAIN::FarmMainData&) {}, 1, false},
        {"an item onto the shelf",
         33,
         [](FARMMAIN::FarmMainData& d) {
             FillItemSlots(d.player.rucksack);
             d.farm.house.RaiseShelfLevel();
         },
         2, false},
        {"an item and no shelf", 34, [](FARMMAIN::FarmMainData& d) { FillItemSlots(d.player.rucksack); }, 3, true},
    };
    for (const SmithCase& c : cases) {
        SCOPED_TRACE(c.name);
        FarmGame game;
        FARMMAIN::FarmMainData& d = game.Data();
        d.farm.house.toolBox = ToolBox{};
        d.villagers.GetSmithOrder().Place(c.order, 0);
        c.setup(d);
        // The order number and the check for an order are read before 278, which may clear the
        // order. For 35 the check still answers 1.
        EXPECT_EQ(RunOnce(game, "call 276\ncall 277\ncall 278\nend").stack,
                  (std::vector<int32_t>{c.order, c.order != 0 ? 1 : 0, c.result}));
        EXPECT_EQ(d.villagers.GetSmithOrder().Get(), c.kept ? c.order : 0);
    }
}

TEST(PlayerCommandTest, SmithOrderToolsAndFlags)
{
    struct ToolCase {
        int32_t order;
        int32_t tool;
        int32_t skill;
        bool topGrade;
    };
    // Five orders belong to one tool family, and a family spans eight tool ids. Order 9 is the
    // fourth of family 1 and gives tool 8 + 4 = 12. The fifth order of a family is the top grade
    // and jumps to offset 7, so order 15 gives 16 + 7 = 23.
    const ToolCase cases[] = {{1, 1, FARMMAIN::kFamilySickle, false}, {5, 7, FARMMAIN::kFamilySickle, true},
                              {9, 12, FARMMAIN::kFamilyHoe, false},   {15, 23, FARMMAIN::kFamilyAxe, true},
                              {26, 41, FARMMAIN::kFamilyRod, false},  {30, 47, FARMMAIN::kFamilyRod, true}};
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.order);
        for (bool ownsBase : {false, true}) {
            FarmGame game;
            FARMMAIN::FarmMainData& d = game.Data();
            d.farm.house.toolBox = ToolBox{};
            Rucksack& r = d.player.rucksack;
            r = Rucksack{};
            if (ownsBase) {
                // This is the first id of the order's family: order 15 gives 8 * (14 / 5) = 16,
                // with the division rounding down.
                d.farm.house.toolBox.AddTool(8 * ((c.order - 1) / 5), 1);
            }
            FARMMAIN::ToolSkill& skill = d.player.GetToolSkill(c.skill);
            // The pending level becomes the real level on delivery unless the family's base tool
            // is still owned; then the level stays at 0.
            skill.SetPendingLevel(2);
            d.villagers.GetSmithOrder().Place(c.order, 0);
            EXPECT_EQ(RunOnce(game, Call(278)).stack, std::vector<int32_t>{1});
            EXPECT_EQ(r.FindToolIndex(c.tool), 0);
            // Nothing was equipped, so the new tool is.
            EXPECT_EQ(r.GetToolSlotByMark(0).GetId(), c.tool);
            EXPECT_EQ(skill.GetLevel(), ownsBase ? 0 : 2);
            EXPECT_EQ(d.GetByte3(), c.topGrade ? 1 : 0);
        }
    }
}

TEST(PlayerCommandTest, SmithOrderKeepsTheEquippedTool)
{
    FarmGame game;
    Rucksack& r = game.Data().player.rucksack;
    // Tool 3 is in hand, so the delivered tool 2 goes into slot 1 and mark 0 stays where it is.
    r.AddTool(3, 1);
    game.Data().villagers.GetSmithOrder().Place(2, 0);
    EXPECT_EQ(RunOnce(game, Call(278)).stack, std::vector<int32_t>{1});
    EXPECT_EQ(r.GetToolSlotByMark(0).GetId(), 3);
    EXPECT_EQ(r.FindToolIndex(2), 1);
}

TEST(PlayerCommandTest, TasteOfTheHeldItem)
{
    struct TasteCase {
        int32_t group;
        int32_t item;
        int16_t stamina;
        int16_t fatigue;
        int32_t taste;
    };
    // Fatigue counts against stamina: 80 with a fatigue of 10 answers 1 just like 70, while 71
    // answers 0. The limits differ by group, so 30 answers 2 in group 1 but 3 would need a lower
    // value in group 0. An item outside the group, or a group such as 5 or -1, answers 5.
    const TasteCase cases[] = {
        {0, 90, 71, 0, 0},  {0, 90, 70, 0, 1},  {0, 90, 80, 10, 1}, {0, 90, 51, 0, 1},  {0, 90, 50, 0, 2},
        {0, 90, 25, 0, 3},  {0, 90, 1, 0, 3},   {0, 90, 0, 0, 4},   {0, 90, 0, 5, 4},   {1, 170, 31, 0, 1},
        {1, 170, 30, 0, 2}, {2, 151, 20, 0, 2}, {2, 151, 21, 0, 1}, {3, 187, 41, 0, 1}, {4, 228, 16, 0, 2},
        {4, 228, 15, 0, 3}, {0, 91, 99, 0, 5},  {4, 90, 99, 0, 5},  {5, 90, 99, 0, 5},  {-1, 90, 99, 0, 5},
    };
    for (const TasteCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.group) + "/" + std::to_string(c.item) + "/" + std::to_string(c.stamina));
        std::vector<FARMMAIN::ItemRow> rows(FARMMAIN::kItemCount);
        rows[static_cast<std::size_t>(c.item)].stamina = c.stamina;
        rows[static_cast<std::size_t>(c.item)].fatigue = c.fatigue;
        ScopedItemTable table(rows);
        FarmGame game;
        // The group is not an argument of the command; it is read from variable 654.
        game.Player().SetVar(654, c.group);
        game.Data().player.held.SetItem(ItemRecord::FromItemId(c.item));
        EXPECT_EQ(RunOnce(game, Call(329)).stack, std::vector<int32_t>{c.taste});
        EXPECT_EQ(game.main->GetNotedItem(), c.item);
    }
    FarmGame game;
    game.Data().player.held.SetGoods(ItemRecord::FromItemId(313));
    // A different note is set beforehand so that the change to 421 can be seen. Held goods answer
    // 5 whatever the group, and their id is not noted.
    game.main->SetNotedItem(5);
    EXPECT_EQ(RunOnce(game, Call(329)).stack, std::vector<int32_t>{5});
    EXPECT_EQ(game.main->GetNotedItem(), 421);
}

TEST(PlayerCommandTest, CallNameFromAMessage)
{
    struct NameCase {
        const char16_t* text;
        uint32_t message;
        uint8_t flagBefore;
        uint8_t flagAfter;
        const char16_t* callName;
    };
    // Without a placeholder the text itself becomes the call name, and the message number sets the
    // flag: 4003590 and 4001945 raise it and 4001946 clears it. With the placeholder the player's
    // own name is used alone, so the greeting gives Pat and not the whole sentence.
    const NameCase cases[] = {
        {u"Sunny", 4003590, 0, 1, u"Sunny"},
        {u"Sunny", 4001945, 0, 1, u"Sunny"},
        {u"Sunny", 4001946, 1, 0, u"Sunny"},
        {u"Hi <playername>!", 4003590, 1, 1, u"Pat"},
        {u"Hi <playername>!", 4001000, 0, 0, u"Pat"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.message);
        FixedMessage message(c.text);
        FarmGame game;
        FARMMAIN::PlayerRecord& player = game.Data().player;
        player.name.Set(u"Pat");
        player.fixedCallName = c.flagBefore;
        RunOnce(game, Call(335, {c.message}));
        EXPECT_EQ(player.fixedCallName, c.flagAfter);
        EXPECT_EQ(player.GetCallName(), c.callName);
        EXPECT_EQ(player.GetCallNameString(), c.callName);
    }
}

TEST(PlayerCommandTest, CallNameFromTheScript)
{
    FarmGame game;
    RunOnce(game, ".string \"Kit\"\npush 0\ncall 334\nend");
    EXPECT_EQ(game.Data().player.GetCallName(), u"Kit");
    // This script brings no strings of its own, so number 7 finds nothing and the name becomes the
    // fallback text.
    RunOnce(game, "push 7\ncall 334\nend");
    EXPECT_EQ(game.Data().player.GetCallName(), u"Error");
}

TEST(PlayerCommandTest, PlayerObjectValues)
{
    Field f;
    f.boy.SetTalkMark();
    f.boy.SetAnimalIndex(12);
    // The values differ so that swapped fields would show. The first two come back in reverse: 129
    // reads 4, 130 reads 5 and 131 reads 6.
    f.boy.SetOffer(5, 4, 6);
    MAP::CatchRecord kept;
    kept.size = 77;
    kept.flag = 8;
    kept.secondByte = 9;
    f.boy.SetCatchRecord(kept);
    const Outcome out =
        RunOnce(f.game, "call 113\ncall 298\ncall 129\ncall 130\ncall 131\ncall 324\ncall 325\ncall 326\ncall 120\n"
                        "push 3\ncall 144\nend");
    EXPECT_EQ(out.stack, (std::vector<int32_t>{1, 12, 4, 5, 6, 77, 8, 9, 0}));
    EXPECT_EQ(f.boy.GetEventHold(), 1);

    FarmGame bare;
    EXPECT_EQ(RunOnce(bare, "call 113\ncall 298\ncall 129\ncall 324\ncall 120\ncall 125\nend").stack,
              (std::vector<int32_t>{0, 0, 0, 0, 0, 30}));
}

TEST(PlayerCommandTest, RaiseItemPoses)
{
    Field f;
    FakeTwin twin;
    FARMMAIN::PlayerRecord& player = f.game.Data().player;
    EXPECT_EQ(RunOnce(f.game, Call(118)).code, 1);
    EXPECT_EQ(player.GetStaminaSteps(), 1);
    EXPECT_EQ(f.boy.GetState(), MAP::BoyObjectImplement::kStateRaise);
    EXPECT_EQ(f.boy.GetActionCountdown(), 120);
    EXPECT_EQ(f.boy.GetHeldDisplayMode(), 1);
    // The height carries 16 fraction bits, so 17 is stored as 1114112.
    EXPECT_EQ(f.boy.GetHeldHeight(), 17 << 16);
    EXPECT_EQ(twin->heldActions, std::vector<int32_t>{1});
    EXPECT_EQ(twin->heldModels, std::vector<int32_t>{28});
    EXPECT_EQ(twin->motions, std::vector<int32_t>{17});
    EXPECT_EQ(f.scene.GetRequestCode(), MAP::kRequestPlayerAction);

    RunOnce(f.game, Call(119));
    EXPECT_EQ(player.GetFatigueHalving(), 1);
    EXPECT_EQ(twin->heldModels, (std::vector<int32_t>{28, 29}));
    // The lists keep growing over both runs. The second pose adds model 29 but no further motion,
    // so 17 is still there once.
    EXPECT_EQ(twin->motions, std::vector<int32_t>{17});
}

TEST(PlayerCommandTest, StaminaAndFatigueThroughThePlayerObject)
{
    Field f;
    FARMMAIN::PlayerRecord& player = f.game.Data().player;
    RunOnce(f.game, Call(112, {-100, 30}));
    EXPECT_EQ(player.GetStamina(), 50);
    EXPECT_EQ(player.GetFatiguePercent(), 30);
    EXPECT_EQ(f.boy.GetCondition(), MAP::BoyObject::kConditionStaminaHalf);
    // Fatigue goes from 30 to 55, and passing 50 replaces the stamina condition set by the first
    // call.
    RunOnce(f.game, Call(112, {0, 25}));
    EXPECT_EQ(f.boy.GetCondition(), MAP::BoyObject::kConditionFatigue50);
    // While the event lock is set, 112 has no effect, so the stamina stays at 50 instead of
    // dropping to 0.
    f.game.Data().eventLock = 1;
    RunOnce(f.game, Call(112, {-50, 0}));
    EXPECT_EQ(player.GetStamina(), 50);
}

TEST(PlayerCommandTest, EventEndEndsTheScript)
{
    Field f;
    FakeTwin twin;
    // Command 121 ends the script instead of pausing it: the push of 5 is never run, yet the code
    // is 0 and not the 1 of a waiting command.
    const Outcome out = RunOnce(f.game, "call 121\npush 5\nend");
    EXPECT_EQ(out.code, 0);
    EXPECT_TRUE(out.stack.empty());
    EXPECT_EQ(twin->rests, 1);
}

TEST(PlayerCommandTest, RandomMealWithoutRecipes)
{
    for (int r : {0, 1, 2, 3}) {
        SCOPED_TRACE(r);
        SetRuntimeRandSource([r] { return r; });
        Field f;
        FakeTwin twin;
        EXPECT_EQ(RunOnce(f.game, Call(126)).code, 1);
        // The lowest bit of the draw chooses the meal: 0 and 2 give item 91, 1 and 3 give item 92.
        EXPECT_EQ(twin->eaten, std::vector<int32_t>{r % 2 == 0 ? 91 : 92});
        EXPECT_EQ(f.scene.GetRequestCode(), MAP::kRequestPlayerAction);
    }
    // The rand source is global and would otherwise keep answering 3 in later tests.
    SetRuntimeRandSource({});
}

TEST(PlayerCommandTest, RememberedMap)
{
    Field f;
    // The player object's map counts, not the record's.
    f.game.Data().player.SetMapId(40);
    f.boy.SetPosition(12, 16, 16);
    f.game.Data().calendar.hour = 14;
    f.game.Data().calendar.minute = 35;
    EXPECT_EQ(RunOnce(f.game, "call 123\ncall 125\nend").stack, std::vector<int32_t>{12});
    const FARMMAIN::RememberedMap& kept = f.game.main->GetRememberedMap();
    EXPECT_EQ(kept.flag, 1);
    EXPECT_EQ(kept.hour, 14);
    EXPECT_EQ(kept.minute, 35);
    // After 124 the flag is down, and 125 answers 573 instead of the remembered map 12.
    EXPECT_EQ(RunOnce(f.game, "call 124\ncall 125\nend").stack, std::vector<int32_t>{573});
    EXPECT_EQ(f.game.main->GetRememberedMap().flag, 0);
}

TEST(PlayerCommandTest, RecordCommands)
{
    FarmGame game;
    // Command 140 raises the flag that 141 reads and then stops the run, so the 9 is missing from
    // the stack and the code is 1.
    Outcome out = RunOnce(game, "push 3\ncall 146\ncall 145\ncall 141\ncall 140\npush 9\nend");
    EXPECT_EQ(out.code, 1);
    EXPECT_EQ(out.stack, (std::vector<int32_t>{3, 0}));
    EXPECT_EQ(game.Data().player.GetFlagA(), 1);
    out = RunOnce(game, "call 141\ncall 132\npush 30\ncall 133\ncall 264\ncall 266\ncall 270\ncall 353\nend");
    // The expected values are asked from the item table itself, so they hold for whichever rows
    // are in use.
    EXPECT_EQ(out.stack, (std::vector<int32_t>{1, FARMMAIN::ItemTable::CountCollectable(),
                                               FARMMAIN::ItemTable::IsCollectable(30) ? 1 : 0, 0, 0, 0, 0}));
}

} // namespace

namespace {

TEST(PlayerCommandTest, MineToolUpgrades)
{
    FarmGame game;
    game.Data().toolUpgrades.Start(5);
    EXPECT_EQ(RunOnce(game, "push 5\ncall 356\npush 13\ncall 356\npush 4\ncall 357\npush 4\ncall 358\nend").stack,
              (std::vector<int32_t>{1, 0, 0, 0}));
}

} // namespace

namespace {

TEST(PlayerCommandTest, UseUpTakesFromTheSlotOfTheRecordsMark)
{
    FarmGame game;
    Rucksack& r = game.Data().player.rucksack;
    r.AddTool(60, 5);
    r.AddTool(61, 3);
    // The tool is found by matching the record's mark with the marks on the slots, not by using
    // the mark as an index. Mark 2 sits on slot 1, so its count drops from 3 to 2 while slot 0
    // keeps its 5.
    r.SetToolMark(1, 2);
    game.Data().player.equipMark = 2;
    RunOnce(game, Call(101));
    EXPECT_EQ(r.GetToolSlot(0).GetCount(), 5);
    EXPECT_EQ(r.GetToolSlot(1).GetCount(), 2);

    // No slot carries the mark: nothing is taken.
    game.Data().player.equipMark = 7;
    RunOnce(game, Call(101));
    EXPECT_EQ(r.GetToolSlot(0).GetCount(), 5);
    EXPECT_EQ(r.GetToolSlot(1).GetCount(), 2);
}

TEST(PlayerCommandTest, Collection)
{
    std::vector<FARMMAIN::ItemRow> rows(FARMMAIN::kItemCount);
    rows[30].collectable = 1;
    rows[31].collectable = 1;
    ScopedItemTable table(rows);
    FarmGame game;
    // Adding item 30 twice counts once, and item 5 is refused because its row is not collectable.
    // With item 31 the total is 2.
    const Outcome out = RunOnce(game, "push 30\ncall 134\npush 30\ncall 135\npush 30\ncall 135\npush 5\ncall 135\n"
                                      "push 30\ncall 134\npush 5\ncall 134\npush 31\ncall 135\ncall 136\nend");
    EXPECT_EQ(out.stack, (std::vector<int32_t>{0, 1, 0, 2}));
}

// A 3-D player that runs an event action until it is back on the event
// move, the standby.
class ActingPlayer : public gdcmdtest::FakeTwinPlayer {
public:
    ActingPlayer() { RequestAction(&CPlayer::BellAction); }
    void Finish() { RequestAction(&CPlayer::EventMoveAction); }
};
using ActingTwin = charatest::ActivePlayer<ActingPlayer>;

TEST(PlayerCommandTest, ActionWaitEndsWhenThePlayerIsBack)
{
    Field f;
    std::vector<FARMMAIN::ItemRow> rows(6);
    rows[5].price = 30;
    gdcmdtest::ScopedItemTable table(rows);
    f.game.Data().player.held.SetItem(ItemRecord::FromItemId(5));
    farmtest::ScopedScripts scripts({"call 96\npush 4\nend"});
    // The script is started on the scene and stepped by hand, because the end of the wait shows
    // only over several steps. The scripts object above has to outlive them all.
    f.scene.StartScript(0, 0);
    {
        ActingTwin twin;
        f.scene.Step();
        ASSERT_EQ(f.scene.GetRequestCode(), MAP::kRequestPlayerAction);
        // The player is still in its action, so this step must leave the request standing.
        f.scene.Step();
        EXPECT_EQ(f.scene.GetRequestCode(), MAP::kRequestPlayerAction);
        twin->Finish();
        f.scene.Step();
        EXPECT_NE(f.scene.GetRequestCode(), MAP::kRequestPlayerAction);
    }

    // With no 3-D player there is nothing to wait for.
    f.game.Data().player.held.SetItem(ItemRecord::FromItemId(5));
    f.scene.StartScript(0, 0);
    f.scene.Step();
    ASSERT_EQ(f.scene.GetRequestCode(), MAP::kRequestPlayerAction);
    f.scene.Step();
    EXPECT_NE(f.scene.GetRequestCode(), MAP::kRequestPlayerAction);
}

} // namespace

namespace {

class CountingHud : public CMainScene {
public:
    void RefreshItems() override { ++refreshes; }
    int refreshes = 0;
};

TEST(PlayerCommandTest, TheHudRefreshesItsItemsAfterToolAndSlotChanges)
{
    FarmGame game;
    Rucksack& r = game.Data().player.rucksack;
    r.AddTool(60, 5);
    game.Data().player.equipMark = 0;
    RunOnce(game, Call(101)); // no HUD: nothing to refresh
    // Constructing the HUD is enough for the commands to find it; no separate call installs it
    // here.
    CountingHud hud;
    RunOnce(game, Call(101));
    EXPECT_EQ(hud.refreshes, 1);

    // 509 refreshes only when the slot was selected on an active twin->
    r.AddItem(5, 1, false);
    r.AddItem(6, 1, false);
    RunOnce(game, Call(509, {1}));
    EXPECT_EQ(hud.refreshes, 1);
    {
        FakeTwin twin;
        RunOnce(game, Call(509, {1}));
        EXPECT_EQ(hud.refreshes, 2);
    }

    // 278: a delivered tool taken into the empty hand, which is slot 1
    // while the tool goes to slot 0.
    FarmGame fresh;
    fresh.Data().player.rucksack = Rucksack{};
    fresh.Data().player.rucksack.SetToolMark(0, 1);
    fresh.Data().player.rucksack.SetToolMark(1, 0);
    fresh.Data().farm.house.toolBox = ToolBox{};
    // Order 1 brings tool 1. It lands in slot 0 and must also receive mark 0, since the slot that
    // was in hand is empty.
    fresh.Data().villagers.GetSmithOrder().Place(1, 0);
    EXPECT_EQ(RunOnce(fresh, Call(278)).stack, std::vector<int32_t>{1});
    EXPECT_EQ(hud.refreshes, 3);
    EXPECT_EQ(fresh.Data().player.rucksack.GetToolSlotByMark(0).GetId(), 1);
    // With a tool in hand the delivery leaves the HUD alone.
    fresh.Data().villagers.GetSmithOrder().Place(2, 0);
    EXPECT_EQ(RunOnce(fresh, Call(278)).stack, std::vector<int32_t>{1});
    EXPECT_EQ(hud.refreshes, 3);
}

} // namespace
