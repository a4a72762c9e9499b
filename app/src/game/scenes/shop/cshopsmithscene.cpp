// The smithy: counter goods, tool upgrades by kind and special orders, and its list.
#include "game/scenes/shop/cshopsmithscene.h"

#include <algorithm>
#include <new>
#include <string>

#include <Eigen/Core>

#include "game/scenes/hud/cmainscene.h"
#include "game/scenes/shop/cshopobjsmithconfirm.h"
#include "game/scenes/shop/cshopobjsmithhave.h"
#include "game/scenes/shop/cshopobjsmithlists.h"
#include "game/scenes/shop/cshopobjzakkaselect.h"
#include "game/scenes/shop/cshopobjzakkawindow01.h"
#include "game/scenes/shop/cshopobjzakkawindow02.h"
#include "game/scenes/shop/cshopobjzakkawindow03.h"
#include "game/scenes/shop/smithrules.h"
#include "game/scenes/shop/windowmodelpose.h"
#include "game/scenes/shopkit/cruishopadv.h"
#include "game/scenes/shopkit/cshopobjzakkamenu.h"
#include "game/talk/cadvscene.h"
#include "game/talk/cmessage.h"
#include "storage/arc/carcloader.h"
#include "storage/scene/scenefactory.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"
#include "sys/string/numbertext.h"
#include "sys/task/ctaskmng.h"
#include "ui/crmenudata.h"
#include "ui/cuimodel.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestate/gamestatetypes.h"
#include "ui/gamestate/itemtableview.h"
#include "ui/gamestate/toolview.h"
#include "ui/items/citemdetailpanel.h"
#include "ui/stockqueries.h"

// Set by the constructor and taken back by the destructor of the scene that still owns it.
CShopSmithScene* CShopSmithScene::s_instance = nullptr;

namespace smithscene {
namespace {

// Matches the longest page of the four views, the seven special orders.
constexpr int kTouchRows = 7;

constexpr int32_t kTabUpgrades = 1;
constexpr int32_t kTabOrders = 2;
constexpr std::array<int32_t, 3> kTabTexts{15000458, 15000466, 15000467};
constexpr uint32_t kCounterPrompt = 15000558;
constexpr int32_t kNoSpeaker = 28000000;
constexpr int32_t kNoPortrait = 235;
constexpr float kNarrationShade = 1.0f;
// The narration's shade is created with alpha 1.0, so it does pass this mark on its way.
// StepOrderPlaced hides the shop's windows once the alpha lies above it.
constexpr float kShadeDone = 0.99f;
constexpr int32_t kNoToolName = 0;

// The upgrade view uses the first three lines, each for its own verdict of CheckUpgrade. The
// fourth is the missing-material line for the counter and the special orders.
constexpr int32_t kRefuseExperience = 15000801;
constexpr int32_t kRefuseMaterial = 15000802;
constexpr int32_t kRefuseTool = 15000803;
constexpr int32_t kRefuseCounterMaterial = 15000804;

// Steps shared by StepBuyCounter and StepOrderConfirm. Both turn step 0 into kStepOpen and test
// the steps in rising order with plain ifs, so one update can run through several of them.
constexpr int32_t kStepOpen = 5;
constexpr int32_t kStepAppear = 6;
constexpr int32_t kStepWait = 10;
constexpr int32_t kStepLeaveStart = 1000;
constexpr int32_t kStepLeaving = 1001;
constexpr int32_t kStepHidden = 2;
constexpr int32_t kStepEnd = 100;

// Page sizes handed to CRUISortSmith, one for each view; RebuildList picks among them by tab and
// level.
constexpr int kCounterRows = 5;
constexpr int kKindRows = 6;
constexpr int kUpgradeRows = 5;
constexpr int kOrderRows = 7;

// The counter and the upgrades share one list frame, and RefreshTab moves it between these two
// places.
const Eigen::Vector3f kCounterListAt{0.0f, 0.59f, 0.1f};
const Eigen::Vector3f kUpgradeListAt{-3.86f, 0.3f, 0.1f};

std::u16string MessageText(int32_t id)
{
    // Without the message table the text is empty, so a plate is then filled with nothing instead
    // of failing.
    CMessage* texts = CMessage::GetInstance();
    return texts != nullptr ? texts->GetText(static_cast<uint32_t>(id)) : std::u16string();
}

} // namespace
} // namespace smithscene

// --- the list ----------------------------------------------------------------

CRUISortSmith::CRUISortSmith(int pageRows, const std::vector<CRShopSortData>* goods)
    : CRUISortShop(pageRows, CShopBaseScene::kListColumns, goods)
{
}

// Writes the positions of the matching goods into m_indexList in their original order and reports
// how many there are. With goods of tabs 0, 1, 1, 2 and tab 0 wanted, the list starts with 0 and
// the count is 1. Entries behind the count are left as they were, so readers must respect it.
void CRUISortSmith::BuildIndexList(int* count, int tab, int level, int type)
{
    int listed = 0;
    if (goods != nullptr) {
        // The smaller of the two sizes bounds the loop, so the writes below cannot run past the
        // index list however many goods the shop has.
        const std::size_t n = std::min(goods->size(), m_indexList.size());
        for (std::size_t k = 0; k < n; ++k) {
            const ShopParamRow* row = (*goods)[k].GetRow();
            if (row == nullptr || row->Word(ShopParamRow::kTab) != tab) continue;
            // Level and tool family matter on the upgrade tab alone; the other tabs ignore both
            // arguments. Level 0 gives the tool kinds and level 1 the upgrades, and a type of -1
            // lets every family through.
            if (tab == smithscene::kTabUpgrades) {
                if (row->Word(ShopParamRow::kUpgrade) != level) continue;
                if (type != -1 && row->Word(ShopParamRow::kToolFamily) != type) continue;
            }
            m_indexList[std::size_t(listed++)] = int32_t(k);
        }
    }
    if (count != nullptr) *count = listed;
}

