/*
 * Answers the scene's questions about the running game and carries its changes back, drawing on
 * two sources: the live record and the current map manager. Methods fetch the pointer they need
 * anew on each call and keep none, so a game may start or end between calls. Without the source, a
 * query gives a fixed default or false and a command does nothing. The ball exists in both
 * sources, as a stored position and as a map object, and separate methods serve each. The
 * constructor at the end turns the house state into plain values for the models.
 */
#include "rules/state/livescenestate.h"

#include <cmath>
#include <limits>

#include "game/field/cbgmodel.h"
#include "game/field/fieldmap.h"

#include "rules/map/bgmanager.h"
#include "rules/map/collisiongrid.h"
#include "rules/map/dogobject.h"
#include "rules/map/farmmainmapmanager.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/mapobjects.h"
#include "rules/map/mapprops.h"
#include "rules/map/objectspawner.h"
#include "rules/map/stagemap.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/itemtable.h"
#include "rules/state/livegame.h"
#include "rules/state/rucksack.h"
#include "rules/script/eventvars.h"

namespace FARMMAIN {

// The field keeps its own copy of the first map of the second mine.
static_assert(kSecondMineMap == kSecondMineMapId);

namespace {

// Slot numbers start at 1 and the array at 0, so index 1 is honeyTrees[0] and kHoneyTreeCount is
// the last number accepted. The pointer leads into the live record: use it at once and do not
// store it.
HoneyTreeSlot* Slot(int32_t index)
{
    FarmMainData* d = GetLiveFarmMainData();
    // The range test must come before the conversion to size_t below, where index 0 would turn
    // from -1 into a huge array position.
    if (d == nullptr || index < 1 || index > int32_t(kHoneyTreeCount)) return nullptr;
    return &d->farm.honeyTrees[size_t(index - 1)];
}

} // namespace

// False has two meanings, no live game or a payload the forage part did not accept.
bool LiveSceneGameState::AddSpawnPoint(std::span<const uint8_t> payload)
{
    FarmMainData* d = GetLiveFarmMainData();
    return d != nullptr && d->forage.AddSpawnPoint(payload.data(), payload.size());
}

void LiveSceneGameState::ClearSpawnPoints()
{
    if (FarmMainData* d = GetLiveFarmMainData()) d->forage.ClearSpawnPoints();
}

// Asks the calendar for its display season and not for the stored season field, which SpawnForMap
// uses. Spring is the answer without a game.
int32_t LiveSceneGameState::GetLateNightSeason() const
{
    const FarmMainData* d = GetLiveFarmMainData();
    return d != nullptr ? d->calendar.GetDisplaySeason() : int32_t(kSpring);
}

// -1 stands for no such slot or no game, so index 0 gives -1 and not the kind of the first tree.
int32_t LiveSceneGameState::GetHoneySlotState(int32_t index) const
{
    const HoneyTreeSlot* slot = Slot(index);
    return slot != nullptr ? slot->GetKind() : -1;
}

bool LiveSceneGameState::HasHoneyInSlot(int32_t index) const
{
    const HoneyTreeSlot* slot = Slot(index);
    return slot != nullptr && slot->HasHoney();
}

void LiveSceneGameState::SetHoneySlotPosition(int32_t index, int16_t x, int16_t z)
{
    if (HoneyTreeSlot* slot = Slot(index)) {
        slot->x = x;
        // The scene's z is the record's y: the ground plane of the scene is stored as a flat map
        // position.
        slot->y = z;
    }
}

// -1 again marks an absent slot, so a stump with 0 hit points left can still be told from one that
// does not exist.
int32_t LiveSceneGameState::GetStumpStrength(int32_t index) const
{
    const HoneyTreeSlot* slot = Slot(index);
    return slot != nullptr ? slot->hitPoints : -1;
}

void LiveSceneGameState::AddStumpStrength(int32_t index, int32_t change)
{
    if (HoneyTreeSlot* slot = Slot(index)) slot->AddHitPoints(change);
}

void LiveSceneGameState::ClearStump(int32_t index)
{
    if (HoneyTreeSlot* slot = Slot(index)) slot->Fell();
}

void LiveSceneGameState::SpawnForMap(int32_t mapId)
{
    // Only the forage maps have area lists; the others spawn nothing.
    FarmMainData* d = GetLiveFarmMainData();
    if (d != nullptr && mapId >= 0 && mapId < ForageSpawns::kRowCount) {
        // The raw season goes in here, with the farm as a further argument. Replacing it by
        // GetDisplaySeason could select by a different season.
        d->forage.SpawnArea(mapId, d->calendar.season, d->farm);
    }
}

int32_t LiveSceneGameState::GetClockHour() const
{
    const FarmMainData* d = GetLiveFarmMainData();
    // With no game the clock reads 6:00, the hour from here and the minute from GetClockMinute.
    // Change the two defaults together.
    return d != nullptr ? d->calendar.hour : 6;
}

int32_t LiveSceneGameState::GetClockMinute() const
{
    const FarmMainData* d = GetLiveFarmMainData();
    return d != nullptr ? d->calendar.minute : 0;
}

int32_t LiveSceneGameState::GetWeatherToday() const
{
    const FarmMainData* d = GetLiveFarmMainData();
    return d != nullptr ? d->weatherToday : 0;
}

int32_t LiveSceneGameState::GetPlayerMapId() const
{
    const FarmMainData* d = GetLiveFarmMainData();
    return d != nullptr ? d->player.GetLocation().mapId : kMapNone;
}

int32_t LiveSceneGameState::GetBaseStage(int32_t stage) const { return GetBaseMapId(stage); }

int32_t LiveSceneGameState::GetSceneRow(int32_t stage) const { return GetSceneRowForDate(stage); }

bool LiveSceneGameState::GetHouseFurnishing(HouseFurnishing& out) const
{
    const FarmMainData* d = GetLiveFarmMainData();
    if (d == nullptr) return false;
    // A copy of the house's state at this moment, built by the constructor at the end. It has to
    // be requested again after the house changes. On a false return, out keeps its old content.
    out = HouseFurnishing(d->farm.house);
    return true;
}

FarmBuildingLevels LiveSceneGameState::GetFarmBuildingLevels() const
{
    const FarmMainData* d = GetLiveFarmMainData();
    if (d == nullptr) return {};
    const FarmStock& f = d->farm;
    // The values are matched by position: house level, two house choices, coop, barn, coop feed
    // bin, barn feed bin. Swapping coop and barn would still compile and show the wrong buildings.
    return {f.house.GetLevel(),         f.house.GetChoice(HouseState::kChoiceA), f.house.GetChoice(HouseState::kChoiceC),
            int32_t(f.coop.GetLevel()), int32_t(f.barn.GetLevel()),              int32_t(f.coop.GetFeedBinLevel()),
            int32_t(f.barn.GetFeedBinLevel())};
}

bool LiveSceneGameState::IsDoorOpen(int32_t door) const
{
    const FarmMainData* d = GetLiveFarmMainData();
    // The record stores closed doors, so the answer is negated, but a missing game must not count
    // as open. That is why the null test stands outside the negation.
    return d != nullptr && !d->IsDoorClosed(door);
}

bool LiveSceneGameState::IsVillaStanding(int32_t villa) const
{
    const FarmMainData* d = GetLiveFarmMainData();
    if (d == nullptr) return false;
    switch (villa) {
    case 0:
        return d->GetByte0() != 0;
    case 1:
        return d->GetByte1() != 0;
    case 2:
        return d->GetByte2() != 0;
    default:
        return false;
    }
}

int32_t LiveSceneGameState::GetEventVariable(uint32_t id) const
{
    const FarmMainData* d = GetLiveFarmMainData();
    const auto slot = EventVars::SlotOf(id);
    // Three cases end in 0: no game, an id without a slot, and, below, an index past its block.
    // Callers cannot tell these from a variable that holds 0.
    if (d == nullptr || !slot) return 0;
    // Viewing either block as a span gives both one type, so a single bounds test serves them and
    // uses the size of the block actually chosen.
    const std::span<const int32_t> values = slot->block == EventVars::Block::A
                                                ? std::span<const int32_t>(d->events.slotsA)
                                                : std::span<const int32_t>(d->events.slotsB);
    return slot->index < values.size() ? values[slot->index] : 0;
}

int32_t LiveSceneGameState::GetPartnerOverStage8() const
{
    const FarmMainData* d = GetLiveFarmMainData();
    return d != nullptr ? d->villagers.FindPartnerOverStage8() : 0;
}

// Building 0 is the coop with makers 0 and 1, building 1 the barn with makers 0 to 2. Maker 2 in
// building 0 falls through to false, as does any other building number.
bool LiveSceneGameState::IsMakerPresent(int32_t building, int32_t maker) const
{
    const FarmMainData* d = GetLiveFarmMainData();
    if (d == nullptr) return false;
    if (building == 0) {
        const CoopState& c = d->farm.coop;
        return maker == 0 ? c.GetFlagA() : maker == 1 && c.GetFlagB();
    }
    if (building != 1) return false;
    const BarnState& b = d->farm.barn;
    return maker == 0 ? b.GetFlagA() : maker == 1 ? b.GetFlagB() : maker == 2 && b.GetFlagC();
}

bool LiveSceneGameState::GetFieldCells(std::span<FieldCellState> out) const
{
    const FarmMainData* d = GetLiveFarmMainData();
    // A buffer longer than the field is accepted and its extra cells stay unwritten. A shorter one
    // is refused before anything is copied.
    if (d == nullptr || out.size() < size_t(kFieldCellCount)) return false;
    static_assert(kFieldCellCount == int32_t(kFieldTileCount));
    // Both ends taken once: the field is copied whole every frame.
    const FieldTile* const from = d->farm.field.data();
    FieldCellState* const to = out.data();
    for (size_t i = 0; i < kFieldTileCount; ++i) {
        const FieldTile& t = from[i];
        // Kinds from saves may be any 32-bit value: past INT32_MAX they
        // stay out of every table as negatives.
        to[i] = {int32_t(t.soil), int32_t(t.kind), t.stage, t.dayCount};
    }
    return true;
}

bool LiveSceneGameState::GetMineCells(std::vector<int32_t>& values, int32_t& columns, int32_t& rows) const
{
    const FarmMainData* d = GetLiveFarmMainData();
    if (d == nullptr) return false;
    columns = d->mine.GetColumnCount();
    rows = d->mine.GetRowCount();
    // Cells are laid out row by row. With 20 columns, column 3 of row 2 lands at 2 * 20 + 3 = 43.
    // Resizing reuses the caller's storage, and the loops then overwrite every element, so no old
    // value survives.
    values.resize(size_t(columns) * size_t(rows));
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) values[size_t(r) * size_t(columns) + size_t(c)] = d->mine.GetCellValue(c, r);
    }
    return true;
}

