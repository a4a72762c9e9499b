// The carpenter's windows: the order detail, the order list and the order confirmation.
#include "game/scenes/shop/cshopobjwoodwindows.h"

#include <string>

#include "game/scenes/hud/cmainscene.h"
#include "game/scenes/shop/cshopobjzakkaselect.h"
#include "game/scenes/shop/cshopwoodcutterscene.h"
#include "game/scenes/shop/shoppanelinput.h"
#include "game/scenes/shopkit/shopwindowclips.h"
#include "game/talk/cadvscene.h"
#include "game/talk/cadvuilabel.h"
#include "game/talk/cmessage.h"
#include "render/camera/camera.h"
#include "render/model/cbone.h"
#include "render/model/cmeshdraw.h"
#include "render/texture/ctexture.h"
#include "storage/arc/carcloader.h"
#include "sys/sound/soundids.h"
#include "ui/crmenudata.h"
#include "ui/crshopsortdata.h"
#include "ui/cuimodel.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestate/houseview.h"
#include "ui/gamestate/itemtableview.h"
#include "ui/scene/cbtnguide.h"
#include "ui/scene/cruibasescene.h"
#include "ui/scene/cshopobjitembig.h"
#include "ui/scene/cshopobjzakkabtn.h"
#include "ui/scene/shopbuyrequest.h"
#include "ui/stockqueries.h"

using namespace shoppanel;

namespace {

// Drives the carpenter's three windows. The detail window writes a row's texts and waits in Update
// for its preview picture; the list window builds goods rows that ask the scene whether an order
// would be refused. The confirmation window runs a choice: Open resets its work state, Update
// calls StepChoice, and the shared choice code works with the window through the small hook
// methods near the end. A decision ends in DecideRule, which either cancels or requests the order
// and records the outcome in m_work.
constexpr int kWordDays = 7;
constexpr int kWordPreview = 27;
constexpr int32_t kFirstMaterialItem = 372;
constexpr int32_t kSecondMaterialItem = 373;
constexpr int32_t kFixedText = 15000774;
constexpr int32_t kDaysBase = 15000775;
constexpr int32_t kDetailCaption = 15000799;
constexpr int32_t kListCaption = 15000806;
constexpr int32_t kBuyCaptions[2] = {15000487, 15000488};
constexpr int32_t kSellCaption = 15000495;
constexpr float kAlphabeticLineSpacing = 0.08f;
constexpr int kAlphabeticFontGroup = 0;
constexpr float kClipSpeed = 2.0f;
constexpr float kDone = 0.99f;
constexpr float kShiftLeft = 1.0f;
constexpr int kShiftedNodes[] = {23, 26, 33, 36, 48, 50};
constexpr const char* kAppear = "Appear";
constexpr const char* kLeave = "Leave";

pel::CTexture* IconTexture(int32_t item)
{
    const ItemTableView* view = GetItemTableView();
    const std::string name = view != nullptr ? view->GetItemIconName(item) : std::string{};
    // An empty name never reaches the texture lookup; callers get null for an unknown icon.
    return name.empty() ? nullptr : pel::FindTexture(name);
}

// Before the node's first mesh is drawn, the node takes the texture.
void HookIcon(CRUIBaseObj& window, int node, pel::CTexture* texture)
{
    pel::CUIShopModel* model = window.GetModel();
    pel::CBone* bone = model != nullptr ? model->GetNode(static_cast<size_t>(node)) : nullptr;
    // A model without this node or without a mesh on it simply gets no hook.
    if (bone == nullptr || bone->m_meshes.empty() || bone->m_meshes.front() == nullptr) return;
    CRUIBaseObj* self = &window;
    // The hook sets the texture again before each draw of the mesh, so it replaces whatever was
    // put on the node in between. The texture is the one found when the hook was made; it is not
    // looked up again.
    bone->m_meshes.front()->m_preDrawHook = [self, node, texture] { self->SetNodeTextureName(texture, node); };
}

// A missing row or missing row data reads as 0, so callers can use the result directly: the price
// becomes 0 and the days text becomes kDaysBase itself.
int32_t WordOf(const CRShopSortData* row, int word)
{
    const ShopParamRow* r = row != nullptr ? row->GetRow() : nullptr;
    return r != nullptr ? r->Word(word) : 0;
}

void AdvanceModel(pel::CUIShopModel* model)
{
    if (model != nullptr) model->UpdateAnim(0.0f);
}

} // namespace

