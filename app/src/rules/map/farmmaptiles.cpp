// The farm map manager's tile work: tilling, sowing, watering, mining, chopping and picking up.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/field/cobjmng.h"
#include "game/field/ctaskbg.h"
#include "game/field/fieldmap.h"
#include "rules/map/characterobject.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/mapprops.h"
#include "rules/map/mapscene.h"
#include "rules/map/objectspawner.h"
#include "rules/runtime/crand.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/fieldtables.h"
#include "sys/sound/soundids.h"

namespace FARMMAIN::MAP {

namespace {

// Carries out what tools and hands do to a spot on the map. A world location goes first to
// GetTileAt; a hit works on the field tile in the farm record, and a miss goes on to the placed
// objects of maps 0 to 9. Mine work takes map pixels instead and finds its cell with MineCellAt.
// Tool and hand actions on a single cell change the record first and then redraw the cell if its
// map is on screen. Moles pass through m_moles: TillAt queues them, SpawnQueuedMoles brings them
// up and StrikeFieldTile knocks them down.
constexpr int32_t kFarmMap = 2;
constexpr int32_t kHouseMap = 30;
// Placed-object maps are 0 to 9, and the map id doubles as the index of the list in
// forage.areaLists.
constexpr int32_t kPlacedObjectMaps = 10;
constexpr int32_t kFirstMineMap = 61;
constexpr int32_t kLastMineMap = 572;
constexpr int32_t kBallItem = 322;
constexpr int32_t kMoleBalloon = 2;

// Field origin and tile size in world units.
constexpr float kFieldLeft = -150.0f;
constexpr float kFieldTop = -110.0f;
constexpr float kTileSize = 10.0f;
// The right and bottom edges are exclusive; a point exactly on them is off the field.
constexpr float kFieldRight = kFieldLeft + kTileSize * kFieldColumns;
constexpr float kFieldBottom = kFieldTop + kTileSize * kFieldRows;

// Tool strength by tool level 0..7.
constexpr std::array<int32_t, 8> kHammerStrength = {1, 2, 3, 4, 5, 8, 16, 0};
// The axe reaches strength 8 at level 4, the hammer only at level 5. Level 7 has strength 0 in
// both tables, which never gets past a placed object's threshold.
constexpr std::array<int32_t, 8> kAxeStrength = {1, 2, 3, 4, 8, 16, 16, 0};

// A level outside the table gives 0, the same as level 7.
int32_t StrengthOf(const std::array<int32_t, 8>& table, int32_t level)
{
    return level >= 0 && level < static_cast<int32_t>(table.size()) ? table[static_cast<std::size_t>(level)] : 0;
}

bool IsFarmArea(int32_t kind) { return kind == 0 || kind == 1 || kind == 71 || kind == 80; }

WorldPos ToWorld(const WorldLocation& at) { return WorldPos{at.x, 0.0f, at.z}; }

// The placed-object kinds a tool hits, with its threshold; -1 when the
// tool passes through.
int32_t ThresholdOf(int32_t kind, bool hammer)
{
    // Strength must be above the threshold. Kind 19 therefore needs a hammer of level 2 (strength
    // 3) and kind 20 one of level 5 (strength 8).
    if (hammer) {
        return kind == 19 ? 2 : (kind == 20 ? 7 : -1);
    }
    // Kind 18 gives way to any axe with strength, while kind 21 needs level 1 (strength 2).
    return kind == 18 ? 0 : (kind == 21 ? 1 : -1);
}

// What a struck placed object becomes, by kind.
int32_t ResultKindOf(int32_t kind)
{
    switch (kind) {
    case 18: return 4;
    case 19: return 6;
    case 20: return 9;
    default: return 7;
    }
}

// Sizes are in background cells of 8 pixels: 2 by 2 for result 4, 6 by 4 for result 9, and 4 by 4
// for the others.
void BlockOfResult(int32_t result, int32_t& w, int32_t& h)
{
    w = result == 4 ? 2 : (result == 9 ? 6 : 4);
    h = result == 4 ? 2 : 4;
}

// The code tells the caller both what was hit and whether it broke: kind 20 gives 7 for a blow and
// 12 for the breaking one.
int32_t PlacedCode(int32_t kind, bool broke)
{
    switch (kind) {
    case 18: return broke ? 1 : 0;
    case 19: return broke ? 18 : 13;
    case 20: return broke ? 12 : 7;
    case 21: return broke ? 3 : 2;
    default: return 0;
    }
}

bool IsPlacedObjectMap(int32_t mapId) { return mapId >= 0 && mapId < kPlacedObjectMaps; }

// The one-pixel box of a map point; false when the point is no pixel.
bool PointBox(const MapPosition& p, ForageBox& box)
{
    // Tested before the casts below, which are undefined for NaN and for values too large for an
    // integer.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > 1.0e6f || std::fabs(p.y) > 1.0e6f) {
        return false;
    }
    const auto x = static_cast<int32_t>(p.x);
    const auto y = static_cast<int32_t>(p.y);
    box = ForageBox{x, y, x + 1, y + 1};
    return true;
}

int32_t SeedCrop(int32_t item)
{
    // Items 52 to 66 map straight onto crops 0 to 14, so item 60 gives crop 8.
    if (item >= 52 && item <= 66) {
        return item - 52;
    }
    switch (item) {
    case 73: return 15;
    case 74: return 16;
    case 75: return static_cast<int32_t>(kKindGrass);
    case 76: return 17;
    case 77: return 18;
    // This seed is drawn by chance on each call: 50 results in 1000 give crop 20, the others crop
    // 19.
    case 78: return RuntimeRand() % 1000 < 50 ? 20 : 19;
    case 79: return 21;
    case 80: return 22;
    // Anything that is not a seed gives -1, which SowSeed tests for.
    default: return -1;
    }
}

RucksackSlot SlotOfItem(int32_t item) { return RucksackSlot::FromItemRecord(ItemRecord::FromItemId(item), kGradeNone, 1); }

} // namespace

