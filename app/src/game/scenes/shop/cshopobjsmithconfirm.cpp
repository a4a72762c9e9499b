// The smithy's order confirmations: money, days and material, for special orders and upgrades.
#include "game/scenes/shop/cshopobjsmithconfirm.h"

#include "game/scenes/hud/cmainscene.h"
#include "game/scenes/shop/shoppanelinput.h"
#include "game/scenes/shopkit/shopwindowclips.h"
#include "game/talk/cadvscene.h"
#include "render/camera/camera.h"
#include "render/model/cbone.h"
#include "sys/sound/soundids.h"
#include "ui/crmenudata.h"
#include "ui/crshopsortdata.h"
#include "ui/cuimodel.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cbtnguide.h"
#include "ui/scene/cruibasescene.h"
#include "ui/scene/cshopobjitembig.h"
#include "ui/scene/cshopobjzakkabtn.h"
#include "ui/scene/shopbuyrequest.h"

namespace {

// Runs an order confirmation from opening to result for two windows that differ only in their node
// tables. The owner calls Fill to write the texts and Open to start; Update then passes the
// window's state to the shared choice steps, which call back through the small hooks to test
// clips, start the leave clip and end the choice. Deciding on button 0 requests the order, and
// button 1 closes without one. The outcome stays in the flags m_closed, m_moneyTaken and
// m_purchaseComplete until the next Open.
constexpr int32_t kBuyCaptions[2] = {15000487, 15000488};
constexpr int32_t kSellCaptions[2] = {15000495, 15000488};
constexpr int32_t kWordDays = 7;
constexpr float kClipSpeed = 2.0f;
// A clip counts as finished just short of its end, so the rate need not reach exactly 1.
constexpr float kDone = 0.99f;
using shopwindow::kAppear;
using shopwindow::kLeave;

const SmithConfirmNodes kWindow05Nodes{CShopObj_smith_window_05::kModelName, 33, 38, 18, -1, -1, 22, 23, 26, 14,
                                       15000788, {41, 42}};
const SmithConfirmNodes kWindow06Nodes{CShopObj_smith_window_06::kModelName, 42, 47, 23, 22, 14, 31, 32, 35, 17,
                                       15000746, {50, 51}};

} // namespace

using namespace shoppanel;

CShopObjSmithConfirm::CShopObjSmithConfirm(CRUIBaseScene* scene, const SSmithConfirmDesc& desc,
                                           const SmithConfirmNodes& nodes)
    : CShopObjChoiceWindow(scene), m_nodes(nodes), m_days(desc.days), m_row(desc.row),
      m_defaultChoice(desc.defaultChoice), m_defaultChoiceCode(desc.defaultChoiceCode), m_caption(desc.caption),
      m_hideMoney(desc.hideMoney), m_remember(desc.rememberChoice), m_ownCancel(desc.ownCancel)
{
    m_choice = desc.defaultChoice;
    // Without a scene there is no model, panel or button; only the settings copied above are kept.
    if (scene == nullptr) return;
    m_model = scene->LoadObjModel({nodes.modelName}, 0, this);
    if (m_model != nullptr) {
        m_model->BindPosTxtLabels(LabelMaker(), -1);
        shopwindow::SetWindowClips(m_model, nodes.modelName, true, kClipSpeed);
    }
    const auto makePanel = [&](int node) {
        auto made = shopwindow::AddItemPicture(scene, this, m_model, node, desc.row);
        return made;
    };
    // A negative node means the window has no tool panel, and Fill then leaves out the tool's icon
    // and name as well.
    if (nodes.toolPanel >= 0) m_toolPanel = makePanel(nodes.toolPanel);
    m_rowPanel = makePanel(nodes.rowPanel);
    const int32_t* captions = IsSelling() ? kSellCaptions : kBuyCaptions;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        SZakkaBtnDesc button;
        button.parentNode = m_model != nullptr ? m_model->GetNode(static_cast<size_t>(nodes.buttons[i])) : nullptr;
        button.buttonIndex = static_cast<int32_t>(i);
        button.label.messageId = captions[i];
        // Shared between this window and the scene's list, so the button outlives whichever lets
        // go of it first.
        m_buttons[i] = std::make_shared<CShopObj_zakka_btn>(scene, button);
        scene->AddObject(m_buttons[i]);
    }
}

