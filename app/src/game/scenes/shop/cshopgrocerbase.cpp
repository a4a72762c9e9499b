// The counter shops' base: goods list, detail panel, title bar and the counted purchase steps.
#include "game/scenes/shop/cshopgrocerbase.h"

#include <algorithm>
#include <new>

#include <Eigen/Core>

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/chara/services/fieldwork.h"
#include "game/chara/services/mapobjects.h"
#include "game/field/ctaskmaingame.h"
#include "game/scenes/shop/cshopobjzakkaselect.h"
#include "game/scenes/shop/cshopobjzakkawindow01.h"
#include "game/scenes/shop/cshopobjzakkawindow02.h"
#include "game/scenes/shop/cshopobjzakkawindow03.h"
#include "game/scenes/shop/shoppanelinput.h"
#include "game/scenes/shopkit/cruishopadv.h"
#include "game/scenes/shopkit/cshopobjzakkamenu.h"
#include "game/scenes/shopkit/cshopobjzakkawindow04.h"
#include "game/talk/cadvscene.h"
#include "geom/mathkit.h"
#include "storage/arc/carcloader.h"
#include "storage/resource/resourcepath.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/releasedeferred.h"
#include "sys/sound/soundids.h"
#include "sys/task/ctaskmng.h"
#include "ui/crmenudata.h"
#include "ui/gamestate/shopview.h"
#include "ui/items/citemdetailpanel.h"
#include "ui/scene/cbtnguide.h"

namespace {

// Runs a counter shop as a state machine: OnLoaded builds the windows and enters StepList, and
// Update calls the current state once a frame. A decided row goes to StepCount or StepConfirm.
// Both return to the list, except that food bought on the confirmation panel goes on to
// StepEatOnSpot and then StepLeave. The states share m_work, whose step number says how far the
// current one has got. Touch input takes the same DecideRow and SelectTab paths as the pad.
constexpr int32_t kTabNoText = 28000001;
constexpr int32_t kFirstTabText = 6000486;
constexpr uint32_t kTwoChoiceText = 28000001;

constexpr int32_t kInnKind = 7;
constexpr int32_t kBeachHouseKind = 8;
constexpr int32_t kFoodHandler = 11;
// Goods type 1 is the once-a-day food; type 3 counts no meal.
constexpr int32_t kLimitedFood = 1;
constexpr int32_t kUncountedFood = 3;
constexpr uint32_t kFoodVariable = 287;

constexpr unsigned kFadeEasing = 2;
// The stamina words hold 16 bits.
constexpr int32_t kWordMask = 0xFFFF;
constexpr float kGuideAway = 1.0f;

} // namespace

int32_t DishLiftMotion(int32_t goodsType)
{
    // Types without an entry get the plain display: type 2, for instance, gives -1.
    switch (goodsType) {
    case 1: return 28;
    case 3: return 220;
    case 4: return 221;
    case 11: return 244;
    case 13: return 229;
    case 15: return 231;
    default: return -1;
    }
}

