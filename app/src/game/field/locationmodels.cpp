// The location stage models: villas, the forest, doors, fireplaces, the coop and the shed.
#include "game/field/locationmodels.h"

#include "data/tvprogrammecliptable.h"
#include "game/chara/chit.h"
#include "game/field/ctaskmaingame.h"
#include "game/field/farmmodel.h"
#include "game/field/myhousemodels.h"
#include "game/field/scenegamestate.h"
#include "game/field/skymodels.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/texture/ctexture.h"

namespace {

// Builds the model object for a stage and part, and gives the location classes their switchable
// nodes, attached effects, door collisions and television screen. NewStageModel picks the class;
// UpdateByGameState then looks up nodes by name and stores them in lists, which the later Show and
// Set calls address by position. Those switches do nothing while their lists are empty, so
// UpdateByGameState has to run first. Effects go through two installed function pointers shared by
// all models, and without them no effect starts or is tinted.
StageEffectStarter g_effectStarter = nullptr;
StageEffectTinter g_effectTinter = nullptr;
constexpr int kWinter = 3;
// First hour at which hideAtNight lets effects be drawn; also the hour assumed when there is no
// game state, so they are then drawn.
constexpr int kSmokeFromHour = 6;

} // namespace

void SetStageEffectStarter(StageEffectStarter starter) { g_effectStarter = starter; }
void SetStageEffectTinter(StageEffectTinter tinter) { g_effectTinter = tinter; }

void StartAttachedEffect(CBgModel& model, const char* name, const Eigen::Vector3f* at)
{
    if (g_effectStarter == nullptr) return;
    // The model is passed as owner and also keeps the effect in its attached list, which is how
    // TintAttachedEffects finds it later.
    if (pel::CTPeater* effect = g_effectStarter(name, at, &model)) model.AttachEffect(effect);
}

void TintAttachedEffects(CBgModel& model, bool hideAtNight)
{
    // Tinting needs a running main game, an installed tinter and at least one attached effect; the
    // material search is skipped otherwise.
    if (CTaskMainGame::GetInstance() == nullptr || g_effectTinter == nullptr || model.attachedEffects.empty()) return;
    const pel::CMaterial* material = model.GetMaterial(0);
    if (material == nullptr) return;
    const float* rgb = nullptr;
    for (const pel::MaterialParameter& p : material->m_parameters) {
        // The first such entry, as the lookup by name takes it; three floats.
        if (p.name != "BaseColor" || p.variant != 1) continue;
        // The search ends at the first match even when its value is null or shorter than three
        // floats; a later duplicate is not tried and nothing is tinted.
        if (p.value != nullptr && p.count >= 3) rgb = p.value;
        break;
    }
    if (rgb == nullptr) return;
    // -1 leaves the draw flag alone, so a model that doesn't hide at night changes only the
    // colour.
    int draw = -1;
    if (hideAtNight) {
        const SceneGameState* state = GetSceneGameState();
        // Hour 5 gives 0 (hidden), hour 6 gives 1 (drawn).
        draw = (state != nullptr ? state->GetClockHour() : kSmokeFromHour) >= kSmokeFromHour ? 1 : 0;
    }
    for (const pel::CTPeater* effect : model.attachedEffects) g_effectTinter(effect, rgb, draw);
}

std::vector<pel::CBone*> FindNodeList(CBgModel& model, const std::vector<const char*>& names)
{
    std::vector<pel::CBone*> nodes;
    nodes.reserve(names.size());
    // A missing node is pushed as null instead of skipped; skipping it would shift the later names
    // to wrong positions.
    for (const char* n : names) nodes.push_back(model.FindNode(n));
    return nodes;
}

void CVillaModel::ShowVilla(bool standing)
{
    // Does nothing until UpdateByGameState has filled the list.
    if (!villaNodes.empty()) pel::SetNodeVisible(villaNodes[0], standing);
}

void CBackhillModel::UpdateByGameState()
{
    CBgModel::UpdateByGameState();
    villaNodes = FindNodeList(*this, {"OBJ_villa"});
    waterNodes = FindNodeList(*this, {"OBJ_cp_waterfall_ON", "OBJ_cp_lake_OFF", "OBJ_cp_lake_ON"});
    // The node lists are refreshed even without a main game; only the effects depend on it.
    if (CTaskMainGame::GetInstance() == nullptr) return;
    StartAttachedEffect(*this, "obj_003_waterfall", nullptr);
    StartAttachedEffect(*this, "obj_005_steam", nullptr);
}

void CBackhillModel::UpdateEffects() { TintAttachedEffects(*this, false); }

