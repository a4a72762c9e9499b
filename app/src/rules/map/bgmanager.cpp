/*
 * Keeps the collision cells, tile layers, scroll position and prop frame counters of the loaded
 * map, and dresses the map with blocks, models and collision meshes that match the game state.
 * LoadMap drives a map change: it stashes and releases what belongs to the old map, takes over the
 * new id and scroll, switches the background area, calls Reload and then restores the stashed
 * objects. Reload resolves the stage id, refills the cell grid from the stage's collision data,
 * empties the layers and calls PlaceMapObjects, which BgManager_Main fills from the save record.
 * Most later steps test m_stageId, m_width and m_height, so these must be set before any block is
 * placed. Update advances a running scroll and the prop counters one step per call, and m_redraw
 * records that the picture changed.
 */
#include "rules/map/bgmanager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "data/mapinfotable.h"
#include "game/chara/ccharamng.h"
#include "game/chara/chit.h"
#include "game/field/cobjmng.h"
#include "game/field/ctaskbg.h"
#include "game/field/ctaskmaingame.h"
#include "game/scenes/hud/cactionguidescene.h"
#include "geom/collision/ctcollider.h"
#include "geom/collision/ctgeom.h"
#include "render/model/cappmodel.h"
#include "rules/map/mapobjects.h"
#include "rules/map/stagemap.h"
#include "rules/script/vars/scriptvars.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/fieldtile.h"
#include "rules/state/foragespawns.h"
#include "rules/state/housestate.h"
#include "rules/state/recordslot.h"
#include "rules/state/schedulestate.h"
#include "storage/resource/resourcepath.h"
#include "storage/script/scriptglobals.h"
#include "ui/shopentry.h"

