// The pond's windows: the menu of three fish offers with their stocks, and the take panel.
#include "game/scenes/shop/cobjpondswindow.h"

#include <string>

#include "game/scenes/shop/cshopbasescene.h"
#include "game/scenes/shop/shoppanelinput.h"
#include "game/scenes/shopkit/cshopobjzakkaassign.h"
#include "game/scenes/shopkit/shopwindowclips.h"
#include "game/talk/cadvscene.h"
#include "render/camera/camera.h"
#include "render/model/cbone.h"
#include "render/model/transform.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"
#include "ui/crmenudata.h"
#include "ui/cruisortbase.h"
#include "ui/cuimodel.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestate/fieldview.h"
#include "ui/scene/cbtnguide.h"
#include "ui/scene/cruibasescene.h"
#include "ui/scene/cshopobjitembig.h"
#include "ui/scene/cshopobjzakkabtn.h"
#include "ui/scene/shopbuyrequest.h"
#include "ui/stockqueries.h"

namespace {

using namespace shoppanel;

constexpr const char* kAppear = "Appear";
constexpr const char* kLeave = "Leave";
constexpr float kClipSpeed = 2.0f;
// IsOpenDone and IsCloseDone compare the clip's rate with this using a strict greater-than, so the
// panel moves on just short of the end and need not hit an exact final value.
constexpr float kDone = 0.99f;
// Decide counts once the count step has run this many updates.
constexpr int32_t kDecideAfter = 5;
constexpr int32_t kNoSpeaker = 28000000;
constexpr int32_t kEmptyMessage = 28000001;
// The request's given count before a handler has written it.
constexpr int32_t kNotGiven = -1;

// Null for an item that is not one of the pond's offers. GetPondStock then answers 0 and
// SetPondStock drops the write.
const PondOffer* OfferOf(int32_t item)
{
    for (const PondOffer& offer : kPondOffers) {
        if (offer.item == item) return &offer;
    }
    return nullptr;
}

// A null model gives a null node, so the constructors can build their children without checking
// the model each time. The index must not be negative, because the cast would turn it into a huge
// one.
pel::CBone* ModelNode(pel::CUIShopModel* model, int index)
{
    return model != nullptr ? model->GetNode(static_cast<size_t>(index)) : nullptr;
}

} // namespace

// The stock lives in a field script variable named by the offer, not in the windows. A result of 0
// can mean an empty pond, an unknown item, no field view or a negative variable; callers can't
// tell these apart.
int32_t GetPondStock(int32_t item)
{
    const PondOffer* offer = OfferOf(item);
    FieldView* view = GetFieldView();
    if (offer == nullptr || view == nullptr) return 0;
    const int32_t stock = view->GetScriptVar(offer->stockVariable);
    return stock > 0 ? stock : 0;
}

void SetPondStock(int32_t item, int32_t stock)
{
    const PondOffer* offer = OfferOf(item);
    FieldView* view = GetFieldView();
    // A negative stock is stored as 0, the same floor GetPondStock applies when reading. Without
    // an offer or a field view nothing is written and the caller gets no sign of it.
    if (offer != nullptr && view != nullptr) view->SetScriptVar(offer->stockVariable, stock > 0 ? stock : 0);
}

// The first matching row wins. The result points at an element of the menu's own rows, not at a
// copy, so it must not outlive them.
const ShopParamRow* FindPondGoodsRow(int32_t item)
{
    const CRMenuData* menu = CRMenuData::GetInstance();
    if (menu == nullptr) return nullptr;
    for (const ShopParamRow& row : menu->GetShopRows()) {
        // The id alone is not enough: the row must also be flagged as goods and have goods kind 1,
        // or a row of another kind with the same number would match.
        if (row.Word(ShopParamRow::kGoods) != 0 && row.Word(ShopParamRow::kGoodsKind) == 1 &&
            row.Word(ShopParamRow::kGoodsId) == item) {
            return &row;
        }
    }
    return nullptr;
}

// --- the pond menu -----------------------------------------------------------