void CBackhillModel::ApplyStageView()
{
    // Starts from a plain StageView, not DefaultStageView as the beach and forest do, so the back
    // hill sets its own camera distance, angle and height.
    StageView view;
    view.nearClip = 20.0f;
    view.farClip = 500.0f;
    view.distance = 156.0f;
    view.angle = -0.76f;
    view.height = 0.0f;
    view.shadowRange[0] = view.shadowRange[1] = 200.0f;
    view.composite[0] = 1.0f;
    view.composite[1] = 2.3f;
    view.composite[2] = 0.8f;
    ApplyView(view);
}

void CBackhillModel::SetWaterfallFlowing(bool flowing)
{
    if (waterNodes.size() < 3) return;
    // All three nodes are checked before any is switched, so a model lacking one is never left
    // half changed.
    for (pel::CBone* n : waterNodes) {
        if (n == nullptr) return;
    }
    // The waterfall and the "ON" lake show together while the "OFF" lake shows in their place when
    // the water is stopped; the indices follow the name order in UpdateByGameState.
    pel::SetNodeVisible(waterNodes[0], flowing);
    pel::SetNodeVisible(waterNodes[1], !flowing);
    pel::SetNodeVisible(waterNodes[2], flowing);
}

void CBackhillModel_L::UpdateByGameState()
{
    // Calls CBgModel's version, not CBackhillModel's, so the light model doesn't start a second
    // waterfall and steam. Its waterNodes stay empty, which makes SetWaterfallFlowing do nothing
    // here.
    CBgModel::UpdateByGameState();
    villaNodes = FindNodeList(*this, {"OBJ_villa__NSC"});
}

void CBeachModel::UpdateByGameState()
{
    CBgModel::UpdateByGameState();
    villaNodes = FindNodeList(*this, {"OBJ_villa"});
}

void CBeachModel::ApplyStageView()
{
    StageView view = DefaultStageView();
    view.farClip = 300.0f;
    ApplyView(view);
}

const char* CBeachModel::GetCollisionName(int season, bool villa)
{
    // Only season 1 has its own pair of files; 0, 2 and 3 share the spring pair. The villa flag
    // picks the file that includes the villa's collision state.
    if (season == 1) return villa ? "col_beach_summer_villaON.ctc" : "col_beach_summer.ctc";
    return villa ? "col_beach_spring_villaON.ctc" : "col_beach_spring.ctc";
}

void CBeachModel_L::UpdateByGameState()
{
    // Bypasses CBeachModel's version because the light model names its villa node differently.
    CBgModel::UpdateByGameState();
    villaNodes = FindNodeList(*this, {"OBJ_villa__NSC"});
    seaHouseNodes = FindNodeList(*this, {"OBJ_seahouse__NSC"});
}

void CBeachModel_L::ShowSeaHouseLight(bool on)
{
    if (!seaHouseNodes.empty()) pel::SetNodeVisible(seaHouseNodes[0], on);
}

CSouthtownModel::CSouthtownModel(pel::zem::Bytes image, bool colorChange) : CVillaModel(image, colorChange)
{
    const SceneGameState* state = GetSceneGameState();
    // The season is read once, at construction: a model built in another season gets no smoke
    // later, and one built without a game state gets none either.
    if (state == nullptr || state->GetLateNightSeason() != kWinter) return;
    const Eigen::Vector3f chimney(-57.0f, 45.0f, -26.0f);
    // The position is a local variable, so a starter must read it during the call and not keep the
    // pointer.
    StartAttachedEffect(*this, "obj_007_smoke", &chimney);
}

CForestModel::CForestModel(pel::zem::Bytes image, bool colorChange) : CBgModel(image, colorChange)
{
    const Eigen::Vector3f chimney(68.0f, 50.0f, -40.0f);
    // Unlike the south town, the forest has no season test, so its smoke starts in every season.
    StartAttachedEffect(*this, "obj_007_smoke", &chimney);
}

void CForestModel::ApplyStageView()
{
    StageView view = DefaultStageView();
    view.farClip = 350.0f;
    view.composite[0] = 1.0f;
    ApplyView(view);
}

void CSouthtownModel::UpdateByGameState()
{
    CBgModel::UpdateByGameState();
    villaNodes = FindNodeList(*this, {"OBJ_villa"});
}

const char* CSouthtownModel::GetCollisionName(int season)
{
    // Winter alone has its own file; seasons 0 to 2 use the spring one.
    return season == 3 ? "col_southtown_winter.ctc" : "col_southtown_spring.ctc";
}