namespace FARMMAIN::MAP {

namespace {

// A plain pointer that owns nothing. SetCurrent stores it without deleting the previous manager,
// and the destructor clears it only when it still points at the dying object.
BgManager* g_current = nullptr;

constexpr int32_t kFarmMap = 2;
// Maps with a higher id have their objects released on leaving without being stashed first.
constexpr int32_t kLastStashedMap = 60;
// Maps 0 to 9 have a list of placed objects. PlacePlacedObjectModels checks against this before
// indexing areaLists.
constexpr int32_t kPlacedObjectMaps = 10;
constexpr int32_t kDecorationFlags = 2;
constexpr int32_t kWinterEventFlags = 28;
constexpr int kCollisionFlags = 11;
constexpr int32_t kMinScroll = -32768; // whole pixels a 16.16 scroll holds
constexpr int32_t kMaxScroll = 32767;
// Blend time of a decoration's first motion.
constexpr float kDecorationBlend = 0.1f;
// The field objects' ground query.
constexpr unsigned kGroundQuery = 0x27F;
constexpr unsigned kGroundGroups = 0x4C00;
constexpr float kSweepTop = 200.0f;
constexpr float kSweepLength = 300.0f;

// Season counts from 0 and day from 1, the form in which FestivalDays compares them.
struct SeasonDate {
    int8_t season;
    int8_t day;
};
// The position in this table is the entry number that FestivalDays returns and that
// PlaceMapObjects tests by literal value, such as 2 for season 0, day 22. Inserting or reordering
// rows would silently move those tests to other dates.
constexpr std::array<SeasonDate, FestivalDays::kEntryCount> kFestivals{{
    {0, 1}, {0, 18}, {0, 22}, {1, 7}, {1, 20}, {2, 9}, {2, 18}, {2, 21}, {3, 30},
}};
constexpr std::array<int8_t, 3> kWinterEventDays{23, 24, 25};

// A cell position, counted in cells and not pixels. It marks the corner at which a block is put,
// both for the map props and for the house furniture.
struct CellPlace {
    uint8_t x;
    uint8_t y;
};
// Indexed by prop number in step with Content().mapProps, so the order of the two must stay the
// same. Prop 0, for example, is put at column 21, row 12.
constexpr std::array<CellPlace, BgContent::kMapPropCount> kMapPropPlaces{{
    {21, 12}, {10, 2}, {36, 27}, {21, 27}, {21, 25}, {36, 25}, {7, 25}, {31, 16},
    {5, 16}, {21, 15}, {11, 2}, {37, 2}, {6, 2}, {1, 2}, {105, 62},
}};

// The stages whose props animate.
bool AnimatesProps(int32_t stage)
{
    // Update indexes propLimits with the stage id only after this returns true, so the list also
    // serves as the bounds check for that table. A stage added here needs a row there.
    switch (stage) {
    case 0: case 1: case 6: case 7: case 8: case 9: case 14: case 15: case 31: case 60: case 62: case 63:
        return true;
    default:
        return false;
    }
}

// Converts to 16.16 fixed point, so 1.5 becomes 98304. Casting a float that is out of range or not
// a number to an integer is undefined in C++, so those inputs are settled before the cast.
int32_t ToFixed(float v)
{
    const double f = static_cast<double>(v) * 65536.0;
    // The comparison is negated so that NaN, which fails every ordered comparison, enters this
    // branch as well. Inside, f != f tells NaN, which gives 0, from values that are too low.
    if (!(f > std::numeric_limits<int32_t>::min())) {
        return f != f ? 0 : std::numeric_limits<int32_t>::min();
    }
    if (f >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(f);
}

// The product is formed in 64 bits and then clamped: 32767 gives 2147418112, which fits, while
// 32768 would give 2147483648 and is cut to INT32_MAX.
int32_t ToFixed(int32_t v) { return static_cast<int32_t>(std::clamp<int64_t>(int64_t{v} * 65536, INT32_MIN, INT32_MAX)); }

// Whole square root rounded down, so 24 gives 4 and 25 gives 5. The double result is just an
// estimate, as large 64-bit values lose digits in a double, and the two loops move it down or up
// until it is exact.
int64_t ISqrt(int64_t v)
{
    int64_t r = static_cast<int64_t>(std::sqrt(static_cast<double>(v)));
    while (r * r > v) {
        --r;
    }
    while ((r + 1) * (r + 1) <= v) {
        ++r;
    }
    return r;
}

const BgContent& Content() { return BgContent::Get(); }
const CellBlock& BlockOf(BgBlock id) { return Content().Block(id); }

bool VarIsOne(uint32_t id) { return GetScriptVar(id) == 1; }

} // namespace

// ---- festival days ----

FestivalDays FestivalDays::Of(int32_t season, int32_t day)
{
    // The first matching row wins for both fields. Season 0, day 17 matches no row for today but
    // finds row 1, day 18, for tomorrow.
    FestivalDays out;
    for (int32_t k = 0; k < kEntryCount; ++k) {
        if (kFestivals[k].season != season) {
            continue;
        }
        if (out.today < 0 && kFestivals[k].day == day) {
            out.today = k;
        }
        // Widening day keeps the addition from overflowing at the largest int32. The search stays
        // within the given season, so day 30 looks for day 31 and finds nothing.
        if (out.tomorrow < 0 && kFestivals[k].day == int64_t{day} + 1) {
            out.tomorrow = k;
        }
    }
    out.winterEvent = season == 3 && std::find(kWinterEventDays.begin(), kWinterEventDays.end(), day) !=
                                         kWinterEventDays.end();
    return out;
}

bool FestivalDays::Is(int32_t entry, int32_t season, int32_t day)
{
    // The entry is range-checked before it indexes the table, so a negative "no festival" entry
    // simply gives false.
    return entry >= 0 && entry < kEntryCount && kFestivals[entry].season == season && kFestivals[entry].day == day;
}

// ---- base ----

BgManager* BgManager::GetCurrent() { return g_current; }
void BgManager::SetCurrent(BgManager* manager) { g_current = manager; }
const CellBlock& BgManager::FelledTreeStamp() { return BlockOf(BgBlock::kFelledTree); }

// The buffer is sized once for the largest permitted map. Reload changes the width and height and
// rewrites the bytes but does not resize it, which is why it refuses maps above kMaxCells.
BgManager::BgManager() : m_cells(static_cast<std::size_t>(kMaxCells) * MapCell::kSize, 0) {}

BgManager::~BgManager()
{
    StashAndRelease();
    if (g_current == this) {
        g_current = nullptr;
    }
}

// Works on m_mapId, so it has to run while that still names the map being left. It does nothing
// when no map is loaded or the object manager does not exist.
void BgManager::StashAndRelease()
{
    if (m_mapId == kNoMap) {
        return;
    }
    CObjMng* objects = CObjMng::GetInstance();
    if (objects == nullptr) {
        return;
    }
    // Stashing comes before the releases below, because it has to read the objects while they
    // still exist.
    if (m_mapId <= kLastStashedMap) {
        objects->StashObjects(m_mapId);
        objects->StashDropItems(m_mapId);
    }
    objects->ReleaseListModels();
    objects->ReleaseGroundItems();
}

void BgManager::Update()
{
    if (m_stepsLeft != 0) {
        // The scroll moves by a fixed amount per call until the count set by ScrollTowards runs
        // out. The step values stay behind afterwards, and m_stepsLeft alone decides whether they
        // apply.
        m_scrollX = AddFixed(m_scrollX, m_stepX);
        m_scrollY = AddFixed(m_scrollY, m_stepY);
        --m_stepsLeft;
        m_redraw = true;
    }
    // A counter runs from 0 to limit - 1. With a limit of 3 it goes 1, 2, then back to 0 with the
    // wrapped flag raised. That flag stays up until Reload clears it, and a limit of 0 leaves the
    // counter still.
    const auto step = [&](int32_t i, uint16_t limit) {
        if (limit == 0) {
            return;
        }
        if (++m_propFrames[i] >= limit) {
            m_propFrames[i] = 0;
            m_propWrapped[i] = true;
        }
    };
    if (AnimatesProps(m_stageId)) {
        const auto& limits = Content().propLimits[static_cast<std::size_t>(m_stageId)];
        for (int32_t i = 0; i < BgContent::kPropCounterCount; ++i) {
            step(i, limits[i]);
        }
    }
    // The two counters behind the stage's own ones belong to the festival tiles. They run on map 6
    // while variable 677 is 1, the same condition under which PlaceMapObjects puts up decoration
    // 6.
    if (m_mapId == 6 && GetScriptVar(677) == 1) {
        for (int32_t i = 0; i < 2; ++i) {
            step(BgContent::kPropCounterCount + i, Content().festivalTileLimits[i]);
        }
    }
}

int32_t BgManager::GetStageId() const { return GetStageMapId(m_mapId, 1, 0, 0, 0); }

// The arguments are ignored here. The stage id is resolved first because the size, the collision
// source and the later placement all depend on it.
void BgManager::Reload(int32_t, int32_t, bool)
{
    m_stageId = GetStageId();
    const MapInfoRow* row = MapInfoTable::GetRow(m_stageId);
    m_width = 0;
    m_height = 0;
    // A stage without a row, or with more cells than the buffer holds, stays at 0 by 0. The loops
    // below then do nothing and WriteCell rejects each position, so such a stage is empty and
    // nothing is written past the buffer.
    if (row != nullptr && int32_t{row->width} * row->height <= kMaxCells) {
        m_width = row->width;
        m_height = row->height;
    }
    std::fill(m_cells.begin(), m_cells.end(), uint8_t{0});
    const CollisionMapView source = GetStageCollisionView(m_stageId);
    // The source is taken only if its size equals the table's. Otherwise the cells stay zeroed and
    // just the blocks placed later appear.
    if (source.HasCells() && source.width == m_width && source.height == m_height) {
        for (int32_t y = 0; y < m_height; ++y) {
            for (int32_t x = 0; x < m_width; ++x) {
                WriteCell(x, y, source.At(x, y));
            }
        }
    }
    for (auto& layer : m_layers) {
        layer.assign(static_cast<std::size_t>(m_width) * m_height, kEmptyTile);
    }
    if (CObjMng* objects = CObjMng::GetInstance()) {
        // Models from the previous load have to go before PlaceMapObjects, which builds new ones
        // through PlaceFestivalProp.
        objects->ReleasePotModels();
    }
    PlaceMapObjects();
    m_redraw = true;
    m_palette = true;
    m_propFrames.fill(0);
    m_propWrapped.fill(false);
}

// The order matters throughout. The old map is stashed under its old id, then the id changes, the
// area is switched, the cells are rebuilt, and the stashed objects of the new map come back last.
void BgManager::LoadMap(const MapPosition& location, int32_t band, int32_t level, bool dark)
{
    StashAndRelease();
    CObjMng* objects = CObjMng::GetInstance();
    if (objects != nullptr) {
        objects->ReleasePlacedItems();
        objects->ReleaseMoles();
    }
    if (CCharaMng* charas = CCharaMng::GetInstance()) {
        charas->Reset();
    }
    if (CActionGuideScene* guide = CActionGuideScene::GetInstance()) {
        guide->Clear();
    }
    m_mapId = location.mapId;
    m_scrollX = ToFixed(location.x);
    m_scrollY = ToFixed(location.y);
    m_stepsLeft = 0;
    // GetStageId reads m_mapId, so this gives the new map's area only because the id was assigned
    // above.
    const int32_t area = AdjustCaveMapId(m_mapId, GetStageId());
    pel::ScriptGlobalVars[2] = area;
    CTaskBG* task = CTaskBG::GetInstance();
    if (task != nullptr) {
        task->SwitchArea(area);
    }
    Reload(band, level, dark);
    // Positions come from saves and scripts: out-of-range values clamp.
    SetScroll(TruncateToInt32(location.x), TruncateToInt32(location.y));
    objects = CObjMng::GetInstance();
    if (objects != nullptr) {
        // Restoring waits for Reload because the drop items are handed a view of the new cells,
        // along with the background model of the area switched to above.
        objects->RestoreObjects(m_mapId);
        objects->RestoreDropItems(m_mapId, View(), task != nullptr ? task->GetBgModel() : nullptr);
    }
}

// Positions are compared in whole pixels. If the pixel is unchanged, the stored fraction is kept
// and no redraw is asked for. A running ScrollTowards move is cancelled either way.
void BgManager::SetScroll(int32_t x, int32_t y)
{
    m_stepsLeft = 0;
    if (GetScrollX() != x) {
        m_scrollX = ToFixed(x);
        m_redraw = true;
    }
    if (GetScrollY() != y) {
        m_scrollY = ToFixed(y);
        m_redraw = true;
    }
}

// Splits the way to the target into equal steps that Update applies. From (0, 0) to (30, 40) at
// speed 5 the distance is 50, which gives 10 steps of 3 and 4 pixels, stored as 196608 and 262144.
void BgManager::ScrollTowards(int32_t x, int32_t y, int32_t speed)
{
    // Script targets beyond what a 16.16 scroll holds stop at its edge.
    x = std::clamp(x, kMinScroll, kMaxScroll);
    y = std::clamp(y, kMinScroll, kMaxScroll);
    const int64_t dx = int64_t{x} - GetScrollX();
    const int64_t dy = int64_t{y} - GetScrollY();
    if (dx == 0 && dy == 0) {
        // Already being at the target also stops a move that is still under way.
        m_stepsLeft = 0;
        return;
    }
    // A negative speed gives no positive count and so jumps in one step.
    const int64_t by = speed == 0 ? 1 : int64_t{speed};
    // At least one step is taken, which avoids a division by zero when the distance is smaller
    // than the speed. After the clamp above the distance is at most 92680, so the count fits an
    // int32.
    const int64_t steps = std::max<int64_t>(ISqrt(dx * dx + dy * dy) / by, 1);
    // A one-step move may span more than int32; the wrapping add lands on
    // the target all the same.
    m_stepX = static_cast<int32_t>((int64_t{ToFixed(x)} - m_scrollX) / steps);
    // The division drops the remainder. A move of 10 pixels in 3 steps uses 218453 per step and
    // ends at 655359, one 65536th of a pixel before 655360.
    m_stepY = static_cast<int32_t>((int64_t{ToFixed(y)} - m_scrollY) / steps);
    m_stepsLeft = static_cast<int32_t>(steps);
}

bool BgManager::IsTimeless() const
{
    const MapInfoRow* row = MapInfoTable::GetRow(m_stageId);
    return row != nullptr && row->flag != 0;
}

// This and Grid point straight into m_cells, so later cell writes show through them. The size is
// the one at the time of the call, so a view taken before Reload must not be used after it.
CollisionMapView BgManager::View() const { return {m_cells.data(), nullptr, m_width, m_height, 0}; }
CellGrid BgManager::Grid() { return {m_cells.data(), m_width, m_height}; }

MapCell BgManager::CellAt(int32_t x, int32_t y) const
{
    // Cells lie row by row as packed bytes of MapCell::kSize. Nothing is checked here, so callers
    // test the position against the map size first, unlike WriteCell, which drops positions
    // outside the map.
    return MapCell::Read(&m_cells[(static_cast<std::size_t>(y) * m_width + x) * MapCell::kSize]);
}

uint16_t BgManager::TileAt(int32_t layer, int32_t x, int32_t y) const
{
    // Layer and position are used unchecked and must lie within the loaded map.
    return m_layers[static_cast<std::size_t>(layer)][static_cast<std::size_t>(y) * m_width + x];
}

void BgManager::WriteCell(int32_t x, int32_t y, const MapCell& cell)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return;
    }
    cell.Write(&m_cells[(static_cast<std::size_t>(y) * m_width + x) * MapCell::kSize]);
}