// --- construction ------------------------------------------------------------

CShopSmithScene::CShopSmithScene()
{
    s_instance = this;
    m_cursorMemory = {};
    QueueArchive(kArchive);
    goodsList.reset();
}

CShopSmithScene::~CShopSmithScene()
{
    // The windows go first, while the scene members that their callbacks use through `this` are
    // still alive. The list and the preview loaders follow.
    m_narration.reset();
    m_smithBox.reset();
    m_kinds.reset();
    m_detail.reset();
    m_orders.reset();
    m_orderConfirm.reset();
    m_upgradeConfirm.reset();
    m_proficiency.reset();
    goodsList.reset();
    shoppreview::Release(m_previewLoaders);
    // A scene that has since been constructed has put itself here, and its pointer must not be
    // wiped.
    if (s_instance == this) s_instance = nullptr;
}

pel::CTask* CShopSmithScene::Construct() { return new (std::nothrow) CShopSmithScene; }

void CShopSmithScene::RegisterSceneTask() { pel::RegisterSceneTask(kTaskId, &CShopSmithScene::Construct); }

// The base stores states as pointers to its own members. The cast down from this class is valid
// because the state is called on this very object, which is a CShopSmithScene.
void CShopSmithScene::SetSmithState(SmithState state) { SetState(static_cast<State>(state)); }

void CShopSmithScene::Draw(pel::CContext& context, const pel::geom::Camera& camera, int pass)
{
    CShopGrocerBase::Draw(context, camera, pass);
    // The two talk boxes are drawn in pass 0 alone and after the base, so they lie over the shop's
    // windows.
    if (pass != 0) return;
    if (m_narration) m_narration->Draw(context, camera);
    if (m_smithBox) m_smithBox->Draw(context, camera);
}

// --- rules ---------------------------------------------------------------------

int32_t CShopSmithScene::ToolKindOfSelection() const { return smithy::ToolKindOfSelection(m_chosenType); }

int32_t CShopSmithScene::GradeOfToolId(int32_t tool) { return smithy::GradeOfToolId(tool); }

// Adds the tool kind chosen in the kinds view and the money held to the shared rule. `upgradeMode`
// is true for rows of the upgrade tab and false for the counter and the special orders. The kind
// follows m_chosenType, so the answer for an upgrade row is meaningful once a kind has been
// picked.
int32_t CShopSmithScene::CheckUpgrade(const CRShopSortData* row, bool upgradeMode)
{
    return smithy::CheckUpgrade(row, upgradeMode, ToolKindOfSelection(), GetMoney());
}

int32_t CShopSmithScene::CheckRodHeld(const CRShopSortData* row) { return smithy::CheckRodHeld(row); }

int32_t CShopSmithScene::GetOrderDays(const CRShopSortData* row) { return smithy::GetOrderDays(row); }

// --- opening -------------------------------------------------------------------