WoodMaterialIcons WoodMaterialIcons::Find()
{
    // Both items are fixed, so the icons do not depend on the row shown and one lookup per window
    // is enough.
    return {IconTexture(kFirstMaterialItem), IconTexture(kSecondMaterialItem)};
}

// --- order detail ------------------------------------------------------------

CShopObj_wood_window_01::CShopObj_wood_window_01(CRUIBaseScene* scene, const CRShopSortData* row,
                                                 CRUIBaseObj* parent)
    : CRUIShopObj(scene)
{
    if (scene == nullptr) return;
    m_model = scene->LoadObjModel({kModelName}, 0, this);
    SetParent(parent);
    if (m_model != nullptr) m_model->BindPosTxtLabels(LabelMaker(), -1);
    SetItemTextById(kDetailCaption, kCaptionNode);
    SetItemTextById(kFixedText, kFixedTextNode);
    m_itemPanel = shopwindow::AddItemPicture(scene, this, m_model, kItemPanelNode, row);
    const CMessage* store = CMessage::GetInstance();
    if (store != nullptr && store->GetFontGroup(-1) == kAlphabeticFontGroup && m_model != nullptr) {
        // The node's label may be of another type or absent; the cast then gives null and the
        // spacing is left alone.
        if (auto* label = dynamic_cast<CAdvUILabel*>(LabelAt(m_model->GetNode(kDescNode)))) {
            label->SetLineSpacing(kAlphabeticLineSpacing);
        }
    }
    // Runs after the panel is made and the line spacing is set, since it hides the panel and fills
    // the description label.
    SetItem(row);
    m_icons = WoodMaterialIcons::Find();
    HookIcon(*this, kMaterialIconNodes[0], m_icons.first);
    HookIcon(*this, kMaterialIconNodes[1], m_icons.second);
}

// The panel stays in the scene's list, which may be going itself.
CShopObj_wood_window_01::~CShopObj_wood_window_01() = default;

// Refills the whole window for a row and restarts the wait for its preview, so it can be called on
// every change of selection.
void CShopObj_wood_window_01::SetItem(const CRShopSortData* row)
{
    SetItemName(row, kNameNode);
    SetItemDesc(row, kDescNode);
    if (m_itemPanel) {
        m_itemPanel->SetIconTexture(pel::FindTexture("tofu"));
        // This window shows the preview picture instead of the item's icon, so the panel is
        // blanked and hidden on every change.
        m_itemPanel->SetVisible(false);
    }
    SetItemTextById(kDaysBase + WordOf(row, kWordDays), kDaysNode);
    for (int i = 0; i < 2; ++i) {
        SetMaterialName(row, i, kMaterialNameNodes[i]);
        SetRequiredCount(row, i, kMaterialCountNodes[i], true);
    }
    // Set before Start, because the pending step reads the member each time it runs.
    m_previewIndex = WordOf(row, kWordPreview);
    m_pending.Start([this] { return ShowPreviewWhenLoaded(); });
}

// True means the wait is over, not that a picture was set.
bool CShopObj_wood_window_01::ShowPreviewWhenLoaded()
{
    // An index past the loaders has no picture to wait for.
    if (m_previewIndex < 0 || m_previewIndex >= CShopWoodCutterScene::kPreviewCount) return true;
    const shoppreview::Wait wait = shoppreview::PreviewAt(shoppreview::LoadersOf(m_scene), m_previewIndex);
    // A missing loader ends the wait without a picture, while a load still running returns false
    // and is asked again on the next Update.
    if (wait != shoppreview::Wait::Ready) return wait == shoppreview::Wait::NoLoader;
    SetItemTexture(GetWoodCutterPreviewName(m_previewIndex), kPreviewNode);
    return true;
}

void CShopObj_wood_window_01::Update(float /*seconds*/)
{
    m_pending.Step();
}

void CShopObj_wood_window_01::UpdateModelNow() { AdvanceModel(m_model); }

// --- order list ----------------------------------------------------------------

