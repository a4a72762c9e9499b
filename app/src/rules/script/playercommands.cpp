// The player, rucksack, tool and item commands.
#include <cstdint>
#include <string>

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/scenes/hud/cmainscene.h"
#include "rules/map/boyobject.h"
#include "rules/map/mapscene.h"
#include "rules/scenes/farmmain.h"
#include "rules/script/commandsupport.h"
#include "rules/script/commandtable.h"
#include "rules/script/cplayerfarm.h"
#include "rules/script/playercommandrules.h"
#include "rules/state/farmmaindata.h"
#include "storage/playdata/cplaydata.h"
#include "sys/string/messagetext.h"
#include "sys/string/strconv.h"

namespace FARMMAIN::Commands {

namespace {

namespace Rules = PlayerCommandRules;

// Answer of RememberedMapId when there is no scene to ask.
constexpr int32_t kRememberedMapDefault = 30;
// Script variable that has to hold the taste group before HeldTaste runs.
constexpr uint32_t kTasteGroupVar = 654;
// Script variable through which ScanMilestones returns its second result, the item.
constexpr uint32_t kMilestoneItemVar = 1006;
// Choosing one of these messages as the call name sets fixedCallName; any other plain message
// clears it.
constexpr uint32_t kFixedCallNameMessages[] = {4003590, 4001945};
// A message containing this code stands for the player's own name and is not stored as text.
constexpr char16_t kPlayerNameCode[] = u"<playername>";

// This and the two helpers below return references into the live record, so writing through them
// changes the game state directly.
PlayerRecord& Player(cPlayerFarm& p) { return Data(p).player; }
HeldObject& Hands(cPlayerFarm& p) { return Player(p).held; }
Rucksack& Sack(cPlayerFarm& p) { return Player(p).rucksack; }


MAP::MapScene* Scene(cPlayerFarm& p) { return p.GetMapScene(); }

// Emptiness is tested first, so the kind of an empty hand never counts as a match.
bool HoldsKind(const HeldObject& held, int32_t kind) { return !held.IsEmpty() && held.GetKind() == kind; }


// The held object.

int32_t HandsEmpty(cPlayerFarm& p)
{
    PushFlag(p, Hands(p).IsEmpty());
    return 0;
}

// -1 stands for empty hands, which keeps every kind number, 0 included, free for real answers.
int32_t HeldKind(cPlayerFarm& p)
{
    p.Push(Hands(p).IsEmpty() ? -1 : Hands(p).GetKind());
    return 0;
}

int32_t HeldWrapped(cPlayerFarm& p)
{
    p.Push(Hands(p).IsEmpty() ? 0 : Hands(p).GetFlag());
    return 0;
}

// Pushes -1 both for empty hands and for an object of another kind, so a script that must tell
// them apart asks command 83 or 84.
template <int32_t Kind>
int32_t HeldItemOfKind(cPlayerFarm& p)
{
    const HeldObject& held = Hands(p);
    p.Push(HoldsKind(held, Kind) ? held.GetItemRecord().itemId : -1);
    return 0;
}

int32_t HeldCoopPlace(cPlayerFarm& p)
{
    p.Push(Hands(p).GetAnimalKind());
    return 0;
}

int32_t HeldOrdinaryGoods(cPlayerFarm& p)
{
    const HeldObject& held = Hands(p);
    // The kind check guards the item record, which is read only once the hands are known to hold
    // goods.
    PushFlag(p, HoldsKind(held, HeldObject::kGoods) && held.GetItemRecord().IsOrdinary());
    return 0;
}

// In spite of its name this calls the scene's put-down action for the held object.
int32_t ShowHeld(cPlayerFarm& p)
{
    if (MAP::MapScene* scene = Scene(p)) {
        scene->PlayerPutDownHeld();
    }
    return 1;
}

int32_t UseUpHeld(cPlayerFarm& p)
{
    if (MAP::MapScene* scene = Scene(p)) {
        scene->PlayerConsumeHeld();
    }
    return 0;
}

// Wrap goes into the slot that is built and into the pick-up call, so both agree. The item is made
// on the spot and does not come out of the rucksack. Commands 91 and 92 run the same instance, as
// do 93 and 94.
template <bool Wrap>
int32_t HoldNewItem(cPlayerFarm& p)
{
    const int32_t item = p.PopArg();
    if (MAP::MapScene* scene = Scene(p)) {
        scene->PlayerPickUpSlot(MAP::MapScene::OneItemSlot(item, Wrap), Wrap);
    }
    return 1;
}

// Ships the held object. The flag tells the script whether the action began, and the return value
// follows it: 1 only after a start, so a refusal does not return the value a started action does.
int32_t PutDown(cPlayerFarm& p)
{
    MAP::MapScene* scene = Scene(p);
    const bool started = scene != nullptr && scene->PlayerShipHeld();
    PushFlag(p, started);
    return started ? 1 : 0;
}

int32_t Throw(cPlayerFarm& p)
{
    if (MAP::MapScene* scene = Scene(p)) {
        scene->PlayerThrowHeld();
    }
    return 1;
}

// The flag that OwnsBasket reads is set first and does not depend on the scene; only the holding
// part is skipped without one.
int32_t TakeBasket(cPlayerFarm& p)
{
    Player(p).SetFlagA();
    if (MAP::MapScene* scene = Scene(p)) {
        scene->PlayerHoldPlacedRecord();
    }
    return 1;
}

int32_t OwnsBasket(cPlayerFarm& p)
{
    p.Push(Player(p).GetFlagA());
    return 0;
}

int32_t StowItem(cPlayerFarm& p)
{
    const int32_t item = p.PopArg();
    if (MAP::MapScene* scene = Scene(p)) {
        scene->GiveItemToPlayer(item);
    }
    // The pushed 0 is fixed and says nothing about whether the item found a place.
    p.Push(0);
    return 1;
}

int32_t TakeIntoHands(cPlayerFarm& p)
{
    const bool lift = p.PopArg() != 0;
    const bool wrap = p.PopArg() != 0;
    const int32_t item = p.PopArg();
    if (MAP::MapScene* scene = Scene(p)) {
        scene->HandItemToPlayer(item, wrap, lift);
    }
    return 1;
}

// Rucksack items.

int32_t FindItem(cPlayerFarm& p)
{
    p.Push(Sack(p).FindItem(p.PopArg()));
    return 0;
}

int32_t FindSlotForItem(cPlayerFarm& p)
{
    p.Push(Sack(p).FindSlotForItem(p.PopArg(), kGradeNone, -1, false));
    return 0;
}

int32_t EmptySlot(cPlayerFarm& p)
{
    Sack(p).TakeSlot(p.PopArg());
    return 0;
}

int32_t FindEmptySlot(cPlayerFarm& p)
{
    p.Push(Sack(p).FindEmptySlot());
    return 0;
}

// Pushes the rucksack's own result, where 0 or more means the item went in, the reading
// DeliverItem relies on.
int32_t AddItem(cPlayerFarm& p)
{
    const int32_t count = p.PopArg();
    const int32_t item = p.PopArg();
    p.Push(Sack(p).AddItem(item, count, false));
    return 0;
}

// Goes through the scene and not straight to the rucksack, so without a scene nothing is removed.
int32_t TakeItem(cPlayerFarm& p)
{
    const int32_t count = p.PopArg();
    const int32_t item = p.PopArg();
    if (MAP::MapScene* scene = Scene(p)) {
        scene->PlayerRemoveItem(item, count);
    }
    return 0;
}

int32_t CountItem(cPlayerFarm& p)
{
    // The count is cut to 16 bits before it is pushed; RucksackLevel, AddTool and CountOnShelf do
    // the same with their answers.
    p.Push(static_cast<int16_t>(Sack(p).CountItem(p.PopArg())));
    return 0;
}

int32_t SelectedIndex(cPlayerFarm& p)
{
    p.Push(Sack(p).GetSelectedIndex());
    return 0;
}

int32_t SelectSlot(cPlayerFarm& p)
{
    const int32_t index = p.PopArg();
    CPlayer* twin = GetActivePlayer();
    // The player object is tested before SetCursor, so the cursor stays put when there is no one
    // to hold the item.
    if (twin != nullptr && Sack(p).SetCursor(index)) {
        // The slot has to be selected before the player object picks up the remembered item, and
        // the display is refreshed last so that it shows the finished state.
        Sack(p).SelectRememberedSlot();
        twin->HoldRememberedItem();
        RefreshHudItems();
    }
    return 0;
}

int32_t EnlargeRucksack(cPlayerFarm& p)
{
    Sack(p).Enlarge();
    return 0;
}

int32_t RucksackLevel(cPlayerFarm& p)
{
    p.Push(static_cast<int16_t>(Sack(p).GetLevel()));
    return 0;
}

// Tools.

int32_t EquippedTool(cPlayerFarm& p)
{
    const ToolSlot slot = Sack(p).GetToolSlotByMark(0);
    p.Push(slot.IsEmpty() ? -1 : slot.toolId);
    return 0;
}

// An empty hand gives -1 and not 0, matching EquippedTool.
int32_t EquippedToolCount(cPlayerFarm& p)
{
    const ToolSlot slot = Sack(p).GetToolSlotByMark(0);
    p.Push(slot.IsEmpty() ? -1 : slot.GetCount());
    return 0;
}

// The last script argument is popped and ignored; the tool is the one before it. The tool in hand
// is swapped by moving marks, 0 for in hand and 1 for the former one, so the old tool stays in its
// slot.
int32_t EquipTool(cPlayerFarm& p)
{
    p.PopArg();
    const int32_t tool = p.PopArg();
    Rucksack& r = Sack(p);
    // Looked up before the new slot is filled, so it names the slot that was in hand until now.
    const int16_t equipped = r.FindToolSlotByMark(0);
    int16_t chosen = -1;
    // A request of 0 keeps a stack that has room as it is and puts one
    // piece into a new slot.
    r.AddToolSlot(ToolSlot::Make(tool, 1), 0, -1, &chosen);
    // With no slot found the marks stay as they are and the player keeps the current tool.
    if (chosen >= 0) {
        r.SetToolMark(equipped, 1);
        r.SetToolMark(chosen, 0);
    }
    return 0;
}

// Uses up one piece of the tool the player record marks as in use.
int32_t UseUpEquippedTool(cPlayerFarm& p)
{
    Rucksack& r = Sack(p);
    // The slot is found by the record's equipMark, where the neighbouring commands use the fixed
    // mark 0.
    r.TakeToolCount(r.FindToolSlotByMark(Player(p).equipMark), 1);
    RefreshHudItems();
    return 0;
}

int32_t FindEmptyToolSlot(cPlayerFarm& p)
{
    p.Push(Sack(p).FindEmptyToolSlot());
    return 0;
}

int32_t AddTool(cPlayerFarm& p)
{
    const int32_t count = p.PopArg();
    const int32_t tool = p.PopArg();
    // 0 means the tool was added, as DeliverTool reads it; this is the opposite sense of a yes/no
    // flag.
    p.Push(static_cast<int16_t>(Sack(p).AddTool(tool, count)));
    return 0;
}

int32_t FindTool(cPlayerFarm& p)
{
    p.Push(Sack(p).FindToolIndex(p.PopArg()));
    return 0;
}

int32_t FindSlotForTool(cPlayerFarm& p)
{
    p.Push(Sack(p).FindToolSlotForTool(p.PopArg(), -1));
    return 0;
}

int32_t HasTool(cPlayerFarm& p)
{
    PushFlag(p, p.HasTool(p.PopArg()));
    return 0;
}

int32_t HasRoomForTool(cPlayerFarm& p)
{
    PushFlag(p, p.HasRoomForTool(p.PopArg()));
    return 0;
}

// Adds one piece and pushes nothing, so a script does not learn from this command whether the box
// took it.
int32_t AddToolToBox(cPlayerFarm& p)
{
    Data(p).farm.house.GetToolBox().AddTool(p.PopArg(), 1);
    return 0;
}

// The argument is a tool family, 0 to 5, and not a tool id. Any other number pushes 0, the same as
// a skill without experience.
int32_t ToolExperience(cPlayerFarm& p)
{
    const int32_t skill = Rules::SkillOfFamily(p.PopArg());
    p.Push(skill >= 0 ? Player(p).GetToolSkillConst(skill).GetExperience() : 0);
    return 0;
}

// Items elsewhere.

int32_t HasItemFridge(cPlayerFarm& p)
{
    PushFlag(p, p.HasItemFridge(p.PopArg()));
    return 0;
}

int32_t HasItemShelf(cPlayerFarm& p)
{
    PushFlag(p, p.HasItemShelf(p.PopArg()));
    return 0;
}

int32_t HasRoomFridge(cPlayerFarm& p)
{
    PushFlag(p, p.HasRoomForItemFridge(p.PopArg()));
    return 0;
}

int32_t HasRoomShelf(cPlayerFarm& p)
{
    PushFlag(p, p.HasRoomForItemShelf(p.PopArg()));
    return 0;
}

// Clears the item from the hands, the rucksack and the shelf. The refrigerator is not searched,
// and nothing reports how much was removed.
int32_t TakeAwayEverywhere(cPlayerFarm& p)
{
    const int32_t item = p.PopArg();
    HeldObject& held = Hands(p);
    if (HoldsKind(held, HeldObject::kGoods) && held.GetItemRecord().itemId == item) {
        held.Clear();
    }
    Rucksack& r = Sack(p);
    for (int32_t i = 0; i < r.GetSlotCount(); ++i) {
        const RucksackSlot& slot = r.GetItemSlot(i);
        // The class is compared as well as the id, so a slot with the same number in another class
        // is kept. The whole slot is taken, whatever its count.
        if (slot.HoldsItem() && slot.itemId == item && slot.itemClass == kItemClassGoods) {
            r.TakeSlot(i);
        }
    }
    if (ItemContainer* shelf = Data(p).farm.house.GetShelf()) {
        for (int32_t i = 0; i < ItemContainer::kStacksPerLevel; ++i) {
            ItemStack* stack = shelf->MutableStack(i);
            // Shelf stacks are matched by id alone, and a position may have no stack at all, hence
            // the null test.
            if (stack != nullptr && !stack->IsEmpty() && stack->item.itemId == item) {
                *stack = ItemStack{};
            }
        }
    }
    return 0;
}

// Without a refrigerator the item is dropped silently; the argument has been popped by then.
int32_t StoreInFridge(cPlayerFarm& p)
{
    const int32_t item = p.PopArg();
    if (ItemContainer* fridge = Data(p).farm.house.GetRefrigerator()) {
        fridge->AddItem(item, 1);
    }
    return 0;
}

int32_t StoreOnShelf(cPlayerFarm& p)
{
    const int32_t item = p.PopArg();
    if (ItemContainer* shelf = Data(p).farm.house.GetShelf()) {
        shelf->AddItem(item, 1);
    }
    return 0;
}

int32_t CountOnShelf(cPlayerFarm& p)
{
    const int32_t item = p.PopArg();
    const ItemContainer* shelf = Data(p).farm.house.GetShelf();
    p.Push(shelf != nullptr ? static_cast<int16_t>(shelf->CountItem(item)) : 0);
    return 0;
}

int32_t CountCollectable(cPlayerFarm& p)
{
    p.Push(ItemTable::CountCollectable());
    return 0;
}

int32_t IsCollectable(cPlayerFarm& p)
{
    PushFlag(p, ItemTable::IsCollectable(p.PopArg()));
    return 0;
}

int32_t IsCollected(cPlayerFarm& p)
{
    PushFlag(p, Data(p).collection.IsCollected(p.PopArg()));
    return 0;
}

int32_t MarkCollected(cPlayerFarm& p)
{
    Data(p).collection.MarkCollected(p.PopArg());
    return 0;
}

int32_t CountCollected(cPlayerFarm& p)
{
    p.Push(Data(p).collection.Count());
    return 0;
}

int32_t AllCropsShipped(cPlayerFarm& p)
{
    PushFlag(p, Data(p).farm.itemLog.AllCropsShipped(-1));
    return 0;
}

int32_t AllOresShipped(cPlayerFarm& p)
{
    PushFlag(p, Data(p).farm.itemLog.AllOresShipped(-1));
    return 0;
}

int32_t AllPricedRecorded(cPlayerFarm& p)
{
    PushFlag(p, Data(p).farm.itemLog.HasRecordedAllPricedItems(-1));
    return 0;
}

// Takes the item first and the milestone second, the two values ScanMilestones hands out. Scripts
// use it to record a milestone they have announced.
int32_t SetMilestone(cPlayerFarm& p)
{
    const int32_t milestone = p.PopArg();
    const int32_t item = p.PopArg();
    Data(p).farm.itemLog.SetMilestone(item, milestone, 1);
    return 0;
}

// One result goes on the stack, the other into variable 1006. The variable is written on every
// call: if nothing is found it holds kItemNone and -1 is pushed. The start item is included in the
// search, so going on after a hit means passing the id plus 1.
int32_t ScanMilestones(cPlayerFarm& p)
{
    const int32_t first = p.PopArg();
    int32_t item = kItemNone;
    const int32_t milestone = Rules::ScanMilestones(Data(p).farm.itemLog, first, item);
    p.SetVar(kMilestoneItemVar, item);
    p.Push(milestone);
    return 0;
}

int32_t ShipmentBookCount(cPlayerFarm& p)
{
    const int32_t item = Rules::ShipmentBookItem(p.PopArg());
    p.Push(item >= 0 ? static_cast<int32_t>(Data(p).farm.itemLog.GetCount(item)) : 0);
    return 0;
}

// Player record, smithy and mine tools.

int32_t SetActionCode(cPlayerFarm& p)
{
    const int32_t code = p.PopArg();
    if (MAP::MapScene* scene = Scene(p)) {
        scene->PlayerForwardActionCode(code);
    }
    return 0;
}

int32_t AddStaminaFatigue(cPlayerFarm& p)
{
    const int32_t fatigue = p.PopArg();
    const int32_t stamina = p.PopArg();
    if (MAP::MapScene* scene = Scene(p)) {
        scene->PlayerAddStaminaFatigue(stamina, fatigue);
    }
    return 0;
}

int32_t MarkerFlag(cPlayerFarm& p)
{
    const MAP::MapScene* scene = Scene(p);
    PushFlag(p, scene != nullptr && scene->PlayerGetTalkMark() != 0);
    return 0;
}

// Pose is the scene method to run, so commands 118 and 119 differ only in the table. The return
// value is 1 even without a scene.
template <void (MAP::MapScene::*Pose)()>
int32_t RaisePose(cPlayerFarm& p)
{
    if (MAP::MapScene* scene = Scene(p)) {
        (scene->*Pose)();
    }
    return 1;
}

// The state it reports is whether the player is riding.
int32_t ActionState(cPlayerFarm& p)
{
    const MAP::MapScene* scene = Scene(p);
    PushFlag(p, scene != nullptr && scene->PlayerIsRiding());
    return 0;
}

// Starts the player's rest and is the one handler in this table that returns 2, with or without a
// scene.
int32_t EventEnd(cPlayerFarm& p)
{
    if (MAP::MapScene* scene = Scene(p)) {
        scene->PlayerStartRest();
    }
    return 2;
}

int32_t ResetState(cPlayerFarm& p)
{
    if (MAP::MapScene* scene = Scene(p)) {
        scene->PlayerResetAction();
    }
    return 0;
}

// What is remembered is the bed: ForgetMap clears that record and RememberedMapId pushes its map.
int32_t RememberMap(cPlayerFarm& p)
{
    if (MAP::MapScene* scene = Scene(p)) {
        scene->RecordBed();
    }
    return 0;
}

int32_t ForgetMap(cPlayerFarm& p)
{
    if (MAP::MapScene* scene = Scene(p)) {
        scene->ClearBed();
    }
    return 0;
}

int32_t RememberedMapId(cPlayerFarm& p)
{
    const MAP::MapScene* scene = Scene(p);
    p.Push(scene != nullptr ? scene->GetBedMap() : kRememberedMapDefault);
    return 0;
}

int32_t EatRandomMeal(cPlayerFarm& p)
{
    if (MAP::MapScene* scene = Scene(p)) {
        scene->PlayerEatRandomDish();
    }
    return 1;
}

int32_t EndBusy(cPlayerFarm& p)
{
    if (MAP::MapScene* scene = Scene(p)) {
        scene->PlayerStandPlain();
    }
    return 0;
}

int32_t Lift(cPlayerFarm& p)
{
    if (MAP::MapScene* scene = Scene(p)) {
        scene->PlayerRefreshHeld();
    }
    return 1;
}

int32_t AnimalIndex(cPlayerFarm& p)
{
    const MAP::MapScene* scene = Scene(p);
    p.Push(scene != nullptr ? scene->PlayerGetAnimalIndex() : 0);
    return 0;
}

// Getter is chosen in the table, so the offer's kind and item share this body and the same 0 for
// no scene.
template <int32_t (MAP::MapScene::*Getter)() const>
int32_t OfferValue(cPlayerFarm& p)
{
    const MAP::MapScene* scene = Scene(p);
    p.Push(scene != nullptr ? (scene->*Getter)() : 0);
    return 0;
}

int32_t OfferFlag(cPlayerFarm& p)
{
    const MAP::MapScene* scene = Scene(p);
    p.Push(scene != nullptr ? scene->PlayerGetOfferFlag() : 0);
    return 0;
}

int32_t SetSwitchValue(cPlayerFarm& p)
{
    const bool on = p.PopArg() != 0;
    if (MAP::MapScene* scene = Scene(p)) {
        // Any nonzero argument is reduced to 1 before it is handed on.
        scene->PlayerSetEventHold(on ? 1 : 0);
    }
    return 0;
}

int32_t GetCostume(cPlayerFarm& p)
{
    p.Push(Player(p).GetCostume());
    return 0;
}

int32_t SetCostume(cPlayerFarm& p)
{
    Player(p).SetCostume(p.PopArg());
    return 0;
}

// The script text is in code page 932 and is widened before storing. Only the stored name changes;
// the other name and fixedCallName stay as they are, unlike in SetCallNameFromMessage.
int32_t SetCallNameFromScript(cPlayerFarm& p)
{
    const std::string text = p.GetScriptString(static_cast<uint32_t>(p.PopArg()));
    Player(p).SetStoredName(pel::Cp932ToWide(text));
    return 0;
}

int32_t SetCallNameFromMessage(cPlayerFarm& p)
{
    const uint32_t message = static_cast<uint32_t>(p.PopArg());
    PlayerRecord& player = Player(p);
    const std::u16string text = GetMessageText(message);
    if (text.find(kPlayerNameCode) != std::u16string::npos) {
        // The name is copied before either setter runs, so both receive the same text. This branch
        // returns early and leaves fixedCallName untouched.
        const std::u16string name = player.GetName();
        player.SetStoredName(name);
        player.SetName(name);
        return 0;
    }
    player.SetStoredName(text);
    player.SetName(text);
    bool fixed = false;
    for (uint32_t id : kFixedCallNameMessages) {
        fixed = fixed || id == message;
    }
    // Written on every pass through here, so an ordinary message also takes back a mark set by an
    // earlier choice.
    player.fixedCallName = fixed ? 1 : 0;
    return 0;
}

// Field 0 is the size, 1 the flag and anything else the second byte. A missing scene and a missing
// record both give 0.
template <int Field>
int32_t KeptRecordField(cPlayerFarm& p)
{
    const MAP::MapScene* scene = Scene(p);
    const MAP::CatchRecord* record = scene != nullptr ? scene->PlayerGetCatchRecord() : nullptr;
    int32_t value = 0;
    if (record != nullptr) {
        const MAP::CatchRecord& kept = *record;
        value = Field == 0 ? kept.size : Field == 1 ? kept.flag : kept.secondByte;
    }
    p.Push(value);
    return 0;
}

int32_t HeldTaste(cPlayerFarm& p)
{
    const HeldObject& held = Hands(p);
    const bool food = HoldsKind(held, HeldObject::kItem);
    const int32_t item = food ? held.GetItemRecord().itemId : kItemNone;
    if (FarmMain* main = FarmMain::GetInstance()) {
        // Runs for empty hands and other kinds too, with kItemNone, so a note from an earlier call
        // does not linger.
        main->SetNotedItem(item);
    }
    // The record is passed on only when the hands hold an item. Otherwise the answer is 5, the
    // same as for an item the group does not rate.
    p.Push(food ? Rules::TasteOf(p.GetVar(kTasteGroupVar), held.GetItemRecord()) : Rules::kTasteUnrated);
    return 0;
}

// Recipes are counted in the play data and not in the farm record; without play data the answer is
// 0.
int32_t KnownRecipes(cPlayerFarm& p)
{
    CPlaydata* playdata = GetPlaydata();
    p.Push(playdata != nullptr ? playdata->CountLearnedRecipes() : 0);
    return 0;
}

int32_t SmithOrderJob(cPlayerFarm& p)
{
    p.Push(Data(p).villagers.GetSmithOrder().Get());
    return 0;
}

int32_t SmithOrderReady(cPlayerFarm& p)
{
    PushFlag(p, Data(p).villagers.GetSmithOrder().IsDone());
    return 0;
}

// The rule goes by the order number and does not ask whether the work is done, so a script should
// check SmithOrderReady first. It pushes 1 for the rucksack, 2 for the box or shelf and 3 for no
// delivery.
int32_t CollectSmithOrder(cPlayerFarm& p)
{
    p.Push(Rules::CollectSmithOrder(p));
    return 0;
}

int32_t UpgradeInProgress(cPlayerFarm& p)
{
    PushFlag(p, Data(p).toolUpgrades.IsInProgress(p.PopArg()));
    return 0;
}

int32_t StepUpgrade(cPlayerFarm& p)
{
    PushFlag(p, Data(p).toolUpgrades.StepByScript(p.PopArg(), Sack(p)) != 0);
    return 0;
}

int32_t StepUpgradeB(cPlayerFarm& p)
{
    PushFlag(p, Data(p).toolUpgrades.StepByScriptB(p.PopArg(), Sack(p)) != 0);
    return 0;
}

int32_t PlayCarryAnimation(cPlayerFarm& p)
{
    const int32_t animation = p.PopArg();
    if (MAP::MapScene* scene = Scene(p)) {
        scene->PlayerLiftSprite(animation);
    }
    return 1;
}

// Number-to-handler table for this group; none of its numbers occur in the map table. Several
// numbers may share a handler, as 102 and 103 or 108 and 109 do, so changing one of those
// functions changes both commands.
constexpr Entry kPlayer[] = {
    {83, &HandsEmpty},
    {84, &HeldKind},
    {85, &HeldWrapped},
    {86, &HeldItemOfKind<HeldObject::kItem>},
    {87, &HeldItemOfKind<HeldObject::kGoods>},
    {88, &HeldCoopPlace},
    {89, &ShowHeld},
    {90, &UseUpHeld},
    {91, &HoldNewItem<false>},
    {92, &HoldNewItem<false>},
    {93, &HoldNewItem<true>},
    {94, &HoldNewItem<true>},
    {95, &HeldOrdinaryGoods},
    {96, &PutDown},
    {97, &Throw},
    {98, &EquippedTool},
    {99, &EquippedToolCount},
    {100, &EquipTool},
    {101, &UseUpEquippedTool},
    {102, &FindItem},
    {103, &FindItem},
    {104, &FindSlotForItem},
    {105, &EmptySlot},
    {106, &FindEmptyToolSlot},
    {107, &FindEmptySlot},
    {108, &AddItem},
    {109, &AddItem},
    {110, &AddTool},
    {111, &SetActionCode},
    {112, &AddStaminaFatigue},
    {113, &MarkerFlag},
    {114, &HasTool},
    {115, &HasItemFridge},
    {116, &HasItemShelf},
    {117, &TakeAwayEverywhere},
    {118, &RaisePose<&MAP::MapScene::PlayerReceiveStaminaStep>},
    {119, &RaisePose<&MAP::MapScene::PlayerReceiveBlessing>},
    {120, &ActionState},
    {121, &EventEnd},
    {122, &ResetState},
    {123, &RememberMap},
    {124, &ForgetMap},
    {125, &RememberedMapId},
    {126, &EatRandomMeal},
    {127, &EndBusy},
    {128, &Lift},
    {129, &OfferValue<&MAP::MapScene::PlayerGetOfferKind>},
    {130, &OfferValue<&MAP::MapScene::PlayerGetOfferItem>},
    {131, &OfferFlag},
    {132, &CountCollectable},
    {133, &IsCollectable},
    {134, &IsCollected},
    {135, &MarkCollected},
    {136, &CountCollected},
    {137, &HasRoomForTool},
    {138, &HasRoomFridge},
    {139, &HasRoomShelf},
    {140, &TakeBasket},
    {141, &OwnsBasket},
    {142, &EnlargeRucksack},
    {143, &RucksackLevel},
    {144, &SetSwitchValue},
    {145, &GetCostume},
    {146, &SetCostume},
    {264, &AllCropsShipped},
    {266, &AllOresShipped},
    {270, &AllPricedRecorded},
    {276, &SmithOrderJob},
    {277, &SmithOrderReady},
    {278, &CollectSmithOrder},
    {298, &AnimalIndex},
    {324, &KeptRecordField<0>},
    {325, &KeptRecordField<1>},
    {326, &KeptRecordField<2>},
    {329, &HeldTaste},
    {334, &SetCallNameFromScript},
    {335, &SetCallNameFromMessage},
    {342, &ShipmentBookCount},
    {353, &KnownRecipes},
    {356, &UpgradeInProgress},
    {357, &StepUpgrade},
    {358, &StepUpgradeB},
    {372, &PlayCarryAnimation},
    {383, &ToolExperience},
    {425, &StowItem},
    {481, &StoreInFridge},
    {482, &StoreOnShelf},
    {483, &AddToolToBox},
    {485, &SetMilestone},
    {486, &ScanMilestones},
    {499, &FindTool},
    {508, &SelectedIndex},
    {509, &SelectSlot},
    {510, &TakeItem},
    {513, &TakeIntoHands},
    {514, &CountOnShelf},
    {515, &CountItem},
    {516, &FindSlotForTool},
};

} // namespace

// Hands out a view of the static table, which is never copied and needs no release.
std::span<const Entry> PlayerCommands() { return kPlayer; }

} // namespace FARMMAIN::Commands