void CShopSmithScene::OnLoaded()
{
    // 1. A tab the opener gave outside the three tabs opens the first.
    tabCount = kTabs;
    // With three tabs, 0 to 2 are kept, while -1 or 3 opens tab 0. Tab, level and type are set
    // before the base load, so that any list built during it finds valid values.
    tabIndex = initialTab >= 0 && initialTab < kTabs ? initialTab : 0;
    m_previousTab = tabIndex;
    m_level = 0;
    m_levelBefore = 0;
    m_chosenType = -1;
    // 2.
    CShopBaseScene::OnLoaded();
    // 3.
    CRShopSortData* first = GetListItem(0);
    m_itemPanel = AddItemPanel(first);
    m_detail = std::make_shared<CShopObj_smith_window_03>(this, SSmithWindow03Desc{first, &GetOrderDays});
    AddObject(m_detail);
    SSmithListDesc orders;
    orders.firstRow = first;
    // The verdicts from kTooLittleExperience to kNoTool count as refused. This rests on the order
    // of the codes: a new one placed between the two would mark rows as refused too.
    orders.refuse = [this](const CRShopSortData* row) {
        const int32_t r = CheckUpgrade(row, false);
        return r >= smithy::kTooLittleExperience && r <= smithy::kNoTool;
    };
    m_orders = std::make_shared<CShopObj_smith_window_04>(this, orders);
    AddObject(m_orders);
    m_listFrame = AddListFrame(goodsList ? goodsList->GetValidCount() : 0);
    for (int i = 0; i < CShopObj_zakka_window_01::kRows; ++i) {
        if (CShopObj_zakka_select* row = m_listFrame->GetRow(i)) {
            // The frame's rows serve both the counter and the upgrades, so the predicate looks at
            // the tab each time it is asked; on the counter no row is marked as refused.
            row->SetRefusePredicate([this](const CRShopSortData* entry, CShopObj_zakka_select*) {
                if (tabIndex != smithscene::kTabUpgrades) return false;
                const int32_t r = CheckUpgrade(entry, true);
                return r >= smithy::kTooLittleExperience && r <= smithy::kNoTool;
            });
        }
    }
    BuildPurchasePanels(first, smithscene::kCounterPrompt);
    SSmithListDesc kinds;
    kinds.firstRow = first;
    // A tool kind is refused when the rod check finds no tool, the same test with which Decide
    // turns the row away.
    kinds.refuse = [](const CRShopSortData* row) { return CheckRodHeld(row) == smithy::kNoTool; };
    m_kinds = std::make_shared<CShopObj_smith_window_01>(this, kinds);
    AddObject(m_kinds);
    m_proficiency = std::make_shared<CShopObj_smith_window_have>(this, first);
    AddObject(m_proficiency);
    m_titleBar = BuildTopMenu();
    if (m_titleBar) AddObject(m_titleBar);
    SSmithConfirmDesc confirm;
    confirm.row = first;
    m_orderConfirm = std::make_shared<CShopObj_smith_window_05>(this, confirm);
    AddObject(m_orderConfirm);
    // The description is used twice. The order window is built before `days` is set and so gets no
    // function for the waiting days; the upgrade window gets GetOrderDays.
    confirm.days = &GetOrderDays;
    m_upgradeConfirm = std::make_shared<CShopObj_smith_window_06>(this, confirm);
    AddObject(m_upgradeConfirm);
    const SClerkTalk narration{static_cast<uint32_t>(kNarrationFirst), static_cast<uint32_t>(smithscene::kNoSpeaker),
                               static_cast<uint32_t>(smithscene::kNoPortrait)};
    SShopAdvDesc narrationBox;
    narrationBox.talk = &narration;
    // StepOrderPlaced watches this shade to learn when the windows can vanish unseen. The smith's
    // box below is given no shade value of its own.
    narrationBox.shadeAlpha = smithscene::kNarrationShade;
    narrationBox.drawOverlay = true;
    m_narration = std::make_shared<CRUI_ShopAdv>(this, narrationBox);
    AddObject(m_narration);
    const SClerkTalk smith{static_cast<uint32_t>(smithscene::kRefuseExperience), static_cast<uint32_t>(kSmithSpeaker),
                           static_cast<uint32_t>(kSmithPortrait)};
    SShopAdvDesc smithBox;
    smithBox.talk = &smith;
    smithBox.drawOverlay = true;
    m_smithBox = std::make_shared<CRUI_ShopAdv>(this, smithBox);
    AddObject(m_smithBox);
    // 4. The smithy never opens the quantity panel.
    for (CRUIBaseObj* window : std::initializer_list<CRUIBaseObj*>{
             m_listFrame.get(), m_purchase.get(), m_confirm.get(), m_detail.get(), m_orders.get(),
             m_orderConfirm.get(), m_upgradeConfirm.get(), m_proficiency.get(), m_narration.get(), m_smithBox.get()}) {
        // The windows start hidden; the SelectTab call that follows shows those that belong to the
        // opening view.
        window->SetVisible(false);
    }
    m_purchase->SetTouchEnable(false);
    // 5.
    SelectTab(tabIndex);
    PlaySe(SE_WINDOW_OPEN);
    // 6.
    StartPreviewLoads();
    // 7.
    SetSmithState(&CShopSmithScene::StepList);
}

// Starts one load for each preview archive. StepLeave holds the scene until all of them have
// finished, and the destructor releases the loaders.
void CShopSmithScene::StartPreviewLoads()
{
    shoppreview::Start(m_previewLoaders, smithy::kPreviewCount, [](int32_t i) { return smithy::PreviewArchive(i); });
}

std::shared_ptr<CShopObj_zakka_menu> CShopSmithScene::BuildTopMenu()
{
    return MakeTitleBar(kTabs, smithscene::kTabTexts, shopKind);
}

// --- the list and the tabs ----------------------------------------------------

int CShopSmithScene::ViewOf(int32_t tab, int32_t level)
{
    if (tab == smithscene::kTabUpgrades) return level == 1 ? kViewUpgrades : kViewKinds;
    return tab == smithscene::kTabOrders ? kViewOrders : kViewCounter;
}

int CShopSmithScene::CurrentView() const { return ViewOf(tabIndex, m_level); }

CShopSmithScene::Cursor CShopSmithScene::GetCursorMemory(int view) const
{
    // A view outside the table gives a default cursor instead of reading past the array.
    return view >= 0 && view < kViews ? m_cursorMemory[static_cast<size_t>(view)] : Cursor{};
}

CShopSmithScene::Cursor CShopSmithScene::GetCursor() const
{
    return goodsList ? Cursor{goodsList->GetCursor().first, goodsList->GetCursor().second} : Cursor{};
}

CRShopSortData* CShopSmithScene::CursorRow() { return goodsList ? GetListItem(goodsList->GetCursor().first) : nullptr; }

