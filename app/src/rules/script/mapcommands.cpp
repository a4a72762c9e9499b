// The map, scroll, clock and object commands. They act through the field
// scene; without one they pop their arguments and queries push 0.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "game/field/ctaskmaingame.h"
#include "rules/map/mapscene.h"
#include "rules/script/commandsupport.h"
#include "rules/script/commandtable.h"
#include "rules/script/cplayerfarm.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/noneids.h"

namespace FARMMAIN::Commands {

namespace {

using MAP::MapScene;

constexpr int32_t kMapHouse = 30;
constexpr int32_t kHouseEntryY = 82;
// Where the player stands inside the house, by house level.
constexpr std::array<int32_t, 3> kHouseEntryX{192, 312, 376};
constexpr int32_t kFirstDwarf = 46;
constexpr int32_t kLastDwarf = 52;
constexpr int32_t kHoursPerDay = 24;
constexpr int32_t kMinutesPerHour = 60;
constexpr int32_t kLastMapId = kMapNone - 1;

// The field scene when `object` names an entry of its table.
MapScene* SceneFor(cPlayerFarm& p, int32_t object)
{
    // A missing scene and a bad object index both come back as null, so handlers need one test for
    // the two cases. The index check must stay in front of any scene call that takes the object
    // number, because the handlers below do no range check of their own.
    MapScene* scene = p.GetMapScene();
    return scene != nullptr && MapScene::IsObjectIndex(object) ? scene : nullptr;
}

// The remainder in 0..n - 1, so that negative values name a time too.
int32_t Wrap(int32_t value, int32_t n) { return ((value % n) + n) % n; }

// |speed| in 16.16, kept within an int.
int32_t WholePixelSpeed(int32_t speed)
{
    // The value is widened to 64 bits before the sign is dropped, since the magnitude of the
    // smallest int32_t does not fit an int32_t. The shift by 16 then has room as well.
    const int64_t wide = std::llabs(int64_t{speed}) << 16;
    // 32767 becomes 2147418112 and still fits; 32768 would become 2147483648, one too many, and is
    // held at 2147483647.
    return static_cast<int32_t>(std::min<int64_t>(wide, std::numeric_limits<int32_t>::max()));
}

// Takes a speed that is in 16.16 already and only drops its sign, so 65536 here equals 1 given to
// WholePixelSpeed. The clamp matters for a single input, the smallest int32_t, whose magnitude is
// one above the limit.
int32_t FixedSpeed(int32_t speed)
{
    return static_cast<int32_t>(std::min<int64_t>(std::llabs(int64_t{speed}), std::numeric_limits<int32_t>::max()));
}

// Objects.

int32_t PlaceHere(cPlayerFarm& p)
{
    // Arguments come off the stack last one first, so the script supplies object, x, y, direction.
    // Each pop has its own statement because C++ does not fix the order in which the arguments of
    // one call are evaluated.
    const int32_t direction = p.PopArg();
    const int32_t y = p.PopArg();
    const int32_t x = p.PopArg();
    const int32_t object = p.PopArg();
    // The test comes after all four pops, so the stack is left the same whether or not the object
    // can be placed.
    if (MapScene* scene = SceneFor(p, object)) {
        scene->PlaceObjectOnCurrentMap(object, x, y, direction);
    }
    return 0;
}

// Unlike PlaceHere this names the map and takes no direction; 0 is passed in its place. The range
// includes kMapNone, one more than ChangeMap allows, while -1 or anything above kMapNone leaves
// the object where it is.
int32_t PlaceOnMap(cPlayerFarm& p)
{
    const int32_t y = p.PopArg();
    const int32_t x = p.PopArg();
    const int32_t map = p.PopArg();
    const int32_t object = p.PopArg();
    MapScene* scene = SceneFor(p, object);
    // Map 573 takes the object off the maps.
    if (scene != nullptr && map >= 0 && map <= kMapNone) {
        scene->PlaceObject(object, map, x, y, 0);
    }
    return 0;
}

// Query is a template argument so that each kind of question gets a plain function of its own,
// which is what a table entry can point to. No scene and a bad index both push 0; compare
// ObjectMap, which keeps them apart.
template <int32_t Query>
int32_t ObjectPosition(cPlayerFarm& p)
{
    const int32_t object = p.PopArg();
    const MapScene* scene = SceneFor(p, object);
    p.Push(scene != nullptr ? scene->GetObjectPosition(object, Query) : 0);
    return 0;
}

// Does not use SceneFor because the two failures have different answers: 0 without a scene, but
// kMapNone, the number for being on no map, when the index names no object.
int32_t ObjectMap(cPlayerFarm& p)
{
    const int32_t object = p.PopArg();
    const MapScene* scene = p.GetMapScene();
    if (scene == nullptr) {
        p.Push(0);
    } else {
        p.Push(MapScene::IsObjectIndex(object) ? scene->GetObjectPosition(object, MapScene::kObjectMap) : kMapNone);
    }
    return 0;
}

// The direction is set before the wait is requested. The request is the one command 12 makes, and
// 1 is returned even when there was no object to turn.
int32_t TurnAndWait(cPlayerFarm& p)
{
    const int32_t direction = p.PopArg();
    const int32_t object = p.PopArg();
    if (MapScene* scene = SceneFor(p, object)) {
        scene->SetObjectDirection(object, direction);
        scene->WaitObject(object, MAP::kRequestObjectWalk);
    }
    return 1;
}

int32_t SetMode(cPlayerFarm& p)
{
    const int32_t value = p.PopArg();
    const int32_t object = p.PopArg();
    if (MapScene* scene = SceneFor(p, object)) {
        // Only the low byte reaches the scene: 256 arrives as 0 and -1 as 255.
        scene->SetObjectMode(object, value & 0xFF);
    }
    return 0;
}

// Axis picks x or y, WholePixels the unit of the speed argument. Speed 2 in the whole-pixel form
// and 131072 in the other start the same walk. The sign of the speed is dropped in both forms, so
// it cannot be used to choose a direction.
template <int32_t Axis, bool WholePixels>
int32_t Walk(cPlayerFarm& p)
{
    const int32_t speed = p.PopArg();
    const int32_t target = p.PopArg();
    const int32_t object = p.PopArg();
    MapScene* scene = SceneFor(p, object);
    if (scene == nullptr) {
        return 0;
    }
    // Snapping comes first because the comparison below reads the position back; swapping the two
    // would compare the target with the unsnapped value.
    scene->SnapObject(object, Axis);
    // A speed of 0 or a target already reached starts nothing and instead stops a walk the object
    // may still be on.
    if (speed != 0 && target != scene->GetObjectPosition(object, Axis)) {
        scene->StartObjectWalk(object, Axis, target, WholePixels ? WholePixelSpeed(speed) : FixedSpeed(speed));
    } else {
        scene->StopObjectWalk(object);
    }
    return 0;
}

// Request says what to wait for, giving commands 12 and 14 separate functions. The return value is
// 1 also for a bad index.
template <int32_t Request>
int32_t WaitFor(cPlayerFarm& p)
{
    const int32_t object = p.PopArg();
    if (MapScene* scene = SceneFor(p, object)) {
        scene->WaitObject(object, Request);
    }
    return 1;
}

int32_t PlayAnimation(cPlayerFarm& p)
{
    const int32_t animation = p.PopArg();
    const int32_t object = p.PopArg();
    if (MapScene* scene = SceneFor(p, object)) {
        scene->PlayObjectAnimation(object, animation);
    }
    return 0;
}

// The argument has no effect but still has to come off the stack, or the next pop would read it in
// place of its own.
int32_t Discard(cPlayerFarm& p)
{
    p.PopArg();
    return 0;
}

int32_t Remove(cPlayerFarm& p)
{
    const int32_t object = p.PopArg();
    if (MapScene* scene = SceneFor(p, object)) {
        scene->RemoveObject(object);
    }
    return 0;
}

int32_t SetDisplayValue(cPlayerFarm& p)
{
    const int32_t value = p.PopArg();
    const int32_t object = p.PopArg();
    if (MapScene* scene = SceneFor(p, object)) {
        scene->SetObjectDisplayValue(object, value);
    }
    return 0;
}

// The flag counts as set for any nonzero value, negative ones too.
int32_t ShowBalloon(cPlayerFarm& p)
{
    const int32_t flag = p.PopArg();
    const int32_t balloon = p.PopArg();
    const int32_t object = p.PopArg();
    if (MapScene* scene = SceneFor(p, object)) {
        scene->ShowObjectBalloon(object, balloon, flag != 0);
    }
    return 0;
}

int32_t HideBalloon(cPlayerFarm& p)
{
    const int32_t object = p.PopArg();
    if (MapScene* scene = SceneFor(p, object)) {
        scene->HideObjectBalloon(object);
    }
    return 0;
}

// Directions pair up as 0 with 1 and 2 with 3, so applying the command twice gives back any of the
// four. Any other input answers 1, the same as for 0. It needs no scene.
int32_t OppositeDirection(cPlayerFarm& p)
{
    switch (p.PopArg()) {
    case 0: p.Push(1); break;
    case 1: p.Push(0); break;
    case 2: p.Push(3); break;
    case 3: p.Push(2); break;
    default: p.Push(1); break;
    }
    return 0;
}

int32_t ShowMarker(cPlayerFarm& p)
{
    const int32_t dy = p.PopArg();
    const int32_t dx = p.PopArg();
    const int32_t object = p.PopArg();
    // The event display flag hides every marker.
    const CTaskMainGame* task = CTaskMainGame::GetInstance();
    MapScene* scene = SceneFor(p, object);
    // With no main task there is no flag to read, and the marker is shown as if the flag were off.
    if (scene != nullptr && (task == nullptr || !task->GetEventDisplayFlag())) {
        scene->ShowObjectMarker(object, dx, dy);
    }
    return 0;
}

int32_t SetTalkId(cPlayerFarm& p)
{
    const int32_t talk = p.PopArg();
    const int32_t object = p.PopArg();
    if (MapScene* scene = SceneFor(p, object)) {
        scene->SetTalkId(object, talk);
    }
    return 0;
}

// Same effect as command 165 with a talk id of 0.
int32_t ClearTalkId(cPlayerFarm& p)
{
    const int32_t object = p.PopArg();
    if (MapScene* scene = SceneFor(p, object)) {
        scene->SetTalkId(object, 0);
    }
    return 0;
}

int32_t DwarfSpotFree(cPlayerFarm& p)
{
    const int32_t object = p.PopArg();
    const MapScene* scene = SceneFor(p, object);
    // The order of the tests matters: the scene pointer and the range 46..52 are settled before
    // QueryDwarf runs, so objects 45 and 53 answer false without a query.
    PushFlag(p, scene != nullptr && object >= kFirstDwarf && object <= kLastDwarf && scene->QueryDwarf(object));
    return 0;
}

// Map, scroll and clock.

template <int32_t Flag>
int32_t ChangeMap(cPlayerFarm& p)
{
    const int32_t y = p.PopArg();
    const int32_t x = p.PopArg();
    const int32_t map = p.PopArg();
    MapScene* scene = p.GetMapScene();
    // kMapNone is refused here, since it stands for no map and is valid only for placing objects.
    if (scene != nullptr && map >= 0 && map <= kLastMapId) {
        scene->ChangeMap(map, x, y, Flag);
        // Waiting is tied to a change that was really requested; a refused map number skips it.
        scene->WaitEventPhase();
    }
    // Stands outside the test, so the scenery is cleared and 1 returned for a refused map or a
    // missing scene too.
    Data(p).scenery.ClearAll();
    return 1;
}

// Works like command 23 with a fixed map and a position chosen by house level, but it also places
// object 0, the player, itself. It does not wait for the event phase and does not clear the
// scenery.
int32_t EnterHouse(cPlayerFarm& p)
{
    MapScene* scene = p.GetMapScene();
    if (scene == nullptr) {
        return 0;
    }
    // Levels past the end of the table use its last entry: level 0 gives x 192, level 2 gives 376,
    // and so would level 5.
    const std::size_t level = std::min<std::size_t>(Data(p).farm.house.GetLevel(), kHouseEntryX.size() - 1);
    const int32_t x = kHouseEntryX[level];
    scene->ChangeMap(kMapHouse, x, kHouseEntryY, 1);
    // The map id is read back from the scene after ChangeMap, not assumed to be kMapHouse, so this
    // line has to stay below the change.
    scene->PlaceObject(0, scene->GetCurrentMapId(), x, kHouseEntryY, 0);
    return 0;
}

int32_t ReplacePlayer(cPlayerFarm& p)
{
    MapScene* scene = p.GetMapScene();
    if (scene != nullptr && CTaskMainGame::GetInstance() != nullptr) {
        scene->ReplacePlayer();
    }
    return 0;
}

// The speed is passed on exactly as popped, with neither the scaling nor the sign removal that
// Walk applies.
int32_t ScrollTowards(cPlayerFarm& p)
{
    const int32_t speed = p.PopArg();
    const int32_t y = p.PopArg();
    const int32_t x = p.PopArg();
    if (MapScene* scene = p.GetMapScene()) {
        scene->ScrollTowards(x, y, speed);
    }
    return 0;
}

int32_t WaitScroll(cPlayerFarm& p)
{
    if (MapScene* scene = p.GetMapScene()) {
        scene->WaitScroll();
    }
    return 1;
}

// Nothing moves unless both the scene and the main task exist. The player's position, object 0, is
// read once so that both receive the same pair.
int32_t ScrollToPlayer(cPlayerFarm& p)
{
    MapScene* scene = p.GetMapScene();
    CTaskMainGame* task = CTaskMainGame::GetInstance();
    if (scene != nullptr && task != nullptr) {
        const int32_t x = scene->GetObjectPosition(0, MapScene::kObjectX);
        const int32_t y = scene->GetObjectPosition(0, MapScene::kObjectY);
        scene->SetScroll(x, y);
        task->SetMapPosition(x, y);
    }
    return 0;
}

int32_t SkipTime(cPlayerFarm& p)
{
    const int32_t minute = p.PopArg();
    const int32_t hour = p.PopArg();
    if (MapScene* scene = p.GetMapScene()) {
        // Hour and minute wrap separately and nothing carries over: hour 25 becomes 1, hour -1
        // becomes 23, and minute 75 becomes 15 without moving the hour on.
        scene->SkipTime(Wrap(hour, kHoursPerDay), Wrap(minute, kMinutesPerHour));
    }
    return 0;
}

int32_t ResetTowns(cPlayerFarm& p)
{
    if (MapScene* scene = p.GetMapScene()) {
        scene->RefreshVillagerSchedules();
    }
    return 0;
}

int32_t AdvanceDay(cPlayerFarm& p)
{
    if (MapScene* scene = p.GetMapScene()) {
        scene->AdvanceDay();
    }
    return 1;
}

int32_t FindMineEntry(cPlayerFarm& p)
{
    const int32_t floor = p.PopArg();
    const int32_t mine = p.PopArg();
    if (MapScene* scene = p.GetMapScene()) {
        scene->FindMineEntry(mine, floor);
    }
    return 0;
}

int32_t GoToMineFloor(cPlayerFarm& p)
{
    const int32_t floor = p.PopArg();
    if (MapScene* scene = p.GetMapScene()) {
        scene->GoToMineFloor(floor);
    }
    return 0;
}

// This query and the Arrival ones read the main task, not the scene, so they can answer while
// there is no map scene.
int32_t EventFlag(cPlayerFarm& p)
{
    const CTaskMainGame* task = CTaskMainGame::GetInstance();
    PushFlag(p, task != nullptr && task->HasArrivalEvent() != 0);
    return 0;
}

// Read is the getter itself, fixed at compile time, which lets one body serve commands 489 to 491.
// Without a task the answer is 0.
template <int32_t (CTaskMainGame::*Read)() const>
int32_t Arrival(cPlayerFarm& p)
{
    const CTaskMainGame* task = CTaskMainGame::GetInstance();
    p.Push(task != nullptr ? (task->*Read)() : 0);
    return 0;
}

// Object 108.

int32_t LookUp108(cPlayerFarm& /*p*/) { return 0; }

// Returns 1 with or without a scene, while LookUp108 beside it neither pops, pushes nor acts.
int32_t Action108(cPlayerFarm& p)
{
    if (MapScene* scene = p.GetMapScene()) {
        scene->PlayTopHillAnimation();
    }
    return 1;
}

// Ties each command number to its handler. A handler must pop exactly the arguments its number
// takes and push exactly the answers the script expects, on every path, since nothing in this
// table records those counts. Templates appear here with their parameters filled in, and 348 and
// 350 share one function.
constexpr Entry kMap[] = {
    {2, &PlaceHere},
    {3, &ObjectPosition<MapScene::kObjectX>},
    {4, &ObjectPosition<MapScene::kObjectY>},
    {5, &TurnAndWait},
    {6, &ObjectPosition<MapScene::kObjectFacing>},
    {7, &SetMode},
    {8, &Walk<MapScene::kObjectX, true>},
    {9, &Walk<MapScene::kObjectX, false>},
    {10, &Walk<MapScene::kObjectY, true>},
    {11, &Walk<MapScene::kObjectY, false>},
    {12, &WaitFor<MAP::kRequestObjectWalk>},
    {13, &PlayAnimation},
    {14, &WaitFor<MAP::kRequestActionMotion>},
    {15, &Discard},
    {16, &Remove},
    {17, &SetDisplayValue},
    {18, &ShowBalloon},
    {19, &HideBalloon},
    {20, &OppositeDirection},
    {21, &ObjectMap},
    {22, &ShowMarker},
    {23, &ChangeMap<1>},
    {24, &ChangeMap<0>},
    {25, &ReplacePlayer},
    {26, &ScrollTowards},
    {27, &WaitScroll},
    {165, &SetTalkId},
    {166, &ClearTalkId},
    {245, &DwarfSpotFree},
    {279, &SkipTime},
    {293, &ResetTowns},
    {336, &EnterHouse},
    {338, &AdvanceDay},
    {347, &PlaceOnMap},
    {348, &LookUp108},
    {349, &Action108},
    {350, &LookUp108},
    {354, &FindMineEntry},
    {355, &GoToMineFloor},
    {488, &EventFlag},
    {489, &Arrival<&CTaskMainGame::GetArrivalCellX>},
    {490, &Arrival<&CTaskMainGame::GetArrivalCellY>},
    {491, &Arrival<&CTaskMainGame::GetArrivalFacing>},
    {492, &ScrollToPlayer},
};

} // namespace

// The handlers and the table are private to this file, so this is the one way to reach them. The
// span points at static storage and stays valid for the whole run.
std::span<const Entry> MapCommands() { return kMap; }

} // namespace FARMMAIN::Commands