CShopObj_wood_window_02::CShopObj_wood_window_02(CShopWoodCutterScene* scene, const CRShopSortData* row,
                                                 CRUIBaseObj* parent, bool showPrice)
    : CRUIShopObj(scene), m_owner(scene)
{
    // Returning here leaves the row pointers null, which is why GetRow can return null and
    // SetTouchEnable tests each row.
    if (scene == nullptr) return;
    m_model = scene->LoadObjModel({kModelName}, 0, this);
    SetParent(parent);
    if (m_model != nullptr) m_model->BindPosTxtLabels(LabelMaker(), -1);
    SetItemTextById(kListCaption, kCaptionNode);
    for (int i = 0; i < kRows; ++i) {
        SZakkaSelectDesc desc;
        desc.parentNode = m_model != nullptr ? m_model->GetNode(static_cast<size_t>(kFirstRowNode + i)) : nullptr;
        desc.parent = this;
        desc.rowIndex = i;
        desc.firstRow = row;
        desc.showPrice = showPrice;
        desc.jobGrey = true;
        auto made = std::make_shared<CShopObj_zakka_select>(scene, desc);
        made->SetRefusePredicate([scene](const CRShopSortData* entry, CShopObj_zakka_select*) {
            const int32_t code = scene->CheckOrder(entry, true);
            // Code 0 means the order can be placed. kRefuseUnavailable is also left out, so an
            // unavailable row is not marked as refused by this test.
            return code != 0 && code != CShopWoodCutterScene::kRefuseUnavailable;
        });
        m_rows[static_cast<size_t>(i)] = made;
        // The scene and the window both keep the row: the scene as one of its objects, the window
        // to reach it by index.
        scene->AddObject(made);
    }
}

CShopObj_wood_window_02::~CShopObj_wood_window_02() = default;

CShopObj_zakka_select* CShopObj_wood_window_02::GetRow(int i) const
{
    return i >= 0 && i < kRows ? m_rows[static_cast<size_t>(i)].get() : nullptr;
}

void CShopObj_wood_window_02::SetTouchEnable(bool enable)
{
    for (auto& row : m_rows) {
        if (row) row->SetTouchEnable(enable && row->IsVisibleInTree());
    }
}

void CShopObj_wood_window_02::ShowJobMark()
{
    if (m_model == nullptr) return;
    const HouseView* view = GetHouseView();
    // The mark stands for a building job in progress; without a house view it counts as no job and
    // the mark is hidden.
    const bool job = view != nullptr && view->GetBuildingJobId() != 0;
    if (pel::CBone* bone = m_model->GetNode(kJobMarkNode)) pel::SetNodeVisible(bone, job);
}

bool CShopObj_wood_window_02::IsJobMarkShown() const
{
    const pel::CBone* bone = m_model != nullptr ? m_model->GetNode(kJobMarkNode) : nullptr;
    return bone != nullptr && pel::IsNodeVisible(bone, false);
}

void CShopObj_wood_window_02::UpdateModelNow() { AdvanceModel(m_model); }

// --- order confirmation ----------------------------------------------------------