// Replaces the list and carries the cursors over. The cursor of the old list is saved under the
// view described by m_previousTab and m_levelBefore, so whoever changes the tab or the level must
// set these two first. Opening a tool kind, for example, has tab 1 and level 0 as before-values:
// the cursor goes into kViewKinds, and the new list takes its own from kViewUpgrades.
void CShopSmithScene::RebuildList()
{
    // 2.
    if (goodsList) {
        const auto cursor = goodsList->GetCursor();
        // Has to come before the new sorter takes the place of the old one, because the cursor
        // lives in the list and would be lost with it.
        m_cursorMemory[static_cast<size_t>(ViewOf(m_previousTab, m_levelBefore))] = {cursor.first, cursor.second};
    }
    // 1. and 3.
    CShopBaseScene::RebuildList();
    // 4.
    int pageRows = smithscene::kCounterRows;
    if (tabIndex == smithscene::kTabUpgrades) {
        pageRows = m_level == 1 ? smithscene::kUpgradeRows : smithscene::kKindRows;
    }
    if (tabIndex == smithscene::kTabOrders) pageRows = smithscene::kOrderRows;
    // The sorter is given the address of the scene's goods and works with positions in them, so it
    // is made after the base has rebuilt that vector.
    auto sorter = std::make_unique<CRUISortSmith>(pageRows, &goods);
    // 5.
    sorter->Rebuild(tabIndex, m_level, m_level == 1 ? m_chosenType : -1);
    const Cursor memory = m_cursorMemory[static_cast<size_t>(CurrentView())];
    // The cursor is put back after Rebuild, when the list it points into exists.
    sorter->SetCursor(memory.first, memory.second);
    goodsList = std::move(sorter);
}

// The one way to change the view: the tab is stored first, since RebuildList and RefreshWindows
// read it, then the list is built, and then the windows are filled from it.
void CShopSmithScene::SelectTab(int32_t tab)
{
    tabIndex = tab;
    RebuildList();
    RefreshTab(tab);
}

void CShopSmithScene::ShowWindow(CRUIBaseObj* window, bool shown)
{
    if (window != nullptr) window->SetVisible(shown);
}

// Lets exactly one of the three lists take touch and switches the other two off. The lists belong
// to different views, and a hidden one must not answer a tap meant for the one on screen.
void CShopSmithScene::SetListTouch(CRUIBaseObj* list)
{
    for (CRUIBaseObj* window :
         std::initializer_list<CRUIBaseObj*>{m_listFrame.get(), m_kinds.get(), m_orders.get()}) {
        if (window != nullptr) window->SetTouchEnable(window == list);
    }
}

// Shows the windows of the view and hides the rest. `tab` has to equal tabIndex, as it does when
// SelectTab calls: visibility here follows the argument, while RefreshWindows takes its view from
// tabIndex.
void CShopSmithScene::RefreshTab(int32_t tab)
{
    if (m_titleBar) m_titleBar->SetSelect(tab);
    const int view = ViewOf(tab, m_level);
    const bool counter = view == kViewCounter;
    const bool kinds = view == kViewKinds;
    const bool upgrades = view == kViewUpgrades;
    const bool orders = view == kViewOrders;
    ShowWindow(m_listFrame.get(), counter || upgrades);
    if (m_listFrame && (counter || upgrades)) {
        const Eigen::Vector3f& at = counter ? smithscene::kCounterListAt : smithscene::kUpgradeListAt;
        m_listFrame->SetItemPosition(0, at.x(), at.y(), at.z());
    }
    ShowWindow(m_itemPanel.get(), counter);
    ShowWindow(m_kinds.get(), kinds);
    ShowWindow(m_detail.get(), upgrades || orders);
    ShowWindow(m_proficiency.get(), upgrades);
    ShowWindow(m_orders.get(), orders);
    SetListTouch(kinds ? static_cast<CRUIBaseObj*>(m_kinds.get())
                       : (orders ? static_cast<CRUIBaseObj*>(m_orders.get()) : m_listFrame.get()));
    RefreshWindows();
    // Input is off during the layout pass, so that a press made on the old view is not acted on by
    // the controls that have just appeared. The window models are posed after the pass.
    GetUIManager().SetInputEnabled(false);
    GetUIManager().UpdateControls(Eigen::Matrix4f::Identity());
    GetUIManager().SetInputEnabled(true);
    for (CRUIBaseObj* window : std::initializer_list<CRUIBaseObj*>{m_kinds.get(), m_detail.get(), m_orders.get(),
                                                                   m_proficiency.get(), m_listFrame.get(),
                                                                   m_itemPanel.get()}) {
        shopscene::PoseWindowModel(window);
    }
}

// Entry i is what GetListItem gives for row i, so the result uses the same numbering as the cursor
// passed along with it to ShowRows.
std::vector<const CRShopSortData*> CShopSmithScene::VisibleRows(int count)
{
    std::vector<const CRShopSortData*> rows;
    for (int i = 0; i < count; ++i) rows.push_back(GetListItem(i));
    return rows;
}

