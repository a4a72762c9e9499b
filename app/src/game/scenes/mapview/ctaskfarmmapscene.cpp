/*
 * Runs the farm map's front layer: a frame with scroll arrows and a set of icons laid over the 3-D
 * picture. SuspendFieldTasks starts the background and view tasks that draw the picture, and
 * ResumeFieldTasks ends them. OnLoaded hands the game state's sources to BuildIcons, which fills
 * five placement lists and then turns every placement into a window object holding a pointer into
 * its list. The lists must therefore stay unchanged once the objects exist. The frame reads the
 * view's camera on its updates to choose which arrows to show.
 */
#include "game/scenes/mapview/ctaskfarmmapscene.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "game/scenes/mapview/cmapviewobjmng.h"
#include "game/scenes/mapview/ctaskfarmmapview.h"
#include "game/scenes/mapview/ctaskmapviewbg.h"
#include "render/model/cbone.h"
#include "storage/arc/carcloader.h"
#include "storage/resource/resourcepath.h"
#include "storage/scene/scenefactory.h"
#include "sys/releasedeferred.h"
#include "sys/task/ctaskmng.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestateview.h"
#include "ui/scene/cbtnguide.h"
#include "geom/mathkit.h"

namespace {

// Indices for GetPlacements. Only kField holds real positions; the other four lists are filled as
// grids from kRows.
enum List : size_t { kField = 0, kMap30 = 1, kMap18 = 2, kMap38 = 3, kMap10 = 4 };

constexpr int32_t kSpacing = 40;

// A grid for a map whose icons have no position on the picture: x and y place the first icon, and
// a new row starts after perRow icons.
struct RowPlace {
    int32_t map;
    size_t list;
    int32_t perRow;
    int32_t x;
    int32_t y;
};
// With kSpacing 40, the sixth icon of map 18 (n = 5) lands at column 1, row 1, which is x = 40 +
// 90 = 130 and y = 40 + 450 = 490.
constexpr RowPlace kRows[] = {
    {10, kMap10, 4, 550, 70}, {18, kMap18, 4, 90, 450}, {30, kMap30, 4, 210, 70}, {38, kMap38, 6, 760, 70}};

// Pet kind values 58..67.
constexpr int32_t kPetKinds[] = {45, 46, 47, 48, 42, 43, 44, 39, 40, 41};
constexpr int32_t kOtherPet = 39;
// Dwarf map objects 46..52.
constexpr int32_t kDwarfKinds[] = {68, 65, 69, 64, 70, 67, 66};

// Value 58 gives kind 45 and 67 gives 41; a value outside the table still gets an icon, kind 39.
int32_t PetKind(int32_t value)
{
    const int32_t i = value - 58;
    return i >= 0 && i < static_cast<int32_t>(std::size(kPetKinds)) ? kPetKinds[i] : kOtherPet;
}

// Accepts a null model, so the frame can go on updating when its model failed to load.
void SetShown(pel::CUIShopModel* model, int node, bool shown)
{
    if (model != nullptr) pel::SetNodeVisible(model->GetNode(static_cast<size_t>(node)), shown);
}

} // namespace

CTaskFarmMapScene::CTaskFarmMapScene()
{
    const std::string& path = pel::GetResourcePath(kArchive, false);
    if (!path.empty()) m_loader = new (std::nothrow) pel::CArcLoader(path, 0, nullptr, 0, 1);
}

CTaskFarmMapScene::~CTaskFarmMapScene()
{
    // The windows hold pointers to models loaded through this scene, so they go first, then the
    // controls and the models, and the archive loader last.
    GetWindowList().clear();
    DeleteControls();
    ReleaseModels();
    if (m_loader != nullptr) pel::ReleaseDeferred(m_loader);
    m_loader = nullptr;
}

pel::CTask* CTaskFarmMapScene::Construct() { return new CTaskFarmMapScene(); }

void CTaskFarmMapScene::RegisterSceneTask() { pel::RegisterSceneTask(kTaskId, &CTaskFarmMapScene::Construct); }

void CTaskFarmMapScene::Update(float seconds) { CMapSceneBase::Update(seconds); }

void CTaskFarmMapScene::Draw()
{
    if (IsShown() && !IsClosed()) CRUIBaseScene::Draw();
}

