// Showing the farm's buildings of a farm model as the running game's record has them.
#include "game/scenes/mapview/applyfarmstate.h"

#include "game/field/farmmodel.h"
#include "game/field/scenegamestate.h"

void ApplyFarmStateToBgModel(CFarmModel& model)
{
    const SceneGameState* state = GetSceneGameState();
    const FarmBuildingLevels levels = state != nullptr ? state->GetFarmBuildingLevels() : FarmBuildingLevels{};
    model.UpdateByGameState();
    model.SelectHouse(levels.house, levels.houseOptionA);
    model.SelectPost(levels.houseOptionC);
    model.SelectCoop(levels.coop);
    model.SelectBarn(levels.barn);
    model.SelectWaterMill(levels.coopFeedBin);
    model.SelectSilo(levels.barnFeedBin);
}
