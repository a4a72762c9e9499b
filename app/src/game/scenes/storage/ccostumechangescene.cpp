// The wardrobe scene: the costume list, its preview and the question before a change.
#include "game/scenes/storage/ccostumechangescene.h"

#include <cstdio>
#include <new>
#include <string>

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/scenes/shopkit/cshopobjzakkamenu.h"
#include "game/scenes/shopkit/cshopobjzakkawindow04.h"
#include "game/scenes/storage/cobjcoswindow01.h"
#include "game/scenes/storage/costumetable.h"
#include "render/model/cbone.h"
#include "storage/arc/carcloader.h"
#include "storage/arc/carcmng.h"
#include "storage/resource/resourcepath.h"
#include "storage/scene/scenefactory.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/soundids.h"
#include "sys/task/ctaskmng.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestate/playerview.h"
#include "ui/scene/cbtnguide.h"

namespace {

constexpr int kTitleHiddenNode = 0;
constexpr int kTitleIconNode = 32;
constexpr int kSelectedLook = 1;
constexpr int32_t kLeaveWait = 1;
constexpr int32_t kStepKill = 10;

// A missing pad reads as no buttons pressed, so the states can test bits without a null check.
uint32_t Pressed()
{
    const pel::CControllerOld* pad = pel::GetFirstPad();
    return pad != nullptr ? pad->GetPressed() : 0u;
}

// The change costs nothing, so the purchase sound and the money display are off. cancelCloses is
// off as well: StateConfirm watches the cancel button itself and starts the closing.
SZakkaWindow04Desc ChoiceDesc()
{
    SZakkaWindow04Desc desc;
    desc.messageId = 26000001;
    desc.defaultChoice = 1;
    desc.initialChoice = 0;
    desc.rememberChoice = false;
    desc.purchaseSound = false;
    desc.cancelCloses = false;
    desc.drawMoney = false;
    desc.firstCaptionId = 28000050;
    desc.secondCaptionId = 15000488;
    desc.drawPriority = 0;
    desc.altCaptions = false;
    desc.layoutName = "zakka_window_04.zem";
    return desc;
}

SZakkaMenuDesc TitleDesc()
{
    SZakkaMenuDesc desc;
    desc.tabCount = 1;
    desc.titleMessageId = 26000000;
    desc.tabMessageIds = {26000000, 28000001, 28000001};
    desc.reserved = 1;
    desc.tabU = {0.0f, 0.25f, 0.5f};
    desc.iconKeyIndex = 1;
    return desc;
}

} // namespace

CCostumeChangeScene::CCostumeChangeScene() : CRUIBaseScene(Options{1, 0})
{
    const std::string& path = pel::GetResourcePath(kArchive, false);
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    // The loader is made only when the archive is not registered yet. If it already is, m_loader
    // stays null and this scene holds no load of its own.
    if (arcs != nullptr && !arcs->IsRegistered(path)) m_loader = std::make_unique<pel::CArcLoader>(path, 0, 1);
    const PlayerView::PlayerCostume player = GetPlayerView()->GetPlayerCostume();
    const costume::Look look = costume::LookOf(player.firstField, player.lookBit);
    m_charaId = look.charaId;
    m_lookIndex = look.index;
    // Starting from the costume worn on entry makes a first yes to that same costume a refresh
    // instead of a model rebuild.
    m_shownCostume = player.costume;
    if (pel::CControllerOld* pad = pel::GetFirstPad()) {
        pad->SetKeyRepeatDelay(kRepeatDelay);
        pad->SetKeyRepeatInterval(kRepeatInterval);
    }
}

CCostumeChangeScene::~CCostumeChangeScene()
{
    // Members are destroyed in reverse order of declaration, after this body, which would put
    // m_loader ahead of the three widgets. Resetting them here drops the scene's handles while the
    // loader still exists.
    m_choice.reset();
    m_titleBar.reset();
    m_window.reset();
}

// With nothrow, a failed allocation gives the scene factory a null task instead of an exception.
pel::CTask* CCostumeChangeScene::Construct() { return new (std::nothrow) CCostumeChangeScene; }