// The steps run 0, 1, 10, 1000, 1001. Most fall through to the next in the same frame, and the
// function returns false wherever it has to wait for the panel. Without a panel it returns true at
// once, so the caller goes back to its list instead of waiting for a close that cannot come.
bool StepCountedPurchase(CRUIBaseScene& scene, int32_t& step, CRShopSortData* row, uint32_t pressed,
                         const CountedPurchaseSteps& steps)
{
    CShopObj_zakka_window_02* panel = steps.panel;
    if (panel == nullptr) return true;
    const auto touch = [&steps](bool on) {
        if (steps.listFrame != nullptr) steps.listFrame->SetTouchEnable(on);
        if (steps.touchObjects != nullptr) steps.touchObjects->SetEnable(on);
    };
    if (step == 0) {
        // The row is used only here. The caller may look it up again each frame, but a different
        // row passed later has no effect on the open panel.
        panel->Open(row);
        panel->SetItem(row);
        panel->SetVisible(true);
        touch(false);
        step = 1;
    }
    if (step == 1) {
        if (!panel->IsOpenDone()) return false;
        panel->OnOpenDone();
        step = 10;
        // Ends the frame, so the press that opened the panel is not also read as a cancel by step
        // 10.
        return false;
    }
    if (step == 10) {
        const bool finished = panel->IsFinished();
        // Cancel counts only while the panel reports busy, whereas a finished panel moves on by
        // itself. The cancel sound is therefore kept for the case where the player broke off.
        if (!(panel->IsBusy() && (pressed & pel::kPadCancel) != 0) && !finished) return false;
        if (!finished) scene.PlaySe(SE_CANCEL);
        step = 1000;
    }
    if (step == 1000) {
        panel->Close();
        step = 1001;
    }
    if (!panel->IsCloseDone()) return false;
    // Read before OnCloseDone in both orders, so the refresh is told the result as it stood when
    // the close ended.
    const bool bought = panel->GetWork().bought;
    if (steps.closeBeforeRefresh) panel->OnCloseDone();
    if (steps.refreshRows) steps.refreshRows(bought);
    if (!steps.closeBeforeRefresh) panel->OnCloseDone();
    panel->SetVisible(false);
    touch(true);
    return true;
}

CShopGrocerBase::CShopGrocerBase()
{
    // Every counter shop closes the clerk's conversation when it ends.
    SetSceneFlag(true);
    // This class is driven by m_state from its own Update, so the inherited state function is left
    // empty.
    stateFunc = nullptr;
    m_fade.defaultFrames = static_cast<float>(kEatFadeFrames);
}

CShopGrocerBase::~CShopGrocerBase()
{
    // The clerk and the goods windows are let go before the archive loaders, which are raw
    // pointers owned by m_loaders and are handed to the deferred release.
    m_clerk.reset();
    ReleaseGoodsWindows();
    for (pel::CArcLoader* loader : m_loaders) pel::ReleaseDeferred(loader);
    m_loaders.clear();
}

void CShopGrocerBase::QueueArchive(const char* path)
{
    const std::string& full = pel::GetResourcePath(path, false);
    // A path that resolves to nothing, or a failed allocation, queues no loader and is not
    // reported to the caller.
    if (full.empty()) return;
    if (auto* loader = new (std::nothrow) pel::CArcLoader(full, 0, nullptr, 0, 1)) m_loaders.push_back(loader);
}

uint32_t CShopGrocerBase::Pressed() { return shoppanel::Pressed(); }

void CShopGrocerBase::SetState(State state)
{
    // Clearing the work area makes every state begin at step 0. A state that holds a reference
    // into m_work sees it reset as well, so it must copy what it still needs and return soon after
    // calling this.
    m_state = state;
    m_work = Work{};
}

void CShopGrocerBase::Update(float seconds)
{
    CRUIBaseScene::Update(seconds);
    UpdateObjects(seconds);
    // The state runs last and only once, so a state set during this call takes its first step in
    // the next frame. The pointer is null until OnLoaded has built the windows.
    if (m_state != nullptr) (this->*m_state)(seconds);
}

// --- building --------------------------------------------------------------