void CSouthtownModel_L::UpdateByGameState()
{
    // Skips CSouthtownModel's version, which would look for the main model's villa node.
    CBgModel::UpdateByGameState();
    villaNodes = FindNodeList(*this, {"OBJ_villa__NSC"});
}

CDoorModel::CDoorModel(pel::zem::Bytes image, bool colorChange, std::vector<DoorSpec> doors)
    : CBgModel(image, colorChange), m_doors(std::move(doors))
{
}

void CDoorModel::UpdateByGameState()
{
    // doorNodes and doorCollisions run parallel to m_doors, so an index from IndexOf fits all
    // three. Each call drops the registered collisions, so they have to be added again afterwards.
    CBgModel::UpdateByGameState();
    doorNodes.clear();
    for (const DoorSpec& d : m_doors) doorNodes.push_back(FindNode(d.node));
    // One place per door, so a collision that failed to load shifts none.
    doorCollisions.assign(m_doors.size(), nullptr);
}

int CDoorModel::IndexOf(int door) const
{
    // Door ids are not positions: in CHotel1FRearModel id 3 is at index 0 and id 2 at index 1.
    for (size_t i = 0; i < m_doors.size(); ++i) {
        if (m_doors[i].id == door) return int(i);
    }
    return -1;
}

std::string CDoorModel::GetDoorCollisionName(int door)
{
    const int i = IndexOf(door);
    // An unknown door answers the name "Dummy" instead of an empty string.
    return i < 0 ? std::string("Dummy") : std::string(m_doors[size_t(i)].collision);
}

void CDoorModel::AddDoorCollision(int door, CHit* collision)
{
    const int i = IndexOf(door);
    if (i < 0) return;
    // Makes the places when a collision arrives before UpdateByGameState has; a list of the right
    // size keeps its entries.
    if (doorCollisions.size() != m_doors.size()) doorCollisions.assign(m_doors.size(), nullptr);
    // The pointer is only stored: a second call for the same door replaces it without deleting the
    // first.
    doorCollisions[size_t(i)] = collision;
}

void CDoorModel::SetDoorOpen(int door, bool open)
{
    const int i = IndexOf(door);
    if (i < 0) return;
    // An open door is drawn by hiding its node. Node and collision are checked separately, so a
    // door whose collision is missing still changes visibly.
    if (size_t(i) < doorNodes.size()) pel::SetNodeVisible(doorNodes[size_t(i)], !open);
    if (size_t(i) < doorCollisions.size()) {
        if (CHit* hit = doorCollisions[size_t(i)]) {
            // Only the door bit changes; the collision's other flags are kept.
            if (open) hit->m_flags |= CHit::kFlagDoorOpen;
            else hit->m_flags &= ~CHit::kFlagDoorOpen;
        }
    }
}

// Door ids don't repeat across the five door classes: 0 here, 2 and 3, 4 to 6, 7 and 8, then 9 for
// the smithery.
COrchard2FModel::COrchard2FModel(pel::zem::Bytes image, bool colorChange)
    : CDoorModel(image, colorChange, {{0, "OBJ_door", "col_northtown_orchard_2f_door.ctc"}})
{
}

CHotel1FRearModel::CHotel1FRearModel(pel::zem::Bytes image, bool colorChange)
    : CDoorModel(image, colorChange,
                 {{3, "OBJ_door_0", "col_northtown_hotel_1f_rear_door_0.ctc"},
                  {2, "OBJ_door_1", "col_northtown_hotel_1f_rear_door_1.ctc"}})
{
}

CHotel2FModel::CHotel2FModel(pel::zem::Bytes image, bool colorChange)
    : CDoorModel(image, colorChange,
                 {{6, "OBJ_door_0", "col_northtown_hotel_2f_door_0.ctc"},
                  {4, "OBJ_door_1", "col_northtown_hotel_2f_door_1.ctc"},
                  {5, "OBJ_door_2", "col_northtown_hotel_2f_door_2.ctc"}})
{
}

CHospital2FModel::CHospital2FModel(pel::zem::Bytes image, bool colorChange)
    : CDoorModel(image, colorChange,
                 {{8, "OBJ_door_0", "col_northtown_hospital_2f_door_0.ctc"},
                  {7, "OBJ_door_1", "col_northtown_hospital_2f_door_1.ctc"}})
{
}

CSmitheryModel::CSmitheryModel(pel::zem::Bytes image, bool colorChange)
    : CDoorModel(image, colorChange, {{9, "OBJ_door", "col_southtown_smithery_door.ctc"}})
{
}