// Fills the list window of the current view and leaves the other lists as they are. The detail,
// proficiency and item windows get the row under the cursor in every view, even while hidden, so
// they are up to date when shown.
void CShopSmithScene::RefreshWindows()
{
    if (!goodsList) return;
    const int cursor = goodsList->GetCursor().first;
    CRShopSortData* row = GetListItem(cursor);
    const int view = CurrentView();
    if (m_kinds && view == kViewKinds) m_kinds->ShowRows(VisibleRows(m_kinds->GetRowCount()), cursor, row);
    if (m_orders && view == kViewOrders) m_orders->ShowRows(VisibleRows(m_orders->GetRowCount()), cursor, row);
    if (m_listFrame && (view == kViewCounter || view == kViewUpgrades)) {
        for (int i = 0; i < CShopObj_zakka_window_01::kRows; ++i) {
            CShopObj_zakka_select* object = m_listFrame->GetRow(i);
            if (object == nullptr) continue;
            object->SelectItem(GetListItem(i), cursor);
            object->SetCurrentItemId(row);
        }
    }
    if (m_detail) m_detail->Show(row, tabIndex == smithscene::kTabOrders);
    if (m_proficiency) m_proficiency->Show(row, ToolKindOfSelection());
    if (m_itemPanel) m_itemPanel->SetItem(row);
}

// --- input -----------------------------------------------------------------------

void CShopSmithScene::StepTab(int32_t tab)
{
    m_previousTab = tabIndex;
    m_levelBefore = m_level;
    m_cursorMemory[static_cast<size_t>(ViewOf(tab, m_level))] = {};
    PlaySe(SE_PAGE_CHANGE);
    SelectTab(tab);
}

// The windows are refreshed through the callback, that is, when the cursor has really moved and
// not on every update.
void CShopSmithScene::ListCursorStep()
{
    const ListCursorOptions options = GoodsListCursor();
    UpdateListCursor(goodsList.get(), options, [this](int, int, int) {
        PlaySe(SE_CURSOR_MOVE);
        RefreshWindows();
    });
}

void CShopSmithScene::StepList(float /*seconds*/)
{
    const uint32_t pressed = Pressed();
    // 1.
    if ((pressed & pel::kPadDecide) != 0) {
        // Deciding ends the step; a tab change or cancel pressed in the same update is dropped.
        Decide();
        return;
    }
    // 2.
    bool changed = false;
    if (tabCount > 1 && (pressed & (pel::kPadL1 | pel::kPadR1)) != 0) {
        // Adding tabCount before the remainder keeps the left turn from going negative: from tab
        // 0, L1 gives (0 + 3 - 1) % 3 = 2, and from tab 2, R1 gives (2 + 3 + 1) % 3 = 0. With both
        // pressed, L1 wins.
        const int32_t tab = (pressed & pel::kPadL1) != 0 ? (tabIndex + tabCount - 1) % tabCount
                                                          : (tabIndex + tabCount + 1) % tabCount;
        if (tab != tabIndex) {
            changed = true;
            StepTab(tab);
        }
    }
    if (!changed) ListCursorStep();
    // 3.
    if (m_kinds) m_kinds->UpdateCursorBlink();
    if (m_listFrame) {
        for (int i = 0; i < CShopObj_zakka_window_01::kRows; ++i) {
            if (CShopObj_zakka_select* r = m_listFrame->GetRow(i)) r->UpdateCursorBlink();
        }
    }
    if (m_orders) m_orders->UpdateCursorBlink();
    // 4.
    if ((pressed & pel::kPadCancel) == 0) return;
    PlaySe(SE_CANCEL);
    // Cancel in the upgrades of one tool goes back one level instead of leaving the shop. The
    // before-values name the upgrade view, so its cursor is remembered, and the kinds come back
    // with the cursor where it was.
    if (tabIndex == smithscene::kTabUpgrades && m_level == 1) {
        m_previousTab = smithscene::kTabUpgrades;
        m_levelBefore = 1;
        m_level = 0;
        SelectTab(smithscene::kTabUpgrades);
        return;
    }
    SetSmithState(&CShopSmithScene::StepLeave);
}

void CShopSmithScene::OnTouchEvent(int event, int /*param*/)
{
    // No touch passes while the narration or the smith is talking.
    if ((m_narration && m_narration->IsTalking()) || (m_smithBox && m_smithBox->IsTalking())) return;
    ShopTouchRoute route;
    route.inList = IsInState(&CShopSmithScene::StepList);
    route.rows = smithscene::kTouchRows;
    // A direct pick differs from a step in one thing: StepTab clears the cursor memory of the view
    // it goes to, the direct way leaves it as it was.
    route.showTab = [this](int32_t tab, bool direct) {
        if (!direct) {
            StepTab(tab);
            return;
        }
        // The leaving view is remembered; the picked one keeps its memory.
        m_previousTab = tabIndex;
        m_levelBefore = m_level;
        PlaySe(SE_PAGE_CHANGE);
        SelectTab(tab);
    };
    route.refresh = [this] { RefreshWindows(); };
    route.decide = [this] { Decide(); };
    route.purchase = m_purchase.get();
    route.confirm = m_confirm.get();
    route.otherChoice = [this](int32_t n) {
        // Both confirmations live as long as the scene, so the visible one is the one being
        // answered. The choice is set before the decision, which acts on it.
        if (m_orderConfirm && m_orderConfirm->IsVisibleInTree()) {
            m_orderConfirm->SetChoice(n);
            m_orderConfirm->DecideByTouch();
        } else if (m_upgradeConfirm && m_upgradeConfirm->IsVisibleInTree()) {
            m_upgradeConfirm->SetChoice(n);
            m_upgradeConfirm->DecideByTouch();
        }
    };
    RouteShopTouch(event, route);
}

// --- deciding ----------------------------------------------------------------------