void CCostumeChangeScene::RegisterSceneTask() { pel::RegisterSceneTask(kTaskId, &CCostumeChangeScene::Construct); }

void CCostumeChangeScene::OnLoaded()
{
    // 1.
    CRUIBaseScene::OnLoaded();
    // 2.
    if (CBtnGuide* guide = GetButtonGuide()) {
        // Popping first replaces the guide on top instead of stacking another one over it; the
        // check avoids a pop from an empty stack.
        if (!guide->m_types.empty()) guide->PopGuide();
        guide->PushGuide(kGuideType);
    }
    // 3.
    m_window = std::make_shared<CObj_cos_window_01>(this, SCosWindowDesc{});
    AddObject(m_window);
    // 4.
    ChangeState(&CCostumeChangeScene::StateSelect);
    // 5.
    m_choice = std::make_shared<CShopObj_zakka_window_04>(this, ChoiceDesc());
    AddObject(m_choice);
    // Hidden until StateConfirm opens it. OnTouchEvent relies on this too, as it ignores answers
    // while the window is not visible.
    m_choice->SetVisible(false);
    // 6.
    m_titleBar = std::make_shared<CShopObj_zakka_menu>(this, TitleDesc());
    if (pel::CUIShopModel* model = m_titleBar->GetModel()) {
        if (pel::CBone* node = model->GetNode(kTitleHiddenNode)) pel::SetNodeVisible(node, false);
    }
    m_titleBar->SetItemTexture(kTitleTexture, kTitleIconNode);
    m_titleBar->SetTabTexture(0, kTitleTexture, kSelectedLook);
    AddObject(m_titleBar);
}

void CCostumeChangeScene::Update(float seconds)
{
    CRUIBaseScene::Update(seconds);
    UpdateObjects(seconds);
    // m_state is null until OnLoaded sets the first state, so updates before that run no state.
    // Later, one state function runs per update, which is what StateLeave counts on for its wait.
    if (m_state != nullptr) (this->*m_state)();
}

void CCostumeChangeScene::UpdateObjects(float /*seconds*/) {}

void CCostumeChangeScene::OnTouchEvent(int event, int /*param*/)
{
    // The offset from the base is the row: 0x41F30003 moves the cursor to row 3. The cursor has to
    // move before the question, because ApplyChoice takes the window's selected entry. The current
    // state is not checked, so a row touch enters StateConfirm from any state.
    if (event >= kRowTouchBase && event < kRowTouchBase + kRowTouchCount) {
        if (!m_window) return;
        m_window->SetCursorRow(event - kRowTouchBase);
        ChangeState(&CCostumeChangeScene::StateConfirm);
        return;
    }
    if (event == kChoiceTouchBase || event == kChoiceTouchBase + 1) {
        if (!m_choice || !m_choice->IsVisibleInTree()) return;
        // The choice is set before Decide so that the touched answer is the one decided, not the
        // one last highlighted.
        m_choice->SetChoice(event - kChoiceTouchBase);
        m_choice->Decide();
    }
}

void CCostumeChangeScene::ChangeState(StateFn state)
{
    m_state = state;
    // Each state expects to begin at step 0, and entering the same state again restarts it as
    // well.
    m_work = Work{};
}

void CCostumeChangeScene::StateSelect()
{
    const uint32_t pressed = Pressed();
    // Decide is tested before cancel, so pressing both opens the question. Either button returns
    // before UpdateInput, which keeps the list cursor still in that update.
    if (pressed & pel::kPadDecide) {
        ChangeState(&CCostumeChangeScene::StateConfirm);
        return;
    }
    if (pressed & pel::kPadCancel) {
        PlaySe(SE_CANCEL);
        ChangeState(&CCostumeChangeScene::StateLeave);
        return;
    }
    if (m_window) m_window->UpdateInput();
}