// The position is copied into the model, so the pointer later given to the effect starter refers
// to a member and not to the constructor's argument.
CFireplaceModel::CFireplaceModel(pel::zem::Bytes image, bool colorChange, const Eigen::Vector3f& fireplace)
    : CBgModel(image, colorChange), m_fireplace(fireplace)
{
}

void CFireplaceModel::SetFireplaceLit(bool lit)
{
    // Without a main game the call changes nothing, not even fireLit.
    if (CTaskMainGame::GetInstance() == nullptr) return;
    // Stops every effect attached to the model, not just the fire.
    if (!lit) StopAttachedEffects();
    else if (!fireLit && g_effectStarter != nullptr) {
        if (pel::CTPeater* fire = g_effectStarter("obj_004_fireplace", &m_fireplace, this)) AttachEffect(fire);
    }
    fireLit = lit;
}

CChickenFarmHouse1FModel::CChickenFarmHouse1FModel(pel::zem::Bytes image, bool colorChange)
    : CFireplaceModel(image, colorChange, {-35.0f, 4.0f, -34.0f})
{
}

CHillCottageModel::CHillCottageModel(pel::zem::Bytes image, bool colorChange)
    : CFireplaceModel(image, colorChange, {-5.0f, 4.0f, -40.0f})
{
}

CLibraryHouse2FModel::CLibraryHouse2FModel(pel::zem::Bytes image, bool colorChange)
    : CFireplaceModel(image, colorChange, {-5.0f, 4.0f, -33.0f})
{
}

CTownCottageModel::CTownCottageModel(pel::zem::Bytes image, bool colorChange)
    : CFireplaceModel(image, colorChange, {-55.0f, 4.0f, -38.0f})
{
}

void CTownCottageModel::UpdateByGameState()
{
    CBgModel::UpdateByGameState();
    // Sets tvScreen, without which Show, Hide and Step all return at once.
    TvScreen::Find(*this);
}

namespace TvScreen {
namespace {

// Step counts up to this value and changes the picture on the call after, so each picture stays
// for 31 calls.
constexpr int32_t kPictureFrames = 30;

void SetScreenTexture(CBgModel& model, const std::string& name)
{
    if (model.tvScreen->m_textures.empty()) return;
    // Replaces the texture but leaves textureName alone, so Find can still read the load-time name
    // after a programme has been shown. Callers have already checked tvScreen for null.
    model.tvScreen->m_textures[0].texture = pel::FindTexture(name);
}

} // namespace

void Find(CBgModel& model)
{
    model.tvScreen = model.FindMaterial("mat_tv_screen");
    if (model.tvScreen != nullptr && !model.tvScreen->m_textures.empty()) {
        model.tvTextureName = std::string(model.tvScreen->m_textures[0].textureName);
    }
}

void Show(CBgModel& model, int programme)
{
    // A programme outside the table, or one without pictures, leaves the
    // screen as it is.
    const std::span<const std::string> pictures = TvProgrammeClipTable::GetPictures(programme);
    if (model.tvScreen == nullptr || pictures.empty()) return;
    SetScreenTexture(model, pictures[0]);
    // Restarting the count gives the first picture its full time even if another programme was
    // running.
    model.tvFrame = 0;
    model.tvPicture = 0;
    model.tvProgramme = programme;
}

void Hide(CBgModel& model)
{
    if (model.tvScreen == nullptr) return;
    // Puts back the texture name that Find saved; the -1 values below then keep Step idle until
    // the next Show.
    SetScreenTexture(model, model.tvTextureName);
    model.tvPicture = -1;
    model.tvProgramme = -1;
}

void Step(CBgModel& model)
{
    if (model.tvScreen == nullptr || model.tvPicture < 0 || model.tvProgramme < 0) return;
    // Show leaves the count at 0; thirty calls raise it to 30 and the thirty-first goes on to the
    // next picture.
    if (model.tvFrame < kPictureFrames) {
        ++model.tvFrame;
        return;
    }
    const std::span<const std::string> pictures = TvProgrammeClipTable::GetPictures(model.tvProgramme);
    if (pictures.empty()) return;
    model.tvFrame = 0;
    // Wraps after the last picture: with three pictures the order is 0, 1, 2, 0. A single picture
    // is simply set again.
    model.tvPicture = size_t(model.tvPicture) + 1 < pictures.size() ? model.tvPicture + 1 : 0;
    SetScreenTexture(model, pictures[size_t(model.tvPicture)]);
}

} // namespace TvScreen