// Finds the field tile under a world location. On a miss found stays unset and the tile must not
// be used; on a hit the pointer leads into the farm record, so changes through it are lasting.
FarmMainMapManager_Implement::TileHit FarmMainMapManager_Implement::GetTileAt(const WorldLocation& at)
{
    TileHit hit;
    // The area kind is checked only while a background task exists; without one the map id and
    // bounds decide alone.
    if (CTaskBG::GetInstance() != nullptr && !IsFarmArea(GetMapAreaKind(at.mapId))) {
        return hit;
    }
    // Written so that NaN is outside.
    if (at.mapId != kFarmMap || !(at.x >= kFieldLeft && at.x < kFieldRight) ||
        !(at.z >= kFieldTop && at.z < kFieldBottom)) {
        return hit;
    }
    // With the left edge at -150 and tiles 10 wide, x = -127 gives 23 / 10, column 2. The min
    // catches a quotient that rounds up to the column count just short of the right edge.
    hit.i = std::min(static_cast<int32_t>((at.x - kFieldLeft) / kTileSize), kFieldColumns - 1);
    hit.j = std::min(static_cast<int32_t>((at.z - kFieldTop) / kTileSize), kFieldRows - 1);
    hit.tile = &m_data->farm.TileAt(hit.i, hit.j);
    hit.found = true;
    return hit;
}

// Returns null outside the field, so callers can step to neighbouring cells without checking the
// bounds themselves.
FieldTile* FarmMainMapManager_Implement::FieldAt(int32_t i, int32_t j)
{
    if (i < 0 || j < 0 || i >= kFieldColumns || j >= kFieldRows) {
        return nullptr;
    }
    return &m_data->farm.TileAt(i, j);
}

// Call this after the tile has changed, since the cell is drawn from the tile's present state. It
// does nothing while another map is shown.
void FarmMainMapManager_Implement::RefreshTile(const TileHit& hit)
{
    if (hit.found && m_bg->GetMapId() == kFarmMap) {
        m_bg->RefreshFieldCell(hit.i, hit.j, *hit.tile);
    }
}

