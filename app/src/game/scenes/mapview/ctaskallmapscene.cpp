// The town map view: the seasonal map, its pointer, the places' caption and panel, and the icons.
#include "game/scenes/mapview/ctaskallmapscene.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <span>
#include <string>

#include "effect/ceffectmng.h"
#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/field/ctaskmaingame.h"
#include "game/field/effectmodelnames.h"
#include "game/field/fieldmap.h"
#include "game/scenes/hud/cuipointingscene.h"
#include "game/scenes/mapview/cmapobjmapallmap.h"
#include "game/scenes/menu/cmenumap.h"
#include "game/scenes/shopkit/cruishopadv.h"
#include "game/scenes/shopkit/cshopobjzakkawindow04.h"
#include "geom/mathkit.h"
#include "render/camera/cuicamera.h"
#include "render/device/cdevice.h"
#include "render/fade/ctaskfade.h"
#include "render/model/cbone.h"
#include "render/model/cmeshdraw.h"
#include "storage/arc/carcloader.h"
#include "storage/arc/carcmng.h"
#include "storage/resource/resourcepath.h"
#include "storage/scene/scenefactory.h"
#include "sys/base/log.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/input/ctouch.h"
#include "sys/releasedeferred.h"
#include "sys/sound/soundids.h"
#include "sys/task/ctaskmng.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestate/calendarletterview.h"
#include "ui/gamestate/fieldview.h"
#include "ui/scene/cbtnguide.h"
#include "ui/stockqueries.h"

