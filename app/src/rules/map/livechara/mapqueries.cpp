// The map queries of the live character services: the main game, map ids and
// points, grids, farm tiles, areas, the camera and the background props.
#include "rules/map/livecharaservices.h"

#include "rules/map/livechara/shared.h"
#include "rules/state/fieldtables.h"
#include "game/field/cbgmodel.h"
#include "game/field/cobjmng.h"
#include "game/field/scenedata.h"
#include "render/model/cbone.h"
#include "game/field/ctaskbg.h"
#include "game/field/ctaskmaingame.h"
#include "game/scenes/hud/cmainequippanel.h"
#include "game/scenes/hud/cmainherogauge.h"
#include "game/scenes/hud/cmainitembar.h"
#include "game/scenes/hud/cmainscene.h"
#include "game/scenes/mapview/ctaskallmapscene.h"
#include "game/field/fieldmap.h"
#include "game/scenes/hud/cactionguidescene.h"
#include "game/scenes/hud/cerrorscene.h"
#include "rules/map/collisiongrid.h"
#include "rules/state/fishing.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "render/camera/field/cfieldcamera.h"

namespace FARMMAIN::MAP {

namespace {

// Answers questions about the current map for the character code, translating between world units,
// map pixels, five-unit collision cells and ten-unit farm tiles. Collision questions take a view
// from the map manager and check it for cells and bounds before reading; tile questions go through
// the farm manager's GetTileAt and need both a hit and a tile. Results come back through out
// parameters, which are meaningful only when the method returns true. The last methods drive the
// background's animations and find its nodes through CTaskBG. The constant below is the map whose
// tiles GetFarmTileObject reads.
constexpr int32_t kFarmMapId = 2;

// Limits the column index of GetFarmTileObject to 0 through 42.
constexpr int32_t kFieldColumns = 43;

// Limits the row index in the same way to 0 through 24.
constexpr int32_t kFieldRows = 25;

} // namespace

bool LiveCharaServices::HasMainGame() const { return CTaskMainGame::GetInstance() != nullptr; }

bool LiveCharaServices::IsMapFrozen() const { return IsRunningMapFrozen(); }

int32_t LiveCharaServices::GetRuleMapId() const { return RunningMapId(); }

// Looks only in the forage data, so things placed by other means are not found. The rectangle is
// given as left, top, right, bottom.
bool LiveCharaServices::IsPlacedObjectAt(int32_t mapId, int32_t left, int32_t top, int32_t right,
                                         int32_t bottom) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->forage.FindAt(mapId, {left, top, right, bottom}) != nullptr;
}

// Always succeeds, as the result is not tied to a loaded origin here. The pixel keeps its
// fraction, and the caller does its own rounding.
bool LiveCharaServices::WorldToMapPixel(float x, float z, float& px, float& py) const
{
    const MapPosition at = WorldToMapPos({x, 0.0f, z});
    px = at.x;
    py = at.y;
    return true;
}

// False means no current origin, and x and z are then left alone.
bool LiveCharaServices::GetMapOrigin(float& x, float& z) const
{
    const WorldPos* origin = GetCurrentMapOrigin();
    if (origin == nullptr) return false;
    x = origin->x;
    z = origin->z;
    return true;
}

bool LiveCharaServices::IsWalkCellBlocked(int32_t mapId, int32_t i, int32_t j) const
{
    MapManager* manager = MapManager::GetInstance();
    if (manager == nullptr) return false;
    const CollisionMapView view = manager->GetMapData(mapId);
    // The casts to unsigned catch negative indexes with the same comparison: -1 turns into
    // 4294967295, which is beyond any grid width. A cell outside the grid, or a map without cells,
    // counts as not blocked.
    if (!view.HasCells() || static_cast<uint32_t>(i) >= view.width || static_cast<uint32_t>(j) >= view.height) {
        return false;
    }
    return view.At(i, j).solid != 0;
}

bool LiveCharaServices::IsFarmArea() const { return CTaskBG::GetInstance() != nullptr && IsFarmAreaMap(); }

// Looks the tile up by the world position of its centre, with tiles ten units apart: cell 0, 0
// lies at -145, -105 and the last one, 42, 24, at 275, 135. The farm map is always the one asked,
// whichever map the player is on.
bool LiveCharaServices::GetFarmTileObject(int32_t i, int32_t j, int32_t& code) const
{
    FarmMainMapManager_Implement* manager = livechara::RunningFarmManager();
    if (manager == nullptr || i < 0 || j < 0 || i >= kFieldColumns || j >= kFieldRows) return false;
    // The cell's centre finds its tile.
    const WorldLocation centre{kFarmMapId, 10.0f * float(i) - 145.0f, 10.0f * float(j) - 105.0f};
    const FarmMainMapManager_Implement::TileHit hit = manager->GetTileAt(centre);
    if (!hit.found || hit.tile == nullptr) return false;
    // A tile showing no object gives code 0 and still returns true, so false is kept for a cell
    // that has no tile.
    code = hit.tile->HasShownObject() ? static_cast<int32_t>(hit.tile->kind) : 0;
    return true;
}