// Returns the code of Till, or 0 off the field. Whether today is sunny is passed on to it.
int32_t FarmMainMapManager_Implement::TillAt(const WorldLocation& at)
{
    const TileHit hit = GetTileAt(at);
    if (!hit.found) {
        return 0;
    }
    const int32_t code = hit.tile->Till(m_data->weatherToday == kWeatherSunny);
    RefreshTile(hit);
    // Code 3 means a mole: the first free slot is queued for SpawnQueuedMoles. If no slot is free,
    // no mole comes but the code is still returned.
    if (code == 3) {
        for (MoleSlot& slot : m_moles) {
            if (slot.state == MoleSlot::kFree) {
                slot.state = MoleSlot::kQueued;
                slot.cellX = static_cast<int16_t>(hit.i);
                slot.cellY = static_cast<int16_t>(hit.j);
                break;
            }
        }
    }
    return code;
}

void FarmMainMapManager_Implement::SpawnQueuedMoles()
{
    CObjMng* objects = CObjMng::GetInstance();
    bool spawned = false;
    for (int32_t i = 0; i < kMoleSlotCount; ++i) {
        MoleSlot& slot = m_moles[static_cast<std::size_t>(i)];
        if (slot.state != MoleSlot::kQueued) {
            continue;
        }
        // The slot leaves the queued state at once, so the next call does not spawn it a second
        // time.
        slot.state = MoleSlot::kActive;
        slot.phase = MoleSlot::kRising;
        // Half a tile is added to reach the middle of the cell: cellX = 3 gives 30 - 150 + 5 =
        // -115.
        const WorldPos centre{kTileSize * slot.cellX + kFieldLeft + kTileSize / 2, 0.1f,
                              kTileSize * slot.cellY + kFieldTop + kTileSize / 2};
        // The slot number is also the mole's number in the object manager; StrikeFieldTile uses it
        // to find the model again.
        if (CObjMole* mole = objects != nullptr ? objects->SpawnMole(i, centre) : nullptr) {
            mole->ChangeState(CObjMole::kDigUp);
            spawned = true;
        }
    }
    // One balloon is shown however many moles came up in this call.
    if (spawned) {
        if (auto* player = dynamic_cast<CharacterObject*>(GetObject(0))) {
            player->ShowBalloon(kMoleBalloon, 0, 0);
        }
    }
}

// A mole on the cell takes the blow in place of the tile. The tile is hammered only when no active
// mole stands there.
int32_t FarmMainMapManager_Implement::StrikeFieldTile(int32_t i, int32_t j, int32_t strength)
{
    FieldTile* tile = FieldAt(i, j);
    if (tile == nullptr) {
        return 0;
    }
    for (int32_t s = 0; s < kMoleSlotCount; ++s) {
        MoleSlot& slot = m_moles[static_cast<std::size_t>(s)];
        if (slot.state != MoleSlot::kActive || slot.cellX != i || slot.cellY != j) {
            continue;
        }
        // The sinking phase marks a mole that has been hit, so further blows neither count again
        // nor replay the sound.
        if (slot.phase != MoleSlot::kSinking) {
            if (m_scene != nullptr) {
                m_scene->PlaySe(0, SE_COUNT_DOWN);
            }
            slot.phase = MoleSlot::kSinking;
            m_data->player.AddSpotCount();
            CObjMng* objects = CObjMng::GetInstance();
            if (CObjMole* mole = objects != nullptr ? objects->GetMole(s) : nullptr) {
                mole->ChangeState(CObjMole::kStrikeDown);
            }
        }
        // Returns even for a sinking mole, so the ground below is spared until the slot is no
        // longer active.
        return 0;
    }
    const int32_t code = tile->Hammer(strength);
    RefreshTile(TileHit{true, tile, i, j});
    return code;
}