namespace {

// Cleared when a scene is built and raised in OnTravel once a trip is accepted and paid for. It
// lives outside the class, so IsTravelFlagSet still answers after the scene is deleted.
bool g_travelFlag = false;

// A field rectangle and the map cell that stands for it. The edges are half open, x0 <= x < x1 and
// likewise for y, so neighbours can share an edge value: on map 0 at y 100, x 327 falls in the
// first rectangle and x 328 in the second.
struct CellRect {
    int32_t x0;
    int32_t x1;
    int32_t y0;
    int32_t y1;
    TownMapCell cell;
};

// Maps 0 to 60.
constexpr TownMapCell kDefaultCells[] = {
    {33, 92},  {200, 46}, {86, 78},  {140, 94}, {190, 8},  {142, 28}, {178, 46}, {143, 60}, {34, 8},   {144, 47},
    {83, 66},  {124, 62}, {124, 62}, {178, 11}, {204, 32}, {102, 10}, {130, 10}, {130, 10}, {70, 78},  {18, 42},
    {150, 10}, {150, 10}, {128, 28}, {128, 28}, {128, 28}, {91, 10},  {91, 10},  {84, 10},  {84, 10},  {193, 2},
    {72, 66},  {110, 10}, {88, 26},  {88, 26},  {98, 25},  {98, 25},  {204, 50}, {196, 36}, {96, 66},  {96, 50},
    {116, 50}, {118, 88}, {156, 62}, {156, 62}, {4, 74},   {17, 75},  {37, 11},  {37, 11},  {37, 11},  {37, 11},
    {37, 11},  {37, 11},  {37, 11},  {37, 11},  {37, 11},  {37, 11},  {37, 11},  {37, 11},  {37, 11},  {37, 11},
    {37, 11},
};
// CellOf indexes this table with map numbers up to kLastTownMap, so a missing row would be read
// past the end.
static_assert(std::size(kDefaultCells) == 61);

// Order matters, because CellOf takes the first match and some rectangles overlap. The point (400,
// 470) lies in the small {390, 460, 460, 480} and in the larger ones after it. It gets {16, 78}
// because the small one comes first.
constexpr CellRect kMap0Rects[] = {
    {184, 328, 32, 296, {15, 45}},   {328, 472, 32, 320, {20, 52}},   {472, 640, 0, 248, {24, 48}},
    {640, 728, 40, 214, {31, 48}},   {640, 672, 214, 295, {34, 59}},  {632, 752, 280, 528, {31, 72}},
    {0, 328, 302, 440, {6, 72}},     {0, 136, 440, 704, {2, 84}},     {136, 640, 664, 776, {16, 98}},
    {390, 460, 460, 480, {16, 78}},  {180, 480, 328, 620, {2, 85}},   {136, 600, 456, 550, {12, 92}},
    {240, 640, 248, 560, {32, 77}},  {640, 824, 528, 728, {32, 90}},  {824, 1200, 664, 792, {48, 98}},
    {840, 1168, 328, 464, {45, 70}}, {808, 846, 360, 576, {38, 80}},  {848, 1200, 456, 624, {56, 90}},
};

// The rectangles need not cover the whole map: (50, 100) is in none of them and falls back to the
// default cell {140, 94}. The narrow {544, 736, 16, 56} must stay ahead of {544, 888, 0, 184},
// which contains it.
constexpr CellRect kMap3Rects[] = {
    {0, 152, 240, 488, {76, 96}},  {152, 242, 0, 392, {80, 96}},  {242, 328, 0, 392, {88, 96}},
    {328, 408, 0, 392, {96, 96}},  {408, 480, 0, 392, {104, 96}}, {480, 544, 0, 392, {112, 96}},
    {544, 736, 16, 56, {124, 82}}, {544, 704, 184, 400, {120, 96}}, {544, 888, 0, 184, {132, 84}},
    {704, 888, 184, 376, {140, 94}},
};

// The first rectangle lies inside the second, so (100, 600) gives {77, 42}. With the two swapped
// it would give {77, 36}.
constexpr CellRect kMap5Rects[] = {
    {72, 136, 592, 704, {77, 42}},     {72, 168, 472, 742, {77, 36}},     {168, 280, 462, 562, {88, 36}},
    {180, 488, 290, 512, {105, 28}},   {280, 496, 512, 562, {106, 36}},   {496, 744, 462, 562, {126, 36}},
    {710, 880, 480, 562, {141, 36}},   {880, 1200, 510, 562, {161, 36}},  {72, 136, 296, 472, {77, 30}},
    {72, 168, 184, 296, {77, 18}},     {168, 240, 160, 260, {84, 18}},    {240, 328, 160, 260, {91, 18}},
    {328, 440, 150, 260, {102, 18}},   {440, 520, 150, 260, {110, 18}},   {520, 610, 192, 260, {118, 18}},
    {610, 736, 160, 260, {128, 18}},   {800, 960, 160, 260, {150, 18}},   {736, 800, 136, 272, {139, 18}},
    {784, 840, 260, 480, {141, 26}},   {960, 1130, 140, 260, {164, 18}},  {1130, 1250, 140, 260, {174, 18}},
    {1250, 1288, 192, 272, {178, 18}}, {1064, 1216, 112, 168, {168, 11}}, {1208, 1304, 0, 192, {186, 14}},
    {1232, 1288, 272, 472, {178, 28}}, {1200, 1288, 472, 704, {178, 36}}, {840, 1200, 260, 510, {161, 26}},
};

// Here too a small rectangle precedes the one around it: (900, 200) gives {146, 64} and not {163,
// 68}.
constexpr CellRect kMap7Rects[] = {
    {72, 136, 224, 512, {77, 66}},    {72, 176, 88, 224, {77, 59}},     {72, 136, 0, 88, {77, 50}},
    {176, 424, 112, 176, {96, 59}},   {352, 624, 176, 464, {118, 68}},  {424, 624, 128, 176, {118, 59}},
    {480, 592, 16, 128, {118, 56}},   {624, 768, 128, 176, {135, 59}},  {768, 848, 128, 208, {140, 60}},
    {630, 840, 190, 448, {136, 68}},  {784, 840, 440, 512, {140, 76}},  {848, 952, 192, 250, {146, 64}},
    {848, 1248, 176, 464, {163, 68}}, {848, 1024, 128, 176, {156, 59}}, {1024, 1096, 128, 176, {170, 59}},
    {1096, 1298, 0, 176, {178, 59}},
};

// The three limits split map numbers into 0 to 60, 61 to 316 and 317 to 572. The first range uses
// the tables above; each of the other two, 256 maps long, shares a single cell.
constexpr int32_t kLastTownMap = 60;
constexpr int32_t kLastFirstMineFloor = 316;
constexpr int32_t kLastSecondMineFloor = 572;
constexpr TownMapCell kFirstMineCell{44, 59};
constexpr TownMapCell kSecondMineCell{17, 75};

// An empty span sends CellOf straight to the default cell. The spans point at constant tables, so
// they stay valid for the whole run.
std::span<const CellRect> RectsOf(int32_t map)
{
    switch (map) {
    case 0: return kMap0Rects;
    case 3: return kMap3Rects;
    case 5: return kMap5Rects;
    case 7: return kMap7Rects;
    default: return {};
    }
}

// Indexed by place number. Each row gives the map, x, y and facing that Arrive uses. Rows 28 and
// 32 also replace rows 3 and 2 in DestinationOf, and each has the same map as the row it replaces.
constexpr TownMapDestination kDestinations[] = {
    {0, 228, 120, 0},  {0, 228, 120, 0},  {14, 360, 144, 0},  {8, 260, 504, 0},  {6, 534, 106, 0},
    {4, 200, 168, 0},  {4, 280, 176, 0},  {4, 400, 168, 0},   {4, 488, 168, 0},  {4, 688, 168, 0},
    {4, 856, 168, 0},  {4, 1232, 168, 0}, {4, 232, 488, 0},   {4, 316, 464, 0},  {4, 620, 496, 0},
    {10, 372, 312, 0}, {8, 200, 125, 0},  {8, 38, 120, 0},    {6, 296, 120, 0},  {6, 1000, 254, 0},
    {6, 558, 262, 0},  {12, 612, 248, 0}, {14, 888, 350, 0},  {14, 424, 472, 0}, {14, 856, 536, 0},
    {4, 104, 651, 1},  {10, 332, 368, 0}, {2, 220, 432, 1},   {8, 24, 280, 3},   {6, 104, 478, 1},
    {12, 168, 24, 0},  {16, 243, 450, 1}, {14, 1175, 752, 2}, {14, 194, 523, 0}, {89, 234, 66, 0},
    {14, 988, 417, 0},
};
// DestinationOf checks a place against kPlaces only, so the table has to be exactly that long.
static_assert(std::size(kDestinations) == CTaskAllMapScene::kPlaces);

// Indexed by EffectiveSeason, whose result stays within 0 to 3.
constexpr const char* kSeasonEffects[] = {"environ_000_cherryblos", "environ_001_freshgreen",
                                          "environ_002_bakedgrass", "environ_005_snow"};
constexpr int32_t kSeasonEffectCopies = 2;

constexpr float kStickDeadZone = 0.09f;
// A step for each update, not for each second: at full tilt the pointer crosses from -9 to 9 in 90
// updates.
constexpr float kStickSpeed = 0.2f;
constexpr float kPointerMinX = -9.0f;
constexpr float kPointerMaxX = 9.0f;
constexpr float kPointerMinY = -4.7f;
constexpr float kPointerMaxY = 4.6f;
constexpr uint32_t kMouseFlags = 0x01 | 0x10;
constexpr int kPressMode = 1;
constexpr int kHoverMode = 16;

// Without a pad no bit is set, so callers can test buttons without a null check.
uint32_t Pressed()
{
    const pel::CControllerOld* pad = pel::GetFirstPad();
    return pad != nullptr ? pad->GetPressed() : 0u;
}

bool KeyWentDown(uint8_t key)
{
    const pel::CControllerOld* pad = pel::GetFirstPad();
    return pad != nullptr && pad->IsKeyTrigger(key);
}

// A season outside 0 to 3 reads as 0, which keeps the season tables within bounds.
int32_t EffectiveSeason()
{
    const int32_t season = GetCalendarLetterView()->GetEffectiveCalendarDate().season;
    return season >= 0 && season < 4 ? season : 0;
}

// Gives null when the path does not resolve or the allocation fails. The caller owns the loader;
// the constructor keeps it in m_loaders for the destructor to release.
pel::CArcLoader* LoadArchive(const std::string& name)
{
    const std::string& path = pel::GetResourcePath(name, true);
    if (path.empty()) return nullptr;
    return new (std::nothrow) pel::CArcLoader(path, 0, nullptr, 0, 1);
}

// The position is restored only when the marker is shown again, and nothing happens while no
// marker exists.
void ShowFieldMarker(bool shown)
{
    if (CUIPointingScene* marker = CUIPointingScene::GetInstance()) {
        marker->SetShown(shown);
        if (shown) marker->RestorePosition();
    }
}

// Without restoring its position: the travel's question shows it where it is.
void SetFieldMarkerShown(bool shown)
{
    if (CUIPointingScene* marker = CUIPointingScene::GetInstance()) marker->SetShown(shown);
}

} // namespace