void CShopSmithScene::SetPlateText(int slot, const std::u16string& text)
{
    if (CAdvScene* adv = CAdvScene::GetInstance()) adv->SetSubstitution(slot, text);
}

void CShopSmithScene::SetPlate(int slot, int32_t messageId) { SetPlateText(slot, smithscene::MessageText(messageId)); }

// Acts on the row under the cursor, for pad and touch alike. It clears the new marks, then opens a
// tool kind, starts a purchase or has the smith give the reason for a refusal.
void CShopSmithScene::Decide()
{
    CRShopSortData* row = CursorRow();
    if (row == nullptr) return;
    const ShopParamRow* table = row->GetRow();
    // 1.
    const int view = CurrentView();
    // The counter and both levels of the upgrade tab clear the marks of the shared frame; the
    // upgrade tab clears those of the kinds window as well. The orders have a window of their own.
    if (m_listFrame && tabIndex != smithscene::kTabOrders) {
        if (CShopObj_zakka_select* first = m_listFrame->GetRow(0)) first->ClearNewMark();
        for (int i = 0; i < CShopObj_zakka_window_01::kRows; ++i) {
            if (CShopObj_zakka_select* r = m_listFrame->GetRow(i)) r->UpdateNewBadge();
        }
    }
    if (tabIndex == smithscene::kTabUpgrades) {
        if (CShopObj_zakka_select* first = m_kinds->GetRow(0)) first->ClearNewMark();
        m_kinds->UpdateNewBadges();
    }
    if (tabIndex == smithscene::kTabOrders) {
        if (CShopObj_zakka_select* first = m_orders->GetRow(0)) first->ClearNewMark();
        m_orders->UpdateNewBadges();
    }
    // 2.
    if (view == kViewKinds) {
        if (CheckRodHeld(row) == smithy::kNoTool) {
            PlaySe(SE_WARNING);
            return;
        }
        // A row without table data gives -1, which stands for no chosen family and switches the
        // family filter of the list off.
        m_chosenType = table != nullptr ? table->Word(ShopParamRow::kToolFamily) : -1;
        // The upgrade cursor is kept when the same tool is opened again and dropped for another
        // one, whose list may be shorter or hold other goods.
        if (m_chosenType != m_typeBefore) m_cursorMemory[kViewUpgrades] = {};
        m_typeBefore = m_chosenType;
        m_previousTab = smithscene::kTabUpgrades;
        // Names the kinds view as the one being left, so that RebuildList saves its cursor there
        // and not over the upgrade memory cleared above.
        m_levelBefore = 0;
        m_level = 1;
        SelectTab(smithscene::kTabUpgrades);
        return;
    }
    // 3.
    if (view == kViewUpgrades) {
        switch (CheckUpgrade(row, true)) {
        case smithy::kTooLittleExperience:
            // The message is set before the state, because StepRefusal starts the talk with what
            // it finds in the box. The other refusals keep to the same order.
            m_smithBox->FirstTalk().messageId = smithscene::kRefuseExperience;
            SetSmithState(&CShopSmithScene::StepRefusal);
            return;
        case smithy::kNoMaterial:
            m_smithBox->FirstTalk().messageId = smithscene::kRefuseMaterial;
            SetSmithState(&CShopSmithScene::StepRefusal);
            return;
        case smithy::kNoTool: {
            const int32_t kind = ToolKindOfSelection();
            // This line has two gaps: slot 0 takes the grade name of a held tool and slot 1 the
            // name of the tool kind. They are filled before the talk starts.
            SetPlate(0, smithy::GradeNameOfTool(smithy::LowestHeldTool(kind, true)));
            SetPlate(1, smithy::kToolKinds[static_cast<size_t>(kind)].nameMessage);
            m_smithBox->FirstTalk().messageId = smithscene::kRefuseTool;
            SetSmithState(&CShopSmithScene::StepRefusal);
            return;
        }
        case smithy::kUnavailable: PlaySe(SE_WARNING); return;
        default: SetSmithState(&CShopSmithScene::StepBuyUpgrade); return;
        }
    }
    // 4.
    switch (CheckUpgrade(row, false)) {
    case smithy::kNoMaterial:
        m_smithBox->FirstTalk().messageId = smithscene::kRefuseCounterMaterial;
        SetSmithState(&CShopSmithScene::StepRefusal);
        return;
    case smithy::kUnavailable: PlaySe(SE_WARNING); return;
    default:
        PlaySe(SE_WINDOW_OPEN);
        // Counter goods go through the base's confirmation panel, special orders through the
        // smith's own window.
        SetSmithState(view == kViewOrders ? &CShopSmithScene::StepBuyOrder : &CShopSmithScene::StepBuyCounter);
        return;
    }
}

// --- purchases ----------------------------------------------------------------------

void CShopSmithScene::TouchOn(bool on) { GetTouchMng().SetEnable(on); }