void CShopGrocerBase::OnLoaded()
{
    // 1.
    CShopBaseScene::OnLoaded();
    // A derived scene may have chosen the tab already; only a negative index is replaced, by
    // initialTab or 0.
    if (tabIndex < 0) tabIndex = std::max(initialTab, 0);
    const auto keep = [this](const auto& window) { AddObject(window); };
    CRShopSortData* first = GetListItem(0);
    // 2.
    m_itemPanel = AddItemPanel(first);
    // 3.
    m_listFrame = AddListFrame(goodsList ? goodsList->GetRowCount() : 0);
    // 4.
    BuildPurchasePanels(first, kConfirmMessage);
    SZakkaWindow04Desc twoChoice;
    twoChoice.messageId = kTwoChoiceText;
    m_twoChoice = std::make_shared<CShopObj_zakka_window_04>(this, twoChoice);
    keep(m_twoChoice);
    m_titleBar = BuildTopMenu();
    if (m_titleBar) keep(m_titleBar);
    SShopAdvDesc clerk;
    clerk.drawOverlay = true;
    m_clerk = std::make_shared<CRUI_ShopAdv>(this, clerk);
    keep(m_clerk);
    // 5.
    m_purchase->SetVisible(false);
    m_confirm->SetVisible(false);
    m_twoChoice->SetVisible(false);
    m_purchase->SetTouchEnable(false);
    // 6.
    SelectTab(tabIndex);
    PlaySe(SE_WINDOW_OPEN);
    SetState(&CShopGrocerBase::StepList);
}

void CShopGrocerBase::BuildPurchasePanels(CRShopSortData* first, uint32_t confirmMessage)
{
    m_purchase = AddPurchasePanel(first);
    SZakkaWindow03Desc confirm;
    confirm.entry = first;
    confirm.messageId = confirmMessage;
    m_confirm = std::make_shared<CShopObj_zakka_window_03>(this, confirm);
    AddObject(m_confirm);
}

std::shared_ptr<CShopObj_zakka_menu> CShopGrocerBase::BuildTopMenu()
{
    return MakeTitleBar(1, {kFirstTabText, kTabNoText, kTabNoText}, 1);
}

// Works from the data outwards: the goods list is rebuilt for the tab, the frame takes over its
// new state, and RefreshTab then fills the rows from it. Refreshing the rows first would show the
// old tab's goods.
void CShopGrocerBase::SelectTab(int32_t tab)
{
    if (goodsList) {
        goodsList->Reset();
        goodsList->Rebuild(tab, -1, -1);
    }
    if (m_listFrame) m_listFrame->RefreshListState();
    RefreshTab(tab);
}

void CShopGrocerBase::RefreshTab(int32_t tab)
{
    if (m_titleBar) m_titleBar->SetSelect(tab);
    RefreshRows();
    // The controls get one extra update with input off, so this pass cannot act on a press. Input
    // is switched back on whatever it was before.
    GetUIManager().SetInputEnabled(false);
    GetUIManager().UpdateControls(Eigen::Matrix4f::Identity());
    GetUIManager().SetInputEnabled(true);
    if (m_listFrame) m_listFrame->RefreshModel();
}

CRShopSortData* CShopGrocerBase::CursorRow()
{
    return goodsList ? GetListItem(goodsList->GetCursor().first) : nullptr;
}

void CShopGrocerBase::RefreshRows()
{
    if (!goodsList) return;
    const int cursor = goodsList->GetCursor().first;
    CRShopSortData* row = GetListItem(cursor);
    if (m_listFrame) {
        for (int i = 0; i < CShopObj_zakka_window_01::kRows; ++i) {
            CShopObj_zakka_select* object = m_listFrame->GetRow(i);
            if (object == nullptr) continue;
            // Each visible row i shows list entry i, and the same index is compared with the
            // cursor, so every row object is told both its own entry and the one the cursor is on.
            object->SelectItem(GetListItem(i), cursor);
            object->SetCurrentItemId(row);
        }
    }
    if (m_itemPanel) m_itemPanel->SetItem(row);
}

// --- states ----------------------------------------------------------------