// Prepares what needs no window: the travel permission, archives, hidden clerk and camera.
// Effects, icons, pointer and map window are made later in BuildWindows, from the archives queued
// here.
CTaskAllMapScene::CTaskAllMapScene()
{
    // 2.
    m_canTravel = GetToolStockCount(false, kTravelTool, false) > 0;
    // A flag left raised by an earlier trip must not count for this visit.
    g_travelFlag = false;
    // 3.
    const int32_t season = EffectiveSeason();
    for (const std::string& name :
         {std::string(kAllArchive), "resource/ui/map/ui_map_" + std::string(CMapObj_map_allmap::SeasonName(season)) + ".lzs"}) {
        // An archive that gives no loader is left out of the list, so m_loaders holds no null.
        if (pel::CArcLoader* loader = LoadArchive(name)) m_loaders.push_back(loader);
    }
    // 4. Its text is replaced before it is shown.
    const SClerkTalk talk{kClerkText, kClerkName, kClerkPortrait};
    SShopAdvDesc clerk;
    clerk.talk = &talk;
    clerk.shadeAlpha = 0.6f;
    m_clerk = std::make_shared<CRUI_ShopAdv>(this, clerk);
    AddObject(m_clerk);
    m_clerk->SetVisible(false);
    // 5.
    m_camera.Setup(1920, 1080, 1);
    m_camera.m_roll = 0.8f;
    m_camera.m_near = 10.0f;
    m_camera.m_far = 400.0f;
    m_camera.m_fov = 30.0f;
    m_camera.SetDistanceNow(150.0f);
    m_camera.SetAngleNow(-0.76f);
    m_camera.SetYaw(-3.1415927f);
    m_camera.m_lightDirection = Eigen::Vector3f(-200.0f, 500.0f, 300.0f).normalized();
    m_camera.UpdateAll();
    // 6.
    if (CUIPointingScene* marker = CUIPointingScene::GetInstance()) marker->SetShown(false);
}

// Undoes the set-up in dependency order: effects end before their managers go, the field's marker
// and common effects come back, then windows and models are dropped, and the archives go last.
CTaskAllMapScene::~CTaskAllMapScene()
{
    // The names of all four seasons are tried, so the clean-up does not depend on the season still
    // being the one BuildEffects saw.
    for (const std::unique_ptr<CEffectMng>& mng : m_effects) {
        for (const char* name : kSeasonEffects) KillEffectsNamed(mng.get(), name);
    }
    m_effects.clear();
    ShowFieldMarker(true);
    if (CTaskMainGame* game = CTaskMainGame::GetInstance()) {
        if (CEffectMng* common = game->GetCommonEffectMng()) {
            // BuildWindows took this manager off the list. Removing it again before adding it
            // covers a scene that ends before BuildWindows has run, when it is still listed.
            common->RemoveFromList();
            common->AddToList();
        }
    }
    // The list shares ownership of the icons and the map window, so it has to be emptied as well
    // as m_window before the window can be freed.
    GetWindowList().clear();
    m_clerk.reset();
    m_window.reset();
    m_cellCounts.clear();
    // The models came from the archives: they go before them.
    DeleteControls();
    ReleaseModels();
    for (pel::CArcLoader* loader : m_loaders) pel::ReleaseDeferred(loader);
    m_loaders.clear();
}

pel::CTask* CTaskAllMapScene::Make() { return new CTaskAllMapScene; }

void CTaskAllMapScene::RegisterSceneTask() { pel::RegisterSceneTask(kTaskId, &CTaskAllMapScene::Make); }

// Turns a field position into a map cell. Map 0 at (200, 100) gives {15, 45}, map 100 gives {44,
// 59} and map 400 gives {17, 75} whatever the position. Maps -1 and 573 give nothing, and AddIcon
// then adds no icon.
std::optional<TownMapCell> CTaskAllMapScene::CellOf(int32_t map, int32_t x, int32_t y)
{
    if (map < 0 || map > kLastSecondMineFloor) return std::nullopt;
    if (map > kLastFirstMineFloor) return kSecondMineCell;
    if (map > kLastTownMap) return kFirstMineCell;
    for (const CellRect& r : RectsOf(map)) {
        if (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) return r.cell;
    }
    return kDefaultCells[map];
}