void CTaskFarmMapScene::OnLoaded()
{
    CMapSceneBase::OnLoaded();
    if (CBtnGuide* guide = GetButtonGuide()) {
        // The guide on top is replaced, not covered, and PopGuide is called only when there is one
        // to pop.
        if (!guide->m_types.empty()) guide->PopGuide();
        guide->PushGuide(kGuideType);
    }
    BuildIcons(GetGameStateView()->GetFarmMapSources());
}

void CTaskFarmMapScene::BuildWindows()
{
    CMapSceneBase::BuildWindows();
    GetWindowList().push_back(std::make_shared<CMapObj_map_farm>(this));
}

void CTaskFarmMapScene::SuspendFieldTasks()
{
    // The manager is not kept in a member: the view reaches it through GetInstance, and
    // ResumeFieldTasks deletes it the same way. An existing one is reused.
    if (CMapViewObjMng::GetInstance() == nullptr) new CMapViewObjMng();
    // The view loads its area from the background task.
    pel::CTaskMng::CreateTask(CTaskMapViewBG::kTaskId, kTaskPriority);
    // Created after the background because the view's constructor looks up the background's
    // instance and asks it to load the area; without an instance that request is skipped.
    pel::CTaskMng::CreateTask(CTaskFarmMapView::kTaskId, kTaskPriority);
    CMapSceneBase::SuspendFieldTasks();
}

void CTaskFarmMapScene::ResumeFieldTasks(int flag)
{
    pel::CTaskMng::KillTasksById(CTaskMapViewBG::kTaskId);
    pel::CTaskMng::KillTasksById(CTaskFarmMapView::kTaskId);
    // The manager goes after both kill requests, since the view uses it while updating and
    // drawing. Deleting null does nothing.
    delete CMapViewObjMng::GetInstance();
    CMapSceneBase::ResumeFieldTasks(flag);
}

bool CTaskFarmMapScene::IsViewReady()
{
    const CTaskFarmMapView* view = CTaskFarmMapView::GetInstance();
    // The view raises its readiness once per update after the background has loaded, so this turns
    // true on the second such update. With no view there is nothing to wait for.
    return view == nullptr || view->GetReadiness() > 1;
}

void CTaskFarmMapScene::AddPlacement(size_t list, int32_t x, int32_t y, int32_t kind)
{
    std::vector<SMapIconPlacement>& placements = GetPlacements(list);
    // The last field is the list's size before the insert, so it numbers placements from 0 in the
    // order they were added; the later sort of kField does not renumber it.
    placements.push_back({x, y, kind, static_cast<int32_t>(placements.size())});
}

void CTaskFarmMapScene::AddIcon(int32_t map, float x, float y, int32_t kind)
{
    if (map == 2) {
        // Positions come from the record: NaN reads 0, the infinities the ends.
        AddPlacement(kField, SaturateToInt(x), SaturateToInt(y), kind);
        return;
    }
    for (const RowPlace& row : kRows) {
        if (row.map != map) continue;
        // The count before adding is the new icon's slot: the remainder picks the column and the
        // quotient the row.
        const auto n = static_cast<int32_t>(GetPlacements(row.list).size());
        AddPlacement(row.list, (n % row.perRow) * kSpacing + row.x, (n / row.perRow) * kSpacing + row.y, kind);
        return;
    }
}