CShopObj_wood_window_03::CShopObj_wood_window_03(CRUIBaseScene* scene, const SWoodWindow03Desc& desc)
    : CShopObjChoiceWindow(scene), m_remember(desc.remember), m_ownCancel(desc.ownCancel)
{
    if (scene == nullptr) return;
    m_model = scene->LoadObjModel({kModelName}, 0, this);
    if (m_model != nullptr) {
        m_model->BindPosTxtLabels(LabelMaker(), -1);
    }
    // kOwnCaption is a marker, not a text to show: it selects the window's kCaption, and any other
    // id is used as given.
    SetItemTextById(desc.messageId == static_cast<uint32_t>(kOwnCaption) ? kCaption
                                                                         : static_cast<int32_t>(desc.messageId),
                    kCaptionNode);
    SetItemTextById(kFixedText, kFixedTextNode);
    // Only a starting text; SetItem below replaces it with the row's days.
    SetItemTextById(kDaysBase, kDaysNode);
    if (desc.hideMoney) {
        ShowNode(kMoneyNode, false);
        ShowNode(kMoneyAfterNode, false);
    }
    if (m_model != nullptr) {
        shopwindow::SetWindowClips(m_model, kModelName, true, kClipSpeed);
    }
    m_itemPanel = shopwindow::AddItemPicture(scene, this, m_model, kItemPanelNode, desc.row);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        SZakkaBtnDesc button;
        button.parentNode = m_model != nullptr ? m_model->GetNode(static_cast<size_t>(kFirstButtonNode) + i) : nullptr;
        button.buttonIndex = static_cast<int32_t>(i);
        // Only the first button changes its label when selling; the second keeps the same one in
        // both cases.
        button.label.messageId = i == 0 && IsSelling() ? kSellCaption : kBuyCaptions[i];
        m_buttons[i] = std::make_shared<CShopObj_zakka_btn>(scene, button);
        scene->AddObject(m_buttons[i]);
    }
    for (int node : kShiftedNodes) {
        if (pel::CBone* bone = m_model != nullptr ? m_model->GetNode(static_cast<size_t>(node)) : nullptr) {
            // The shift is relative to the node's current place, so it must run just once per
            // loaded model; a second pass would move the nodes another unit.
            bone->m_translation.x() -= kShiftLeft;
        }
    }
    m_icons = WoodMaterialIcons::Find();
    HookIcon(*this, kMaterialIconNodes[0], m_icons.first);
    HookIcon(*this, kMaterialIconNodes[1], m_icons.second);
    // Needs the item panel made above, because it gives the panel the row's icon.
    SetItem(desc.row);
    m_choice = desc.initialChoice;
    m_initialChoice = desc.initialChoice;
    m_rememberedCode = 0;
    m_defaultChoiceCode = desc.defaultChoiceCode;
    // Update calls whatever this points at, and Decide accepts a touch only while it is
    // StepChoice.
    m_state = &CShopObj_wood_window_03::StepChoice;
    m_work = Work{};
}

// The panel and buttons stay in the scene's list, which may be going itself.
CShopObj_wood_window_03::~CShopObj_wood_window_03() = default;

// Fills the texts for a row but does not store it. The order uses the row given to Open, so pass
// the same row to both, or the window shows one order and places another.
void CShopObj_wood_window_03::SetItem(const CRShopSortData* row)
{
    const int32_t money = GetMoney();
    SetGoldText(money, kMoneyNode);
    const uint32_t price = static_cast<uint32_t>(WordOf(row, ShopParamRow::kPrice));
    // The amount left is worked out for a quantity of one, and the selling flag tells MoneyAfter
    // which way the money goes.
    SetGoldText(MoneyAfter(money, price, 1, IsSelling()), kMoneyAfterNode);
    if (m_itemPanel) m_itemPanel->SetItemIcon(row);
    SetItemTextById(kDaysBase + WordOf(row, kWordDays), kDaysNode);
    SetItemIconByGrade(row, 0, kMaterialIconNodes[0]);
    const ShopParamRow* r = row != nullptr ? row->GetRow() : nullptr;
    for (int i = 0; i < 2; ++i) {
        // The flag picks the material: false for the first, true for the second, matching the
        // count words chosen below.
        const int32_t item = GetToolGradeMaterial(r, i == 1);
        const int64_t owned = GetItemStockCount(r, true, item, GameStateNone::kNoTool, false, nullptr, 0);
        const int64_t needed = WordOf(row, i == 0 ? ShopParamRow::kMaterial1Count : ShopParamRow::kMaterial2Count);
        SetItemTextNarrow(std::to_string(owned), kOwnedNodes[i]);
        // The difference is signed, so a shortage shows as a negative number: 3 owned and 5 needed
        // gives -2.
        SetItemTextNarrow(std::to_string(owned - needed), kLeftNodes[i]);
    }
    SetItemName(row, kNameNode);
}

// Starts a fresh choice on a window that may have been used before: the cursor returns to the
// initial choice and the steps and results of the last run are cleared. Texts are not refilled
// here; that is SetItem's work.
void CShopObj_wood_window_03::Open(const CRShopSortData* row)
{
    SetSelectable();
    m_row = row;
    shopwindow::PlayAppear(m_model, kShadeAlpha);
    m_choice = m_initialChoice;
    ShowChoice();
    MenuSePlay(SE_WINDOW_OPEN);
    shopwindow::ResetButtons(m_buttons);
    m_work = Work{};
}

// Compares against 0.99 rather than 1, so the clip counts as finished even if its rate stops just
// short of the end.
bool CShopObj_wood_window_03::IsOpenDone() { return GetAnimationRate(kAppear) > kDone; }