// While story byte 0 is zero, place 2 uses row 32; while story byte 2 is zero, place 3 uses row
// 28. The range check comes last, so a bad place number ends up at row 0 and the table is not read
// outside its bounds.
TownMapDestination CTaskAllMapScene::DestinationOf(int32_t place)
{
    const FieldView* view = GetFieldView();
    if (place == 2 && view->GetStoryByte(0) == 0) place = 32;
    if (place == 3 && view->GetStoryByte(2) == 0) place = 28;
    if (place < 0 || place >= kPlaces) place = 0;
    return kDestinations[place];
}

// Radians: facing 1 is a half turn, 2 and 3 are quarter turns in opposite directions, and any
// other value means no turn.
float CTaskAllMapScene::YawOfFacing(int32_t facing)
{
    constexpr float kPi = 3.1415927f;
    switch (facing) {
    case 1: return kPi;
    case 2: return -kPi / 2.0f;
    case 3: return kPi / 2.0f;
    default: return 0.0f;
    }
}

int32_t CTaskAllMapScene::GetChosenPlaceGroup() const { return GetMapGroup(DestinationOf(m_chosen).map); }

// Remembers just one earlier state, which is enough for OnTravel to go back to browsing or to the
// place panel. The work bytes are cleared so that the new state starts with GetTravelStep reading
// 0.
void CTaskAllMapScene::SetOwnState(OwnStateFn fn)
{
    m_previous = m_own;
    m_own = fn;
    std::memset(m_work, 0, sizeof m_work);
}

// The effect step counts in sixtieths of a second, so an update of 1/60 s advances effects by 1.
// The own state runs last, after the camera update, and may ask for this task to be killed.
void CTaskAllMapScene::Update(float seconds)
{
    CMapSceneBase::Update(seconds);
    for (const std::unique_ptr<CEffectMng>& mng : m_effects) mng->m_camera = &m_camera;
    if (!m_effects.empty()) UpdateEffects(seconds * 60.0f);
    m_camera.UpdateAll();
    if (m_own != nullptr) (this->*m_own)(seconds);
}

// The clerk is drawn after the base scene so that the talk covers the map.
void CTaskAllMapScene::Draw()
{
    if (!IsShown()) return;
    CRUIBaseScene::Draw();
    pel::CDevice* device = pel::CDevice::GetInstance();
    pel::CContext* context = device != nullptr ? device->GetContext() : nullptr;
    if (m_clerk && context != nullptr) m_clerk->Draw(*context, GetCamera());
}

// The button guide is swapped after the base has loaded, and offers travel only if the constructor
// found the travel tool in stock.
void CTaskAllMapScene::OnLoaded()
{
    CMapSceneBase::OnLoaded();
    ReplaceGuideType(GetButtonGuide(), m_canTravel ? kTravelGuide : kBrowseGuide);
}

void CTaskAllMapScene::BuildWindows()
{
    // 1.
    CMapSceneBase::BuildWindows();
    // 2.
    if (CTaskMainGame* game = CTaskMainGame::GetInstance()) {
        // The field's common effects stay off the list while the map is up; the destructor puts
        // them back.
        if (CEffectMng* common = game->GetCommonEffectMng()) common->RemoveFromList();
    }
    // 3.
    BuildEffects();
    // 4.
    BuildIcons();
    // 5.
    m_pointer = LoadModel(kPointerModel, 0);
    // The pointer model may be missing. The code that moves, projects or draws it checks for null,
    // and the scene then works without a visible pointer.
    if (m_pointer != nullptr) {
        m_pointer->m_root.m_translation = Eigen::Vector3f(-1.735f, -3.376f, 0.0f);
        m_pointer->UpdateTransforms(&GetCamera(), true);
    }
    // 6.
    m_window = std::make_shared<CMapObj_map_allmap>(this, EffectiveSeason());
    // Touch stays off until SuspendFieldTasks enters the browse state.
    m_window->SetTouchEnable(false);
    GetWindowList().push_back(m_window);
    // 7.
    if (pel::CUIShopModel* model = m_window->GetModel()) {
        pel::CBone* layer = model->GetNode(kMapLayerNode);
        if (layer != nullptr && !layer->m_meshes.empty() && layer->m_meshes.front() != nullptr) {
            pel::CMeshDraw* mesh = layer->m_meshes.front();
            // The mesh is passed back to its own override as the untyped argument, which is why
            // the lambda casts it.
            mesh->m_overrideArgument = mesh;
            // Hooks the map's contents into the window's model: when drawing reaches this layer,
            // the mesh draws first, and then DrawMapLayer puts icons, effects and pointer over it.
            // The lambda holds a bare pointer to the scene, so it must not run after the scene is
            // gone.
            mesh->m_drawOverride = [this](void* argument) {
                pel::CDevice* device = pel::CDevice::GetInstance();
                pel::CContext* context = device != nullptr ? device->GetContext() : nullptr;
                if (context == nullptr) return;
                static_cast<pel::CMeshDraw*>(argument)->Draw(*context, GetCamera().m_viewProjection,
                                                             Eigen::Matrix4f::Identity());
                DrawMapLayer(*context, GetCamera());
            };
        }
    }
    // 8.
    OnTouchEvent(CMapObj_map_allmap::kFirstPlaceEvent, 0);
}