// Expects a hit with found set. An ordinary tile takes one blow; a large obstacle covers 2 by 2
// tiles, and each of them takes the blow so that they stay alike.
int32_t FarmMainMapManager_Implement::HitField(const TileHit& hit, int32_t strength, bool hammer)
{
    const auto one = [&](int32_t i, int32_t j) {
        if (hammer) {
            // The hammer goes through StrikeFieldTile because of the moles; the axe works on the
            // tile directly.
            return StrikeFieldTile(i, j, strength);
        }
        FieldTile* tile = FieldAt(i, j);
        if (tile == nullptr) {
            return 0;
        }
        const int32_t code = tile->Chop(strength);
        RefreshTile(TileHit{true, tile, i, j});
        return code;
    };
    if (!hit.tile->IsLargeObstacle()) {
        return one(hit.i, hit.j);
    }
    // Bit 0 of the quarter is the column and bit 1 the row inside the obstacle. Hitting (5, 7)
    // with quarter 3 means the lower right part, so the top left is (4, 6). This is worked out
    // before the blows, which may change the tile.
    const int32_t quarter = hit.tile->GetLargeQuarter();
    const int32_t left = hit.i - (quarter & 1);
    const int32_t top = hit.j - (quarter >> 1);
    // Only the code of the top left tile is returned, so the caller counts one obstacle and not
    // four.
    const int32_t code = one(left, top);
    one(left + 1, top);
    one(left, top + 1);
    one(left + 1, top + 1);
    return code;
}

// Strikes the placed object under the location and returns its code, or 0 when there is nothing
// there or the tool is too weak.
int32_t FarmMainMapManager_Implement::HitPlaced(const WorldLocation& at, int32_t strength, bool hammer)
{
    if (!IsPlacedObjectMap(at.mapId)) {
        return 0;
    }
    ForageBox box;
    if (!PointBox(WorldToMapPos(ToWorld(at)), box)) {
        return 0;
    }
    const ForageEntry* found = m_data->forage.FindAt(at.mapId, box);
    if (found == nullptr) {
        return 0;
    }
    // The lookup returns a const entry, but the blow is written into the list itself so that the
    // strength left carries over to the next one.
    ForageEntry& entry = const_cast<ForageEntry&>(*found);
    const int32_t threshold = ThresholdOf(entry.kind, hammer);
    if (threshold < 0 || strength - threshold <= 0) {
        return 0;
    }
    // Kind 18 has no strength to wear down and breaks at the first blow that counts.
    bool broke = entry.kind == 18;
    if (!broke) {
        // Only the strength above the threshold does damage. A strength 8 hammer on kind 20 takes
        // 8 - 7 = 1, so an entry at 4 goes to 3.
        const int32_t left = std::max(0, int32_t{entry.strength} - strength + threshold);
        entry.strength = static_cast<uint16_t>(left);
        broke = left == 0;
    }
    const int32_t code = PlacedCode(entry.kind, broke);
    if (!broke) {
        return code;
    }
    if (at.mapId == m_bg->GetMapId()) {
        int32_t w = 0;
        int32_t h = 0;
        BlockOfResult(ResultKindOf(entry.kind), w, h);
        // The block is centred on the object: x = 100 with a width of 4 gives 12 - 2 = 10 and
        // clears columns 10 to 13.
        m_bg->ClearCells(0, entry.x / 8 - w / 2, entry.y / 8 - h / 2, w, h);
    }
    // The model is released while the entry still exists, because its pointer is kept nowhere else
    // here.
    if (entry.display != nullptr) {
        if (CObjMng* objects = CObjMng::GetInstance()) {
            objects->RemoveMapItem(entry.display);
        }
        entry.display = nullptr;
    }
    // A broken object leaves its list even without a model, so it cannot
    // be broken again.
    m_data->forage.Remove(at.mapId, entry);
    return code;
}

int32_t FarmMainMapManager_Implement::StrikeRockAt(const WorldLocation& at, int32_t toolLevel)
{
    const int32_t strength = StrengthOf(kHammerStrength, toolLevel);
    const TileHit hit = GetTileAt(at);
    if (!hit.found) {
        return HitPlaced(at, strength, true);
    }
    // Field tiles can be struck only while the farm map is the one loaded.
    return m_bg->GetMapId() == kFarmMap ? HitField(hit, strength, true) : 0;
}