void BgManager::PutCellBlock(const CellBlock& block, int32_t x, int32_t y) { Grid().PutBlock(block, x, y); }

void BgManager::PutBlockIf(bool on, BgBlock block, int32_t x, int32_t y)
{
    if (on) {
        PutCellBlock(BlockOf(block), x, y);
    }
}

// Empties the part of the rectangle that lies on the map: x = -2 with w = 5 clears columns 0 to 2.
// A layer number outside the range still clears the collision cells and leaves the tiles alone.
void BgManager::ClearCells(int32_t layer, int32_t x, int32_t y, int32_t w, int32_t h)
{
    // The bounds are computed in 64 bits so that y + h cannot overflow for large arguments.
    for (int64_t i = std::max<int64_t>(y, 0); i < std::min<int64_t>(int64_t{y} + h, m_height); ++i) {
        for (int64_t j = std::max<int64_t>(x, 0); j < std::min<int64_t>(int64_t{x} + w, m_width); ++j) {
            WriteCell(static_cast<int32_t>(j), static_cast<int32_t>(i), MapCell{});
            if (layer >= 0 && layer < kLayerCount) {
                m_layers[static_cast<std::size_t>(layer)][static_cast<std::size_t>(i * m_width + j)] = kEmptyTile;
            }
        }
    }
    m_redraw = true;
}