// Buys one counter item through m_confirm. The purchase itself happens inside the panel; this step
// opens it, waits for its end or a cancel, and closes it.
void CShopSmithScene::StepBuyCounter(float /*seconds*/)
{
    int32_t& step = m_work.step;
    CRShopSortData* row = CursorRow();
    if (step == 0) step = smithscene::kStepOpen;
    if (step == smithscene::kStepOpen) {
        m_confirm->SetItemInfo(row, nullptr);
        m_confirm->Open(row);
        m_confirm->SetVisible(true);
        // The list stays visible behind the panel, so its touch is switched off here and restored
        // with the return to StepList.
        if (m_listFrame) m_listFrame->SetTouchEnable(false);
        TouchOn(false);
        step = smithscene::kStepAppear;
    }
    if (step == smithscene::kStepAppear) {
        StepPanelOpening(*m_confirm, step, smithscene::kStepWait);
        return;
    }
    if (step == smithscene::kStepWait) {
        const bool finished = m_confirm->IsFinished();
        // Waits until the panel has finished or cancel is pressed while it is still busy. The
        // cancel sound belongs to the second case, so it is left out when the panel ended by
        // itself.
        if (!(m_confirm->IsBusy() && (Pressed() & pel::kPadCancel) != 0) && !finished) return;
        if (!finished) PlaySe(SE_CANCEL);
        step = smithscene::kStepLeaveStart;
    }
    if (step == smithscene::kStepLeaveStart) {
        m_confirm->Close();
        step = smithscene::kStepLeaving;
    }
    // Reached in the update that starts the closing and in each one after it, until the panel
    // reports that it is closed.
    if (!m_confirm->IsCloseDone()) return;
    RefreshWindows();
    m_confirm->OnCloseDone();
    m_confirm->SetVisible(false);
    SetSmithState(&CShopSmithScene::StepList);
    if (m_listFrame) m_listFrame->SetTouchEnable(true);
    TouchOn(true);
}

void CShopSmithScene::StepBuyOrder(float seconds) { StepOrderConfirm(seconds, *m_orderConfirm, m_orders.get(), false); }

void CShopSmithScene::StepBuyUpgrade(float seconds)
{
    StepOrderConfirm(seconds, *m_upgradeConfirm, m_listFrame.get(), true);
}

// The shared course of special orders and tool upgrades. `list` is the window whose touch is held
// back meanwhile; `upgrade` selects the tool kind for Fill. A cancelled window returns to the
// list, a completed purchase goes on to StepOrderPlaced and from there out of the shop.
void CShopSmithScene::StepOrderConfirm(float seconds, CShopObjSmithConfirm& window, CRUIBaseObj* list, bool upgrade)
{
    int32_t& step = m_work.step;
    CRShopSortData* row = CursorRow();
    if (step == 0) step = smithscene::kStepOpen;
    if (step == smithscene::kStepOpen) {
        // Fill comes before Open, so the window already shows the row when it appears. An order
        // has no tool kind and passes 0.
        window.Fill(row, upgrade ? ToolKindOfSelection() : 0);
        window.Open(row);
        window.SetVisible(true);
        step = smithscene::kStepAppear;
    }
    if (step == smithscene::kStepAppear) {
        if (list != nullptr) list->SetTouchEnable(false);
        TouchOn(false);
        if (!window.IsAppeared()) return;
        window.StopAppear();
        step = smithscene::kStepWait;
        return;
    }
    if (step == smithscene::kStepWait) {
        const bool closed = window.IsClosed();
        // Cancel counts only before the decision. Once the player has decided, the step waits for
        // the window to close by itself.
        if (!(window.IsBeforeDecision() && (Pressed() & pel::kPadCancel) != 0) && !closed) return;
        if (!closed) PlaySe(SE_CANCEL);
        step = smithscene::kStepLeaveStart;
    }
    if (step == smithscene::kStepLeaveStart) {
        if (window.IsPurchaseComplete()) {
            // Only an order needs its own opening line; an upgrade uses the one the narration was
            // created with.
            if (!upgrade) m_narration->FirstTalk().messageId = kOrderNarration;
            SetSmithState(&CShopSmithScene::StepOrderPlaced);
            // Called directly so that the narration starts in this same update. The state is
            // changed before, because the set-up in StepOrderPlaced runs at step 0. The function
            // returns at once, since `step` now belongs to the new state.
            StepOrderPlaced(seconds);
            return;
        }
        // After an upgrade window closed without a purchase, the rows and the detail are filled
        // again before it leaves.
        if (upgrade) RefreshWindows();
        window.StartLeave();
        step = smithscene::kStepLeaving;
    }
    if (!window.IsLeft()) return;
    // Hidden, so that its buttons take no touch behind the list.
    window.ResetClips();
    window.SetVisible(false);
    if (list != nullptr) list->SetTouchEnable(true);
    TouchOn(true);
    SetSmithState(&CShopSmithScene::StepList);
}

// Fills the gaps of the narration and hands over what the smith keeps. Because it takes the tool
// and the material from the player, it must run once for each order; StepOrderPlaced calls it at
// step 0 alone.
void CShopSmithScene::PlaceOrderPlates(const CRShopSortData* row)
{
    const ItemTableView& names = *GetItemTableView();
    const ShopParamRow* table = row != nullptr ? row->GetRow() : nullptr;
    const int32_t material = GetToolGradeMaterial(table, false);
    char16_t digits[16] = {};
    NumberToDigitText(table != nullptr ? table->Word(ShopParamRow::kPrice) : 0, digits, 16, 0);
    const std::u16string price = std::u16string(digits) + u"G";
    if (tabIndex == smithscene::kTabUpgrades) {
        // Looked up before anything is taken, since afterwards the lowest held tool would be
        // another one or none. Slot 0 names this tool, slot 3 the one it will become.
        const int32_t tool = smithy::LowestHeldTool(ToolKindOfSelection(), false);
        SetPlate(0, names.GetToolNameMessage(tool != ToolView::kNoTool ? tool : smithscene::kNoToolName));
        SetPlate(1, names.GetItemNameMessage(material));
        SetPlateText(2, price);
        SetPlate(3, names.GetToolNameMessage(table != nullptr ? table->Word(ShopParamRow::kGoodsId) : 0));
        // With no tool found, the name falls back to id 0 and nothing is taken.
        if (tool != ToolView::kNoTool) TakeOneTool(tool);
    } else {
        // Orders use three slots in an order of their own: material, price, goods. The numbers
        // must match the gaps of the narration chosen in StepOrderConfirm.
        SetPlate(0, names.GetItemNameMessage(material));
        SetPlateText(1, price);
        SetPlate(2, GetShopItemNameId(table));
    }
    // A row without material takes none.
    if (material != GameStateNone::kNoItem) smithy::TakeOneMaterial(material);
}