CObj_ponds_window_01::CObj_ponds_window_01(CRUIBaseScene* scene, const SPondsWindow01Desc& desc)
    : CRUIBaseObj(scene)
{
    m_parent = desc.parent;
    // The model comes first because the buttons, the title and the stock numbers all hang on its
    // nodes.
    if (scene != nullptr) m_model = scene->LoadObjModel({kModelName}, 0, this);
    if (pel::CBone* root = ModelNode(m_model, 0); root != nullptr && desc.parentNode != nullptr) {
        pel::geom::AddChildNode(desc.parentNode, root);
    }
    if (scene != nullptr) {
        for (size_t i = 0; i < m_buttons.size(); ++i) {
            SZakkaBtnDesc button;
            // The buttons sit on consecutive nodes, so button 2 uses kFirstButtonNode + 2. Button,
            // cursor row and kPondOffers entry share one index; reordering the offers reorders the
            // menu.
            button.parentNode = ModelNode(m_model, kFirstButtonNode + static_cast<int>(i));
            button.buttonIndex = static_cast<int32_t>(i);
            button.label.messageId = kPondOffers[i].caption;
            m_buttons[i] = std::make_shared<CShopObj_zakka_btn>(scene, button);
            scene->AddObject(m_buttons[i]);
        }
    }
    if (m_model != nullptr) {
        m_model->BindPosTxtLabels(LabelMaker(), -1);
        SetItemTextById(kTitleMessage, kTitleNode);
        shopwindow::SetWindowClips(m_model, kModelName, true, kClipSpeed);
    }
    m_cursor = std::make_unique<CRUISortBase>(3, 1, 3);
    m_cursor->Rebuild(0, -1, -1);
    m_cursor->SetCursor(0, 0);
    RefreshStock();
    // Marks the button of row 0, to agree with the cursor set just above. ShowCursor keeps the two
    // in step afterwards.
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i]) m_buttons[i]->RequestShow(i == 0);
    }
    if (m_model != nullptr) {
        m_model->PlayClip(kAppear);
        m_model->SetClipActive(kAppear, true);
    }
    MenuSePlay(SE_WINDOW_OPEN);
}

CObj_ponds_window_01::~CObj_ponds_window_01() = default;

// Null for an index outside 0 to 2, and also for a button never built because the window had no
// scene.
CShopObj_zakka_btn* CObj_ponds_window_01::GetButton(int index) const
{
    return index >= 0 && index < 3 ? m_buttons[static_cast<size_t>(index)].get() : nullptr;
}

// Falls back to row 0 when there is no cursor or its index lies outside 0 to 2, so the result can
// index the three offers directly.
int32_t CObj_ponds_window_01::GetCursorRow() const
{
    const int row = m_cursor ? m_cursor->GetIndex(-1) : 0;
    return row >= 0 && row < 3 ? row : 0;
}

void CObj_ponds_window_01::SetTouchEnable(bool enable)
{
    shopwindow::SetButtonsTouch(m_buttons, enable);
}

void CObj_ponds_window_01::UpdateInput()
{
    if (m_scene != nullptr && m_cursor) {
        ListCursorOptions options;
        options.wrap = true;
        options.rowKeys = true;
        options.wheelMoves = true;
        options.altPageKeys = true;
        // The callback ignores its arguments and reads the row back from m_cursor through
        // ShowCursor, so it relies on the cursor having moved before it is called.
        m_scene->UpdateListCursor(m_cursor.get(), options, [this](int, int, int) {
            ShowCursor();
            if (m_scene != nullptr) m_scene->PlaySe(SE_CURSOR_MOVE);
        });
    }
    // Runs on every update, whether or not the cursor moved.
    shopwindow::BlinkButtons(m_buttons);
}

// A row outside 0 to 2 leaves the cursor where it is, but the stocks are reread either way. The
// button marks are left alone; ShowCursor sets those.
void CObj_ponds_window_01::SetCursor(int32_t row)
{
    if (m_cursor && row >= 0 && row < 3) m_cursor->SetCursor(row, 0);
    RefreshStock();
}

void CObj_ponds_window_01::ShowCursor()
{
    const int32_t row = GetCursorRow();
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i]) m_buttons[i]->RequestShow(static_cast<int32_t>(i) == row);
    }
}

// Shows a snapshot of the script variables. In this window it runs on construction and from
// SetCursor, so a stock changed by a take shows only after the next call.
void CObj_ponds_window_01::RefreshStock()
{
    for (size_t i = 0; i < kPondOffers.size(); ++i) {
        SetControlNumber(GetPondStock(kPondOffers[i].item), ModelNode(m_model, kStockNodes[i]));
    }
}

// --- the take panel ----------------------------------------------------------