bool LiveSceneGameState::GetMapObjectPosition(int32_t index, MapPosition& out) const
{
    MAP::MapManager* manager = MAP::MapManager::GetInstance();
    const MAP::MapObject* object = manager != nullptr ? manager->GetObject(index) : nullptr;
    if (object == nullptr) return false;
    object->GetPosition(out);
    return true;
}

bool LiveSceneGameState::GetFieldCellAt(float x, float z, int32_t& column, int32_t& row) const
{
    // A dynamic_cast of a null pointer gives null, so the one test below covers both no manager
    // and a manager of another kind. The lookup then uses the manager's own current map, since the
    // caller passes only x and z.
    auto* manager = dynamic_cast<MAP::FarmMainMapManager_Implement*>(MAP::MapManager::GetInstance());
    if (manager == nullptr) return false;
    const MAP::FarmMainMapManager_Implement::TileHit hit = manager->GetTileAt({manager->GetMapId(), x, z});
    if (!hit.found) return false;
    column = hit.i;
    row = hit.j;
    return true;
}

// Finds the slot first, then adds one piece and checks that it went there. Any failure returns a
// default CollectedPiece.
SceneGameState::CollectedPiece StoreCollectedPiece(Rucksack& rucksack, int32_t item, int32_t variant)
{
    if (item < 0 || item >= kItemCount) return {};
    ItemRecord record = ItemRecord::FromItemId(item);
    // The cast keeps the low 8 bits, so 258 would become 2. The search below uses record.grade,
    // what the record really holds after this call, and not the variant asked for.
    record.SetVariantIfAllowed(static_cast<uint8_t>(variant));
    // A variant the kind does not allow may leave no slot although one held
    // the variant as given: nothing is counted then.
    const int16_t slot = rucksack.FindSlotForItem(item, record.grade, -1, false);
    if (slot < 0) return {};
    SceneGameState::CollectedPiece piece;
    // Must be read before the add: afterwards the slot holds the item in either case and a new
    // slot would look like an old one.
    piece.newSlot = !rucksack.GetItemSlot(slot).HoldsItem();
    // Starts at 1, so the piece counts as stored only if the add itself brings the rest down to 0.
    int32_t rest = 1;
    const int16_t into = rucksack.AddItemRecord(record, 1, false, &rest);
    // Slot, count and newSlot describe the slot found by the search, so they are reported only if
    // the piece landed there with nothing left over.
    if (into != slot || rest != 0) return {};
    piece.slot = slot;
    piece.count = rucksack.GetItemSlot(slot).count;
    return piece;
}

