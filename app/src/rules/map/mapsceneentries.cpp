// The field scene's operations on the map manager's table, its scroll,
// its clock and the mine floors.
#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "game/chara/cplayer.h"
#include "game/field/ctaskmaingame.h"
#include "game/field/fieldmap.h"
#include "game/scenes/hud/cactionguidescene.h"
#include "rules/map/characterobject.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/mapscene.h"
#include "rules/map/mapscenebody.h"
#include "rules/scenes/farmmain.h"
#include "rules/script/cplayerfarm.h"
#include "rules/state/farmmaindata.h"

namespace FARMMAIN::MAP {

namespace {

// Carries out scene commands on the map manager's objects, its scroll, the clock and the mine
// floors. Object commands mostly go through FindObject, which checks the index and may give null;
// setters then do nothing and getters give a fixed fallback, so callers need no test of their own.
// Commands meant for characters add a cast to CharacterObject and skip other objects. A wait
// stores its code in the body's request, and the body goes back to the script once that wait
// holds. PlaceObject, ChangeMap and SkipTime also update shared state such as the game data, the
// current map or the villager schedules.
constexpr int32_t kPlayer = 0;
constexpr int32_t kLastCharacter = 87;
constexpr int32_t kMapTown26 = 26;
constexpr int32_t kMapTown13 = 13;
// While any of these event flags is set, arriving on map 13 counts nothing;
// two more depend on the map id.
constexpr std::array<int32_t, 19> kMap13QuietFlags = {108, 133, 146, 148, 149, 151, 153, 158, 159, 170,
                                                      182, 193, 206, 217, 231, 578, 589, 600, 611};
constexpr int32_t kMap13FlagOffsetA = 82;
constexpr int32_t kMap13FlagOffsetB = 107;
// The floor objects whose cells a new floor keeps free.
constexpr std::array<int32_t, 3> kFloorObjects = {88, 53, 89};
constexpr int32_t kCellSize = 8;

// A null object stays null through the cast, so a result of FindObject can be passed straight in.
CharacterObject* AsCharacter(MapObject* object) { return dynamic_cast<CharacterObject*>(object); }

// The twin leaves its action and stands at the new place at once.
void MoveTwinForEvent(const CharacterObject& character, int32_t map, int32_t x, int32_t y)
{
    CCharaBase* twin = character.IsTwinRegistered() ? character.GetTwin() : nullptr;
    if (twin == nullptr) {
        return;
    }
    twin->ResetForEvent();
    const int32_t stage = GetMapAreaKind(map);
    const WorldPos at = MapToWorldPosF(stage, static_cast<float>(x), static_cast<float>(y));
    twin->SetPosition({at.x, at.y, at.z, 1.0f});
    // The position was converted for this area kind, so a CPlayer gets the same value as its map
    // group and the two stay in step.
    if (auto* player = dynamic_cast<CPlayer*>(twin)) {
        player->SetMapGroup(stage);
    }
}

bool IsEventFlagSet(int32_t flag)
{
    cPlayerFarm* player = MapScene::Implement::MainPlayer();
    // Without a script player each flag reads as clear.
    return player != nullptr && player->GetVar(static_cast<uint32_t>(flag)) != 0;
}

// One set flag is enough. For map 13 the two derived flags are 13 + 82 = 95 and 13 + 107 = 120,
// tested after the fixed list.
bool IsMap13Quiet(int32_t map)
{
    for (int32_t flag : kMap13QuietFlags) {
        if (IsEventFlagSet(flag)) {
            return true;
        }
    }
    return IsEventFlagSet(map + kMap13FlagOffsetA) || IsEventFlagSet(map + kMap13FlagOffsetB);
}

// Mine 0 selects the first range of maps, and any other number the second.
int32_t FirstMapOf(int32_t mine) { return mine == 0 ? MineFloor::kFirstMine0Map : MineFloor::kFirstMine1Map; }

// The mine a map belongs to, -1 for none.
int32_t MineOfMap(int32_t map)
{
    // The range is half open: its last map is the first one plus kFloorCount - 1.
    if (map >= MineFloor::kFirstMine0Map && map < MineFloor::kFirstMine0Map + MineFloor::kFloorCount) {
        return 0;
    }
    if (map >= MineFloor::kFirstMine1Map && map < MineFloor::kFirstMine1Map + MineFloor::kFloorCount) {
        return 1;
    }
    return -1;
}

} // namespace

// Null covers a missing manager, an index outside the table and an entry without an object.
MapObject* MapScene::FindObject(int32_t object) const
{
    FarmMainMapManager_Implement* manager = GetMapManager();
    return manager != nullptr && IsObjectIndex(object) ? manager->GetObject(object) : nullptr;
}

void MapScene::SpawnObject(int32_t object)
{
    FarmMainMapManager_Implement* manager = GetMapManager();
    if (manager == nullptr || !IsObjectIndex(object)) {
        return;
    }
    manager->SpawnObject(object);
    // Spawning may leave no object in the entry, hence the null test. An object already under
    // event control is not put under it a second time.
    if (MapObject* spawned = manager->GetObject(object); spawned != nullptr && !spawned->IsEventControlled()) {
        spawned->BeginEventControl();
    }
}

void MapScene::DeleteObject(int32_t object, int32_t /*value*/)
{
    if (FarmMainMapManager_Implement* manager = GetMapManager(); manager != nullptr && IsObjectIndex(object)) {
        manager->DeleteObject(object);
    }
}

// Indices 0 to 87 are characters and move together with their twin; higher ones only take a
// position and come under event control. An index up to 87 whose object is not a CharacterObject
// stays where it is. The bookkeeping at the end depends on the index alone, so it runs for object
// 0 even when no object was found.
void MapScene::PlaceObject(int32_t object, int32_t map, int32_t x, int32_t y, int32_t direction)
{
    if (MapObject* target = FindObject(object)) {
        CharacterObject* character = object <= kLastCharacter ? AsCharacter(target) : nullptr;
        if (character != nullptr) {
            MoveTwinForEvent(*character, map, x, y);
            character->ResetForEvent();
            // The location is set after the reset and before event control begins, so control
            // starts from the new place.
            character->SetLocation({map, static_cast<float>(x), static_cast<float>(y), direction});
            character->BeginEventControl();
            character->SetHoldFlag(false);
        } else if (object > kLastCharacter) {
            target->SetPosition(map, x, y);
            target->BeginEventControl();
        }
    }
    FarmMainData* data = m_impl->data;
    // Only arrivals of the player are counted, and only when there is game data to count them in.
    if (object != kPlayer || data == nullptr) {
        return;
    }
    if (map == kMapTown26) {
        data->villagers.CountStatC();
    } else if (map == kMapTown13) {
        // The map-13 state of the record is not named anywhere, so it reads
        // as not set and the flags alone decide.
        if (!IsMap13Quiet(map)) {
            data->villagers.CountStatD();
        }
    } else {
        // Reached for every map but 26 and 13, so maps outside the mines are passed on too.
        data->player.RecordMineFloorOfMap(map);
    }
}

// A missing object gives 0, which is also a possible coordinate; GetObjectMap tells the two cases
// apart through kMapNone.
int32_t MapScene::GetObjectX(int32_t object) const
{
    const MapObject* target = FindObject(object);
    return target != nullptr ? target->GetPixelX() : 0;
}

int32_t MapScene::GetObjectY(int32_t object) const
{
    const MapObject* target = FindObject(object);
    return target != nullptr ? target->GetPixelY() : 0;
}

// An object that is not a character gives 0, just as a missing one does.
int32_t MapScene::GetObjectFacing(int32_t object) const
{
    const auto* character = dynamic_cast<const CharacterObject*>(FindObject(object));
    return character != nullptr ? character->GetDirection() : 0;
}

int32_t MapScene::GetObjectMap(int32_t object) const
{
    const MapObject* target = FindObject(object);
    return target != nullptr ? target->GetMapId() : kMapNone;
}

void MapScene::SetObjectDirection(int32_t object, int32_t direction)
{
    if (CharacterObject* character = AsCharacter(FindObject(object))) {
        character->SetDirection(direction);
    }
}

void MapScene::SetObjectKind(int32_t object, int32_t value)
{
    if (CharacterObject* character = AsCharacter(FindObject(object))) {
        // Only the low byte is kept: 257 becomes 1.
        character->SetKind(static_cast<uint8_t>(value & 0xFF));
    }
}

// Only starts the move along one axis. The script learns of its end through IsObjectWalkDone.
void MapScene::WalkObjectX(int32_t object, int32_t target, int32_t speed)
{
    if (CharacterObject* character = AsCharacter(FindObject(object))) {
        character->StartEventMoveX(target, speed);
    }
}

void MapScene::WalkObjectY(int32_t object, int32_t target, int32_t speed)
{
    if (CharacterObject* character = AsCharacter(FindObject(object))) {
        character->StartEventMoveY(target, speed);
    }
}

bool MapScene::IsObjectWalkDone(int32_t object) const
{
    const CharacterObject* character = AsCharacter(FindObject(object));
    // A missing object, or one that is not a character, counts as done; otherwise a script waiting
    // on it would never go on.
    return character == nullptr || character->IsEventMoveDone();
}

void MapScene::PlayObjectAnimation(int32_t object, int32_t animation)
{
    if (CharacterObject* character = AsCharacter(FindObject(object))) {
        character->PlayAnimation(animation);
    }
}

bool MapScene::IsObjectActionDone(int32_t object) const
{
    const CharacterObject* character = AsCharacter(FindObject(object));
    // Done without a character as well, for the same reason as a walk.
    return character == nullptr || character->IsActionDone();
}

// The wait needs two values: waitObject says which object is meant, and request which condition
// the body tests. The caller picks the code, so one method serves several kinds of wait.
void MapScene::WaitObject(int32_t object, int32_t request)
{
    if (FindObject(object) == nullptr) {
        // Nothing to wait for: the script goes on under its own code.
        m_impl->waitObject = MapObject::kNoIndex;
        // The request keeps its former value, so no new wait begins.
        return;
    }
    m_impl->waitObject = object;
    m_impl->request = request;
}

void MapScene::RemoveSingleObject(int32_t object)
{
    if (MapObject* target = FindObject(object)) {
        target->Remove();
    }
}

void MapScene::SetObjectDisplayMode(int32_t object, int32_t value)
{
    if (CharacterObject* character = AsCharacter(FindObject(object))) {
        character->SetDisplayMode(value);
    }
}

void MapScene::ShowObjectBalloon(int32_t object, int32_t balloon, bool flag)
{
    if (CharacterObject* character = AsCharacter(FindObject(object))) {
        character->ShowBalloon(balloon, flag ? 1 : 0, 0);
    }
}

void MapScene::HideObjectBalloon(int32_t object)
{
    if (CharacterObject* character = AsCharacter(FindObject(object))) {
        character->HideBalloon();
    }
}

void MapScene::SetTalkId(int32_t object, int32_t talkId)
{
    if (CharacterObject* character = AsCharacter(FindObject(object))) {
        character->SetTalkId(talkId);
    }
}

void MapScene::ScrollTowards(int32_t x, int32_t y, int32_t speed)
{
    if (FarmMainMapManager_Implement* manager = GetMapManager()) {
        manager->ScrollTowards(x, y, speed);
    }
}

void MapScene::SetScroll(int32_t x, int32_t y)
{
    if (FarmMainMapManager_Implement* manager = GetMapManager()) {
        manager->SetScroll(x, y);
    }
}

bool MapScene::IsScrollDone() const
{
    const FarmMainMapManager_Implement* manager = GetMapManager();
    // Without a manager there is no scroll to wait for.
    return manager == nullptr || manager->IsScrollDone();
}

void MapScene::WaitScroll()
{
    // The map scroll and the field camera must both be at rest. If either still moves, the request
    // holds the script; if both rest already, no request is set and the script goes on at once.
    if (!(IsScrollDone() && IsFieldCameraAtRest())) {
        m_impl->request = kRequestScroll;
    }
}

void MapScene::ReplaceHorse()
{
    if (FarmMainMapManager_Implement* manager = GetMapManager()) {
        manager->ReplaceHorse();
    }
}

// The new map is noted in the body even when no manager is there to change to it. The manager and
// the main game task then get the same flag, with any nonzero value read as true, so both treat
// the change alike.
void MapScene::ChangeMap(int32_t map, int32_t x, int32_t y, int32_t flag)
{
    if (CActionGuideScene* guide = CActionGuideScene::GetInstance()) {
        guide->HideNow();
    }
    RefreshVillagerSchedules();
    m_impl->currentMap = map;
    if (FarmMainMapManager_Implement* manager = GetMapManager()) {
        MapLocation at;
        at.mapId = map;
        at.x = static_cast<float>(x);
        at.y = static_cast<float>(y);
        manager->ChangeMap(at, flag != 0);
    }
    if (CTaskMainGame* task = CTaskMainGame::GetInstance()) {
        task->LoadArea(true, flag != 0);
    }
}

void MapScene::SkipTime(int32_t hour, int32_t minute)
{
    FarmMainData* data = m_impl->data;
    // Times outside 0:00 to 23:59 are refused up front. The stepping loop could never match such a
    // time and would run through its whole day of minutes.
    if (data == nullptr || hour < 0 || hour > 23 || minute < 0 || minute > 59) {
        return;
    }
    if (FarmMainMapManager_Implement* manager = GetMapManager()) {
        manager->SkipTime({hour, minute}, true);
        m_impl->ShowDateTime();
    } else {
        // Without a field there is only the record's clock to move; a day
        // holds every time once.
        CalendarRecord& clock = data->calendar;
        // From 6:00 to 6:30 this takes 30 steps, and already at the target it takes none. The
        // limit of 24 * 60 = 1440 steps guarantees an end.
        for (int32_t i = 0; i < 24 * 60 && (clock.hour != hour || clock.minute != minute); ++i) {
            clock.AddMinute();
        }
    }
    // Comes last so that the schedules are refreshed against the new time, whichever branch moved
    // the clock.
    RefreshVillagerSchedules();
}

// Collects the cells covered by the corners of the floor objects standing on the wanted floor and
// hands them to the mine's floor generator, whose answer is returned. Without game data the result
// is a default cell.
MineCellPos MapScene::FindMineEntry(int32_t mine, int32_t floor)
{
    FarmMainData* data = m_impl->data;
    if (data == nullptr) {
        return {};
    }
    // Script floors are bounded as the floor generator bounds them, before
    // they make a map id.
    floor = std::clamp<int32_t>(floor, 0, MineFloor::kFloorCount - 1);
    // After the clamp a negative floor means the first map of the mine, and one past the end means
    // the last.
    const int32_t floorMap = FirstMapOf(mine == 0 ? 0 : 1) + floor;
    std::vector<MapTilePos> taken;
    for (int32_t index : kFloorObjects) {
        const MapObject* object = FindObject(index);
        // Objects standing on another map take no cells on this floor.
        if (object == nullptr || object->GetMapId() != floorMap || MineOfMap(floorMap) < 0) {
            continue;
        }
        const MapRect r = object->GetRectSmall();
        for (const auto& [cx, cy] : {std::pair{r.left, r.top}, std::pair{r.right, r.top},
                                     std::pair{r.left, r.bottom}, std::pair{r.right, r.bottom}}) {
            // Dividing by 8 turns a corner into its cell: left 20 and right 30 give columns 2 and
            // 3. Corners that share a cell enter it more than once.
            taken.push_back({cx / kCellSize, cy / kCellSize});
        }
    }
    // An empty list is passed as a null pointer with a count of 0.
    return data->mine.GenerateFloor(mine, floor, taken.empty() ? nullptr : taken.data(),
                                    static_cast<int32_t>(taken.size()));
}

} // namespace FARMMAIN::MAP