// Each early return leaves a usable state: either no manager at all, which Update and DrawMapLayer
// test for, or a manager with no running effect.
void CTaskAllMapScene::BuildEffects()
{
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    const std::span<const uint8_t> image = arcs != nullptr ? arcs->FindEntry(kEffectFile) : std::span<const uint8_t>();
    // Without the file the map has no effects.
    if (image.empty()) return;
    auto mng = std::make_unique<CEffectMng>(image);
    LoadEffectModels(mng.get());
    mng->m_camera = &m_camera;
    // Moving the unique_ptr into the list does not move the manager, so this pointer stays valid
    // afterwards.
    CEffectMng* own = mng.get();
    m_effects.push_back(std::move(mng));
    const CEffectResource* effect = FindEffectResource(own, kSeasonEffects[EffectiveSeason()]);
    if (effect == nullptr) return;
    for (int32_t i = 0; i < kSeasonEffectCopies; ++i) {
        if (pel::CTPeater* instance = CreateEffect(own, effect)) StartEffect(own, instance);
    }
}

// Later draws land on top: windows first, then effect pass 1, effect pass 0, and the pointer last.
void CTaskAllMapScene::DrawMapLayer(pel::CContext& context, const pel::geom::Camera& camera)
{
    DrawWindows(context, camera);
    for (const std::unique_ptr<CEffectMng>& mng : m_effects) mng->m_camera = &m_camera;
    if (!m_effects.empty()) {
        DrawEffects(context, 1);
        DrawEffects(context, 0);
    }
    if (m_pointer != nullptr) m_pointer->DrawWithMatrices(context, camera.m_viewProjection, Eigen::Matrix4f::Identity());
}

// The order of the marks decides who is shifted when several share a cell. The player is added
// last and so takes the rightmost spot of a shared cell.
void CTaskAllMapScene::BuildIcons()
{
    const FieldView* view = GetFieldView();
    // 1.
    if (const auto at = BasketMark()) AddIcon(at->map, at->x, at->y, kBasketKind);
    // 2.
    if (const auto animal = PendingAnimalMark()) AddIcon(animal->map, animal->x, animal->y, kAnimalKind);
    // 3.
    if (const auto item = MarkedItemMark()) AddIcon(item->map, item->x, item->y, kItemKind);
    // 4.
    const FieldView::TownMapSpot player = view->GetPlayerSpot();
    AddIcon(player.map, player.x, player.y, kPlayerKind);
    // 5.
    std::vector<SMapIconPlacement>& list = GetPlacements(0);
    // Icon windows are made only after every placement has been added. Each one is handed the
    // address of its element, and a later push_back could reallocate the vector and leave that
    // address dangling.
    for (size_t i = 0; i < list.size(); ++i) {
        SMapIconDesc desc;
        desc.mode = 1;
        desc.list = 0;
        desc.index = static_cast<int32_t>(i);
        desc.placement = &list[i];
        GetWindowList().push_back(std::make_shared<CMapObj_map_farmicon>(this, desc));
    }
}

// Icons in the same cell are spread 4 units apart: the first in {33, 92} goes to x 33, the second
// to 37, the third to 41. The running number is stored in the placement too.
void CTaskAllMapScene::AddIcon(int32_t map, float x, float y, int32_t kind)
{
    // Positions come from the record: NaN reads 0, the infinities the ends.
    const std::optional<TownMapCell> cell = CellOf(map, SaturateToInt(x), SaturateToInt(y));
    if (!cell) return;
    // The largest cell coordinate in the tables is 204, so both casts to a byte keep the value. A
    // cell not seen before starts at zero.
    uint8_t& count = m_cellCounts[{static_cast<uint8_t>(cell->x), static_cast<uint8_t>(cell->y)}];
    const int32_t d = count;
    ++count;
    GetPlacements(0).push_back(SMapIconPlacement{cell->x + 4 * d, cell->y, kind, d});
}

// The stick nudges the pointer from where it is; after that, an active mouse or a held touch sets
// its place outright and so wins over the stick in the same update.
void CTaskAllMapScene::MovePointer()
{
    if (m_pointer == nullptr) return;
    Eigen::Vector3f& at = m_pointer->m_root.m_translation;
    // 1.
    if (const pel::CControllerOld* pad = pel::GetFirstPad()) {
        const float x = pad->GetAxis(0);
        const float y = pad->GetAxis(1);
        if (x * x + y * y >= kStickDeadZone) {
            at.x() = std::clamp(at.x() + x * kStickSpeed, kPointerMinX, kPointerMaxX);
            at.y() = std::clamp(at.y() - y * kStickSpeed, kPointerMinY, kPointerMaxY);
            // Restarts the run of updates in which OnBrowse looks for a control under the pointer,
            // so the search goes on briefly after the stick is let go.
            m_moveCountdown = kMoveFrames;
        }
    }
    // 2.
    pel::CTouch* touch = pel::CTouch::GetInstance();
    if (touch == nullptr) return;
    const pel::TouchPoint* slot = touch->FindTouch(0);
    // With neither a mouse flag nor a held first touch, the position left by the stick stands.
    if ((touch->GetFlags() & kMouseFlags) == 0 && (slot == nullptr || slot->held == 0)) return;
    pel::TouchPos mouse;
    const pel::CDevice* device = pel::CDevice::GetInstance();
    // A window of zero size would make the next step divide by zero.
    if (!touch->GetMousePos(&mouse) || device == nullptr || device->GetWidth() <= 0 || device->GetHeight() <= 0) return;
    // Pixels become the range -1 to 1 with y turned upward: in a 1920 by 1080 window, (960, 270)
    // becomes (0, 0.5).
    const Eigen::Vector4f ndc(2.0f * static_cast<float>(mouse.x) / static_cast<float>(device->GetWidth()) - 1.0f,
                              1.0f - 2.0f * static_cast<float>(mouse.y) / static_cast<float>(device->GetHeight()),
                              0.0f, 1.0f);
    Eigen::Matrix4f inverse;
    // A matrix that cannot be inverted leaves the pointer where it was.
    if (!InvertMatrix44(GetCamera().m_viewProjection, inverse)) return;
    const Eigen::Vector4f point = inverse * ndc;
    const Eigen::Vector3f& box = m_pointer->m_bounds.max;
    const Eigen::Vector3f& scale = m_pointer->m_root.m_scale;
    // Places the model's origin right of and below the mouse point, so that its upper left part
    // meets the mouse. With box and scale of 1 the shift is 0.3 in x and 0.35 in y.
    at.x() = point.x() + box.x() * 0.6f * scale.x() * 0.5f;
    at.y() = point.y() - box.y() * 0.7f * scale.y() * 0.5f;
}