bool LiveCharaServices::HasFieldTask() const { return CTaskBG::GetInstance() != nullptr; }

// The scope picks the global function; the bare name would call this method again.
bool LiveCharaServices::IsIndoorMap() const { return ::IsIndoorMap(); }

bool LiveCharaServices::IsGrassAt(float x, float z) const
{
    FarmMainMapManager_Implement* manager = livechara::RunningFarmManager();
    if (manager == nullptr) return false;
    const FarmMainMapManager_Implement::TileHit hit = manager->GetTileAt({manager->GetMapId(), x, z});
    // The kind alone is not enough, because a tile can be of the grass kind while its stage is
    // empty or winter grass, and neither of those counts.
    return hit.found && hit.tile != nullptr && hit.tile->kind == kKindGrass && hit.tile->stage != kStageEmpty &&
           hit.tile->stage != kStageWinterGrass;
}

bool LiveCharaServices::HasMapManager() const { return MapManager::GetInstance() != nullptr; }

bool LiveCharaServices::MapPixelToWorld(float px, float pz, float& x, float& z) const
{
    if (GetCurrentMapOrigin() == nullptr) return false;
    // The pixel is cut to a whole number before the conversion, so 12.9 gives the world point of
    // pixel 12. Converting there and back can therefore lose a fraction.
    const WorldPos at = MapToWorldPosCur(static_cast<int32_t>(px), static_cast<int32_t>(pz));
    x = at.x;
    z = at.z;
    return true;
}

// Measures from the map origin, so it needs both the manager and an origin. Off the grid the
// answer is no water.
bool LiveCharaServices::IsWaterAt(float x, float z) const
{
    MapManager* manager = MapManager::GetInstance();
    const WorldPos* origin = GetCurrentMapOrigin();
    if (manager == nullptr || origin == nullptr) return false;
    const CollisionMapView view = manager->GetMapData(manager->GetMapId());
    // Five world units a cell.
    const int32_t column = static_cast<int32_t>(x - origin->x) / 5;
    const int32_t row = static_cast<int32_t>(z - origin->z) / 5;
    if (!view.HasCells() || column < 0 || row < 0 || column >= view.width || row >= view.height) return false;
    return view.At(column, row).water != 0;
}

// Uses the manager's current map, where GetCellTile lets the caller name one.
bool LiveCharaServices::GetFieldTileAt(float x, float z, FieldTileInfo& out) const
{
    FarmMainMapManager_Implement* manager = livechara::RunningFarmManager();
    if (manager == nullptr) return false;
    const FarmMainMapManager_Implement::TileHit hit = manager->GetTileAt({manager->GetMapId(), x, z});
    if (!hit.found || hit.tile == nullptr) return false;
    out.i = hit.i;
    out.j = hit.j;
    out.soil = hit.tile->soil;
    // Emptiness is judged by the stage, while objectCode below is the raw kind. An empty tile can
    // thus still carry a code, so check empty first; GetFarmTileObject differs in giving 0 when
    // nothing is shown.
    out.empty = hit.tile->stage == kStageEmpty;
    out.largeObstacle = hit.tile->IsLargeObstacle();
    out.objectCode = static_cast<int32_t>(hit.tile->kind);
    return true;
}

bool LiveCharaServices::GetFieldCameraPosition(float& x, float& y, float& z) const
{
    CTaskMainGame* game = CTaskMainGame::GetInstance();
    const CFieldCamera* camera = game != nullptr ? game->GetFieldCamera() : nullptr;
    if (camera == nullptr) return false;
    x = camera->m_eye.x();
    y = camera->m_eye.y();
    z = camera->m_eye.z();
    return true;
}

bool LiveCharaServices::GetCellTile(int32_t mapId, float x, float z, CellTile& out) const
{
    FarmMainMapManager_Implement* manager = livechara::RunningFarmManager();
    if (manager == nullptr) return false;
    const FarmMainMapManager_Implement::TileHit hit = manager->GetTileAt({mapId, x, z});
    if (!hit.found || hit.tile == nullptr) return false;
    out.soil = hit.tile->soil;
    out.stage = hit.tile->stage;
    out.kind = hit.tile->kind;
    return true;
}