// The panels and buttons stay in the scene's list, which may be going itself.
CShopObjSmithConfirm::~CShopObjSmithConfirm() = default;

void CShopObjSmithConfirm::Fill(const CRShopSortData* row, int32_t toolKind)
{
    const ShopParamRow* r = row != nullptr ? row->GetRow() : nullptr;
    const int32_t money = GetMoney();
    SetGoldText(money, m_nodes.money);
    const uint32_t price = r != nullptr ? r->UnsignedWord(ShopParamRow::kPrice) : 0;
    SetGoldText(MoneyAfter(money, price, 1, IsSelling()), m_nodes.moneyAfter);
    if (m_toolPanel != nullptr) {
        m_toolPanel->SetToolIcon(toolKind, CShopObj_item_big::kIconNode, -1);
        SetOwnedToolName(toolKind, m_nodes.toolName, -1);
    }
    if (m_rowPanel != nullptr) m_rowPanel->SetItemIcon(row);
    SetItemTextById(kFixedText, kFixedTextNode);
    // The callback, when given, overrides the row's own number of days. With neither callback nor
    // row the count is 0.
    const int32_t days = m_days ? m_days(row) : (r != nullptr ? r->Word(kWordDays) : 0);
    // The day texts are consecutive messages: 3 days shows message kDaysBase + 3, so a count must
    // have a message at that offset.
    SetItemTextById(kDaysBase + days, kDaysNode);
    SetItemIconByGrade(row, 0, m_nodes.materialIcon);
    SetMaterialName(row, 0, m_nodes.materialName);
    SetRequiredCount(row, 0, m_nodes.materialCount, false);
    SetItemName(row, m_nodes.itemName);
    // kOwnCaption stands for the caption in the window's node table; any other value is itself the
    // message to show.
    SetItemTextById(m_caption == kOwnCaption ? m_nodes.caption : m_caption, kCaptionNode);
    if (m_hideMoney) {
        ShowNode(m_nodes.money, false);
        ShowNode(m_nodes.moneyAfter, false);
    }
    const int32_t* captions = IsSelling() ? kSellCaptions : kBuyCaptions;
    for (size_t i = 0; i < m_buttons.size(); ++i) m_buttons[i]->SetCaptionById(captions[i]);
}

// Writes no texts, so Fill has to be called for the same row. The row is kept as a pointer for the
// later purchase and must stay valid until the window is done.
void CShopObjSmithConfirm::Open(const CRShopSortData* row)
{
    SetSelectable();
    m_row = row;
    shopwindow::PlayAppear(m_model, kShadeAlpha);
    // Set directly and not through SetChoice, so that going back to the default makes no cursor
    // sound.
    m_choice = m_defaultChoice;
    ShowChoice();
    MenuSePlay(SE_WINDOW_OPEN);
    shopwindow::ResetButtons(m_buttons);
    // The steps start again from the beginning, whatever state the last order ended in.
    m_work = Work{};
    m_opened = true;
    m_frames = 0;
    m_closed = false;
    m_talking = false;
    // Cleared so that the result of the last order is not taken for this one's.
    m_moneyTaken = false;
    m_purchaseComplete = false;
}

bool CShopObjSmithConfirm::IsAppeared() { return GetAnimationRate(kAppear) > kDone; }

void CShopObjSmithConfirm::StopAppear()
{
    if (m_model != nullptr) m_model->SetClipActive(kAppear, false);
}

void CShopObjSmithConfirm::StartLeave()
{
    // Selection ends before the clip starts, so DecideByTouch ignores touches while the window
    // leaves.
    ClearSelectable();
    shopwindow::PlayLeave(m_model);
    MenuSePlay(SE_WINDOW_OPEN);
}