void CTaskAllMapScene::OnBrowse(float /*seconds*/)
{
    // 1.
    MovePointer();
    if (m_pointer != nullptr) m_pointer->UpdateTransforms(&GetCamera(), true);
    // 2.
    Eigen::Vector4f screen = Eigen::Vector4f::Zero();
    if (m_pointer != nullptr) {
        // Works on a copy of the world matrix, so moving the point left and up to the tip does not
        // move the model. Column 3 holds the translation.
        Eigen::Matrix4f tip = m_pointer->m_root.m_world;
        tip(0, 3) -= 0.4f;
        tip(1, 3) += 0.5f;
        GetCamera().MatrixOriginToScreen(screen, tip);
    }
    // 3.
    const uint32_t pressed = Pressed();
    const bool press = (pressed & pel::kPadX) != 0 || KeyWentDown(kPressKey);
    // The value before the decrement is tested: a countdown of 3 gives searches at 3, 2 and 1. At
    // 0 without a press, the other branch puts it back to 0, so it does not run on below zero.
    const int32_t c = m_moveCountdown--;
    if (c >= 1 || press) {
        ++m_pointerSends;
        // The pointer's place follows its model's bounds and the camera.
        FindControlAtPointer(SaturateToInt(screen.x()), SaturateToInt(screen.y()), press ? kPressMode : kHoverMode);
    } else {
        m_moveCountdown = 0;
    }
    // 4.
    if (m_own == &CTaskAllMapScene::OnBrowse && m_chosen != 0 && (Pressed() & pel::kPadDecide) != 0 && m_canTravel) {
        // Choice 0 is the map itself and is no destination. The state is tested again because a
        // touch event during the search above can already have opened the place panel.
        SetOwnState(&CTaskAllMapScene::OnTravel);
    }
}

void CTaskAllMapScene::OnTouchEvent(int event, int tapped)
{
    // 1.
    if (event >= CMapObj_map_allmap::kMapEvent && event <= CMapObj_map_allmap::kLastPlaceEvent) {
        // Event kMapEvent gives 0 and the places count up from there, which is the numbering
        // DestinationOf expects.
        m_chosen = event - CMapObj_map_allmap::kMapEvent;
    }
    // 2.
    if (m_window) m_window->SetPlaceText(event, tapped != 0);
    // 3.
    if (tapped != 0 && event >= CMapObj_map_allmap::kFirstPlaceEvent && event <= CMapObj_map_allmap::kLastPlaceEvent &&
        m_own == &CTaskAllMapScene::OnBrowse) {
        // OnPlaceInfo does not move the pointer, so it is brought to the tapped point before the
        // state changes.
        MovePointer();
        SetOwnState(&CTaskAllMapScene::OnPlaceInfo);
    }
    // 4.
    constexpr int32_t kFirstChoice = 0x41f50000;
    CShopObj_zakka_window_04* question = GetConfirmWindow();
    // The choice events count only while the question is on screen. The first gives choice 0 and
    // the second choice 1, and the choice must be set before Decide takes it.
    if ((event == kFirstChoice || event == kFirstChoice + 1) && question != nullptr && question->IsVisibleInTree()) {
        question->SetChoice(event - kFirstChoice);
        question->Decide();
    }
}

// Deciding starts the trip with the panel still open, so a refused trip returns to this state.
// Cancel, X or the key closes the panel and returns to browsing.
void CTaskAllMapScene::OnPlaceInfo(float /*seconds*/)
{
    const uint32_t pressed = Pressed();
    if ((pressed & pel::kPadDecide) != 0 && m_canTravel) {
        SetOwnState(&CTaskAllMapScene::OnTravel);
        return;
    }
    if ((pressed & (pel::kPadCancel | pel::kPadX)) != 0 || KeyWentDown(kPressKey)) {
        if (m_window) m_window->SetInfoVisible(false);
        SetOwnState(&CTaskAllMapScene::OnBrowse);
    }
}

// The step lives in the raw work bytes that SetOwnState clears. Copying it with memcpy avoids any
// alignment or aliasing trouble.
int32_t CTaskAllMapScene::GetTravelStep() const
{
    int32_t step = 0;
    std::memcpy(&step, m_work, sizeof step);
    return step;
}

void CTaskAllMapScene::SetTravelStep(int32_t step) { std::memcpy(m_work, &step, sizeof step); }

// Sets m_own directly, because SetOwnState would record OnTravel as the previous state. Touch
// comes back on, since the question had turned it off.
void CTaskAllMapScene::ReturnFromTravel()
{
    m_own = m_previous;
    std::memset(m_work, 0, sizeof m_work);
    if (m_window) m_window->SetTouchEnable(true);
}