CObj_ponds_window_02::CObj_ponds_window_02(CRUIBaseScene* scene, const SPondsWindow02Desc& desc) : CRUIShopObj(scene)
{
    if (scene != nullptr) m_model = scene->LoadObjModel({kModelName}, 0, this);
    m_remember = desc.rememberChoice;
    m_parent = desc.parent;
    if (m_model != nullptr) {
        // The labels start on a placeholder message. The heading is written just below and the
        // other three by SetItem, so binding must come before both.
        const pel::UITextLabelBinding labels[] = {{kHeadingNode, -1, kEmptyMessage},
                                                  {kNameNode, -1, kEmptyMessage},
                                                  {kRucksackNode, -1, kEmptyMessage},
                                                  {kStorageNode, -1, kEmptyMessage}};
        m_model->BindTextLabels(LabelMaker(), labels, 4);
        SetItemTextById(kHeadingMessage, kHeadingNode);
        shopwindow::SetWindowClips(m_model, kModelName, false, kClipSpeed);
    }
    if (scene != nullptr) {
        SItemBigDesc icon;
        icon.parentNode = ModelNode(m_model, kIconNode);
        icon.parent = this;
        m_icon = std::make_shared<CShopObj_item_big>(scene, icon);
        scene->AddObject(m_icon);
        SZakkaAssignDesc picker;
        picker.parentNode = ModelNode(m_model, kPickerNode);
        picker.parent = this;
        // These limits are provisional: Open calls Setup with the pond's current stock as the
        // maximum.
        picker.start = desc.start;
        picker.minimum = 1;
        picker.maximum = -1;
        picker.showAllDigits = true;
        picker.numericLabel = true;
        picker.reservedItem = desc.item;
        m_picker = std::make_shared<CShopObj_zakka_assign>(scene, picker);
        scene->AddObject(m_picker);
        for (size_t i = 0; i < m_buttons.size(); ++i) {
            SZakkaBtnDesc button;
            button.parentNode = ModelNode(m_model, kButtonNodes[i]);
            button.buttonIndex = static_cast<int32_t>(i);
            button.label.messageId = kCaptions[i];
            m_buttons[i] = std::make_shared<CShopObj_zakka_btn>(scene, button);
            scene->AddObject(m_buttons[i]);
        }
    }
    // Has to follow the label binding and the making of the icon, since it writes to both.
    SetItem(desc.item);
    m_choice = desc.initialChoice;
    m_rememberedChoice = 0;
    m_defaultChoice = desc.defaultChoice;
    SetVisible(false);
    SetTouchEnable(false);
}

// The children stay in the scene's list, which may be going itself.
CObj_ponds_window_02::~CObj_ponds_window_02() = default;

// Index 0 is the take button and 1 the back button, the order ShowChoice relies on.
CShopObj_zakka_btn* CObj_ponds_window_02::GetButton(int index) const
{
    return index == 0 || index == 1 ? m_buttons[static_cast<size_t>(index)].get() : nullptr;
}

// The counts are read once, at the call, and don't follow later changes. That is why Open calls
// this again with the same item.
void CObj_ponds_window_02::SetItem(int32_t item)
{
    m_item = item;
    SetItemNameById(item, kNameNode);
    if (m_icon) m_icon->SetIconByItemId(item);
    SetItemTextNarrow(std::to_string(GetItemCountById(false, item, false, nullptr, 0)), kRucksackNode);
    SetItemTextNarrow(std::to_string(GetItemCountById(true, item, true, nullptr, 0)), kStorageNode);
}

void CObj_ponds_window_02::Open()
{
    SetSelectable();
    SetVisible(true);
    if (m_model != nullptr) {
        m_model->PlayClip(kAppear);
        m_model->SetClipActive(kAppear, true);
    }
    SetItem(m_item);
    const ShopParamRow* table = FindPondGoodsRow(m_item);
    // Clears the row of an earlier opening first, so an item without a goods row can't be taken
    // with the old one.
    m_row.reset();
    if (table != nullptr) m_row.emplace(table);
    if (m_picker) {
        m_picker->Reset(GetGoodsRow());
        SAssignSetup setup;
        // The count runs from 1 to the stock at this moment: with 5 fish left the picker gets the
        // range 1 to 5.
        setup.maximum = GetPondStock(m_item);
        setup.start = 1;
        setup.minimum = 1;
        setup.reserved = m_item;
        m_picker->Setup(GetGoodsRow(), &setup);
        m_picker->RequestShow(true);
    }
    shopwindow::ShowButtons(m_buttons, false);
    MenuSePlay(SE_WINDOW_OPEN);
    shopwindow::ResetButtons(m_buttons);
    // Drops the step, result, frame count and the took and done flags of an earlier opening;
    // StepPanel then starts afresh.
    m_work = Work{};
}

bool CObj_ponds_window_02::IsOpenDone() { return GetAnimationRate(kAppear) > kDone; }