// Tells the player that the order is placed, clears the shop away behind the shade and then
// leaves. Step 0 sets up the talk, 1 waits for the shade, 2 for the end of the text, and 100
// starts leaving.
void CShopSmithScene::StepOrderPlaced(float /*seconds*/)
{
    int32_t& step = m_work.step;
    CRShopSortData* row = CursorRow();
    if (step == 0) {
        PlaceOrderPlates(row);
        const ShopParamRow* table = row != nullptr ? row->GetRow() : nullptr;
        m_narration->SetSecondTalk({static_cast<uint32_t>(smithy::OrderClosingMessage(table)),
                                    static_cast<uint32_t>(kSmithSpeaker), static_cast<uint32_t>(kSmithPortrait)});
        m_narration->SetContinue(true);
        const int32_t goodsName = GetShopItemNameId(table);
        // The smith's closing words reuse slot 0 for the ordered goods, while the first talk needs
        // it for the old tool or the material. The change therefore waits until the talk
        // continues. The name id is captured by value, so the callback does not need the row any
        // more.
        m_narration->SetOnContinue([this, goodsName] { SetPlate(0, goodsName); });
        m_narration->SetVisible(true);
        m_narration->ResetMessage();
        step = 1;
    }
    if (step == 1) {
        // A talk read before its shade has settled must not hold the
        // shop open for ever.
        if (m_narration->GetShade().color[3] <= smithscene::kShadeDone && !m_narration->IsFinished()) return;
        RefreshHudItems();
        // Tool and material have been taken, so the HUD and the windows are brought up to date
        // before the windows are hidden.
        RefreshWindows();
        m_upgradeConfirm->ResetClips();
        for (CRUIBaseObj* window : std::initializer_list<CRUIBaseObj*>{
                 m_upgradeConfirm.get(), m_kinds.get(), m_detail.get(), m_orders.get(), m_orderConfirm.get(),
                 m_proficiency.get(), m_titleBar.get(), m_listFrame.get(), m_itemPanel.get(), m_purchase.get(),
                 m_confirm.get()}) {
            ShowWindow(window, false);
        }
        step = smithscene::kStepHidden;
        return;
    }
    if (step == smithscene::kStepHidden) {
        if (!m_narration->IsFinished()) return;
        m_narration->SetVisible(false);
        step = smithscene::kStepEnd;
        return;
    }
    if (step == smithscene::kStepEnd) {
        // The flag tells StepLeave that a talk was held, so that it closes the talk scene on the
        // way out.
        SetSceneFlag(true);
        SetSmithState(&CShopSmithScene::StepLeave);
    }
}

// Lets the smith give the reason that Decide put into the box, then returns to the list. The first
// update only starts the talk; its end is looked for from the next one on.
void CShopSmithScene::StepRefusal(float /*seconds*/)
{
    int32_t& step = m_work.step;
    if (step == 0) {
        m_smithBox->SetVisible(true);
        m_smithBox->ResetMessage();
        step = 1;
        return;
    }
    if (!m_smithBox->IsFinished()) return;
    m_smithBox->SetVisible(false);
    // Set here too, because leaving the shop later has to close the talk scene that this refusal
    // used.
    SetSceneFlag(true);
    SetSmithState(&CShopSmithScene::StepList);
}

// Ends the scene in order: close the talk, wait for the preview loads, wait for the talk to be
// gone, then remove the task. The loads come before the end because the destructor releases their
// loaders.
void CShopSmithScene::StepLeave(float seconds)
{
    int32_t& step = m_work.step;
    CAdvScene* adv = CAdvScene::GetInstance();
    // The talk scene is touched only when the scene flag is set; otherwise leaving waits for the
    // preview loads alone.
    const bool closeTalk = GetSceneFlag() && adv != nullptr;
    if (step == 0) {
        if (closeTalk && adv->IsOpen()) adv->Close();
        step = 1;
    }
    if (step == 1) {
        // A preview that never got a loader counts as finished.
        if (closeTalk && adv->IsOpen()) adv->Update(seconds);
        if (shoppreview::AllFinished(m_previewLoaders)) step = smithscene::kStepEnd;
        return;
    }
    if (closeTalk && adv->IsOpen()) {
        adv->Update(seconds);
        return;
    }
    // The last statement on purpose: nothing of this scene may be used once its task has been
    // given up.
    pel::CTaskMng::KillTask(this);
}