void CTaskAllMapScene::EndWithTheField()
{
    pel::CTaskFade* fade = pel::CTaskFade::GetInstance();
    if (fade != nullptr) fade->SetOnTop(false);
    ResumeFieldTasks(1);
    if (fade != nullptr) fade->SetFromRgb(0.0f, 0.0f, 0.0f);
}

// Runs a trip as steps kept in m_work, normally one for each update. The question leads to the
// field script, whose answer leads to departure, collapse, the clerk's talk or a plain return.
// With no question window the opening steps pass straight through and the trip counts as refused.
void CTaskAllMapScene::OnTravel(float /*seconds*/)
{
    CShopObj_zakka_window_04* question = GetConfirmWindow();
    pel::CTaskFade* fade = pel::CTaskFade::GetInstance();
    CTaskMainGame* game = CTaskMainGame::GetInstance();
    FieldView* view = GetFieldView();
    switch (GetTravelStep()) {
    case kTravelAsk:
        if (question != nullptr) question->Open();
        if (m_window) m_window->SetTouchEnable(false);
        SetFieldMarkerShown(true);
        SetTravelStep(kTravelOpening);
        break;
    case kTravelOpening:
        if (question == nullptr || question->IsOpenDone()) {
            if (question != nullptr) question->OnOpenDone();
            SetTravelStep(kTravelChoosing);
        }
        break;
    case kTravelChoosing: {
        const bool decided = question == nullptr || question->IsFinished();
        // Cancel leaves the question unfinished, and the closing step reads that as no.
        if (!decided && (Pressed() & pel::kPadCancel) == 0) break;
        if (!decided) PlaySe(SE_CANCEL);
        SetTravelStep(kTravelClose);
        break;
    }
    case kTravelClose:
        if (question != nullptr) question->Close(false);
        SetTravelStep(kTravelClosing);
        [[fallthrough]];
    case kTravelClosing: {
        if (question != nullptr && !question->IsCloseDone()) break;
        // Needs both a finished question and acceptance, and is read before OnCloseDone is called
        // on the window.
        const bool yes = question != nullptr && question->IsFinished() && question->IsAccepted();
        if (question != nullptr) question->OnCloseDone();
        SetFieldMarkerShown(false);
        if (!yes) {
            ReturnFromTravel();
            break;
        }
        SetTravelStep(kTravelScript);
        break;
    }
    case kTravelScript:
        // Set before the script starts, because the answer step takes this flag going off without
        // an answer as the sign that the script has ended.
        if (game != nullptr) game->SetMapSetByView(true);
        // An answer left from an earlier trip would otherwise be taken at once.
        SetValue(kAnswerValue, kAnswerNone);
        view->StartFieldScript(kTravelScriptId, 0);
        SetTravelStep(kTravelAnswer);
        [[fallthrough]];
    case kTravelAnswer: {
        int32_t answer = GetValue(kAnswerValue);
        if (answer == kAnswerNone) {
            // Pending scripts are run from here for as long as there is no answer. An answer that
            // arrives during this call is handled on the next update, because the branch ends in a
            // break.
            view->RunPendingFieldScripts();
            answer = GetValue(kAnswerValue);
            // A script that ended without answering would leave the map
            // waiting with cancel ignored.
            if (answer == kAnswerNone && (game == nullptr || !game->IsMapSetByView())) {
                pel::log::Line("town map", "travel script %d ended without an answer; no travel", kTravelScriptId);
                ReturnFromTravel();
            }
            break;
        }
        if (answer == kAnswerClosed || answer == kAnswerNotNow) {
            // One clerk window serves both refusals; only the message is exchanged before it is
            // shown.
            m_clerk->FirstTalk().messageId = answer == kAnswerClosed ? kClerkText : kClerkLaterText;
            SetTravelStep(kTravelClerk);
            break;
        }
        if (answer != kAnswerTravel) {
            pel::log::Line("town map", "travel script %d answered %d; no travel", kTravelScriptId, answer);
            ReturnFromTravel();
            break;
        }
        if (CPlayer* player = GetActivePlayer()) {
            // The cost is taken only after the script has agreed, and exhaustion is tested after
            // paying, so the trip itself can cause the collapse.
            player->SpendStamina(kTravelStamina, player->GetFatigueModifier());
            // Stays set until EndTrip, on the collapse path as well.
            player->SetBusy(true);
            if (player->IsExhausted()) {
                SetCollapse(true);
                SetTravelStep(kTravelCollapse);
                break;
            }
            player->TakeMapObjectCondition();
        }
        // Not reached on collapse, so the flag is raised only for a trip that really departs.
        g_travelFlag = true;
        SetTravelStep(kTravelDepart);
        break;
    }
    case kTravelDepart:
        PlaySe(SE_DEPART);
        if (fade != nullptr) fade->SetOnTop(true);
        if (game != nullptr) game->FadeOutBgm(1.0f);
        if (fade != nullptr) {
            SetMapFadeDirection(*fade, true);
            fade->StartFade(pel::CTaskFade::kToWhite, kTravelFadeFrames, pel::CTaskFade::kCodeAll,
                            pel::CTaskFade::kCodeAll, 0);
        }
        SetTravelStep(kTravelFading);
        break;
    case kTravelFading:
        // Without a fade task there is nothing to wait for.
        if (fade == nullptr || fade->IsDone()) SetTravelStep(kTravelArrive);
        break;
    case kTravelArrive:
        // Runs once the fade to white is done, so the change of map is hidden.
        if (game != nullptr) Arrive(*game);
        SetTravelStep(kTravelEnd);
        break;
    case kTravelEnd:
        // The field is resumed and the player freed while this scene is still whole; killing the
        // tasks comes last.
        EndWithTheField();
        EndTrip();
        pel::CTaskMng::KillTask(this);
        pel::CTaskMng::KillTasksById(kMenuTask);
        break;
    case kTravelClerk:
        m_clerk->SetVisible(true);
        m_clerk->ResetMessage();
        SetTravelStep(kTravelClerkTalking);
        break;
    case kTravelClerkTalking:
        if (!m_clerk->IsFinished()) break;
        m_clerk->SetVisible(false);
        ReturnFromTravel();
        break;
    case kTravelCollapse:
        if (fade != nullptr) {
            SetMapFadeDirection(*fade, true);
            fade->StartFade(pel::CTaskFade::kToBlack, kTravelFadeFrames, pel::CTaskFade::kCodeAll,
                            pel::CTaskFade::kCodeAll, 0);
        }
        SetTravelStep(kTravelCollapsing);
        break;
    case kTravelCollapsing:
        if (fade == nullptr || fade->IsDone()) SetTravelStep(kTravelCollapsed);
        break;
    case kTravelCollapsed:
        EndWithTheField();
        EndTrip();
        // This path does not call Arrive, so no new map is requested; the arrival starts where the
        // player already is, under the black screen.
        if (CPlayer* player = GetActivePlayer()) player->StartArrival();
        pel::CTaskMng::KillTask(this);
        pel::CTaskMng::KillTasksById(kMenuTask);
        break;
    default: break;
    }
}