SceneGameState::CollectedPiece LiveSceneGameState::StoreCollectedItem(int32_t item, int32_t variant)
{
    FarmMainData* d = GetLiveFarmMainData();
    return d != nullptr ? StoreCollectedPiece(d->player.rucksack, item, variant) : CollectedPiece{};
}

void LiveSceneGameState::EarnMoney(uint32_t amount)
{
    if (FarmMainData* d = GetLiveFarmMainData()) d->money.Earn(amount);
}

void LiveSceneGameState::RecordObtainedItem(int32_t item)
{
    if (FarmMainData* d = GetLiveFarmMainData()) d->mine.KeepSpecialFind(item, *d);
}

bool LiveSceneGameState::IsItemUpright(int32_t item) const { return ItemTable::IsUpright(item); }

bool LiveSceneGameState::GetGroundGridCell(const FARMMAIN::MAP::CollisionMapView& grid, int32_t column, int32_t row,
                                           GroundGridCell& out) const
{
    if (!grid.HasCells() || column < 0 || row < 0 || column >= grid.width || row >= grid.height) return false;
    // An index past the grid's cells reads as a solid cell, so it blocks.
    const FARMMAIN::MAP::MapCell cell = grid.At(column, row);
    // Packs three values into one word: solid from bit 0, water from bit 8, tile from bit 16.
    // Solid 1, water 0 and tile 5 give 5 * 65536 + 1 = 327681. Readers of attribute must unpack
    // with the same shifts.
    out.attribute = uint32_t(cell.solid) | uint32_t(cell.water) << 8 | uint32_t(cell.tile) << 16;
    out.second = cell.obstacle;
    return true;
}