void CShopObj_wood_window_03::OnOpenDone() { shopwindow::EndAppear(*this, m_model); }

void CShopObj_wood_window_03::Decide()
{
    // A touch goes through the same rule as the pad, but only while the window is selectable and
    // waiting for input. Touches during the appear clip, the smith's talk or the leave clip are
    // dropped.
    if (m_state == &CShopObj_wood_window_03::StepChoice && IsSelectable() && m_work.step == kStepInput) DecideRule();
}

void CShopObj_wood_window_03::Close()
{
    // Cleared before the leave clip starts, so Decide refuses further touches while the window
    // goes away.
    ClearSelectable();
    shopwindow::PlayLeave(m_model);
    MenuSePlay(SE_WINDOW_OPEN);
    SetTouchEnable(false);
}

bool CShopObj_wood_window_03::IsCloseDone() { return GetAnimationRate(kLeave) > kDone; }

void CShopObj_wood_window_03::OnCloseDone()
{
    shopwindow::ResetClips(m_model);
    // Wipes accepted, ordered and finished along with the step, so read the outcome before calling
    // this.
    m_work = Work{};
}

void CShopObj_wood_window_03::UpdateModelNow() { AdvanceModel(m_model); }

void CShopObj_wood_window_03::DecideRule()
{
    // Choice 1 is the refusal: it finishes at once with accepted and ordered still false, and no
    // order is requested.
    if (m_choice == 1) {
        m_work.finished = true;
        m_work.step = kStepDone;
        return;
    }
    const shopchoice::Decision d = shopchoice::RequestOrder(*this, m_row, m_work.step, m_work.talkVariant);
    // The request has not moved the choice on, so the result flags stay as they were.
    if (!d.moved) return;
    // Code 0 is a placed order and sets all three flags. A refusal that closes the window sets
    // accepted alone, so test ordered, not accepted, to learn whether an order was placed. Any
    // other refusal sets neither.
    if (d.code == 0) {
        m_work.accepted = true;
        m_work.ordered = true;
        m_work.finished = true;
    } else if (d.closes) {
        m_work.accepted = true;
    }
}

// Gathers the window's settings and running state for the shared choice code. Rules are rebuilt on
// every call from members, so a changed setting takes effect on the next step.
void CShopObj_wood_window_03::StepChoice(float seconds)
{
    shopchoice::Rules rules;
    rules.defaultCode = static_cast<int32_t>(m_defaultChoiceCode);
    rules.remember = m_remember;
    rules.ownCancel = m_ownCancel;
    shopchoice::Step(*this, *this,
                     {m_work.step, m_work.frames, m_work.talkStep, m_work.talkVariant, m_choice, m_rememberedCode}, rules,
                     seconds);
}

// These five hooks tie the shared choice code to this window: the open and close steps reuse the
// public methods, and the other two only set flags in m_work.
bool CShopObj_wood_window_03::ChoiceAppeared() { return IsOpenDone(); }
void CShopObj_wood_window_03::StartChoiceLeave() { Close(); }
bool CShopObj_wood_window_03::ChoiceLeft() { return IsCloseDone(); }
void CShopObj_wood_window_03::SetChoiceTalking(bool talking) { m_work.talking = talking; }
// Marks the end of the choice whatever its outcome; accepted and ordered tell how it ended.
void CShopObj_wood_window_03::EndChoice() { m_work.finished = true; }

void CShopObj_wood_window_03::Update(float seconds)
{
    // The state runs before the shade is stepped, so a change it makes to the shade counts in the
    // same frame.
    if (m_state != nullptr) (this->*m_state)(seconds);
    m_shade.Step();
}

void CShopObj_wood_window_03::Draw(pel::CContext& context, const pel::geom::Camera& camera)
{
    // The money is drawn whether or not anyone is talking. During a talk the shade comes next and
    // darkens what is already drawn, and the talk scene goes last so that it stays on top.
    if (CMainScene* hud = CMainScene::GetInstance()) hud->DrawMoney(context, camera);
    if (!m_work.talking) return;
    if (m_shade.color[3] > 0.0f) m_shade.Draw(context, camera.m_viewProjection);
    if (CAdvScene* adv = CAdvScene::GetInstance()) adv->Draw(context);
}
