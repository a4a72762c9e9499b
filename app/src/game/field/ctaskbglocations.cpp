// Setting up the location models of a stage from the game state: villas, makers and the waterfall.
#include <string>

#include "game/field/ctaskbg.h"
#include "game/field/farmmodel.h"
#include "game/field/locationmodels.h"
#include "game/field/myhousemodels.h"
#include "game/field/scenegamestate.h"
#include "game/field/skymodels.h"

namespace {

constexpr uint32_t kWaterfallVariable = 1025;
constexpr int32_t kSeaHousePartner = 26;
constexpr int kSummer = 1;

} // namespace

// Runs from BuildStageModels once m_mainModel and both light pointers are set. The concrete class
// of the main model picks the branch, and the first match wins. A branch that leaves
// m_mainCollision null hands that choice to LoadScene, which then loads the mesh named after the
// scene.
void CTaskBG::SetUpLocationModels()
{
    const SceneGameState* state = GetSceneGameState();
    const int season = state != nullptr ? state->GetLateNightSeason() : 0;
    // Both lambdas answer false without a game state, so villas and makers are then shown as
    // absent.
    auto villa = [state](int i) { return state != nullptr && state->IsVillaStanding(i); };
    auto maker = [state](int building, int i) { return state != nullptr && state->IsMakerPresent(building, i); };

    if (auto* town = dynamic_cast<CSouthtownModel*>(m_mainModel); town != nullptr) {
        const bool standing = villa(1);
        town->ShowVilla(standing);
        // The ground mesh goes into m_mainCollision, while the villa's mesh is an extra entry in
        // m_collisions. If the season's file is not found, the pointer stays null and LoadScene
        // tries the scene's own mesh.
        m_mainCollision = LoadCollisionMesh(CSouthtownModel::GetCollisionName(season), kCollisionFlags);
        if (standing) LoadCollisionMesh(CSouthtownModel::GetVillaCollisionName(), kCollisionFlags);
        for (CBgModel* m : {m_light, m_lightAfter}) {
            // A stage without this light has a null pointer here; dynamic_cast turns null into
            // null, so it is skipped.
            if (auto* l = dynamic_cast<CSouthtownModel_L*>(m)) l->ShowVilla(standing);
        }
    } else if (auto* beach = dynamic_cast<CBeachModel*>(m_mainModel); beach != nullptr) {
        const bool standing = villa(2);
        beach->ShowVilla(standing);
        // The villa takes part in the choice of name, so no second mesh is loaded for it as in the
        // branch above.
        m_mainCollision = LoadCollisionMesh(CBeachModel::GetCollisionName(season, standing), kCollisionFlags);
        if (auto* l = dynamic_cast<CBeachModel_L*>(m_light)) {
            l->ShowVilla(standing);
            const bool partner = state != nullptr && state->GetPartnerOverStage8() == kSeaHousePartner;
            // Lit for anyone in summer, otherwise for partner 26 alone: season 0 with partner 26
            // gives true, season 0 with partner 5 gives false.
            l->ShowSeaHouseLight(partner || season == kSummer);
        }
        if (auto* l = dynamic_cast<CBeachModel_L*>(m_lightAfter)) l->ShowVilla(standing);
    } else if (auto* hill = dynamic_cast<CBackhillModel*>(m_mainModel); hill != nullptr) {
        const bool standing = villa(0);
        hill->ShowVilla(standing);
        // m_mainCollision stays null in this branch, so LoadScene still adds the ground mesh.
        if (standing) LoadCollisionMesh(CBackhillModel::GetVillaCollisionName(), kCollisionFlags);
        hill->SetWaterfallFlowing(state != nullptr && state->GetEventVariable(kWaterfallVariable) == 2);
        if (auto* l = dynamic_cast<CBackhillModel_L*>(m_light)) l->ShowVilla(standing);
    } else if (dynamic_cast<CTopHill*>(m_mainModel) != nullptr ||
               dynamic_cast<CBeachFireWorks*>(m_mainModel) != nullptr) {
        SetUpSkyModels();
    } else if (auto* coop = dynamic_cast<CHencoopModel*>(m_mainModel); coop != nullptr) {
        coop->ShowMaker1(maker(0, 0));
        coop->ShowMaker2(maker(0, 1));
    } else if (auto* barn = dynamic_cast<CShedModel*>(m_mainModel); barn != nullptr) {
        barn->ShowMaker1(maker(1, 0));
        barn->ShowMaker2(maker(1, 1));
        barn->ShowMaker3(maker(1, 2));
    } else if (auto* house = dynamic_cast<CMyHouseModel*>(m_mainModel); house != nullptr) {
        HouseFurnishing record;
        // Without a record this branch changes nothing and loads no furniture meshes.
        if (state != nullptr && state->GetHouseFurnishing(record)) {
            house->ApplyHouseState(record);
            for (int slot = 0; slot < CMyHouseModel::kFurnitureSlots; ++slot) {
                const std::string file = house->GetFurnitureCollisionName(slot, record);
                if (!file.empty()) LoadCollisionMesh(file.c_str(), kCollisionFlags);
            }
        }
    } else if (dynamic_cast<CFarmModel*>(m_mainModel) != nullptr) {
        // Without a game state the default-constructed levels choose the files.
        const FarmBuildingLevels levels = state != nullptr ? state->GetFarmBuildingLevels() : FarmBuildingLevels{};
        for (const char* file :
             {CFarmModel::GetHouseCollisionName(levels.house), CFarmModel::GetCoopCollisionName(levels.coop),
              CFarmModel::GetBarnCollisionName(levels.barn), CFarmModel::GetSiloCollisionName(levels.barnFeedBin)}) {
            // A level outside the table has no file.
            if (file != nullptr) LoadCollisionMesh(file, kCollisionFlags);
        }
    }
}