bool LiveSceneGameState::IsItemInTable(int32_t item) const
{
    // The limit is the row count of the active table, not the constant kItemCount that
    // StoreCollectedPiece tests against. No live game is needed.
    return item >= 0 && item < ItemTable::Active().RowCount();
}

// --- Ball -------------------------------------------------------------------

namespace {

// Null covers three cases: no manager, no object at the ball's index, or an object of another type
// there. Callers therefore need only one test.
MAP::BallObject* BallObjectOf(MAP::MapManager* manager)
{
    return manager != nullptr ? dynamic_cast<MAP::BallObject*>(manager->GetObject(MAP::ObjectIndex::kBall)) : nullptr;
}

// Whole map pixels toward negative infinity, saturated; not a number is 0.
int32_t WholePixels(float v)
{
    // Comes first because comparisons with NaN are false: it would pass both limits below and
    // reach an integer conversion that is undefined.
    if (std::isnan(v)) return 0;
    // Floor makes -0.5 into -1, where a plain cast would give 0. The work is done in double
    // because it holds both int32_t limits exactly, while float would round the upper one to
    // 2147483648.
    const double f = std::floor(double(v));
    if (f >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (f <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return int32_t(f);
}

} // namespace

SceneGameState::MapTileGrid LiveSceneGameState::GetMapData(int32_t mapId) const
{
    MAP::MapManager* manager = MAP::MapManager::GetInstance();
    if (manager == nullptr) return {};
    const MAP::CollisionMapView view = manager->GetMapData(mapId);
    if (!view.HasCells()) return {};
    const size_t tiles = size_t{view.width} * size_t{view.height};
    MapTileGrid grid;
    grid.width = view.width;
    grid.height = view.height;
    // Two layouts are possible. With kinds, each tile has an index entry into a shorter list of
    // cells: a 10 by 8 map with 5 kinds has 80 entries and 5 cells. Without kinds there are 80
    // cells, one per tile, and index stays empty. Pointers are passed on, not cell data.
    if (view.kinds != nullptr) {
        grid.index = {view.kinds, tiles};
        grid.cells = {view.cells, size_t{view.kindCount} * MAP::MapCell::kSize};
    } else {
        grid.cells = {view.cells, tiles * MAP::MapCell::kSize};
    }
    return grid;
}

int32_t LiveSceneGameState::GetStageMapId(int32_t mapId) const
{
    const FarmMainData* d = GetLiveFarmMainData();
    return d != nullptr ? MAP::GetStageMapId(mapId, *d) : 0;
}

bool LiveSceneGameState::GetBallPosition(MapPosition& out) const
{
    const FarmMainData* d = GetLiveFarmMainData();
    if (d == nullptr) return false;
    // Stored positions are whole pixels. The conversion to float is exact up to 16,777,216 in
    // size.
    out = {d->ball.mapId, float(d->ball.x), float(d->ball.y)};
    return true;
}

void LiveSceneGameState::SetBallPosition(const MapPosition& at)
{
    // Fractions are lost on the way in: x 12.7 is stored as 12 and -0.25 as -1, so GetBallPosition
    // returns those whole numbers. The ball's map object is not moved.
    if (FarmMainData* d = GetLiveFarmMainData()) d->ball = {at.mapId, WholePixels(at.x), WholePixels(at.y)};
}

// Moves the map object and leaves the record alone, the reverse of SetBallPosition. To keep both
// in step a caller needs both calls.
bool LiveSceneGameState::SetBallObjectPosition(int32_t x, int32_t y)
{
    MAP::BallObject* ball = BallObjectOf(MAP::MapManager::GetInstance());
    if (ball == nullptr) return false;
    ball->SetX(x);
    ball->SetY(y);
    return true;
}

bool LiveSceneGameState::IsBallObjectMoving() const
{
    const MAP::BallObject* ball = BallObjectOf(MAP::MapManager::GetInstance());
    return ball != nullptr && ball->IsMoving();
}

void LiveSceneGameState::StopBallObject()
{
    if (MAP::BallObject* ball = BallObjectOf(MAP::MapManager::GetInstance())) ball->StopMoving();
}

void LiveSceneGameState::NotifyBallThrown(int32_t index, const MapPosition& at)
{
    MAP::MapManager* manager = MAP::MapManager::GetInstance();
    auto* dog = manager != nullptr ? dynamic_cast<MAP::DogObject*>(manager->GetObject(index)) : nullptr;
    // Rounds as SetBallPosition does, so the dog is told the same whole pixel that the record
    // would store. An index that names anything but a dog is ignored.
    if (dog != nullptr) dog->OnBallThrown(MAP::BellEvent{at.mapId, WholePixels(at.x), WholePixels(at.y)});
}

void LiveSceneGameState::RequestBallRemoval(int32_t value)
{
    if (auto* manager = dynamic_cast<MAP::FarmMainMapManager*>(MAP::MapManager::GetInstance())) {
        manager->RequestBallRemoval(value);
    }
}

// ---- environment ----

int32_t LiveSceneGameState::GetStageMapId(int32_t mapId, int32_t displaySeason, int32_t houseLevel,
                                          int32_t coopLevel, int32_t barnLevel) const
{
    // This overload works entirely from the values passed in and needs no live game, unlike the
    // one above, which reads the record and gives 0 without it.
    return MAP::GetStageMapId(mapId, displaySeason, houseLevel, coopLevel, barnLevel);
}

int32_t LiveSceneGameState::GetDisplaySeason(const CalendarRecord& date) const { return date.GetDisplaySeason(); }

// The festival list counts days from 1.
bool LiveSceneGameState::IsFestivalDay(const CalendarRecord& date) const
{
    // A negative today means no festival on that day. Season and day come from the date passed in,
    // not from the live calendar.
    return MAP::FestivalDays::Of(date.season, DayOfMonth(date.day)).today >= 0;
}

} // namespace FARMMAIN

// The house models' view of the record, built here because the models sit
// below the rules.
HouseFurnishing::HouseFurnishing(const FARMMAIN::HouseState& house)
    : bath(house.GetVar24Flag() != 0),
      bed(house.GetVar29Flag() != 0),
      rug(house.GetVar28Flag() != 0),
      vase(house.GetVar32Flag() != 0),
      mirror(house.GetVar30Flag() != 0),
      clock(house.GetVar31Flag() != 0),
      stocking(house.GetVar34Flag() != 0),
      stockingFilled(house.GetDisplayedItem() != FARMMAIN::kItemNone),
      maker(house.GetShopFlag16() != 0),
      largeTv(house.GetShopFlag57() != 0),
      recordShelf(house.GetRecordShelf() != nullptr),
      recordPlaying(house.GetRecordShelf() != nullptr && house.GetRecordShelf()->HasRecord()),
      refrigeratorLevel(house.GetRefrigeratorLevel()),
      shelfLevel(house.GetShelfLevel()),
      wallVariant(house.GetChoice(FARMMAIN::HouseState::kChoiceD)),
      floorVariant(house.GetChoice(FARMMAIN::HouseState::kChoiceE))
{
    // The array position doubles as the utensil number, starting at 0, and the array's own size
    // sets how many are asked for.
    for (size_t i = 0; i < utensils.size(); ++i) utensils[i] = house.GetUtensil(int32_t(i)) != 0;
}