void CShopGrocerBase::DecideRow()
{
    // Shared by the pad and touch. It either changes the state or plays the warning and stays in
    // the list. The new mark and badges are updated before the price test, so a refused decide
    // changes them too.
    CRShopSortData* row = CursorRow();
    if (row == nullptr || !m_listFrame) return;
    if (CShopObj_zakka_select* first = m_listFrame->GetRow(0)) first->ClearNewMark();
    for (int i = 0; i < CShopObj_zakka_window_01::kRows; ++i) {
        if (CShopObj_zakka_select* r = m_listFrame->GetRow(i)) r->UpdateNewBadge();
    }
    const ShopParamRow* table = row->GetRow();
    // A row without a table entry counts as price 0.
    const uint32_t price = table != nullptr ? static_cast<uint32_t>(table->Word(ShopParamRow::kPrice)) : 0;
    const uint32_t money = static_cast<uint32_t>(GetMoney());
    // Exactly enough money passes: a price of 300 is accepted with 300 in hand and refused with
    // 299.
    if (price > money || row->IsSoldOut()) {
        PlaySe(SE_WARNING);
        return;
    }
    PlaySe(SE_WINDOW_OPEN);
    // A nonzero kLimited word sends the row to the confirmation panel, where it is bought singly;
    // other rows ask for a count.
    const bool single = table != nullptr && table->Word(ShopParamRow::kLimited) != 0;
    SetState(single ? &CShopGrocerBase::StepConfirm : &CShopGrocerBase::StepCount);
}

void CShopGrocerBase::StepList(float /*seconds*/)
{
    const uint32_t pressed = Pressed();
    // 1. and 2.
    if ((pressed & pel::kPadDecide) != 0 && CursorRow() != nullptr && m_listFrame) {
        DecideRow();
        return;
    }
    // 3.
    bool changed = false;
    if (tabCount > 1 && (pressed & (pel::kPadL1 | pel::kPadR1)) != 0) {
        const int32_t old = tabIndex;
        // Adding tabCount before the remainder keeps the index from going negative. With three
        // tabs, L1 on tab 0 gives (0 + 3 - 1) % 3 = 2, and R1 on tab 2 gives (2 + 3 + 1) % 3 = 0.
        // L1 wins if both are pressed.
        tabIndex = (pressed & pel::kPadL1) != 0 ? (tabIndex + tabCount - 1) % tabCount
                                                 : (tabIndex + tabCount + 1) % tabCount;
        if (tabIndex != old) {
            changed = true;
            PlaySe(SE_PAGE_CHANGE);
            SelectTab(tabIndex);
        }
    }
    // 4.
    if (!changed) {
        const ListCursorOptions options = GoodsListCursor();
        UpdateListCursor(goodsList.get(), options, [this](int, int, int) {
            PlaySe(SE_CURSOR_MOVE);
            RefreshRows();
        });
    }
    // 5.
    if (m_listFrame) {
        for (int i = 0; i < CShopObj_zakka_window_01::kRows; ++i) {
            if (CShopObj_zakka_select* r = m_listFrame->GetRow(i)) r->UpdateCursorBlink();
        }
    }
    // 6.
    if ((pressed & pel::kPadCancel) != 0) {
        PlaySe(SE_CANCEL);
        SetState(&CShopGrocerBase::StepLeave);
    }
}

void CShopGrocerBase::StepCount(float /*seconds*/)
{
    CountedPurchaseSteps steps;
    steps.panel = m_purchase.get();
    steps.listFrame = m_listFrame.get();
    steps.refreshRows = [this](bool) { RefreshRows(); };
    if (StepCountedPurchase(*this, m_work.step, CursorRow(), Pressed(), steps)) {
        SetState(&CShopGrocerBase::StepList);
    }
}

int CShopGrocerBase::Buy(const ShopBuyRequest& request)
{
    const ShopParamRow* row = request.entry != nullptr ? request.entry->GetRow() : nullptr;
    // Dishes are refused before the base takes payment, because HandOverDish would have nobody to
    // give them to.
    if (row != nullptr && GetPurchaseHandler(*row, request.handlerOverride) == kFoodHandler &&
        GetActivePlayer() == nullptr) {
        return kBuyNotPayable;
    }
    return CShopBaseScene::Buy(request);
}

