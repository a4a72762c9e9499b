// The farm map manager's services: map props, the house, the day's end, TV, music and records.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/field/cobjmng.h"
#include "game/field/ctaskbg.h"
#include "game/field/fieldmap.h"
#include "rules/map/boyobject.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/mapscene.h"
#include "rules/scenes/farmmain.h"
#include "rules/script/vars/scriptvars.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/fieldtables.h"
#include "rules/state/fishing.h"
#include "storage/playdata/cplaydata.h"

namespace FARMMAIN::MAP {

namespace {

// Most services here change the saved record under m_data first and then show the change through
// the background manager m_bg or the current background model, so a change made while another map
// is on screen is kept and drawn later. The current map id, calendar and weather drive the choice
// of song, palette slot and weather layer. LightFireplace leaves marks that ApplyMapProps and
// BuildMapPropAnimators read back when they set up a map's fireplaces and smoke. Model access goes
// through CurrentModel, and callers test its result because there may be no model.
constexpr int32_t kFarmMap = 2;
constexpr int32_t kHouseMap = 30;
constexpr int32_t kWinter = 3;
constexpr int32_t kBallIndex = 89;
// Both mine bounds are inclusive, so 572 - 61 + 1 = 512 map ids count as mine floors.
constexpr int32_t kFirstMineMap = 61;
constexpr int32_t kLastMineMap = 572;
// Day-end reports and record messages share this queue; the messages of DropItemAt go to queue 0
// instead.
constexpr int32_t kReportQueue = 1;
constexpr int32_t kShipReportScript = 1453;
constexpr int32_t kDayEndFlagArray = 12;
constexpr uint32_t kOfferedVar = 549;
constexpr uint32_t kSquareEventVar = 506;
constexpr uint32_t kSquareEvent = 589;

// Fireplace marks of the record by map.
constexpr std::size_t kMark19 = 0;
// The mark of map 40 also controls the smoke on map 7, just as the mark of map 19 controls the
// smoke on map 0.
constexpr std::size_t kMark40 = 1;

bool IsMineFloor(int32_t mapId) { return mapId >= kFirstMineMap && mapId <= kLastMineMap; }

// On these maps a record on the house shelf replaces the usual song, and without one the daytime
// song follows the season.
bool IsFarmSetMap(int32_t mapId)
{
    switch (mapId) {
    case 0:
    case 2:
    case 3:
    case 4:
    case 8:
    case 9:
    case 10:
    case 18:
    case 19:
    case 30:
    case 38: return true;
    default: return false;
    }
}

// Hour 19 still counts as day, so the change to night comes at 20:00 and the change to day at
// 6:00.
bool IsDaytime(int32_t hour) { return hour >= 6 && hour <= 19; }

// These are background stage ids as returned by GetLoadedStageId, not map ids.
bool IsTvStage(int32_t stage) { return stage == 41 || stage == 42 || stage == 43 || stage == 55; }

// Returns null both when there is no background task and when the task holds no model.
CBgModel* CurrentModel()
{
    CTaskBG* task = CTaskBG::GetInstance();
    return task != nullptr ? task->GetBgModel() : nullptr;
}

// The palette slots of the event sprites of the square and the inn.
uint8_t EventSquareSlot(int32_t kind)
{
    // Only kinds 19 to 25 have a slot here. Kinds 19, 21 and 22 fall through to slot 6 at the end.
    if (kind < 19 || kind > 25) {
        return 0;
    }
    if (kind == 20 || kind == 23 || kind == 25) {
        return 7;
    }
    return kind == 24 ? 8 : 6;
}

// Kinds 9 to 11 take slot 6 here, so the event kinds 19 to 25 sit one slot higher than in
// EventSquareSlot: kind 24 gets 9 instead of 8. Kind 13 has a slot only when farm is true.
uint8_t FarmSlot(int32_t kind, bool farm)
{
    if (kind >= 9 && kind <= 11) {
        return 6;
    }
    switch (kind) {
    case 12: return 10;
    case 19:
    case 21:
    case 22: return 7;
    case 20:
    case 23:
    case 25: return 8;
    case 24: return 9;
    case 13: return farm ? 11 : 0;
    default: return 0;
    }
}

// The whole-pixel tile range under a rectangle; floor division throughout.
int32_t FloorDiv(int32_t a, int32_t b) { return static_cast<int32_t>(std::floor(static_cast<double>(a) / b)); }

} // namespace

// Kinds in the first switch have the same slot on every map. The rest depend on the map that is
// loaded, and a kind unknown to that map gets slot 0.
uint8_t FarmMainMapManager_Implement::GetSpritePaletteSlot(int32_t kind) const
{
    switch (kind) {
    case 0: return 0;
    case 1:
    case 2:
    case 4: return 1;
    case 3:
    case 5: return 2;
    case 6:
    case 7:
    case 8:
    case 26: return 5;
    case 14: return 3;
    case 15:
    case 16:
    case 17:
    case 18: return 4;
    default: break;
    }
    switch (m_bg->GetMapId()) {
    case 0: return kind == 30 ? 6 : 0;
    case 2: return FarmSlot(kind, true);
    case 38: return FarmSlot(kind, false);
    case 6: return kind == 32 ? 6 : 0;
    case 7:
        if (kind >= 9 && kind <= 11) {
            return 6;
        }
        return kind == 12 ? 7 : (kind == 31 ? 8 : 0);
    case 8:
        if (kind == 29) {
            return 6;
        }
        // The condition groups as (kind == 28 && variable == 1) ? 7 : 0, so kind 28 stays at slot
        // 0 until the variable is 1.
        return kind == 28 && GetScriptVar(kOfferedVar) == 1 ? 7 : 0;
    case 10:
        if (kind >= 9 && kind <= 11) {
            return 6;
        }
        return kind == 13 ? 7 : 0;
    // The event slots apply on map 13 only during the square event and on map 37 only while its
    // variable is 1; map 29 uses them at all times.
    case 13: return m_data->events.IsCurrentEvent(kSquareEvent) ? EventSquareSlot(kind) : 0;
    case 29: return EventSquareSlot(kind);
    // Kind 12 has to be taken out first, since FarmSlot would give it slot 10.
    case 18: return kind == 12 ? 0 : FarmSlot(kind, false);
    case 30: return kind >= 9 && kind <= 11 ? 6 : 0;
    case 37: return GetScriptVar(kSquareEventVar) == 1 ? EventSquareSlot(kind) : 0;
    default: return 0;
    }
}

void FarmMainMapManager_Implement::RedrawOfferPlaceA()
{
    // The offer blocks carry display tiles only: the grid keeps its cells.
    m_bg->MarkRedraw();
}

void FarmMainMapManager_Implement::RedrawOfferPlaceB() { m_bg->MarkRedraw(); }

// Needs the house map to be loaded. On other maps nothing is done, and the house state stays in
// the record.
void FarmMainMapManager_Implement::ApplyHouseFurniture()
{
    if (m_bg->GetMapId() != kHouseMap) {
        return;
    }
    m_bg->MarkRedraw();
    if (CBgModel* model = CurrentModel()) {
        model->ApplyHouseState(m_data->farm.house);
    }
}

// Scans the whole field for the ripe grass tile closest to the point, cuts it and returns true, or
// returns false when there is none. The point is read as farm map pixels; its map id is not looked
// at.
bool FarmMainMapManager_Implement::GrazeNearestGrass(const MapPosition& at)
{
    int32_t best = -1;
    double bestDistance = 0.0;
    for (int32_t j = 0; j < kFieldRows; ++j) {
        for (int32_t i = 0; i < kFieldColumns; ++i) {
            const FieldTile& tile = m_data->farm.TileAt(i, j);
            if (tile.kind != kKindGrass || tile.stage != kStageRipe) {
                continue;
            }
            // Tiles are 16 pixels wide and the first one starts at (272, 176), so its centre is
            // (280, 184). Tile (3, 2) has its centre at (328, 216).
            const double dx = 280.0 + 16.0 * i - at.x;
            const double dy = 184.0 + 16.0 * j - at.y;
            const double d = dx * dx + dy * dy;
            // The strict comparison keeps the first tile found when two are equally far, in row
            // order. Squared distances are enough for comparing, so no root is taken.
            if (best < 0 || d < bestDistance) {
                // Column and row are packed into one number and unpacked below with % and /.
                best = j * kFieldColumns + i;
                bestDistance = d;
            }
        }
    }
    if (best < 0) {
        return false;
    }
    const int32_t i = best % kFieldColumns;
    const int32_t j = best / kFieldColumns;
    m_data->farm.TileAt(i, j).Cut();
    // The cut is already in the record, so drawing is needed only while the farm is on screen.
    if (m_bg->GetMapId() == kFarmMap) {
        // The cells above and below are refreshed along with the cut one. The clamping keeps the
        // first and last rows from reaching outside the field.
        for (int32_t row = std::max(0, j - 1); row <= std::min(kFieldRows - 1, j + 1); ++row) {
            m_bg->RefreshFieldCell(i, row, m_data->farm.TileAt(i, row));
        }
    }
    return true;
}

void FarmMainMapManager_Implement::SetMapProp(int32_t bit, int32_t arg)
{
    // DrawMapProp receives only the bit and not the new value, so the scenery record is changed
    // before it is called.
    m_data->scenery.Set(bit, arg);
    m_bg->DrawMapProp(bit);
}

void FarmMainMapManager_Implement::ClearMapProp(int32_t bit, int32_t arg)
{
    m_data->scenery.Clear(bit, arg);
    m_bg->DrawMapProp(bit);
}

void FarmMainMapManager_Implement::EndDay()
{
    m_data->PayShipment();
    // The shipment is paid even when there is no play data; only the flag is skipped then.
    if (CPlaydata* playdata = GetPlaydata()) {
        playdata->SetFlag(kDayEndFlagArray, 0, true);
    }
}

void FarmMainMapManager_Implement::EndDayWithReport()
{
    // Read before EndDay pays the shipment, so the report shows the total as it stood at that
    // moment.
    const auto total = static_cast<int32_t>(m_data->farm.itemLog.GetDayTotal());
    EndDay();
    CPlayer* player = GetActivePlayer();
    // A player already in the day-end state gets no message. With no active player the message is
    // still queued.
    if (player == nullptr || !player->IsInDayEndState()) {
        ShowMessage({kShipReportScript, total}, kReportQueue);
    }
}

// The programme number doubles as the animation number. A running animator is restarted rather
// than replaced, and the model is touched only on a stage that has a TV.
void FarmMainMapManager_Implement::TurnOnTv(int32_t programme)
{
    if (m_tvAnimator != nullptr) {
        m_tvAnimator->Restart(static_cast<uint32_t>(programme));
    } else {
        m_tvAnimator =
            std::make_unique<AOBAnimator>(GetSpriteFile2(), static_cast<uint32_t>(programme), this, 3, 27, true);
    }
    if (CTaskBG::GetInstance() != nullptr && IsTvStage(m_bg->GetLoadedStageId())) {
        if (CBgModel* model = CurrentModel()) {
            model->ShowTvProgramme(programme);
        }
    }
}

void FarmMainMapManager_Implement::TurnOffTv()
{
    // An empty pointer means the TV is off, so the next TurnOnTv builds a new animator.
    m_tvAnimator.reset();
    if (CTaskBG::GetInstance() != nullptr && IsTvStage(m_bg->GetLoadedStageId())) {
        if (CBgModel* model = CurrentModel()) {
            model->HideTvProgramme();
        }
    }
}

// In winter every map takes footprints unless time stands still. In other seasons only map 1 with
// stage 8 loaded can, and there the ground tile under the point decides.
bool FarmMainMapManager_Implement::LeavesFootprints(const MapPosition& at)
{
    if (IsTimeless()) {
        return false;
    }
    if (m_calendar->GetDisplaySeason() == kWinter) {
        return true;
    }
    // The negated comparisons also turn away NaN, which would pass a plain x < 0 test.
    if (at.mapId != 1 || m_bg->GetMapId() != 1 || m_bg->GetLoadedStageId() != 8 || !(at.x >= 0.0f) ||
        !(at.y >= 0.0f)) {
        return false;
    }
    // The upper limit keeps a huge or infinite coordinate within range of the integer cast. Tiles
    // are 8 pixels wide, so x = 100 falls in tile 12.
    const int64_t x = static_cast<int64_t>(std::min(at.x, 1.0e6f)) / 8;
    const int64_t y = static_cast<int64_t>(std::min(at.y, 1.0e6f)) / 8;
    if (x >= m_bg->GetWidth() || y >= m_bg->GetHeight()) {
        return false;
    }
    for (int32_t layer = 0; layer < BgManager::kLayerCount; ++layer) {
        // The low ten bits hold the tile number; the bits above them are dropped before comparing.
        const uint16_t tile = m_bg->TileAt(layer, static_cast<int32_t>(x), static_cast<int32_t>(y)) & 0x3FF;
        if (tile != BgManager::kEmptyTile) {
            // The first layer with a non-empty tile gives the answer and later layers are not
            // looked at. Tiles 52 to 87 and those above 148 take no prints.
            return tile < 52 || (tile >= 88 && tile <= 148);
        }
    }
    return false;
}

// Returns the index of the object nearest to the point among those whose small rectangle overlaps
// rect, or kObjectCount when there is none. Callers must test for that value before using it as an
// index.
int32_t FarmMainMapManager_Implement::FindObjectAt(const MapPosition& at, const MapRect& rect)
{
    int32_t best = kObjectCount;
    if (!std::isfinite(at.x) || !std::isfinite(at.y)) {
        return best;
    }
    int64_t bestDistance = 0;
    const auto px = static_cast<int64_t>(std::clamp(at.x, -1.0e6f, 1.0e6f));
    const auto py = static_cast<int64_t>(std::clamp(at.y, -1.0e6f, 1.0e6f));
    // Starts at 1 so that object 0, the player, is never the result.
    for (int32_t i = 1; i < kObjectCount; ++i) {
        MapObject* object = GetObject(i);
        if (object == nullptr || object->GetMapId() != at.mapId) {
            continue;
        }
        const MapRect r = object->GetRectSmall();
        // All four comparisons are strict, so rectangles that merely share an edge do not overlap.
        if (!(r.left < rect.right && rect.top < r.bottom && r.top < rect.bottom && rect.left < r.right)) {
            continue;
        }
        // 64-bit values are used because the squares exceed 32 bits: a distance of 100000 pixels
        // already gives 10000000000.
        const int64_t dx = object->GetPixelX() - px;
        const int64_t dy = object->GetPixelY() - py;
        const int64_t d = dx * dx + dy * dy;
        // Ties go to the later object.
        if (best == kObjectCount || d <= bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// Removes the weeds lying under any object on the farm, updates the farm's picture if something
// went, and then takes the ball away in a storm or blizzard.
void FarmMainMapManager_Implement::ClearStormDamage()
{
    bool removed = false;
    for (int32_t n = 0; n < kObjectCount; ++n) {
        MapObject* object = GetObject(n);
        if (object == nullptr || object->GetMapId() != kFarmMap) {
            continue;
        }
        const MapRect r = object->GetRectSmall();
        // Turns pixels into field columns: left = 300 gives 300 / 8 = 37, 37 - 34 = 3, 3 / 2 = 1.
        // Rounding down matters left of the field: pixel 270 gives -1, where truncation would give
        // 0 and touch the first column.
        const int32_t firstColumn = std::max(0, FloorDiv(FloorDiv(r.left, 8) - 34, 2));
        // The right edge is exclusive, hence the - 1. An object wholly beside the field ends up
        // with last below first, and the loops do not run.
        const int32_t lastColumn = std::min(kFieldColumns - 1, FloorDiv(FloorDiv(r.right - 1, 8) - 34, 2));
        const int32_t firstRow = std::max(0, FloorDiv(FloorDiv(r.top, 8) - 22, 2));
        const int32_t lastRow = std::min(kFieldRows - 1, FloorDiv(FloorDiv(r.bottom - 1, 8) - 22, 2));
        for (int32_t j = firstRow; j <= lastRow; ++j) {
            for (int32_t i = firstColumn; i <= lastColumn; ++i) {
                FieldTile& tile = m_data->farm.TileAt(i, j);
                if (tile.stage != kStageEmpty && tile.kind == kKindWeed) {
                    tile.Harvest();
                    removed = true;
                }
            }
        }
    }
    if (removed) {
        // With the farm on screen the whole map is loaded again. Otherwise only the stored farm
        // tile map is rebuilt, so it matches the record without disturbing the current map.
        if (m_bg->GetMapId() == kFarmMap) {
            m_bg->Reload(m_timeBand, m_level, kMaxLevel - m_level != 0);
        } else {
            BuildFarmTileMap(*m_farmTiles, *m_data, m_calendar->GetDisplaySeason() == kWinter);
        }
    }
    const int32_t weather = m_data->weatherToday;
    // The ball object and the player's flag B are cleared together.
    if (GetObject(kBallIndex) != nullptr && (weather == kWeatherStorm || weather == kWeatherBlizzard)) {
        DeleteObject(kBallIndex);
        m_data->player.ClearFlagB();
    }
}

// The order of the tests is the priority: mine, rain, storm, high map ids, farm maps, then the few
// maps with song 14. Moving one changes which song wins.
int32_t FarmMainMapManager_Implement::GetAreaSong()
{
    const int32_t map = m_bg->GetMapId();
    const int32_t hour = m_calendar->hour;
    if (map == 45 || IsMineFloor(map)) {
        return 45;
    }
    const RecordSlot* record = m_data->farm.house.GetRecordShelf();
    // The record is dereferenced only when this is true, which covers both a missing shelf and an
    // empty one.
    const bool playing = record != nullptr && record->HasRecord();
    const int32_t weather = m_data->weatherToday;
    if (weather == kWeatherRain) {
        // A record on a farm map is heard over the rain song, but a storm or blizzard silences it.
        return IsFarmSetMap(map) && playing ? record->GetSoundId() : 12;
    }
    if (weather == kWeatherStorm || weather == kWeatherBlizzard) {
        return 13;
    }
    // Mine floors have returned already, so only ids from 573 up get here.
    if (map > 61) {
        return IsDaytime(hour) ? 15 : 16;
    }
    if (IsFarmSetMap(map)) {
        if (playing) {
            return record->GetSoundId();
        }
        if (!IsDaytime(hour)) {
            return 16;
        }
        const int32_t season = std::clamp(m_calendar->GetDisplaySeason(), 0, 3);
        const int32_t weekday = m_calendar->GetWeekday();
        const bool workday = weekday != 0 && weekday != 6 && !m_calendar->GetSeasonDay().HasCalendarEvent();
        // Workdays use songs 3 to 6; weekdays 0 and 6 and days with a calendar event use 52 to 55.
        // In season 2 a plain weekday gives 5 and a free day 54.
        return (workday ? 3 : 52) + season;
    }
    if (map == 1 || map == 14 || map == 36 || map == 37) {
        return 14;
    }
    return IsDaytime(hour) ? 15 : 16;
}

void FarmMainMapManager_Implement::UpdateAreaMusic()
{
    const int32_t song = GetAreaSong();
    if (m_scene != nullptr) {
        m_scene->PlayBgm(1, song);
    }
}

// The mark is stored even when the player is on another map. The model is lit only if the given
// map is the one on screen.
void FarmMainMapManager_Implement::LightFireplace(int32_t mapId)
{
    switch (mapId) {
    case 19: m_data->dailyMapMarks[kMark19] = 1; break;
    case 40: m_data->dailyMapMarks[kMark40] = 1; break;
    case kHouseMap:
        if (m_data->farm.house.GetLevel2Mark() == 0) {
            m_data->farm.house.SetLevel2Mark();
        }
        break;
    // Maps without a fireplace leave here, before the shared code below can light anything.
    default: return;
    }
    if (mapId == m_bg->GetMapId()) {
        m_fireplace = true;
        if (CBgModel* model = CurrentModel()) {
            model->SetFireplaceLit(true);
        }
    }
}

void FarmMainMapManager_Implement::SetHouseOrnament(int32_t ornament)
{
    m_data->farm.house.SetPlacedItem(ornament);
    if (m_bg->GetMapId() == kHouseMap) {
        ShowHouseOrnament();
    }
}

void FarmMainMapManager_Implement::ShowHouseOrnament()
{
    const int32_t item = m_data->farm.house.GetPlacedItem();
    if (item == kItemNone) {
        return;
    }
    if (CBgModel* model = CurrentModel()) {
        model->SelectNodeVariant(item);
    }
}

void FarmMainMapManager_Implement::DropItemAt(const MapPosition& at, const RucksackSlot& slot)
{
    // Points that are not finite or lie far outside are refused, because casting such a float to
    // an integer is undefined.
    if (!std::isfinite(at.x) || !std::isfinite(at.y) || std::fabs(at.x) > 1.0e6f || std::fabs(at.y) > 1.0e6f) {
        return;
    }
    const auto x = static_cast<int32_t>(at.x);
    const auto y = static_cast<int32_t>(at.y);
    const bool overWater = MapCollision::IsOverWater(GetMapData(at.mapId), x, y);
    if (overWater) {
        // The water area is looked up only over water. Item 2 of kind 0 in area 0 and anything in
        // area 2 bring a message, while items 23 to 28 in area 6 give the player a boiled egg.
        const int32_t water = FishingRules::FindArea(MapLocation{at.mapId, at.x, at.y, 0}, false);
        if (water == 0 && slot.kind == 0 && slot.itemId == 2) {
            ShowMessage({889, 0}, 0);
        } else if (water == 2) {
            ShowMessage({888, 0}, 0);
        } else if (water == 6 && slot.itemId >= 23 && slot.itemId <= 28) {
            GiveBoiledEgg();
        }
    }
    // The marker stores 16-bit positions, so an x of 40000 is held at 32767 instead of wrapping to
    // a negative value.
    m_throwMarker.x = static_cast<int16_t>(std::clamp(x, -32768, 32767));
    m_throwMarker.y = static_cast<int16_t>(std::clamp(y, -32768, 32767));
    m_throwMarker.animator.reset();
    m_throwMarker.notOverWater = !overWater;
    const uint32_t animation = overWater ? 0x1B4 : (slot.GetFlag() != 0 ? 0x164 : 0);
    m_throwMarker.animator = std::make_unique<AOBAnimator>(GetSpriteFile1(), animation, this, 2, 3, false);
    m_throwMarker.frames = 16;
}

void FarmMainMapManager_Implement::GiveBoiledEgg()
{
    // Nothing is given unless object 0 exists and is a BoyObject.
    if (auto* boy = dynamic_cast<BoyObject*>(GetObject(0))) {
        boy->PickUpSlot(RucksackSlot::FromItemRecord(ItemRecord::FromItemId(29), kGradeNone, 1), true);
    }
}

void FarmMainMapManager_Implement::ShowRecordMessages(const std::vector<int32_t>& messages, int32_t item)
{
    for (int32_t script : messages) {
        // The message script gets the item as its argument, except the all-shipped message, which
        // gets 0.
        ShowMessage({script, script == kAllShippedMessage ? 0 : item}, kReportQueue);
    }
}

void FarmMainMapManager_Implement::RecordItem(const ItemRecord& item)
{
    // ShipOnePiece works on the item log and returns the message scripts, which are then shown in
    // that order.
    ShowRecordMessages(ShipOnePiece(m_data->farm.itemLog, item), item.itemId);
}

void FarmMainMapManager_Implement::RecordItemShipped(const ItemRecord& item, int32_t count)
{
    ShowRecordMessages(ShipPieces(m_data->farm.itemLog, item, count), item.itemId);
}

// Fills the slot record and spawns the model under the same index, which is how RemoveFieldObject
// finds both again. Without a slot neither is created.
void FarmMainMapManager_Implement::PlaceFieldObject(int32_t index, float x, float y, float angle, int32_t item)
{
    FarmMain* main = FarmMain::GetInstance();
    FieldObjectSlot* slot = main != nullptr ? main->GetFieldObjectSlot(index) : nullptr;
    if (slot == nullptr) {
        return;
    }
    *slot = FieldObjectSlot{1, m_bg->GetMapId(), x, y, static_cast<uint16_t>(item)};
    if (CObjMng* objects = CObjMng::GetInstance()) {
        // The map position is converted for the current stage, and the angle comes in degrees: 90
        // becomes about 1.571 radians.
        objects->SpawnDropItem(index, item, MapToWorldPosF(GetCurrentStageId(), x, y),
                               angle * std::numbers::pi_v<float> / 180.0f);
    }
}

void FarmMainMapManager_Implement::RemoveFieldObject(int32_t index)
{
    FarmMain* main = FarmMain::GetInstance();
    FieldObjectSlot* slot = main != nullptr ? main->GetFieldObjectSlot(index) : nullptr;
    if (slot == nullptr) {
        return;
    }
    // Only the used mark is cleared; the other fields keep their old values, so readers must check
    // it first.
    slot->used = 0;
    if (CObjMng* objects = CObjMng::GetInstance()) {
        objects->ReleaseModel(index);
    }
}

void FarmMainMapManager_Implement::ApplyMapProps()
{
    m_fireplace = false;
    const int32_t map = m_bg->GetMapId();
    const bool winter = m_calendar->GetDisplaySeason() == kWinter;
    const HouseState& house = m_data->farm.house;
    bool lit = false;
    switch (map) {
    // These two are lit by season alone and need no mark.
    case 11:
    case 28: lit = winter; break;
    case 19: lit = m_data->dailyMapMarks[kMark19] != 0; break;
    // The house needs both level 2 and its mark.
    case kHouseMap: lit = house.GetLevel() == 2 && house.GetLevel2Mark() != 0; break;
    case 40: lit = m_data->dailyMapMarks[kMark40] != 0; break;
    default: break;
    }
    if (lit) {
        if (CBgModel* model = CurrentModel()) {
            model->SetFireplaceLit(true);
        }
    }
}

void FarmMainMapManager_Implement::BuildWeatherLayer(int32_t kind)
{
    m_weather.reset();
    int32_t count = 32;
    if (m_bg->GetMapId() == kFarmMap) {
        int32_t n = 0;
        for (int32_t i = 0; i < kObjectCount; ++i) {
            const MapObject* object = GetObject(i);
            n += object != nullptr && object->GetMapId() == kFarmMap ? 1 : 0;
        }
        // More objects on the farm mean fewer weather sprites, from 32 down to a floor of 10: 5
        // objects leave 27, 21 leave 11, and 22 or more leave 10.
        count = n == 0 ? 32 : (n < 22 ? 32 - n : 10);
    }
    const auto& file = m_spriteFiles[kind == WeatherLayer::kRain ? 6 : 5];
    m_weather = std::make_unique<WeatherLayer>(this, &file, kind, count);
}

void FarmMainMapManager_Implement::BuildMapPropAnimators()
{
    // Everything is dropped first, so animators of the previous map do not stay on a map that has
    // none.
    m_clockAnimator.reset();
    for (auto& animator : m_chimneyAnimators) {
        animator.reset();
    }
    for (auto& animator : m_smokeAnimators) {
        animator.reset();
    }
    const int32_t map = m_bg->GetMapId();
    const bool winter = m_calendar->GetDisplaySeason() == kWinter;
    if (map == 36) {
        const int32_t minutes = m_calendar->hour * 60 + m_calendar->minute;
        // Animation 3 covers the hours outside the ranges below, from 19:00 through midnight to
        // 3:59. At 8:59 the value is 539 and gives 0; at 9:00 it is 540 and gives 1.
        uint32_t animation = 3;
        if (minutes >= 4 * 60 && minutes < 9 * 60) {
            animation = 0;
        } else if (minutes >= 9 * 60 && minutes < 16 * 60) {
            animation = 1;
        } else if (minutes >= 16 * 60 && minutes < 19 * 60) {
            animation = 2;
        }
        m_clockAnimator = std::make_unique<AOBAnimator>(&m_spriteFiles[12], animation, this, 5, 27, false);
    }
    if (map == 0) {
        for (auto& animator : m_chimneyAnimators) {
            animator = std::make_unique<AOBAnimator>(&m_spriteFiles[7], winter ? 1 : 0, this, 3, 30, false);
        }
    }
    // Smoke outdoors follows a fire lit on another map: map 0 uses the mark of map 19, the farm
    // that of the house, and map 7 that of map 40. Map 3 smokes all winter.
    const bool smoke = (map == 0 && m_data->dailyMapMarks[kMark19] != 0) ||
                       (map == kFarmMap && m_data->farm.house.GetLevel2Mark() != 0) || (map == 3 && winter) ||
                       (map == 7 && m_data->dailyMapMarks[kMark40] != 0);
    if (smoke) {
        for (auto& animator : m_smokeAnimators) {
            animator = std::make_unique<AOBAnimator>(&m_spriteFiles[7], 2, this, 2, 31, false);
        }
    }
}

const AOBAnimator* FarmMainMapManager_Implement::GetChimneyAnimator(int i) const
{
    // Null means either an index out of range or no animator on this map, so callers need a single
    // test.
    return i >= 0 && i < 2 ? m_chimneyAnimators[static_cast<std::size_t>(i)].get() : nullptr;
}

const AOBAnimator* FarmMainMapManager_Implement::GetSmokeAnimator(int i) const
{
    return i >= 0 && i < 2 ? m_smokeAnimators[static_cast<std::size_t>(i)].get() : nullptr;
}

} // namespace FARMMAIN::MAP