bool CShopObjSmithConfirm::IsLeft() { return GetAnimationRate(kLeave) > kDone; }

void CShopObjSmithConfirm::ResetClips()
{
    shopwindow::ResetClips(m_model);
    m_work = Work{};
    // Stops Update from running the steps. The result flags are left alone, so the owner can still
    // read them.
    m_opened = false;
}

void CShopObjSmithConfirm::DecideByTouch()
{
    // A touch counts only in the input step; during the appear clip, the talk or the leave clip it
    // does nothing.
    if (m_work.step == kStepInput && IsSelectable()) Decide();
}

void CShopObjSmithConfirm::Decide()
{
    // Button 1 declines: the steps jump to the end, no order is requested and the money flag stays
    // false.
    if (m_choice == 1) {
        m_closed = true;
        m_work.step = kStepDone;
        return;
    }
    RequestPurchase();
}

void CShopObjSmithConfirm::RequestPurchase()
{
    const shopchoice::Decision d = shopchoice::RequestOrder(*this, m_row, m_work.step, m_work.result);
    // When the request has not moved the flow on, no flag is touched.
    if (!d.moved) return;
    // Code 0 ends the window here, with the two flags telling whether money was taken and the
    // purchase completed. Another code that closes only marks the money as taken; m_closed then
    // waits for EndChoice.
    if (d.code == 0) {
        m_moneyTaken = d.flags[0];
        m_purchaseComplete = d.flags[1];
        m_closed = true;
    } else if (d.closes) {
        m_moneyTaken = true;
    }
}

void CShopObjSmithConfirm::StepChoice(float seconds)
{
    shopchoice::Rules rules;
    rules.defaultCode = m_defaultChoiceCode;
    rules.remember = m_remember;
    rules.ownCancel = m_ownCancel;
    shopchoice::Step(*this, *this,
                     {m_work.step, m_frames, m_work.talkStep, m_work.result, m_choice, m_rememberedChoice}, rules,
                     seconds);
}

bool CShopObjSmithConfirm::ChoiceAppeared() { return IsAppeared(); }
void CShopObjSmithConfirm::StartChoiceLeave() { StartLeave(); }
bool CShopObjSmithConfirm::ChoiceLeft() { return IsLeft(); }
void CShopObjSmithConfirm::SetChoiceTalking(bool talking) { m_talking = talking; }
// Only raises the flag; the steps keep running on Update until ResetClips clears m_opened.
void CShopObjSmithConfirm::EndChoice() { m_closed = true; }

void CShopObjSmithConfirm::Update(float seconds)
{
    if (m_opened) StepChoice(seconds);
    // Stepped even when the window is not open, so a fade already begun can finish.
    m_shade.Step();
}

void CShopObjSmithConfirm::Draw(pel::CContext& context, const pel::geom::Camera& camera)
{
    if (CMainScene* hud = CMainScene::GetInstance()) hud->DrawMoney(context, camera);
    // The order matters: the shade covers the money, and the clerk's talk is drawn after it so
    // that it is not darkened. With no talk or zero alpha the shade is skipped.
    if (m_talking && m_shade.color[3] > 0.0f) m_shade.Draw(context, camera.m_viewProjection);
    if (CAdvScene* adv = CAdvScene::GetInstance()) adv->Draw(context);
}

// Adds nothing but its node table; all the behaviour is in the base class.
CShopObj_smith_window_05::CShopObj_smith_window_05(CRUIBaseScene* scene, const SSmithConfirmDesc& desc)
    : CShopObjSmithConfirm(scene, desc, kWindow05Nodes)
{
}

CShopObj_smith_window_06::CShopObj_smith_window_06(CRUIBaseScene* scene, const SSmithConfirmDesc& desc)
    : CShopObjSmithConfirm(scene, desc, kWindow06Nodes)
{
}