void CShopGrocerBase::HandOverDish(const ShopParamRow& row)
{
    CPlayer* player = GetActivePlayer();
    if (player == nullptr) return;
    const int32_t type = row.Word(ShopParamRow::kSpecial);
    // Type 3 still reaches the player's hands, but raises neither the inn's nor the beach house's
    // meal count.
    if (type != kUncountedFood) {
        if (ShopView* view = GetShopView()) {
            if (shopKind == kBeachHouseKind) view->AddBeachHouseMeal(1);
            if (shopKind == kInnKind) view->AddInnMeal(1);
        }
    }
    player->TakeItemInHands(row.Word(ShopParamRow::kGoodsId), DishLiftMotion(type));
}

// Steps 0, 5 and 6 open the panel, 10 waits for an answer, and 1000 and 1001 close it. The row
// under the cursor is looked up every frame, so the cursor must not move while the panel is up.
void CShopGrocerBase::StepConfirm(float /*seconds*/)
{
    Work& w = m_work;
    CRShopSortData* row = CursorRow();
    if (w.step == 0) w.step = 5;
    if (w.step == 5) {
        m_confirm->SetItemInfo(row, nullptr);
        m_confirm->Open(row);
        m_confirm->SetVisible(true);
        if (m_listFrame) m_listFrame->SetTouchEnable(false);
        w.step = 6;
    }
    if (w.step == 6) {
        StepPanelOpening(*m_confirm, w.step, 10);
        return;
    }
    if (w.step == 10) {
        const bool finished = m_confirm->IsFinished();
        if (!(m_confirm->IsBusy() && (Pressed() & pel::kPadCancel) != 0) && !finished) return;
        if (!finished) PlaySe(SE_CANCEL);
        w.step = 1000;
    }
    const ShopParamRow* table = row != nullptr ? row->GetRow() : nullptr;
    const bool food = table != nullptr && table->Word(ShopParamRow::kHandler) == kFoodHandler;
    if (w.step == 1000) {
        // The dish is handed over as the panel starts to close, not after, and only if the
        // purchase went through.
        if (m_confirm->GetResult() && food && GetActivePlayer() != nullptr) HandOverDish(*table);
        m_confirm->Close();
        w.step = 1001;
    }
    if (!m_confirm->IsCloseDone()) return;
    // Taken before OnCloseDone, because it decides the next state below.
    const bool bought = m_confirm->GetResult();
    m_confirm->OnCloseDone();
    m_confirm->SetVisible(false);
    // The food path leaves the list's touch input off and the rows unrefreshed: the shop does not
    // return to its list after a meal.
    if (bought && food) {
        SetState(&CShopGrocerBase::StepEatOnSpot);
        return;
    }
    RefreshRows();
    SetState(&CShopGrocerBase::StepList);
    if (m_listFrame) m_listFrame->SetTouchEnable(true);
}

void CShopGrocerBase::SetWindowsAlpha(float alpha)
{
    // The clerk is not among these windows, so the conversation keeps its alpha while the shop
    // fades.
    const std::shared_ptr<CRUIBaseObj> windows[] = {m_titleBar, m_listFrame, m_purchase,
                                                     m_confirm,  m_twoChoice, m_itemPanel};
    for (const auto& window : windows) {
        if (window) window->SetAlpha(alpha);
    }
}

void CShopGrocerBase::HideWindows()
{
    const std::shared_ptr<CRUIBaseObj> windows[] = {m_titleBar, m_listFrame, m_purchase,
                                                     m_confirm,  m_twoChoice, m_itemPanel};
    for (const auto& window : windows) {
        if (window) window->SetVisible(false);
    }
    HideButtonGuide();
}

void CShopGrocerBase::StepEatFade()
{
    m_fade.Step();
    // The fade value rises from 0 to 1 while the alpha falls: at 0.25 the easing is given 0.75.
    SetWindowsAlpha(::EaseValue(kFadeEasing, 1.0f - m_fade.value));
    if (CBtnGuide* guide = GetButtonGuide()) {
        guide->m_slideTarget = kGuideAway;
        guide->m_sliding = true;
    }
    if (CTaskMainGame* game = CTaskMainGame::GetInstance()) game->StepFade();
}