int32_t LiveCharaServices::FindAreaValue(float x, float z) const
{
    MapManager* manager = MapManager::GetInstance();
    // Without a manager there is no map to search, and 8 is the fixed answer.
    if (manager == nullptr) return 8;
    const MapPosition at = WorldToMapPosClamped({x, 0.0f, z});
    return FishingRules::FindArea(MapLocation{manager->GetMapId(), at.x, at.y, 0}, true);
}

// The map position is cut to whole pixels for the collision test. No running farm manager means
// the area is reported as not free, which keeps the caller from using it.
bool LiveCharaServices::IsAreaFree(float x, float z) const
{
    FarmMainMapManager_Implement* manager = livechara::RunningFarmManager();
    if (manager == nullptr) return false;
    const MapPosition at = WorldToMapPosClamped({x, 0.0f, z});
    return MapCollision::IsAreaFree(manager->GetMapData(manager->GetMapId()), static_cast<int32_t>(at.x),
                                    static_cast<int32_t>(at.y));
}

// The size is counted in cells, not pixels or world units, and gives the bounds for the indexes of
// GetGroundCell. A map without cells returns false.
bool LiveCharaServices::GetGroundGridSize(int32_t& width, int32_t& height) const
{
    MapManager* manager = MapManager::GetInstance();
    if (manager == nullptr) return false;
    const CollisionMapView view = manager->GetMapData(manager->GetMapId());
    if (!view.HasCells()) return false;
    width = view.width;
    height = view.height;
    return true;
}

bool LiveCharaServices::GetGroundCell(int32_t column, int32_t row, GroundCell& out) const
{
    MapManager* manager = MapManager::GetInstance();
    if (manager == nullptr) return false;
    const CollisionMapView view = manager->GetMapData(manager->GetMapId());
    if (!view.HasCells() || column < 0 || row < 0 || column >= view.width || row >= view.height) return false;
    const MapCell cell = view.At(column, row);
    out.water = cell.water;
    // The names differ on the two sides: step comes from the cell's tile value, and action on the
    // next line from its obstacle value. Keep the pairs as they are when either structure changes.
    out.step = cell.tile;
    out.action = cell.obstacle;
    return true;
}

// With no main game the field phase is taken as given, so code that runs only in that phase is not
// blocked.
bool LiveCharaServices::IsFieldPhase() const
{
    const CTaskMainGame* main = CTaskMainGame::GetInstance();
    return main == nullptr || main->IsInFieldPhase();
}

bool LiveCharaServices::FindPlayerTrigger(FacedTrigger& out) const
{
    const CTaskMainGame* main = CTaskMainGame::GetInstance();
    const AreaTrigger* trigger = main != nullptr ? main->FindPlayerTrigger() : nullptr;
    if (trigger == nullptr) return false;
    // The trigger holds a script index and not a map id, so the target map has to be looked up
    // from it.
    out.targetMap = GetTriggerTargetMap(trigger->GetScriptIndex());
    out.shape = trigger->GetShape();
    const WorldPos at = trigger->GetCentre();
    out.at = {at.x, at.y, at.z};
    return true;
}

void LiveCharaServices::SetBgAnimPlaying(int32_t index, bool playing)
{
    if (CTaskBG* bg = CTaskBG::GetInstance()) bg->SetBgAnimPlaying(index, playing);
}

void LiveCharaServices::SetBgAnimFrame(int32_t index, float frame)
{
    if (CTaskBG* bg = CTaskBG::GetInstance()) bg->SetBgAnimFrame(index, frame);
}

void LiveCharaServices::SetBgAnimSpeed(int32_t index, float speed)
{
    if (CTaskBG* bg = CTaskBG::GetInstance()) bg->SetBgAnimSpeed(index, speed);
}

// Without a background task the animation counts as finished, so a caller waiting for its end does
// not wait forever. With one, the task decides from the index and the seconds given.
bool LiveCharaServices::BgAnimReachesEnd(int32_t index, float seconds)
{
    const CTaskBG* bg = CTaskBG::GetInstance();
    return bg == nullptr || bg->BgAnimReachesEnd(index, seconds);
}

bool LiveCharaServices::FindBgNode(const char* name, Point3& out) const
{
    CTaskBG* bg = CTaskBG::GetInstance();
    CBgModel* model = bg != nullptr ? bg->GetBgModel() : nullptr;
    // The name is checked together with the model, so a null name ends as not found and never
    // reaches the search.
    const pel::CBone* node = model != nullptr && name != nullptr ? model->FindNode(name) : nullptr;
    if (node == nullptr) return false;
    // The fourth column of the node's world matrix is its translation, so this is the node's place
    // in the world and not its offset from a parent.
    out = {node->m_world(0, 3), node->m_world(1, 3), node->m_world(2, 3)};
    return true;
}

} // namespace FARMMAIN::MAP