namespace {

void ShowPair(const std::vector<pel::CBone*>& pair, bool present)
{
    // Covers a call before UpdateByGameState, when the pair is still empty.
    if (pair.size() < 2) return;
    // The two nodes always get opposite states, so the empty place and the maker are not shown
    // together.
    pel::SetNodeVisible(pair[0], !present);
    pel::SetNodeVisible(pair[1], present);
}

} // namespace

void CHencoopModel_M::UpdateByGameState()
{
    CBgModel::UpdateByGameState();
    // The order matters to ShowPair: the "_00" node is shown while the maker is absent, the "_01"
    // node while it is present.
    maker1Nodes = FindNodeList(*this, {"OBJ_maker1_00", "OBJ_maker1_01"});
    maker2Nodes = FindNodeList(*this, {"OBJ_maker2_00", "OBJ_maker2_01"});
}

void CHencoopModel_M::ShowMaker1(bool present) { ShowPair(maker1Nodes, present); }
void CHencoopModel_M::ShowMaker2(bool present) { ShowPair(maker2Nodes, present); }

void CShedModel_M::UpdateByGameState()
{
    CBgModel::UpdateByGameState();
    maker1Nodes = FindNodeList(*this, {"OBJ_maker1_00", "OBJ_maker1_01"});
    maker2Nodes = FindNodeList(*this, {"OBJ_maker2_00", "OBJ_maker2_01"});
    // The shed has a third maker, which the coop lacks; each pair is looked up and switched on its
    // own.
    maker3Nodes = FindNodeList(*this, {"OBJ_maker3_00", "OBJ_maker3_01"});
}

void CShedModel_M::ShowMaker1(bool present) { ShowPair(maker1Nodes, present); }
void CShedModel_M::ShowMaker2(bool present) { ShowPair(maker2Nodes, present); }
void CShedModel_M::ShowMaker3(bool present) { ShowPair(maker3Nodes, present); }

// Returns a new object that the caller has to delete, and never null: a stage or part without a
// class of its own gets a plain CBgModel.
CBgModel* NewStageModel(int32_t stage, int part, pel::zem::Bytes image, bool colorChange)
{
    // Part 0 is the main model. Paired ids such as 6 and 7 share a class, while interiors are
    // matched one by one.
    if (part == 0) {
        switch (stage) {
        case 0:
        case 1:
            return new CFarmModel(image, colorChange);
        case 6:
        case 7:
            return new CSouthtownModel(image, colorChange);
        case 8:
        case 9:
            return new CBeachModel(image, colorChange);
        case 12:
        case 13:
            return new CForestModel(image, colorChange);
        case 14:
        case 15:
            return new CBackhillModel(image, colorChange);
        case 16:
        case 17:
            return new CTopHill(image, colorChange);
        case 93:
            return new CBeachFireWorks(image, colorChange);
        case 19:
            return new COrchard2FModel(image, colorChange);
        case 23:
            return new CHotel1FRearModel(image, colorChange);
        case 24:
            return new CHotel2FModel(image, colorChange);
        case 30:
            return new CHospital2FModel(image, colorChange);
        case 48:
            return new CSmitheryModel(image, colorChange);
        case 35:
            return new CLibraryHouse2FModel(image, colorChange);
        case 44:
            return new CChickenFarmHouse1FModel(image, colorChange);
        case 53:
            return new CHillCottageModel(image, colorChange);
        case 55:
            return new CTownCottageModel(image, colorChange);
        case 36:
            return new CHencoopModel(image, colorChange);
        case 37:
            return new CHencoopModel_M(image, colorChange);
        case 38:
            return new CShedModel(image, colorChange);
        case 39:
            return new CShedModel_M(image, colorChange);
        case 41:
            return new CMyHouseModel(image, colorChange);
        case 42:
            return new CMyHouseModel_M(image, colorChange);
        case 43:
            return new CMyHouseModel_L(image, colorChange);
        default:
            return new CBgModel(image, colorChange);
        }
    }
    // Lights and shadows. The farm and the back hill test the part, so the farm's part 2 falls
    // through to the plain model; the south town and the beach use their light class for every
    // nonzero part.
    switch (stage) {
    case 0:
    case 1:
        if (part == 1) return new CFarmModel_L(image, colorChange);
        // The farm is the one stage with a shadow class of its own.
        if (part == kShadowPart) return new CFarmModel_S(image, colorChange);
        break;
    case 6:
    case 7:
        return new CSouthtownModel_L(image, colorChange);
    case 8:
    case 9:
        return new CBeachModel_L(image, colorChange);
    case 14:
    case 15:
        if (part == 1) return new CBackhillModel_L(image, colorChange);
        break;
    default:
        break;
    }
    return new CBgModel(image, colorChange);
}