// Touches the cells but not the layers, and does not set m_redraw. During a load Reload sets it
// after PlaceMapObjects, so a call from elsewhere has to see to that itself.
void BgManager::FillCells(int32_t x, int32_t y, int32_t w, int32_t h)
{
    for (int64_t i = std::max<int64_t>(y, 0); i < std::min<int64_t>(int64_t{y} + h, m_height); ++i) {
        for (int64_t j = std::max<int64_t>(x, 0); j < std::min<int64_t>(int64_t{x} + w, m_width); ++j) {
            WriteCell(static_cast<int32_t>(j), static_cast<int32_t>(i), MapCell{1, 0, 0, 0});
        }
    }
}

// One field tile covers 2 by 2 cells, starting from cell (34, 22). Tile (3, 1) therefore covers
// columns 40 and 41 in rows 24 and 25.
void BgManager::RefreshFieldCell(int32_t i, int32_t j, const FieldTile& tile)
{
    if (CObjMng* objects = CObjMng::GetInstance()) {
        objects->ReleaseCellModel(i, j);
    }
    // Kind 23 and kinds above 26 keep the cell's present tile value. The other kinds have it
    // replaced by kFieldTile.
    const bool fieldKind = tile.kind <= 22 || (tile.kind >= 24 && tile.kind <= 26);
    for (int32_t k = 0; k < 4; ++k) {
        // The low bit of k picks the column and the next bit the row, so k = 0 to 3 visits all
        // four cells of the tile.
        const int32_t x = 34 + 2 * i + (k & 1);
        const int32_t y = 22 + 2 * j + (k >> 1);
        if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
            continue;
        }
        // The cell is read, changed and written back so that members not set here keep their
        // values.
        MapCell cell = CellAt(x, y);
        cell.solid = tile.IsBlocking() ? 1 : 0;
        cell.obstacle = static_cast<uint16_t>(tile.GetLargeObstacleModelId());
        if (fieldKind) {
            cell.tile = MapCell::kFieldTile;
        }
        WriteCell(x, y, cell);
    }
    m_redraw = true;
}

// A mine cell is also 2 by 2 map cells, with the grid starting at (2, 7): column 3, row 2 goes to
// (8, 11). A value without a block leaves the cells as they are but still asks for a redraw.
void BgManager::RefreshMineCell(int32_t column, int32_t row, int32_t value)
{
    const auto& blocks = Content().mineCells;
    if (value >= 0 && static_cast<std::size_t>(value) < blocks.size()) {
        PutCellBlock(blocks[static_cast<std::size_t>(value)], 2 * column + 2, 2 * row + 7);
    }
    m_redraw = true;
}

int32_t BgManager::DisplaySeason() const { return m_data != nullptr ? m_data->calendar.GetDisplaySeason() : 1; }

// Draws the set or the clear block of a prop according to the scenery record. Without game data
// the clear block is used. Prop 14 has a separate pair for display season 3.
void BgManager::DrawMapProp(int32_t prop)
{
    if (prop < 0 || prop >= BgContent::kMapPropCount) {
        return;
    }
    const bool set = m_data != nullptr && !m_data->scenery.IsClear(prop);
    const BgContent::PropBlocks& pair =
        prop == 14 && DisplaySeason() == 3 ? Content().winterProp14 : Content().mapProps[static_cast<std::size_t>(prop)];
    PutCellBlock(set ? pair.set : pair.clear, kMapPropPlaces[prop].x, kMapPropPlaces[prop].y);
    m_redraw = true;
}

// Copies cell by cell because the two grids may have different row lengths: the source advances by
// m_width, the buffer by FarmTileMap::kWidth. Only the common area is written, and on other maps
// the buffer is left untouched.
void BgManager::SaveFarmGrid(FarmTileMap& buffer) const
{
    if (m_mapId != kFarmMap) {
        return;
    }
    const int32_t w = std::min<int32_t>(m_width, FarmTileMap::kWidth);
    const int32_t h = std::min<int32_t>(m_height, FarmTileMap::kHeight);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            CellAt(x, y).Write(&buffer.cells[(static_cast<std::size_t>(y) * FarmTileMap::kWidth + x) * MapCell::kSize]);
        }
    }
}

// Marks the cells under an object as solid, centred on its pixel position, with 8 pixels to a
// cell. Kind 20 at (80, 48) is 6 by 4 cells and covers columns 7 to 12 and rows 4 to 7. Kinds not
// listed block 2 by 2 cells with obstacle code 0.
void BgManager::BlockPlacedObject(const ForageEntry& object)
{
    if (object.mapGroup != m_mapId) {
        return;
    }
    int32_t w = 2;
    int32_t h = 2;
    uint16_t code = 0;
    switch (object.kind) {
    case 19:
        w = h = 4;
        code = 1431;
        break;
    case 20:
        w = 6;
        h = 4;
        code = 1428;
        break;
    case 21:
        w = h = 4;
        code = 1432;
        break;
    default:
        break;
    }
    const int32_t x0 = object.x / 8 - w / 2;
    const int32_t y0 = object.y / 8 - h / 2;
    for (int32_t i = 0; i < h; ++i) {
        for (int32_t j = 0; j < w; ++j) {
            const int32_t x = x0 + j;
            const int32_t y = y0 + i;
            if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
                continue;
            }
            MapCell cell = CellAt(x, y);
            cell.solid = 1;
            cell.obstacle = code;
            WriteCell(x, y, cell);
        }
    }
    m_redraw = true;
}

// Turns a map pixel position into a world position and finds its height with a segment that starts
// at height 200 and points 300 units down. If nothing is hit, the height is 0.
WorldPos BgManager::GroundAt(int32_t stageId, float px, float py) const
{
    WorldPos at = MapToWorldPosF(stageId, px, py);
    pel::CTSegment down(pel::CTVector(at.x, kSweepTop, at.z, 0.0f), pel::CTVector(0.0f, -kSweepLength, 0.0f, 0.0f));
    pel::CTCollider body(&down);
    at.y = CHit::SweepAll(kGroundQuery, body, 0, kGroundGroups) != nullptr ? body.GetHitResult().point.y() : 0.0f;
    return at;
}