int32_t FarmMainMapManager_Implement::ChopWoodAt(const WorldLocation& at, int32_t toolLevel)
{
    const int32_t strength = StrengthOf(kAxeStrength, toolLevel);
    const TileHit hit = GetTileAt(at);
    if (!hit.found) {
        return HitPlaced(at, strength, false);
    }
    if (m_bg->GetMapId() != kFarmMap) {
        return 0;
    }
    const int32_t code = HitField(hit, strength, false);
    // Code 1 adds one piece to the stock and code 3 adds six. Placed wood has returned above, so
    // its codes add nothing here.
    if (code == 1) {
        m_data->farm.AddStock(1);
    } else if (code == 3) {
        m_data->farm.AddStock(6);
    }
    return code;
}

// Turns a map point into a mine cell. On false column and row are left untouched.
bool FarmMainMapManager_Implement::MineCellAt(const MapPosition& at, int32_t& column, int32_t& row) const
{
    if (at.mapId < kFirstMineMap || at.mapId > kLastMineMap || !std::isfinite(at.x) || !std::isfinite(at.y) ||
        std::fabs(at.x) > 1.0e6f || std::fabs(at.y) > 1.0e6f) {
        return false;
    }
    const int32_t cx = static_cast<int32_t>(at.x) / 8;
    const int32_t cy = static_cast<int32_t>(at.y) / 8;
    const MineFloor& mine = m_data->mine;
    // Cells are 2 by 2 tiles, starting at tile column 2 and tile row 7; the border around them is
    // refused.
    if (cx <= 1 || cx >= 2 * mine.GetColumnCount() + 2 || cy <= 6 || cy >= 2 * mine.GetRowCount() + 7) {
        return false;
    }
    // The point (40, 80) lies in tile (5, 10), which gives column 5 / 2 - 1 = 1 and row (10 - 7) /
    // 2 = 1.
    column = cx / 2 - 1;
    row = (cy - 7) / 2;
    return true;
}

void FarmMainMapManager_Implement::RefreshMine(const MapPosition& at, int32_t column, int32_t row)
{
    if (at.mapId == m_bg->GetMapId()) {
        // The value is read again here, so this must run after the cell was worked.
        m_bg->RefreshMineCell(column, row, m_data->mine.GetCellValue(column, row));
    }
}

// Does the shared work of digging and striking. The result tells whether the cell was of the right
// sort for the tool, and foundItem carries what came out; a miss leaves it at 0.
bool FarmMainMapManager_Implement::WorkMineAt(const MapPosition& at, int32_t& foundItem, bool dig)
{
    foundItem = 0;
    int32_t column = 0;
    int32_t row = 0;
    if (!MineCellAt(at, column, row)) {
        return false;
    }
    // Saved before the work, which may change the cell; the return value is judged by what was
    // there before.
    const int32_t value = m_data->mine.GetCellValue(column, row);
    foundItem = dig ? m_data->mine.Dig(column, row, *m_data) : m_data->mine.BreakRock(column, row, *m_data);
    RefreshMine(at, column, row);
    // A dig counts on plain ground and on a hidden pit, a blow only on rock.
    return dig ? value == MineFloor::kGround || value == MineFloor::kHiddenPit : value == MineFloor::kRock;
}

bool FarmMainMapManager_Implement::DigMineAt(const MapPosition& at, int32_t& foundItem)
{
    return WorkMineAt(at, foundItem, true);
}

bool FarmMainMapManager_Implement::StrikeMineAt(const MapPosition& at, int32_t& foundItem)
{
    return WorkMineAt(at, foundItem, false);
}

int32_t FarmMainMapManager_Implement::CutGrassAt(const WorldLocation& at)
{
    const TileHit hit = GetTileAt(at);
    if (!hit.found) {
        return 0;
    }
    const int32_t code = hit.tile->Cut();
    RefreshTile(hit);
    return code;
}

bool FarmMainMapManager_Implement::WaterAt(const WorldLocation& at)
{
    const TileHit hit = GetTileAt(at);
    if (!hit.found) {
        return false;
    }
    // Water reports whether anything changed, and the result is passed on to the caller.
    const bool changed = hit.tile->Water() != 0;
    RefreshTile(hit);
    return changed;
}