void CTaskAllMapScene::EndTrip()
{
    // A trip within the map changes no area, and nothing else would free
    // the player.
    if (CPlayer* player = GetActivePlayer()) player->SetBusy(false);
}

namespace {

// What the main game runs once the area has changed: the player's arrival
// (unless it is already under way) fades the screen back, the only fade
// back of the trip (a second reverse would turn the screen white again),
// and the characters wake once it has handed the player back.
CTaskMainGame::AfterAreaChange WakeAfterTheArrival(bool startArrival)
{
    // The returned function keeps its own started flag between calls. It gives false while there
    // is something to wait for and true once the characters have been resumed.
    return [started = !startArrival]() mutable {
        CPlayer* player = GetActivePlayer();
        pel::CTaskFade* fade = pel::CTaskFade::GetInstance();
        if (!started) {
            // Set first, so that later calls only wait and the arrival or fade is not started
            // twice.
            started = true;
            if (player != nullptr) {
                player->StartArrival();
            } else if (fade != nullptr) {
                SetMapFadeDirection(*fade, false);
                fade->StartFade(pel::CTaskFade::kReverseAny, CTaskAllMapScene::kTravelFadeFrames,
                                pel::CTaskFade::kCodeAll, pel::CTaskFade::kCodeAll, 0);
            }
        }
        if (fade != nullptr && !fade->IsDone()) return false;
        // The fade can finish before the player's arrival action does, so both must be over before
        // the characters wake.
        if (player != nullptr && player->IsPaused() && player->GetEventAction() == &CPlayer::ArriveAction) {
            return false;
        }
        if (CCharaMng* charas = CCharaMng::GetInstance()) charas->ResumeAll();
        return true;
    };
}

} // namespace

// Takes one of two routes, by whether the target map has an arrival script. In both, the function
// to run after the area change is set before the change is asked for.
void CTaskAllMapScene::Arrive(CTaskMainGame& game)
{
    const TownMapDestination to = DestinationOf(m_chosen);
    const WorldPos at = MapToWorldPos(to.map, to.x, to.y);
    const scenedata::Pose pose{at.x, at.y, at.z, YawOfFacing(to.facing)};
    if (const int32_t script = ArrivalScriptOf(to.map); script != 0) {
        // The map is current at once.
        game.SetAfterAreaChange(WakeAfterTheArrival(false));
        // On this route Arrive starts the player's arrival itself, which is why the function set
        // above was told not to.
        game.SetCurrentMap(to.map, &pose, script);
        if (CPlayer* player = GetActivePlayer()) player->StartArrival();
        return;
    }
    game.SetAfterAreaChange(WakeAfterTheArrival(true));
    game.RequestAreaChange(to.map, &pose, false, true);
    game.SetMapPosition(to.x, to.y);
    game.SetMapSetByView(false);
}

// Zero means no script. By the destination table these maps are reached from place 27 for map 2,
// places 3, 16, 17 and 28 for map 8, and place 31 for map 16.
int32_t CTaskAllMapScene::ArrivalScriptOf(int32_t map)
{
    switch (map) {
    case 2: return 716;
    case 8: return 594;
    case 16: return 252;
    default: return 0;
    }
}

// The scene becomes usable here: with the field suspended, touch is switched on and browsing
// begins.
void CTaskAllMapScene::SuspendFieldTasks()
{
    CMapSceneBase::SuspendFieldTasks();
    if (m_window) m_window->SetTouchEnable(true);
    SetOwnState(&CTaskAllMapScene::OnBrowse);
}

void CTaskAllMapScene::ResumeFieldTasks(int flag) { CMapSceneBase::ResumeFieldTasks(flag); }

// False while the place panel or a trip is active, and also before browsing has begun.
bool CTaskAllMapScene::IsIdle() { return m_own == &CTaskAllMapScene::OnBrowse; }

bool IsTravelFlagSet() { return g_travelFlag; }

void SetTravelFlag(bool on) { g_travelFlag = on; }