// Builds the model for a kind, starts its motion, and then looks for a collision mesh of the same
// base name. The model stays even if the mesh is refused or missing, as each early return below
// skips just the collision part.
void BgManager::PlaceFestivalProp(int32_t kind, const WorldPos& position, int32_t flags)
{
    // A kind outside the festival table makes nothing.
    const std::string model = GetFestivalModelName(kind);
    if (model.empty()) {
        return;
    }
    CAppModel* built = nullptr;
    if (CObjMng* objects = CObjMng::GetInstance()) {
        built = objects->BuildPotModels(kind, position, flags);
    }
    if (built != nullptr) {
        built->PlayMotion(0, kDecorationBlend);
    }
    constexpr std::string_view kModelExt = ".zem";
    const std::string_view name = model;
    // The name must be longer than the extension, otherwise cutting it off would leave an empty
    // mesh name.
    if (name.size() <= kModelExt.size() || !name.ends_with(kModelExt)) {
        return;
    }
    CTaskBG* task = CTaskBG::GetInstance();
    const std::string file = pel::CTMeshFileName(name.substr(0, name.size() - kModelExt.size()));
    // Archive entries are found by their content name, never by a path.
    if (task == nullptr || !pel::IsSafeResourceName(file)) {
        return;
    }
    CHit* hit = task->LoadCollisionMesh(file.c_str(), kCollisionFlags);
    if (hit != nullptr && built != nullptr) {
        // The mesh is tied to the model's own world matrix and the model keeps the mesh in
        // hitBody, so the two must be handled as a pair when either is removed.
        hit->FollowTransform(&built->m_root.m_world);
        built->hitBody = hit;
    }
}

void BgManager::PlaceDecoration(const CellBlock& block, int32_t kind, int32_t x, int32_t y)
{
    PutCellBlock(block, x, y);
    WorldPos at{};
    if (kind == 0) {
        // Only kind 0 is set on the ground at the block's middle. Other kinds stay at the world
        // origin. For a block 4 cells wide at column 23, the pixel x is 184 + 16 - 4 = 196.
        at = GroundAt(m_stageId, 8.0f * x + 4.0f * block.width - 4.0f, 8.0f * y + 4.0f * block.height - 4.0f);
    }
    PlaceFestivalProp(kind, at, kDecorationFlags);
}

// Takes fractional cell positions. The model uses them exactly, whereas the collision block goes
// to the whole cell, so x = 32.5 puts the block at column 32. Unlike PlaceDecoration, it looks up
// the ground for whichever kind is given.
void BgManager::PlaceDecorationAt(const CellBlock& block, int32_t kind, float x, float y)
{
    const WorldPos at = GroundAt(m_stageId, 8.0f * x + 4.0f * block.width - 4.0f, 8.0f * y + 4.0f * block.height - 4.0f);
    PlaceFestivalProp(kind, at, kDecorationFlags);
    PutCellBlock(block, static_cast<int32_t>(x), static_cast<int32_t>(y));
}

uint16_t BgManager::GetPropFrame(int32_t i) const
{
    return i >= 0 && i < kPropCounters ? m_propFrames[static_cast<std::size_t>(i)] : 0;
}

bool BgManager::HasPropWrapped(int32_t i) const
{
    return i >= 0 && i < kPropCounters && m_propWrapped[static_cast<std::size_t>(i)];
}

// ---- background prop operations ----

void BgManager::RestartBgAnimation()
{
    m_animByte = 20;
    CTaskBG* task = CTaskBG::GetInstance();
    if (task == nullptr) {
        return;
    }
    int entry = -1;
    // The animation entry is chosen by map id here but by stage id in SetBgAnimation, so the two
    // numberings must not be mixed. Other maps leave the background animation as it is.
    if (m_mapId == kFarmMap) {
        entry = 1;
    } else if (m_mapId == 18 || m_mapId == 38) {
        entry = 0;
    }
    if (entry >= 0) {
        task->SetBgAnimFrame(entry, 0.0f);
        task->SetBgAnimPlaying(entry, true);
    }
}

// The speed carries the direction: PlayBgAnimation passes 1 and ReverseBgAnimation passes -3.
// Stages without an entry just get the redraw.
void BgManager::SetBgAnimation(float speed)
{
    int entry = -1;
    if (m_stageId == 0 || m_stageId == 1) {
        entry = 0;
    } else if (m_stageId >= 41 && m_stageId <= 43) {
        entry = 3;
    }
    CTaskBG* task = CTaskBG::GetInstance();
    if (entry >= 0 && task != nullptr) {
        task->SetBgAnimPlaying(entry, true);
        task->SetBgAnimSpeed(entry, speed);
    }
    m_redraw = true;
}

void BgManager::PlayBgAnimation() { SetBgAnimation(1.0f); }
void BgManager::ReverseBgAnimation() { SetBgAnimation(-3.0f); }

void BgManager::PutHouseBlockA()
{
    // Stage 43 uses the same row as stage 42 but lies 8 columns further right, as it does for the
    // other three house blocks below. PutRefrigeratorBlock uses the same corners as this one.
    PutBlockIf(m_stageId == 42, BgBlock::kHouseA, 11, 3);
    PutBlockIf(m_stageId == 43, BgBlock::kHouseA, 19, 3);
}

void BgManager::PutRefrigeratorBlock()
{
    PutBlockIf(m_stageId == 42, BgBlock::kRefrigerator, 11, 3);
    PutBlockIf(m_stageId == 43, BgBlock::kRefrigerator, 19, 3);
}

void BgManager::PutHouseBlockB()
{
    PutBlockIf(m_stageId == 42, BgBlock::kHouseB, 15, 2);
    PutBlockIf(m_stageId == 43, BgBlock::kHouseB, 23, 2);
}

void BgManager::PutShelfBlock()
{
    PutBlockIf(m_stageId == 42, BgBlock::kShelf, 15, 2);
    PutBlockIf(m_stageId == 43, BgBlock::kShelf, 23, 2);
}