bool FarmMainMapManager_Implement::SowSeed(const WorldLocation& at, int32_t seedItem)
{
    const int32_t crop = SeedCrop(seedItem);
    return crop >= 0 && SowAt(at, crop);
}

bool FarmMainMapManager_Implement::SowAt(const WorldLocation& at, int32_t cropKind)
{
    const TileHit hit = GetTileAt(at);
    // A negative crop must stop here, as the cast to unsigned below would turn it into a huge
    // number.
    if (!hit.found || cropKind < 0) {
        return false;
    }
    const bool sown = hit.tile->Plant(static_cast<uint32_t>(cropKind)) != 0;
    RefreshTile(hit);
    return sown;
}

// Looks without taking. An empty slot comes back for other maps, bad points and spots with nothing
// on them.
RucksackSlot FarmMainMapManager_Implement::PeekPlacedItemAt(const MapPosition& at) const
{
    ForageBox box;
    if (!IsPlacedObjectMap(at.mapId) || !PointBox(at, box)) {
        return RucksackSlot{};
    }
    const ForageEntry* entry = m_data->forage.FindAt(at.mapId, box);
    return entry != nullptr ? ForageSpawns::ItemOf(*entry) : RucksackSlot{};
}

// Takes the first thing found in a fixed order: the ball, the field tile, a placed object, then an
// item on the ground.
RucksackSlot FarmMainMapManager_Implement::PickUpAt(const WorldLocation& at)
{
    CObjMng* objects = CObjMng::GetInstance();
    const WorldPos world = ToWorld(at);
    // Checked before the tile, so a ball lying on a crop is picked up and the crop stays.
    if (objects != nullptr && objects->FindBallNear(at.mapId, world) != nullptr) {
        objects->ReleaseBall();
        return SlotOfItem(kBallItem);
    }
    const TileHit hit = GetTileAt(at);
    // A field tile settles the matter even when Harvest yields an empty slot; the later sources
    // are not tried.
    if (hit.found) {
        RucksackSlot slot = hit.tile->Harvest();
        RefreshTile(hit);
        return slot;
    }
    if (IsPlacedObjectMap(at.mapId)) {
        MapPosition point = WorldToMapPos(world);
        // ToWorld drops the map id, so it is put back for the lookup.
        point.mapId = at.mapId;
        const RucksackSlot slot = PeekPlacedItemAt(point);
        // An object that yields no item stays where it is, and the search goes on to items on the
        // ground.
        if (slot.HoldsItem()) {
            ForageBox box;
            // The same point already passed this test and the lookup inside PeekPlacedItemAt, so
            // neither result is checked again.
            PointBox(point, box);
            ForageEntry& entry = const_cast<ForageEntry&>(*m_data->forage.FindAt(at.mapId, box));
            if (entry.display != nullptr && objects != nullptr) {
                objects->RemoveMapItem(entry.display);
            }
            m_data->forage.Remove(at.mapId, entry);
            return slot;
        }
    }
    if (objects != nullptr) {
        const int item = objects->TakeGroundItemNear(world);
        // Anything outside the item range means nothing was taken.
        if (item >= 0 && item < kItemCount) {
            return SlotOfItem(item);
        }
    }
    return RucksackSlot{};
}

int32_t FarmMainMapManager_Implement::GetItemAt(const WorldLocation& at)
{
    CObjMng* objects = CObjMng::GetInstance();
    if (objects != nullptr && objects->FindBallNear(at.mapId, ToWorld(at)) != nullptr) {
        return kBallItem;
    }
    const TileHit hit = GetTileAt(at);
    if (hit.found) {
        return FieldObject::GetItemId(hit.tile->kind);
    }
    // Off the field the item is found by PickUpAt, so a successful call also removes it from the
    // map.
    const RucksackSlot slot = PickUpAt(at);
    return slot.HoldsItem() ? slot.itemId : kItemNone;
}