void CObj_ponds_window_02::OnOpenDone() { shopwindow::EndAppear(*this, m_model); }

// Puts the picker's mark out and marks the button of the current choice. A choice that is neither
// take nor back marks no button.
void CObj_ponds_window_02::ShowChoice()
{
    if (m_picker) m_picker->RequestShow(false);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i]) m_buttons[i]->RequestShow(m_choice == (i == 0 ? kChoiceTake : kChoiceBack));
    }
}

void CObj_ponds_window_02::BlinkButtons()
{
    shopwindow::BlinkButtons(m_buttons);
}

void CObj_ponds_window_02::SetChoice(int32_t choice)
{
    // The comparison must come before the assignment, or the sound would never play. Choosing the
    // same button again is silent.
    if (choice != m_choice && m_scene != nullptr) m_scene->PlaySe(SE_CURSOR_MOVE);
    m_choice = choice;
    if (m_remember && (choice == kChoiceTake || choice == kChoiceBack)) m_rememberedChoice = choice;
    ShowChoice();
    BlinkButtons();
}

void CObj_ponds_window_02::Take()
{
    Work& w = m_work;
    ShopBuyRequest request;
    request.entry = GetGoodsRow();
    request.count = m_picker ? m_picker->GetValue() : 0;
    request.noMoney = true;
    // The sentinel tells a count that was never written from a real count of 0, so a request that
    // reports nothing leaves the stock untouched.
    request.storedCount = kNotGiven;
    const int code = request.entry != nullptr ? RequestBuy(request) : kBuyNotPayable;
    const int32_t stock = GetPondStock(m_item);
    // The stock falls by what was stored, not by what was asked for. With a stock of 8, a request
    // for 5 and a stored count of 3, the pond keeps 5.
    if (request.storedCount != kNotGiven && stock >= request.storedCount) {
        SetPondStock(m_item, stock - request.storedCount);
    }
    // Set whatever the code says: it records that a take was tried, not that it succeeded.
    w.took = true;
    // A complete take ends the panel at once. The other two ranges go to the clerk's talk first,
    // and StepPanel uses the result afterwards to end the panel or return to its start. A code
    // outside all three leaves the step as it was.
    if (code == kBuyDone) {
        MenuSePlay(SE_DECIDE);
        w.done = true;
        w.step = kStepRest;
    } else if (code >= kBuyRestInRefrigerator && code <= kBuyRestInToolBox) {
        MenuSePlay(SE_DECIDE);
        w.result = code;
        w.step = kStepTalk;
    } else if (code >= kBuyNoRoom && code <= kBuyToolBoxFull) {
        w.result = code;
        w.step = kStepTalk;
    }
}

void CObj_ponds_window_02::Decide()
{
    // A second tap while the take is being told about would take again.
    const int32_t step = m_work.step;
    if (!IsSelectable() || (step != kStepCount && step != kStepChoice)) return;
    if (m_choice == kChoiceTake) {
        Take();
    } else {
        // Backing out also ends the panel with done set; took is what tells it from a take.
        m_work.took = false;
        m_work.done = true;
        m_work.step = kStepRest;
    }
    SetTouchEnable(false);
}

void CObj_ponds_window_02::Close()
{
    // Stops Decide and the choice step from accepting input while the leave clip plays.
    ClearSelectable();
    shopwindow::PlayLeave(m_model);
    MenuSePlay(SE_WINDOW_OPEN);
    if (m_picker) m_picker->RequestShow(false);
    SetTouchEnable(false);
}

bool CObj_ponds_window_02::IsCloseDone() { return GetAnimationRate(kLeave) > kDone; }

// To be called once IsCloseDone is true; hiding the panel earlier would cut the leave clip short.
void CObj_ponds_window_02::OnCloseDone()
{
    if (m_model != nullptr) m_model->SetClipActive(kLeave, false);
    SetVisible(false);
}

// The icon, picker and buttons are scene objects of their own, so each must be told as well.
void CObj_ponds_window_02::SetVisible(bool visible)
{
    CRUIBaseObj::SetVisible(visible);
    if (m_icon) m_icon->SetVisible(visible);
    if (m_picker) m_picker->SetVisible(visible);
    shopwindow::SetButtonsVisible(m_buttons, visible);
}

void CObj_ponds_window_02::SetTouchEnable(bool enable)
{
    shopwindow::SetButtonsTouch(m_buttons, enable);
}

// Only sets the goal and starts the fade. Update steps it, and Draw shows it only while the work's
// shade flag is set.
void CObj_ponds_window_02::ShadeTo(float alpha)
{
    m_shade.targetColor[3] = alpha;
    m_shade.running = true;
}