// Slots below 16 are feed places in two rows, and 16 and 17 are the boxes. Stage 38 has 4 places
// per row and stage 39 has 8, so slot 5 on stage 38 is the second place of the lower row, at
// column 35.5, row 26. Slots that fit neither case place nothing.
void BgManager::ShowBarnFeed(int32_t slot)
{
    constexpr int32_t kKind = 42;
    const CellBlock& block = BlockOf(BgBlock::kBarnFeed);
    if (slot < 0) {
        return;
    }
    if (m_stageId == 38 || m_stageId == 39) {
        const float left = m_stageId == 38 ? 32.5f : 35.5f;
        const int32_t row = m_stageId == 38 ? 4 : 8;
        if (slot == 16 || slot == 17) {
            PlaceDecorationAt(block, kKind, 3.5f, slot == 16 ? 9.0f : 26.0f);
        } else if (slot < row) {
            PlaceDecorationAt(block, kKind, left + 3.0f * static_cast<float>(slot), 9.0f);
        } else if (slot < 2 * row) {
            PlaceDecorationAt(block, kKind, left + 3.0f * static_cast<float>(slot - row), 26.0f);
        }
    } else if (m_stageId == 65 && slot < 3) {
        constexpr std::array<int32_t, 3> kX{20, 25, 3};
        PlaceDecoration(block, kKind, kX[static_cast<std::size_t>(slot)], 5);
    }
}

// Slots 0 to 7 stand in one row 3 columns apart, so slot 3 is at column 25.5. On stages 36 and 37
// a slot of 8 or more means the separate feeder at (2, 13.5), which PlaceMapObjects asks for with
// slot 8.
void BgManager::ShowCoopFeed(int32_t slot)
{
    constexpr int32_t kKind = 43;
    const CellBlock& block = BlockOf(BgBlock::kCoopFeed);
    if (slot < 0) {
        return;
    }
    if (m_stageId == 36 || m_stageId == 37) {
        if (slot >= 8) {
            PlaceDecorationAt(block, kKind, 2.0f, 13.5f);
        } else {
            PlaceDecorationAt(block, kKind, 16.5f + 3.0f * static_cast<float>(slot), m_stageId == 36 ? 10.0f : 9.0f);
        }
    } else if (m_stageId == 64 && slot < 4) {
        PlaceDecorationAt(block, kKind, 16.0f + 3.0f * static_cast<float>(slot), 10.0f);
    }
}

// The flag matters only on stage 37, where it puts the feed block in place of the nest. Stage 64
// gets the collision block without a model.
void BgManager::ShowCoopNest(bool flag)
{
    const CellBlock& nest = BlockOf(BgBlock::kCoopNest);
    if (m_stageId == 36) {
        PlaceDecorationAt(nest, 44, 2.0f, 18.5f);
    } else if (m_stageId == 37) {
        if (flag) {
            PlaceDecorationAt(BlockOf(BgBlock::kCoopFeed), 43, 2.0f, 13.5f);
        } else {
            PlaceDecorationAt(nest, 44, 2.0f, 17.5f);
        }
    } else if (m_stageId == 64) {
        PutCellBlock(nest, 1, 13);
    }
}

// ---- main game ----

BgManager_Main::BgManager_Main(FarmMainData* data) : m_record(data) { m_data = data; }

// The record lets the stage depend on the game state. Without one, the base class's fixed
// arguments are used.
int32_t BgManager_Main::GetStageId() const
{
    if (m_record == nullptr) {
        return BgManager::GetStageId();
    }
    return GetStageMapId(GetMapId(), *m_record);
}