void FarmMainMapManager_Implement::PutDownAt(const WorldLocation& at, const RucksackSlot& slot)
{
    CObjMng* objects = CObjMng::GetInstance();
    // The ball is thrown and not laid down, so this comes before any tile is looked at and always
    // returns.
    if (slot.itemId == kBallItem) {
        CPlayer* player = GetActivePlayer();
        if (objects != nullptr && player != nullptr) {
            const CharaVector& p = player->GetPosition();
            const float yaw = player->GetYaw();
            // The ball starts 20 units above the player's position and flies level in the facing
            // direction; a yaw of 0 points along +z.
            objects->SpawnBall(at.mapId, WorldPos{p.x, p.y + 20.0f, p.z},
                               WorldPos{std::sin(yaw), 0.0f, std::cos(yaw)});
        }
        // The map object is set moving as well as the model, using direction 0 if there is no
        // player object.
        if (auto* ball = dynamic_cast<BallObject*>(GetObject(ObjectIndex::kBall))) {
            const auto* boy = dynamic_cast<const CharacterObject*>(GetObject(ObjectIndex::kPlayer));
            ball->StartThrow(boy != nullptr ? boy->GetDirection() : 0);
        }
        return;
    }
    const TileHit hit = GetTileAt(at);
    if (hit.found) {
        hit.tile->PlaceItem(slot.itemId);
        RefreshTile(hit);
        return;
    }
    // Off the field an item can be put down only in the house; elsewhere nothing happens.
    if (m_bg->GetMapId() == kHouseMap && objects != nullptr) {
        CTaskBG* task = CTaskBG::GetInstance();
        objects->SpawnItemAtPosition(slot.itemId, GetMapData(kHouseMap), task != nullptr ? task->GetBgModel() : nullptr,
                                     ToWorld(at));
    }
}

// Returns 0 when the tile accepts the item, 1 when it refuses and 2 when there is no field tile at
// all.
int32_t FarmMainMapManager_Implement::CanPutDownAt(const WorldLocation& at, int32_t item)
{
    const TileHit hit = GetTileAt(at);
    if (!hit.found) {
        return 2;
    }
    return hit.tile->CanPlaceItem(item) ? 0 : 1;
}

bool FarmMainMapManager_Implement::HitAll(int32_t mapId, int32_t toolLevel, bool hammer)
{
    bool any = false;
    if (mapId == kFarmMap) {
        const int32_t strength = StrengthOf(hammer ? kHammerStrength : kAxeStrength, toolLevel);
        // Tiles are worked directly in the record without StrikeFieldTile, so moles are not hit.
        for (FieldTile& tile : m_data->farm.field) {
            const int32_t code = hammer ? tile.Hammer(strength) : tile.Chop(strength);
            if (!hammer && (code == 1 || code == 3)) {
                m_data->farm.AddStock(1);
            }
            any |= code != 0;
        }
        return any;
    }
    CPlayer* player = GetActivePlayer();
    if (player == nullptr || !IsPlacedObjectMap(mapId)) {
        return false;
    }
    // Copied: each hit may take the object off the list.
    const std::vector<ForageEntry> objects = m_data->forage.areaLists[static_cast<std::size_t>(mapId)];
    for (const ForageEntry& entry : objects) {
        // Entries hold map pixels while the player's tool calls take world positions, so each one
        // is converted for the current stage.
        const WorldPos pos = MapToWorldPosCur(entry.x, entry.y);
        const Eigen::Vector3f at(pos.x, pos.y, pos.z);
        // The |= evaluates its right side each time, so every object is struck; an || would stop
        // at the first success.
        any |= hammer ? player->StrikeRockCell(mapId, at, toolLevel) : player->ChopWoodCell(mapId, at, toolLevel);
    }
    return any;
}

bool FarmMainMapManager_Implement::StrikeAllRocks(int32_t mapId, int32_t toolLevel)
{
    return HitAll(mapId, toolLevel, true);
}

bool FarmMainMapManager_Implement::ChopAllWood(int32_t mapId, int32_t toolLevel)
{
    return HitAll(mapId, toolLevel, false);
}

} // namespace FARMMAIN::MAP