void CObj_ponds_window_02::Update(float seconds)
{
    // Goes before the shade's step, so a fade started by the talk in this update already advances
    // in it.
    StepPanel(seconds);
    m_shade.Step();
}

void CObj_ponds_window_02::Draw(pel::CContext& context, const pel::geom::Camera& camera)
{
    if (!m_work.shade) return;
    // The shade is drawn before the talk so that the talk appears on top of it.
    if (m_shade.color[3] > 0.0f) m_shade.Draw(context, camera.m_viewProjection);
    if (CAdvScene* adv = CAdvScene::GetInstance()) adv->Draw(context);
}

// Runs from appear through count, default and choice to rest, with a detour through the talk when
// a take was partial or refused. Each update handles one step, except that default falls through
// into choice.
void CObj_ponds_window_02::StepPanel(float seconds)
{
    Work& w = m_work;
    const pel::CControllerOld* pad = Pad();
    const uint32_t pressed = pad != nullptr ? pad->GetPressed() : 0;
    switch (w.step) {
    case kStepAppear:
        if (!IsOpenDone() || !IsVisibleInTree()) return;
        // With a fixed count there is nothing to pick, so the count step is skipped.
        if (m_fixedCount) {
            w.step = kStepDefault;
        } else {
            if (m_picker) m_picker->RequestShow(false);
            shopwindow::ShowButtons(m_buttons, false);
            w.step = kStepCount;
        }
        w.frames = 0;
        return;
    case kStepCount: {
        if (!IsOpenDone() || !IsVisibleInTree()) return;
        if (m_picker) m_picker->UpdateRepeat(GetGoodsRow());
        // The old value is tested, so updates one to six see 0 to 5 and ignore decide; the seventh
        // sees 6 and accepts it. Updates that returned above are not counted.
        const int32_t before = w.frames++;
        if (before > kDecideAfter && (pressed & pel::kPadDecide) != 0) {
            MenuSePlay(SE_DECIDE);
            w.step = kStepDefault;
        }
        return;
    }
    case kStepDefault: {
        // Reached one update after the decide press that ended the count, so the same press can't
        // also confirm the choice.
        m_choice = shopwindow::StartChoice(m_rememberedChoice, m_defaultChoice, kChoiceTake, kChoiceBack);
        w.step = kStepChoice;
        [[fallthrough]];
    }
    case kStepChoice:
        if (!IsSelectable()) return;
        if (FlipPressed(pad, pressed)) {
            shopwindow::FlipChoice(m_choice, kChoiceTake, kChoiceBack, m_scene, m_remember, m_rememberedChoice);
        }
        // FlipChoice changes m_choice without going through SetChoice, so the marks are refreshed
        // here on every update.
        ShowChoice();
        BlinkButtons();
        // Decide wins when both keys are pressed in the same update.
        if ((pressed & pel::kPadDecide) != 0) {
            Decide();
        } else if ((pressed & pel::kPadCancel) != 0) {
            BackOutOfChoice(*this, w, w.took);
        }
        return;
    case kStepBack:
        // Going back through appear resets the marks and the frame count before the count step
        // runs again.
        w.step = kStepAppear;
        return;
    case kStepTalk:
        // Must be set before the talk starts, because Draw shows neither shade nor talk without
        // it.
        w.shade = true;
        w.talkStep = 0;
        w.step = kStepTalking;
        return;
    case kStepTalking: {
        ClerkTalkLine talk;
        talk.opening = kNoSpeaker;
        talk.portrait = kNoPortrait;
        talk.message = w.result == kBuyNoRoom ? kNoRoomMessage : kSomeStoredMessage;
        const ClerkTalkCallbacks callbacks = shopwindow::ShadedTalk([this](float alpha) { ShadeTo(alpha); }, m_scene,
                                                                    kShadeAlpha, kGuideAway, kGuideBack);
        // Called again on every update until the talk is over; talkStep carries its progress
        // between calls.
        if (!RunShopClerkTalk(w.talkStep, talk, {false, true}, callbacks, seconds)) return;
        w.shade = false;
        // When the rest was put elsewhere the take is finished and the panel ends. After a refusal
        // it returns to its start for another try.
        if (w.result >= kBuyRestInRefrigerator && w.result <= kBuyRestInToolBox) {
            w.done = true;
            w.step = kStepRest;
        } else {
            w.step = kStepAppear;
        }
        return;
    }
    // The rest step lands here: nothing more happens until Open resets the work.
    default:
        return;
    }
}