// Event decorations go first, then what the stage shows, then the placed objects, so where cells
// overlap the later step decides. Without a record the map keeps the cells that Reload copied and
// gets no decorations.
void BgManager_Main::PlaceMapObjects()
{
    if (CObjMng* objects = CObjMng::GetInstance()) {
        objects->HideDecorationModels();
        objects->ReleaseAllCellModels();
    }
    if (m_record == nullptr) {
        return;
    }
    const FarmMainData& d = *m_record;
    const int32_t displaySeason = d.calendar.GetDisplaySeason();
    const int32_t today = DayOfMonth(d.calendar.GetEffectiveDate().day);
    const FestivalDays festival = FestivalDays::Of(displaySeason, today);
    const int32_t mapId = GetMapId();
    // Maps 47 to 49 have a fixed season for the isToday tests. The festival value above and the
    // blocks chosen by displaySeason further down still follow the calendar.
    int32_t season = displaySeason;
    if (mapId == 47 || mapId == 48) {
        season = 1;
    } else if (mapId == 49) {
        season = 3;
    }
    const auto isToday = [&](int32_t entry) { return FestivalDays::Is(entry, season, today); };
    // The day after, clamped as the day is.
    const auto isTodayOrTomorrow = [&](int32_t entry) { return isToday(entry) || FestivalDays::Is(entry, season, DayOfMonth(today)); };
    // The block is found by adding the kind to kDecoration0, so the decoration values in BgBlock
    // must stay consecutive and in the order of the kinds.
    const auto deco = [&](int32_t kind, int32_t x, int32_t y) {
        PlaceDecoration(BlockOf(static_cast<BgBlock>(static_cast<int32_t>(BgBlock::kDecoration0) + kind)), kind, x, y);
    };
    const auto prop = [&](int32_t kind, float x, float z, int32_t flags = kDecorationFlags) {
        PlaceFestivalProp(kind, WorldPos{x, 0.0f, z}, flags);
    };

    // Decorations the event variables put up.
    if (mapId == 1 && VarIsOne(661)) {
        deco(0, 23, 17);
    }
    // Each variable is tested on its own, so several decorations can be up together. Where two use
    // the same corner, such as kinds 3 and 2 at (19, 17), the later one writes over the earlier.
    if (mapId == 6) {
        if (VarIsOne(745)) {
            deco(3, 19, 17);
        }
        if (VarIsOne(677)) {
            deco(6, 22, 16);
            prop(23, 0.0f, 0.0f);
            prop(40, -40.0f, -5.3f);
            prop(40, -62.0f, -5.3f);
            prop(41, 20.0f, -5.3f);
            prop(39, 42.0f, -5.3f);
        }
        for (const uint32_t var : {653u, 655u}) {
            if (VarIsOne(var)) {
                deco(2, 19, 17);
                prop(22, 0.0f, 0.0f);
            }
        }
        if (VarIsOne(650)) {
            deco(8, 8, 12);
            deco(4, 17, 15);
        }
        if (VarIsOne(665)) {
            deco(5, 23, 23);
        }
        if (VarIsOne(669)) {
            deco(8, 8, 12);
            prop(21, 0.0f, 0.0f);
            prop(36, 7.5f, -58.0f);
            prop(36, -80.0f, 31.0f);
            prop(36, 53.0f, 35.0f);
        }
        if (VarIsOne(685)) {
            deco(8, 8, 12);
            deco(4, 17, 15);
        }
        if (VarIsOne(689)) {
            deco(8, 8, 12);
            prop(38, 0.0f, 0.0f);
            prop(37, -1.3f, -50.0f);
            prop(37, -68.0f, 32.0f);
            prop(37, 51.0f, 23.0f);
        }
        if (VarIsOne(624)) {
            deco(7, 27, 26);
            deco(3, 19, 17);
        }
    }

    // What the stage shows of the game state.
    const int32_t stage = GetLoadedStageId();
    // Places the prop of the first matching festival among table entries 2, 4, 7 and 5, and the
    // parameters follow that order. The result tells the caller whether to fall back to its
    // general festival prop. In season 1 on day 20, entry 4 matches and p4 is placed.
    const auto festivalProp = [&](int32_t p2, int32_t p4, int32_t p7, int32_t p5, auto test) {
        if (test(2)) {
            prop(p2, 0.0f, 0.0f);
        } else if (test(4)) {
            prop(p4, 0.0f, 0.0f);
        } else if (test(7)) {
            prop(p7, 0.0f, 0.0f);
        } else if (test(5)) {
            prop(p5, 0.0f, 0.0f);
        } else {
            return false;
        }
        return true;
    };
    switch (stage) {
    case 0:
    case 1:
        for (int j = 0; j < kFieldRows; ++j) {
            for (int i = 0; i < kFieldColumns; ++i) {
                RefreshFieldCell(i, j, d.farm.TileAt(i, j));
            }
        }
        if (d.farm.barn.GetLevel() == 1) {
            FillCells(106, 4, 11, 14);
        }
        if (d.farm.barn.GetFeedBinLevel() <= 1) {
            PutCellBlock(FarmGridBlocks::Get().feedBin[d.farm.barn.GetFeedBinLevel()], 86, 4);
        }
        // A tree the field background has not placed yet has no cell.
        for (const HoneyTreeSlot& tree : d.farm.honeyTrees) {
            PutBlockIf(tree.GetKind() != 0 && (tree.x != 0 || tree.y != 0), BgBlock::kHoneyTree, tree.x / 8 - 1,
                       tree.y / 8 - 1);
        }
        break;
    case 2:
    case 3:
        // This stage pair also announces the next day's festival. In season 0 on day 17 none of
        // the four special entries applies, but tomorrow is entry 1, so prop 11 appears.
        if (!festivalProp(26, 29, 32, 35, isTodayOrTomorrow) && (festival.today >= 0 || festival.tomorrow >= 0)) {
            prop(11, 0.0f, 0.0f);
        }
        if (const int32_t market = ScheduleState::GetMarketState(d); market == 2 || market == 3) {
            prop(10, 0.0f, 0.0f);
        }
        break;
    case 4:
    case 5:
        if (festival.winterEvent) {
            prop(17, 0.0f, 0.0f, kWinterEventFlags);
            prop(18, 0.0f, 0.0f, kWinterEventFlags);
        }
        if (!festivalProp(24, 27, 30, 33, isToday) && festival.today >= 0) {
            prop(15, 0.0f, 0.0f);
        }
        break;
    case 6:
    case 7:
        PutBlockIf(d.GetByte1() != 0, stage == 6 ? BgBlock::kSouthtownVilla : BgBlock::kSouthtownVillaWinter, 60, 0);
        // Here the winter event takes the place of the festival props, while stages 4 and 5 can
        // show both.
        if (stage == 7 && festival.winterEvent) {
            prop(19, 0.0f, 0.0f, kWinterEventFlags);
            prop(20, 0.0f, 0.0f, kWinterEventFlags);
        } else if (!festivalProp(25, 28, 31, 34, isToday) && festival.today >= 0) {
            prop(13, 0.0f, 0.0f);
        }
        break;
    case 8:
    case 9:
        PutBlockIf(stage == 8 && displaySeason == 1, BgBlock::kBeachSummer, 10, 25);
        PutBlockIf(d.GetByte2() != 0, BgBlock::kBeachVilla, 23, 52);
        break;
    case 14:
    case 15:
        PutBlockIf(stage == 15, BgBlock::kBackhillAlways, 32, 32);
        PutBlockIf(d.GetByte0() != 0, BgBlock::kBackhillVilla, 36, 2);
        break;
    case 19: DrawMapProp(0); break;
    case 22: DrawMapProp(1); break;
    case 23:
        DrawMapProp(2);
        DrawMapProp(3);
        break;
    case 30:
        DrawMapProp(7);
        DrawMapProp(8);
        break;
    case 31:
        DrawMapProp(11);
        DrawMapProp(12);
        break;
    case 48: DrawMapProp(9); break;
    case 24: {
        const CalendarRecord& c = d.calendar;
        // A year is 120 days, four seasons of 30, and the sum is taken modulo 7 in 64 bits so that
        // a large year cannot overflow. With year and season 0, day 4 gives 724 % 7 = 3, so the
        // block appears on days 4, 11, 18 and 25.
        const int64_t weekday = (int64_t{c.yearLow} * 120 + int64_t{c.season} * 30 + c.day + 720) % 7;
        if (GetScriptVar(521) == 2 && weekday == 3) {
            PutCellBlock(BlockOf(BgBlock::kMarketDay), 40, 30);
            prop(16, 0.0f, 0.0f);
        }
        DrawMapProp(4);
        DrawMapProp(6);
        DrawMapProp(5);
        break;
    }
    case 25: {
        DrawMapProp(10);
        const int32_t rucksack = d.player.rucksack.GetLevel();
        PutBlockIf(rucksack == 0 || (rucksack == 1 && d.player.GetCostume() == 7), BgBlock::kShopRucksack, 33, 20);
        if (IsItem86OnOffer()) {
            if (CTaskMainGame* game = CTaskMainGame::GetInstance()) {
                game->QueueTutorial(7);
            }
            PutCellBlock(BlockOf(BgBlock::kShopOffer), 33, 23);
        }
        // The check keeps the sum below within the three kShopSeason blocks. Other display seasons
        // leave the cells as they are.
        if (displaySeason >= 0 && displaySeason <= 2) {
            PutCellBlock(BlockOf(static_cast<BgBlock>(static_cast<int32_t>(BgBlock::kShopSeason0) + displaySeason)), 12, 20);
        }
        break;
    }
    case 36:
    case 37: {
        const CoopState& coop = d.farm.coop;
        for (int slot = 0; slot < coop.GetCapacity(); ++slot) {
            if (coop.IsFeedSlotFilled(slot)) {
                ShowCoopFeed(slot);
            }
        }
        if (stage == 37) {
            PutBlockIf(coop.GetFlagA(), BgBlock::kCoopMakerA, 1, 5);
            PutBlockIf(coop.GetFlagB(), BgBlock::kCoopMakerB, 4, 5);
        }
        // False asks for the nest itself. True would put the feed block on stage 37, at the same
        // spot as feed slot 8.
        if (coop.GetNestFlag(0)) {
            ShowCoopNest(false);
        }
        // The birth box's feeder.
        if (stage == 37 && coop.IsBoxFeedFilled(0)) {
            ShowCoopFeed(8);
        }
        break;
    }
    case 38:
    case 39: {
        const BarnState& barn = d.farm.barn;
        for (int slot = 0; slot < barn.GetCapacity(); ++slot) {
            if (barn.IsFeedSlotFilled(slot)) {
                ShowBarnFeed(slot);
            }
        }
        for (int box = 0; box < barn.GetLevelPlusOne(); ++box) {
            if (barn.IsBoxFeedFilled(box)) {
                // Box feeds are numbered from 16 so that they cannot collide with the up to 16
                // ordinary places of stage 39. ShowBarnFeed ignores numbers above 17 on these
                // stages.
                ShowBarnFeed(16 + box);
            }
        }
        if (stage == 39) {
            PutBlockIf(barn.GetFlagA(), BgBlock::kBarnMakerA, 7, 6);
            PutBlockIf(barn.GetFlagB(), BgBlock::kBarnMakerB, 10, 6);
            PutBlockIf(barn.GetFlagC(), BgBlock::kBarnMakerC, 13, 6);
        }
        break;
    }
    case 41:
    case 42:
    case 43: {
        const HouseState& house = d.farm.house;
        // A null shelf means there is no record player at all, which is a different block from a
        // player without a record.
        const RecordSlot* records = house.GetRecordShelf();
        const BgBlock player = records == nullptr  ? BgBlock::kRecordPlayerNone
                               : records->HasRecord() ? BgBlock::kRecordPlayerWithRecord
                                                      : BgBlock::kRecordPlayerEmpty;
        // Cell places by house size: small, middle, large.
        const auto at = [&](CellPlace inSmall, CellPlace inMiddle, CellPlace inLarge) {
            return stage == 41 ? inSmall : stage == 42 ? inMiddle : inLarge;
        };
        // Furniture corners move with the room: the large house places the middle one's pieces 8
        // columns further right, and the small house places its own 15 columns further left. The
        // vase, for example, is at 19, 34 and 42.
        const auto put = [&](bool on, BgBlock block, CellPlace p) { PutBlockIf(on, block, p.x, p.y); };
        const bool small = stage == 41;
        const bool large = stage == 43;
        put(stage == 42 && house.HasKitchen(), BgBlock::kKitchen, {0, 1});
        // The empty place for the small house is just a filler, since the !small condition keeps
        // it from being drawn.
        put(!small && house.GetRefrigerator() != nullptr, BgBlock::kHouseRefrigerator, at({}, {10, 3}, {18, 3}));
        put(!small && house.GetShelf() != nullptr, BgBlock::kHouseShelf, at({}, {14, 2}, {22, 2}));
        put(true, player, at({1, 17}, {16, 17}, {24, 17}));
        put(large, BgBlock::kLargeHouse, {4, 1});
        put(large && house.HasKitchen(), BgBlock::kKitchen, {8, 1});
        put(large && house.GetVar29Flag() != 0, BgBlock::kHouseBed, {52, 5});
        put(!small && house.GetVar28Flag() != 0, BgBlock::kHouseRug, at({}, {23, 10}, {31, 10}));
        put(house.GetVar32Flag() != 0, BgBlock::kHouseVase, at({19, 6}, {34, 6}, {42, 6}));
        put(house.GetVar30Flag() != 0, BgBlock::kHouseMirror, at({9, 2}, {24, 2}, {32, 2}));
        put(house.GetVar31Flag() != 0, BgBlock::kHouseClock, at({6, 3}, {21, 3}, {29, 3}));
        if (stage == 43 && house.GetVar24Flag() != 0) {
            DrawMapProp(13);
        }
        break;
    }
    case 56:
    case 57:
    case 58:
    case 59:
    case 61:
        for (int32_t r = 0; r < d.mine.GetRowCount(); ++r) {
            for (int32_t c = 0; c < d.mine.GetColumnCount(); ++c) {
                RefreshMineCell(c, r, d.mine.GetCellValue(c, r));
            }
        }
        break;
    default:
        break;
    }

    // Comes after the stage's blocks so that the solid cells of placed objects are not overwritten
    // by them.
    PlacePlacedObjectModels();
    if (CObjMng* objects = CObjMng::GetInstance()) {
        objects->SetRebuildFlag();
    }
}