void CTaskFarmMapScene::BuildIcons(const FarmMapSources& sources)
{
    for (const FarmMapThing& pet : sources.pets) AddIcon(pet.map, pet.x, pet.y, PetKind(pet.value));
    for (const FarmMapThing& dwarf : sources.dwarfs) {
        const int32_t i = dwarf.value - 46;
        // Unlike pets, a dwarf value outside 46..52 gets no icon.
        if (i >= 0 && i < static_cast<int32_t>(std::size(kDwarfKinds))) AddIcon(dwarf.map, dwarf.x, dwarf.y, kDwarfKinds[i]);
    }
    for (const FarmMapThing& animal : sources.barn) {
        int32_t kind = 0;
        if (animal.flag) {
            // With the flag set, values 1..3 give kinds 61..63 and others 58; without it, value 1
            // gives 60 and others 59.
            kind = animal.value >= 1 && animal.value <= 3 ? 60 + animal.value : 58;
        } else {
            kind = animal.value == 1 ? 60 : 59;
        }
        AddIcon(animal.map, animal.x, animal.y, kind);
    }
    for (const FarmMapThing& animal : sources.coop) {
        // Kind 57 stays for values other than 1 and 2, whatever the flag.
        int32_t kind = 57;
        if (animal.value == 2) kind = animal.flag ? 54 : 55;
        if (animal.value == 1) kind = animal.flag ? 52 : 53;
        AddIcon(animal.map, animal.x, animal.y, kind);
    }
    for (const FarmMapThing& place : sources.coopPlaces) AddIcon(place.map, place.x, place.y, 56);
    for (const FarmMapSources::Slot& slot : sources.honeyTrees) {
        if (slot.state == 0) continue;
        AddPlacement(kField, slot.x, slot.y, 75 + slot.state);
        // The honey mark's y is 24 larger than its tree's, so the sort below places it after the
        // tree.
        if (slot.honey) AddPlacement(kField, slot.x + 16, slot.y + 24, 74);
    }
    for (const FarmMapSources::FarmObject& object : sources.farmObjects) {
        if (object.kind == 1) AddIcon(2, object.x, object.y, 72);
        if (object.kind == 13) AddPlacement(kField, object.x, object.y, 71);
        if (object.kind == 22) AddPlacement(kField, object.x, object.y, 73);
    }
    if (const auto animal = PendingAnimalMark()) AddIcon(animal->map, animal->x, animal->y, 51);
    if (const auto basket = BasketMark()) AddIcon(basket->map, basket->x, basket->y, 50);
    if (const auto item = MarkedItemMark()) AddIcon(item->map, item->x, item->y, 49);
    std::vector<SMapIconPlacement>& field = GetPlacements(kField);
    // Orders the field icons by y, then x, and stable sorting keeps icons at the same spot in the
    // order they were added. The grid lists are not sorted, as their positions already follow
    // insertion order.
    std::stable_sort(field.begin(), field.end(), [](const SMapIconPlacement& a, const SMapIconPlacement& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    // Added after the sort so that on map 2 the player's icon stays last in the list, whatever its
    // y.
    if (sources.player) AddIcon(sources.player->map, sources.player->x, sources.player->y, 0);
    CreateIconObjects();
}

void CTaskFarmMapScene::CreateIconObjects()
{
    for (size_t list = 0; list < kPlacementLists; ++list) {
        const std::vector<SMapIconPlacement>& placements = GetPlacements(list);
        for (size_t i = 0; i < placements.size(); ++i) {
            SMapIconDesc desc;
            desc.mode = 0;
            desc.list = static_cast<int32_t>(list);
            desc.index = static_cast<int32_t>(i);
            // Points into the vector itself, so adding to or sorting a list after this would leave
            // the icon objects with wrong or dangling placements.
            desc.placement = &placements[i];
            GetWindowList().push_back(std::make_shared<CMapObj_map_farmicon>(this, desc));
        }
    }
}

CMapObj_map_farm::CMapObj_map_farm(CRUIBaseScene* scene) : CRUIBaseObj(scene)
{
    if (scene != nullptr) m_model = scene->LoadObjModel({kModelName}, 0, this);
    if (m_model == nullptr) return;
    const pel::UITextLabelBinding title{kTitleNode, -1, kTitleMessage};
    m_model->BindTextLabels(LabelMaker(), &title, 1);
    for (int node : {1, 2, 3}) SetShown(m_model, node, false);
    if (pel::CBone* raised = m_model->GetNode(static_cast<size_t>(kFarArrow))) raised->m_translation.y() += 0.5f;
    const pel::UIClipDef clip{"Repeat", 0.0f, 100.0f, 1, 0, kModelName};
    m_model->SetClipTable(&clip, 1);
    m_model->SetClipActive("Repeat", true);
}

void CMapObj_map_farm::Update(float seconds) { UpdateScrollArrows(seconds); }

// An arrow shows only while the camera target is strictly inside that side's bound: at x equal to
// maxX the right arrow is hidden. If minX equals maxX, a target at that value hides both side
// arrows. Without a view the arrows keep their last state.
void CMapObj_map_farm::UpdateScrollArrows(float /*seconds*/)
{
    CTaskFarmMapView* view = CTaskFarmMapView::GetInstance();
    if (view == nullptr) return;
    const CViewCamera& camera = view->GetCamera();
    const CViewCamera::PanBounds bounds = camera.GetPanBounds();
    const float x = camera.m_target.x();
    const float z = camera.m_target.z();
    SetShown(m_model, kLeftArrow, x > bounds.minX);
    SetShown(m_model, kRightArrow, x < bounds.maxX);
    SetShown(m_model, kNearArrow, z > bounds.minZ);
    SetShown(m_model, kFarArrow, z < bounds.maxZ);
}