void CShopGrocerBase::StepEatOnSpot(float seconds)
{
    Work& w = m_work;
    // The goods row is read again from the cursor in every frame of the meal, so the list must
    // stay as it was at the purchase.
    const CRShopSortData* row = CursorRow();
    const ShopParamRow* table = row != nullptr ? row->GetRow() : nullptr;
    const int32_t type = table != nullptr ? table->Word(ShopParamRow::kSpecial) : 0;
    if (w.step == 0) {
        m_fade.value = 0.0f;
        m_fade.defaultFrames = static_cast<float>(kEatFadeFrames);
        m_fade.Start(1.0f, 0.0f);
        if (m_clerk) m_clerk->ResetMessage();
        w.step = 1;
    }
    if (w.step == 1) {
        StepEatFade();
        // The fade goes on while the clerk is still speaking. Step 11 then waits for whatever is
        // left of it, so the windows are hidden only when both have ended.
        if (m_clerk && !m_clerk->IsFinished()) return;
        w.step = 10;
    }
    if (w.step == 10) w.step = 11;
    if (w.step == 11) {
        StepEatFade();
        if (m_fade.running) return;
        HideWindows();
        SetUpdateEnabled(false);
        w.step = 20;
    }
    CPlayer* player = GetActivePlayer();
    // Without a player nothing would ever finish the meal.
    if (player == nullptr) {
        SetState(&CShopGrocerBase::StepLeave);
        return;
    }
    if (w.step == 20) {
        // Types 3, 9, 10 and 11 clear the flag. The same flag must reach both StartEatOnTheSpot
        // and StepEatOnTheSpot, so it is kept in the work area between frames.
        w.eatFlag = type != 3 && type != 9 && type != 10 && type != 11;
        if (type == kLimitedFood) {
            PlaySe(SE_FANFARE);
            w.eatFlag = true;
        }
        player->StartEatOnTheSpot(w.eatFlag ? 1 : 0);
        w.step = 21;
    }
    if (CTaskMainGame* game = CTaskMainGame::GetInstance()) game->UpdateWorldOnly(seconds);
    // Everything below runs once, in the frame the meal ends, because the state changes at the
    // end.
    if (!player->StepEatOnTheSpot(w.eatFlag ? 1 : 0)) return;
    if (type == kLimitedFood) {
        CharaFieldWork* work = GetCharaFieldWork();
        work->AddStaminaStep();
        work->ResetHeroGaugeAppear();
        GetCharaMapObjects()->SetScriptVar(kFoodVariable, static_cast<int32_t>(kFoodEatenValue));
    }
    if (table != nullptr) {
        // Only the low 16 bits count: a word of 0x00010005 would be passed as 5.
        player->SpendStamina(table->Word(ShopParamRow::kFoodStamina) & kWordMask,
                             table->Word(ShopParamRow::kFoodFatigue) & kWordMask);
    }
    SetState(&CShopGrocerBase::StepLeave);
}

void CShopGrocerBase::StepLeave(float seconds)
{
    StepLeaveShop(m_work.step, seconds, false);
}

// --- touch -----------------------------------------------------------------

void CShopGrocerBase::OnTouchEvent(int event, int /*param*/)
{
    ShopTouchRoute route;
    // The comparison tells the router whether the list step is active; the callbacks then run the
    // same code as the pad.
    route.inList = m_state == &CShopGrocerBase::StepList;
    route.showTab = [this](int32_t tab, bool) {
        tabIndex = tab;
        PlaySe(SE_PAGE_CHANGE);
        SelectTab(tabIndex);
    };
    route.refresh = [this] { RefreshRows(); };
    route.decide = [this] { DecideRow(); };
    route.purchase = m_purchase.get();
    route.confirm = m_confirm.get();
    route.twoChoice = m_twoChoice.get();
    RouteShopTouch(event, route);
}
