// The HUD calls of the live character services: the action guide, the
// equipment panel, the item bar, the stamina gauge, notices and messages.
#include "rules/map/livecharaservices.h"

#include "rules/map/livechara/shared.h"
#include "game/field/ctaskmaingame.h"
#include "game/scenes/hud/cmainequippanel.h"
#include "game/scenes/hud/cmainherogauge.h"
#include "game/scenes/hud/cmainitembar.h"
#include "game/scenes/hud/cmainscene.h"
#include "game/scenes/mapview/ctaskallmapscene.h"
#include "game/scenes/hud/cactionguidescene.h"
#include "game/scenes/hud/cerrorscene.h"
#include "game/scenes/menu/cmenuscene.h"
#include "sys/task/ctaskmng.h"
#include "rules/map/mapscene.h"
#include "storage/playdata/cplaydata.h"
#include "sys/appsystem/cpelappsystem.h"

namespace FARMMAIN::MAP {

// Links the character code to the HUD: each call looks up the scene, panel, bar or gauge it needs
// and forwards to it. The HUD may be absent, so calls that change something then do nothing, and
// queries answer with a value chosen per method. Several methods share their name with a global
// function and must call it with a leading scope, and the gauge calls reach the gauge through the
// main scene.
void LiveCharaServices::ClearActionGuide()
{
    if (CActionGuideScene* guide = CActionGuideScene::GetInstance()) guide->Clear();
}

void LiveCharaServices::RefreshItemStrip() { RefreshHudItems(); }

// A missing panel counts as ready, so a caller waiting for it is not held up forever.
// IsEquipPanelShown answers the opposite way, because a panel that does not exist cannot be on
// screen.
bool LiveCharaServices::IsEquipPanelReady() const
{
    const CMainEquipPanel* panel = GetHudEquipPanel();
    return panel == nullptr || panel->IsReady();
}

// Read from the saved options on each call, so a changed option takes effect at once. Without play
// data the style is 0.
int32_t LiveCharaServices::GetCursorStyle() const
{
    CPlaydata* playdata = GetPlaydata();
    return playdata != nullptr ? playdata->Options().charaOption : 0;
}

bool LiveCharaServices::IsEquipPanelShown() const
{
    const CMainEquipPanel* panel = GetHudEquipPanel();
    return panel != nullptr && panel->IsShown();
}

// Only reads the request and leaves it in the panel, so repeated calls can return the same value.
// 0 is also the answer when there is no panel.
int32_t LiveCharaServices::GetEquipPanelTouchRequest() const
{
    const CMainEquipPanel* panel = GetHudEquipPanel();
    return panel != nullptr ? panel->touchRequest : 0;
}

void LiveCharaServices::PlayEquipPanelSlide(bool left)
{
    CMainEquipPanel* panel = GetHudEquipPanel();
    if (panel == nullptr) return;
    if (left) panel->SlideLeft();
    else panel->SlideRight();
}

void LiveCharaServices::ClearRuckCellSelection()
{
    CMainItemBar* strip = GetHudItemBar();
    // The cell is null both when there is no bar and when the cursor has no cell, and either case
    // leaves nothing to clear.
    CMainRuckItem* cell = strip != nullptr ? strip->GetCursorCell() : nullptr;
    if (cell == nullptr) return;
    cell->SetSelected(false);
    cell->SetHighlightPart(false);
}

// The leading scope is needed: a plain StartErrorScene would find this member first and call
// itself without end.
void LiveCharaServices::StartErrorScene(int32_t kind, int32_t value) { ::StartErrorScene(kind, value); }

int32_t LiveCharaServices::GetSelectedToolId() const
{
    const PlayerRecord* player = livechara::LivePlayer();
    return player != nullptr ? player->GetSelectedToolId() : kToolNone;
}

void LiveCharaServices::StartMapScript(int32_t script, int32_t param)
{
    FarmMainMapManager_Implement* manager = livechara::RunningFarmManager();
    // A script needs a map scene to run in. With no manager or no scene the request is dropped and
    // not kept for later.
    if (MapScene* scene = manager != nullptr ? manager->GetMapScene() : nullptr) scene->StartScript(script, param);
}

void LiveCharaServices::ShowHudNow()
{
    if (CMainScene* hud = CMainScene::GetInstance()) hud->Show();
}

bool LiveCharaServices::IsTravelChosen() const { return IsTravelFlagSet(); }

// Not a plain query: each call runs the bar's input handling, so asking twice in one frame handles
// the input twice. -1 means there is no bar.
int32_t LiveCharaServices::TakeItemBarRequest()
{
    CMainItemBar* bar = GetHudItemBar();
    return bar != nullptr ? bar->HandleInput() : -1;
}

void LiveCharaServices::RefreshItemBarCells()
{
    if (CMainItemBar* bar = GetHudItemBar()) bar->RefreshCells();
}

void LiveCharaServices::RefreshItemBarCursor()
{
    if (CMainItemBar* bar = GetHudItemBar()) bar->RefreshCursor();
}

// Asks the task manager whether the error scene's task still exists, so no separate open flag has
// to be kept in step.
bool LiveCharaServices::IsNoticeOpen() const { return pel::CTaskMng::ExistsTask(kErrorSceneTaskId); }

void LiveCharaServices::StartHeroGaugeChange(int32_t item)
{
    CMainScene* hud = CMainScene::GetInstance();
    CMainHeroGauge* gauge = hud != nullptr ? hud->GetHeroGauge() : nullptr;
    if (gauge == nullptr) return;
    // The gauge change is worked out from the item's own record, with stamina and fatigue passed
    // together so that both start moving in one change.
    const ItemRecord record = ItemRecord::FromItemId(item);
    gauge->StartChange(record.GetStaminaEffect(), record.GetFatigueEffect());
}

void LiveCharaServices::ResetHeroGaugeIcons()
{
    CMainScene* hud = CMainScene::GetInstance();
    if (CMainHeroGauge* gauge = hud != nullptr ? hud->GetHeroGauge() : nullptr) gauge->ResetIcons();
}

void LiveCharaServices::SetHeroGaugeIconWait(bool wait)
{
    CMainScene* hud = CMainScene::GetInstance();
    if (CMainHeroGauge* gauge = hud != nullptr ? hud->GetHeroGauge() : nullptr) gauge->SetIconState(wait);
}

// Goes through the menu scene, so nothing is unlocked by this call while that scene does not
// exist.
void LiveCharaServices::UnlockRecipesForItem(int32_t item)
{
    if (CMenuScene* menu = CMenuScene::GetInstance()) menu->UnlockRecipesForItem(item);
}

void LiveCharaServices::QueueTutorial(int32_t tutorial)
{
    if (CTaskMainGame* game = CTaskMainGame::GetInstance()) game->QueueTutorial(tutorial);
}

// Pins the guide to a fixed world point. The two methods below attach it to the character instead,
// one by message number and one with ready-made text.
void LiveCharaServices::ShowActionGuideAt(int32_t message, float x, float y, float z)
{
    if (CActionGuideScene* guide = CActionGuideScene::GetInstance()) {
        guide->ShowAtPosition(message, Eigen::Vector3f(x, y, z));
    }
}

void LiveCharaServices::ShowActionGuide(int32_t message, int32_t value)
{
    if (CActionGuideScene* guide = CActionGuideScene::GetInstance()) guide->ShowAtCharacter(message, value);
}

void LiveCharaServices::ShowActionGuideName(const std::u16string& name, int32_t value)
{
    if (CActionGuideScene* guide = CActionGuideScene::GetInstance()) guide->ShowTextAtCharacter(name, value);
}

void LiveCharaServices::ShowFieldMessage(int32_t message) { ::ShowFieldMessage(message); }

// Scoped for the same reason as ShowFieldMessage above: the global function has the same name, and
// the unscoped call would recurse.
bool LiveCharaServices::IsFieldMessageClosed() const { return ::IsFieldMessageClosed(); }

} // namespace FARMMAIN::MAP