// Steps: 0 opens the question, 1 waits for it to open, 2 waits for an answer or cancel, 3 starts
// closing, 4 waits for that and applies a yes. Steps 0 and 3 fall through, so the first check of
// each wait happens in the same update.
void CCostumeChangeScene::StateConfirm()
{
    if (!m_choice || !m_window) return;
    switch (m_work.step) {
    case 0:
        m_choice->Init();
        m_choice->Open();
        // A row touch during the question would restart this state at step 0, so touch on the list
        // stays off until step 4 turns it back on.
        m_window->SetTouchEnable(false);
        m_work.step = 1;
        [[fallthrough]];
    case 1:
        if (m_choice->IsOpenDone()) {
            m_choice->OnOpenDone();
            m_work.step = 2;
        }
        return;
    case 2:
        if (m_choice->IsFinished()) {
            m_work.step = 3;
        } else if (Pressed() & pel::kPadCancel) {
            PlaySe(SE_CANCEL);
            m_work.step = 3;
        }
        return;
    case 3:
        m_choice->Close(true);
        m_work.step = 4;
        [[fallthrough]];
    case 4:
        if (!m_choice->IsCloseDone()) return;
        // Answer and cancel both arrive here, and IsAccepted alone decides whether anything
        // changes. It is read before OnCloseDone runs on the window.
        if (m_choice->IsAccepted()) ApplyChoice();
        ChangeState(&CCostumeChangeScene::StateSelect);
        m_choice->OnCloseDone();
        m_window->SetTouchEnable(true);
        return;
    default:
        return;
    }
}

// Stores the selected costume and variant first, then brings the player's model in line. With
// costume 3 shown, picking 3 in another variant only refreshes; picking 5 rebuilds the body as 5.
// With nothing selected the stored costume is unchanged. Without an active player the stored
// choice remains but m_shownCostume is not moved.
void CCostumeChangeScene::ApplyChoice()
{
    // 1.
    PlayerView* view = GetPlayerView();
    if (const std::optional<SCostumeEntry>& entry = m_window->GetSelected()) {
        view->SetPlayerCostume(entry->costume, entry->variant);
        m_window->RefreshRows();
    }
    // 2.
    CPlayer* player = GetActivePlayer();
    if (player == nullptr) return;
    const int32_t worn = view->GetPlayerCostume().costume;
    // 3.
    if (m_shownCostume == worn) {
        player->RefreshCostume();
        return;
    }
    // 4.
    player->SetupBodyModel(m_charaId, worn);
    m_shownCostume = worn;
    // Steps the new model through 10 updates of 0.016, 0.16 in total, within this one call.
    for (int32_t i = 0; i < kApplyUpdates; ++i) player->Update(kApplyFrame);
}

void CCostumeChangeScene::StateLeave()
{
    switch (m_work.step) {
    case 0:
        if (m_titleBar) m_titleBar->SetVisible(false);
        if (m_window) m_window->SetVisible(false);
        m_work.frames = kLeaveWait;
        m_work.step = 1;
        return;
    case 1:
        // The test reads the count before lowering it. With kLeaveWait at 1, the first pass sees 1
        // and waits, the second sees 0 and releases, and the task is killed one update later.
        if (m_work.frames-- <= 0) {
            // The previews are released before the character archives are removed.
            if (m_window) m_window->ReleasePreviews();
            ReleaseCharaArchives();
            m_work.step = kStepKill;
        }
        return;
    case kStepKill:
        pel::CTaskMng::KillTask(this);
        return;
    default:
        return;
    }
}

void CCostumeChangeScene::ReleaseCharaArchives()
{
    CCharaMng* mng = CCharaMng::GetInstance();
    if (mng == nullptr) return;
    const int32_t worn = GetPlayerView()->GetPlayerCostume().costume;
    const int32_t base = costume::PlayerLook().baseModel;
    for (int32_t number : costume::Numbers()) {
        // The player still wears this costume, so its archive stays loaded.
        if (number == worn) continue;
        char name[16];
        // Base 1 and costume 7 give "ch_001_07": at least three digits, then at least two, padded
        // with zeros. The name must match the archive's exactly for the removal to find it.
        std::snprintf(name, sizeof name, "ch_%03d_%02d", base, number);
        mng->RemoveArchivesByName(name, true);
    }
}