// Rebuilds the models and blocked cells of the objects placed on this map. The old models are
// released before the early return, so a map without such a list does not keep those of the last
// one.
void BgManager_Main::PlacePlacedObjectModels()
{
    CObjMng* objects = CObjMng::GetInstance();
    if (objects != nullptr) {
        objects->ReleaseMapItems();
    }
    const int32_t mapId = GetMapId();
    if (m_record == nullptr || mapId < 0 || mapId >= kPlacedObjectMaps) {
        return;
    }
    const int32_t season = m_record->calendar.GetDisplaySeason();
    // The entries are taken by reference because the spawned model is stored in display, in the
    // record itself.
    for (ForageEntry& entry : m_record->forage.areaLists[static_cast<std::size_t>(mapId)]) {
        if (objects != nullptr) {
            entry.display = objects->SpawnMapItem(entry.kind, season);
            if (entry.display != nullptr) {
                const WorldPos at = GroundAt(GetLoadedStageId(), entry.x, entry.y);
                entry.display->m_root.m_translation = Eigen::Vector3f(at.x, at.y, at.z);
                // The translation was just changed directly, so the transforms have to be
                // recomputed for the model to stand at its new place.
                entry.display->UpdateTransformsFromParent(true);
            }
        }
        // Runs even if no model could be made, so the object still blocks its cells.
        BlockPlacedObject(entry);
    }
}

} // namespace FARMMAIN::MAP
