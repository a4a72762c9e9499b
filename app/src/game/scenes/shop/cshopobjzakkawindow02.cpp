// The shops' purchase panel: a counted quantity of one goods row, or a stored item to confirm.
#include "game/scenes/shop/cshopobjzakkawindow02.h"

#include <string>

#include "game/scenes/hud/cmainscene.h"
#include "game/scenes/shop/cshopbasescene.h"
#include "game/scenes/shop/shoppanelinput.h"
#include "game/scenes/shopkit/cshopobjzakkaassign.h"
#include "game/scenes/shopkit/shopwindowclips.h"
#include "game/talk/cadvscene.h"
#include "render/camera/camera.h"
#include "render/model/cbone.h"
#include "sys/input/padbits.h"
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
#include "ui/stockqueries.h"

namespace {

using namespace shoppanel;

// Runs one purchase from the opening clip to a finished flag, in one of two modes fixed at
// construction by whether a stored item was given. Open restarts the work record, and StepPurchase
// then moves it on each Update: buying passes through a count stage before the buy or cancel
// choice, while a stored item goes straight to the choice. Pad and touch both end in Purchase or a
// cancel, and ApplyResult turns the answer into an end or a talk. The owner starts the closing
// with Close, and OnCloseDone wipes the record.
constexpr int32_t kEmptyMessage = 28000001;
constexpr int32_t kBuyHeading = 15000558;
constexpr int32_t kStoredHeading = 16000075;
constexpr int32_t kStoredCaption = 16000072;
constexpr int32_t kStoredWordings[2] = {16000073, 16000074};
constexpr pel::UIColor kStoredWordingColour{0.631f, 1.0f, 0.239f, 1.0f};
constexpr int32_t kBuyCaptions[2] = {15000487, 15000488};
constexpr int32_t kStoredCaptions[2] = {15000489, 15000488};
constexpr int kStoredHidden[] = {8, 18, 15, 6, 34, 35, 38, 39};
constexpr int kBuyHidden[] = {11, 21, 17};
constexpr int kStoredShifted[] = {32, 33};
constexpr float kStoredShift = 1.04f;
constexpr int32_t kReservedItem = 421;
constexpr float kClipSpeed = 2.0f;
constexpr float kDone = 0.99f;
// The decide bit counts from this update of the quantity stage on.
constexpr int32_t kFirstDecideUpdate = 7;
using shopwindow::kAppear;
using shopwindow::kLeave;

struct KindTileRow {
    int32_t handler;
    int column;
    int row;
};
// Maps a row's handler to a column and row on the kind node: handler 4 gives column 1, row 0, and
// handler 5 gives column 0, row 4. The order is irregular, so it cannot be computed from the
// handler.
constexpr KindTileRow kKindTiles[] = {{1, 0, 1}, {2, 0, 2}, {3, 0, 3}, {4, 1, 0}, {5, 0, 4}, {6, 1, 1}};

// A missing stored entry or recipe falls back to kReservedItem, so the name, picture and stock
// count still get an id.
int32_t StoredItem(const SCookRowInfo* stored)
{
    if (stored == nullptr || stored->recipe == nullptr) return kReservedItem;
    return stored->recipe->Word(CookParamRow::kDish);
}

} // namespace

CShopObj_zakka_window_02::CShopObj_zakka_window_02(CRUIBaseScene* scene, const SZakkaWindow02Desc& desc)
    : CRUIShopObj(scene)
{
    // 1.
    m_work = Work{};
    // The mode is settled first because the hidden nodes, the picker's digits, the button captions
    // and the content set below all depend on it.
    m_storedMode = desc.stored != nullptr;
    if (scene != nullptr) m_model = scene->LoadObjModel({kModelName}, 0, this);
    m_remember = desc.rememberChoice;
    m_drawMoney = true;
    m_parent = desc.parent;
    if (m_model != nullptr) {
        const pel::UITextLabelBinding labels[] = {
            {kMoneyNode, 2, kEmptyMessage},   {kMoneyAfterNode, 1, kEmptyMessage}, {kStoredCaptionNode, 2, kEmptyMessage},
            {kStoredWordingNode, 1, kEmptyMessage}, {kHeadingNode, 0, kEmptyMessage}, {kNameNode, 0, kEmptyMessage},
            {kRucksackNode, 2, kEmptyMessage}, {kStorageNode, 2, kEmptyMessage}};
        m_model->BindTextLabels(LabelMaker(), labels, 8);
        // 2.
        if (m_storedMode) {
            SetItemTextById(kStoredHeading, kHeadingNode);
            for (int node : kStoredHidden) ShowNode(node, false);
            for (int node : kStoredShifted) {
                // The shift is added to the node's present x, so it must run just once for a
                // loaded model; a second pass would move the node another 1.04.
                if (pel::CBone* bone = m_model->GetNode(static_cast<size_t>(node))) bone->m_translation.x() += kStoredShift;
            }
        } else {
            SetItemTextById(kBuyHeading, kHeadingNode);
            for (int node : kBuyHidden) ShowNode(node, false);
        }
        // 3.
        shopwindow::SetWindowClips(m_model, kModelName, false, kClipSpeed);
    }
    if (scene != nullptr) {
        // 4.
        m_itemPanel = shopwindow::AddItemPicture(scene, this, m_model, kItemPanelNode, desc.entry);
        // 5.
        SZakkaAssignDesc picker;
        picker.parentNode = m_model != nullptr ? m_model->GetNode(kPickerNode) : nullptr;
        picker.parent = this;
        picker.entry = desc.entry;
        picker.reserved = desc.stored;
        picker.start = desc.start;
        picker.minimum = 1;
        picker.maximum = -1;
        picker.showAllDigits = !m_storedMode;
        picker.numericLabel = !m_storedMode;
        picker.reservedItem = kReservedItem;
        m_picker = std::make_shared<CShopObj_zakka_assign>(scene, picker);
        scene->AddObject(m_picker);
        // 6.
        const int32_t* captions = m_storedMode ? kStoredCaptions : kBuyCaptions;
        for (int i = 0; i < 2; ++i) {
            m_buttons[static_cast<size_t>(i)] = shopwindow::AddButton(scene, m_model, kButtonNodes[i], i, captions[i]);
        }
    }
    // 7.
    if (m_storedMode) {
        // The content is set only after the picture and picker exist: SetStoredItem puts the count
        // into the picker, and SetItem reads the picker's value to work out the money left.
        SetStoredItem(desc.stored);
    } else {
        SetItem(desc.entry);
    }
    // 8.
    m_choice = desc.initialChoice;
    m_initialChoice = desc.initialChoice;
    m_rememberedChoice = 0;
    m_defaultChoice = desc.defaultChoice;
    m_work = Work{};
}

// The children stay in the scene's list, which may be going itself.
CShopObj_zakka_window_02::~CShopObj_zakka_window_02() = default;

CShopObj_zakka_btn* CShopObj_zakka_window_02::GetButton(int index) const
{
    return index == 0 || index == 1 ? m_buttons[static_cast<size_t>(index)].get() : nullptr;
}

// Returns false for a handler outside the table and leaves column and row untouched, so the caller
// must test the result before using them.
bool CShopObj_zakka_window_02::KindTile(int32_t handler, int& column, int& row)
{
    for (const KindTileRow& tile : kKindTiles) {
        if (tile.handler != handler) continue;
        column = tile.column;
        row = tile.row;
        return true;
    }
    return false;
}

void CShopObj_zakka_window_02::ShowNode(int node, bool shown)
{
    if (m_model == nullptr) return;
    if (pel::CBone* bone = m_model->GetNode(static_cast<size_t>(node))) pel::SetNodeVisible(bone, shown);
}

// A tool id of 0 or more selects the tool counts and the item is ignored; otherwise the item is
// counted. Callers pass -1 for the one they do not mean. The rucksack and the storage are asked
// for separately, each with its own label.
void CShopObj_zakka_window_02::ShowStockCount(int32_t item, int32_t tool)
{
    const bool isTool = tool >= 0;
    const uint32_t rucksack = isTool ? GetToolStockCount(false, tool, false) : GetItemCountById(false, item, false, nullptr, 0);
    const uint32_t storage = isTool ? GetToolStockCount(true, tool, true) : GetItemCountById(true, item, true, nullptr, 0);
    SetItemTextNarrow(std::to_string(rucksack), kRucksackNode);
    SetItemTextNarrow(std::to_string(storage), kStorageNode);
}

// Serves both for new goods and for a changed count, since the money left is worked out from the
// picker's present value. A null entry counts as price 0 and returns before the stock counts and
// kind tile, which keep what they showed.
void CShopObj_zakka_window_02::SetItem(CRShopSortData* entry)
{
    // 1.
    m_entry = entry;
    const int32_t money = GetMoney();
    SetGoldText(money, kMoneyNode);
    const ShopParamRow* row = entry != nullptr ? entry->GetRow() : nullptr;
    const uint32_t price = row != nullptr ? static_cast<uint32_t>(row->Word(ShopParamRow::kPrice)) : 0;
    const int64_t count = m_picker != nullptr ? m_picker->GetValue() : 0;
    const int64_t after = MoneyAfter(money, price, count, false);
    SetGoldText(after, kMoneyAfterNode);
    SetItemName(entry, kNameNode);
    if (m_itemPanel != nullptr) m_itemPanel->SetItemIcon(entry);
    if (row == nullptr) return;
    // 2.
    const int32_t id = row->Word(ShopParamRow::kGoodsId);
    // Goods of any other kind leave both stock labels unchanged.
    switch (row->Word(ShopParamRow::kGoodsKind)) {
    case 1: ShowStockCount(id, -1); break;
    case 2: ShowStockCount(-1, id); break;
    default: break;
    }
    // 3.
    int column = 0;
    int tileRow = 0;
    if (KindTile(row->Word(ShopParamRow::kHandler), column, tileRow)) SetNodeValues(kKindNode, column, tileRow);
}

void CShopObj_zakka_window_02::SetStoredItem(const SCookRowInfo* stored)
{
    const int32_t item = StoredItem(stored);
    SetItemNameById(item, kNameNode);
    SetItemTextById(kStoredCaption, kStoredCaptionNode);
    // Only an order of exactly 1 takes the second wording; a null entry or any other order takes
    // the first.
    const int32_t wording = stored != nullptr && stored->order == 1 ? 1 : 0;
    SetItemTextById(kStoredWordings[wording], kStoredWordingNode, &kStoredWordingColour);
    if (m_picker != nullptr) m_picker->ShowFixedValue(stored != nullptr ? stored->count : 0);
    if (m_itemPanel != nullptr) m_itemPanel->SetIconByItemId(item);
    ShowStockCount(item, -1);
}

// Lights either the picker or one button, never both. Choices count from 1 and buttons from 0, so
// choice 2 lights button 1, and a choice of 0 lights neither.
void CShopObj_zakka_window_02::ShowHighlights(bool picker)
{
    if (m_picker != nullptr) m_picker->RequestShow(picker);
    for (int i = 0; i < 2; ++i) {
        if (m_buttons[static_cast<size_t>(i)]) {
            m_buttons[static_cast<size_t>(i)]->RequestShow(!picker && m_choice == i + 1);
        }
    }
}

void CShopObj_zakka_window_02::BlinkButtons()
{
    shopwindow::BlinkButtons(m_buttons);
}

// Sets only the target; Update moves the shade towards it through Step.
void CShopObj_zakka_window_02::ShadeTo(float alpha)
{
    m_shade.targetColor[3] = alpha;
    m_shade.running = true;
}

// Restarts the panel for another entry. In buy mode the picker is set up and reset for it while
// the buttons start unlit; in stored mode the first choice is lit instead. This does not repaint
// name, price or picture, which come from SetItem or SetStoredItem.
void CShopObj_zakka_window_02::Open(CRShopSortData* entry)
{
    // 1.
    SetSelectable();
    m_entry = entry;
    shopwindow::PlayAppear(m_model, kShadeAlpha, false);
    // 2.
    if (m_storedMode) {
        m_choice = m_initialChoice;
        ShowHighlights(false);
    } else {
        if (m_picker != nullptr) m_picker->Setup(entry, nullptr);
        if (m_picker != nullptr) m_picker->RequestShow(true);
        shopwindow::ShowButtons(m_buttons, false);
    }
    // 3.
    MenuSePlay(SE_WINDOW_OPEN);
    if (!m_storedMode && m_picker != nullptr) m_picker->Reset(entry);
    // 4.
    shopwindow::ResetButtons(m_buttons);
    m_work = Work{};
}

bool CShopObj_zakka_window_02::IsOpenDone() { return GetAnimationRate(kAppear) > kDone; }

void CShopObj_zakka_window_02::OnOpenDone() { shopwindow::EndAppear(*this, m_model); }

// The cursor sound plays only when the choice changes, but the highlights are refreshed every
// time, so tapping the lit button again is silent.
void CShopObj_zakka_window_02::SetChoice(int32_t choice)
{
    if (choice != m_choice && m_scene != nullptr) m_scene->PlaySe(SE_CURSOR_MOVE);
    m_choice = choice;
    ShowHighlights(false);
    BlinkButtons();
}

void CShopObj_zakka_window_02::SetAssignValue(int32_t digit)
{
    if (m_picker != nullptr) m_picker->SetDigitIndex(digit);
}

void CShopObj_zakka_window_02::IncreaseCount()
{
    if (m_picker != nullptr) m_picker->AddValue(1);
}

void CShopObj_zakka_window_02::DecreaseCount()
{
    if (m_picker != nullptr) m_picker->AddValue(-1);
}

// Returns true when the event belongs to this panel, even if Decide then ignores it because of the
// current stage.
bool CShopObj_zakka_window_02::HandleTouch(int32_t event)
{
    if (!IsVisibleInTree()) return false;
    const int32_t choice = event - kTouchEventBase;
    if (choice == 0 || choice == 1) {
        // The buttons are 0 and 1; the panel's choices 1 (buy) and 2.
        SetChoice(choice + 1);
        Decide();
        return true;
    }
    const int32_t picker = event - CShopObj_zakka_assign::kTouchEventBase;
    if (picker < 0 || picker >= CShopObj_zakka_assign::kTouchCount) return false;
    if (picker < CShopObj_zakka_assign::kDigits) {
        // Offsets below kDigits select a digit. From there on an odd offset raises the count and
        // an even one lowers it, with the parity counted from the picker's event base rather than
        // from the first arrow, so a change to kDigits can swap the two.
        SetAssignValue(picker);
    } else if (picker % 2 == 1) {
        IncreaseCount();
    } else {
        DecreaseCount();
    }
    return true;
}

// In stored mode nothing is requested and the code is 0. Otherwise the goods are those in m_entry
// and the count is the picker's value at this moment.
int CShopObj_zakka_window_02::BuyNow()
{
    if (m_storedMode) return 0;
    ShopBuyRequest request;
    request.entry = m_entry;
    request.count = m_picker != nullptr ? m_picker->GetValue() : 0;
    return RequestBuy(request);
}

// A finished buy ends the panel at once and sets close. An accepted animal counts as bought too,
// but goes through the talk stage first. Codes 1 to 9 otherwise leave bought alone and only store
// the result for the talk. Any other code changes nothing, so the panel stays in its stage.
void CShopObj_zakka_window_02::ApplyResult(int code)
{
    Work& w = m_work;
    if (code == kBuyDone) {
        w.bought = true;
        if (!m_storedMode) MenuSePlay(SE_CASHIER);
        w.close = true;
        w.finished = true;
        w.step = kStepDone;
    } else if (code == kBuyAnimalAccepted) {
        if (!m_storedMode) MenuSePlay(SE_CASHIER);
        w.bought = true;
        w.result = code;
        w.step = kStepTalk;
    } else if (code >= 1 && code <= 9) {
        w.result = code;
        w.step = kStepTalk;
    }
}

// buyChosen records the player's choice, not the outcome, so it stays true when the buy is turned
// down. bought tells whether it went through.
void CShopObj_zakka_window_02::Purchase()
{
    m_work.buyChosen = true;
    ApplyResult(BuyNow());
}

// Entry for a choice made outside the pad code. It works in the count stage as well as the choice
// stage, so a tapped button can buy without passing through the choice first; in other stages it
// does nothing.
void CShopObj_zakka_window_02::Decide()
{
    const int32_t step = m_work.step;
    if (!IsSelectable() || (step != kStepCount && step != kStepChoice)) return;
    if (m_choice == kChoiceBuy) {
        Purchase();
    } else {
        m_work.buyChosen = false;
        m_work.finished = true;
        m_work.step = kStepDone;
    }
}

void CShopObj_zakka_window_02::Close()
{
    // Clearing this first keeps Decide and the choice stage from acting on input while the leave
    // clip plays.
    ClearSelectable();
    shopwindow::PlayLeave(m_model);
    MenuSePlay(SE_WINDOW_OPEN);
    if (m_picker != nullptr) m_picker->RequestShow(false);
    SetTouchEnable(false);
}

bool CShopObj_zakka_window_02::IsCloseDone() { return GetAnimationRate(kLeave) > kDone; }

void CShopObj_zakka_window_02::OnCloseDone()
{
    if (m_model != nullptr) m_model->SetClipActive(kLeave, false);
    // Also wipes bought, result and finished, so whoever needs the outcome must read it before
    // this call.
    m_work = Work{};
}

// The picture, picker and buttons are scene objects of their own, so the change is handed on to
// each of them.
void CShopObj_zakka_window_02::SetVisible(bool visible)
{
    CRUIBaseObj::SetVisible(visible);
    if (m_itemPanel != nullptr) m_itemPanel->SetVisible(visible);
    if (m_picker != nullptr) m_picker->SetVisible(visible);
    shopwindow::SetButtonsVisible(m_buttons, visible);
}

void CShopObj_zakka_window_02::SetTouchEnable(bool enable)
{
    shopwindow::SetShownButtonsTouch(m_buttons, enable);
}

void CShopObj_zakka_window_02::Update(float seconds)
{
    // The purchase steps before the shade, so a target set by the talk stage takes effect in the
    // same update.
    StepPurchase(seconds);
    m_shade.Step();
}

void CShopObj_zakka_window_02::Draw(pel::CContext& context, const pel::geom::Camera& camera)
{
    if (m_drawMoney && !m_storedMode) {
        if (CMainScene* hud = CMainScene::GetInstance()) hud->DrawMoney(context, camera);
    }
    // Beyond this point only a talk is drawn: the shade first, then the talk scene, so that its
    // text lies over the darkened panel.
    if (!m_work.talking) return;
    if (m_shade.color[3] > 0.0f) m_shade.Draw(context, camera.m_viewProjection);
    if (CAdvScene* adv = CAdvScene::GetInstance()) adv->Draw(context);
}

// Each case does one update's work and returns, except the default stage, which falls into the
// choice. The count stage is met only in buy mode. Once the step is kStepDone no case matches, and
// the panel rests until Open or OnCloseDone clears the record.
void CShopObj_zakka_window_02::StepPurchase(float seconds)
{
    Work& w = m_work;
    switch (w.step) {
    case kStepAppear:
        if (!IsVisibleInTree() || !IsOpenDone()) return;
        if (m_storedMode) {
            w.step = kStepDefault;
        } else {
            if (m_picker != nullptr) m_picker->RequestShow(false);
            shopwindow::ShowButtons(m_buttons, false);
            w.step = kStepCount;
        }
        w.frames = 0;
        return;
    case kStepCount: {
        // SetItem runs again when the picker reports a change, since the money left depends on the
        // count.
        if (m_picker != nullptr && m_picker->UpdateRepeat(m_entry)) SetItem(m_entry);
        ++w.frames;
        const pel::CControllerOld* pad = Pad();
        const uint32_t pressed = pad != nullptr ? pad->GetPressed() : 0;
        // frames was set to 0 on entry and is raised before this test, so a decide press in the
        // first six updates is dropped and the seventh is the first that counts.
        if (w.frames >= kFirstDecideUpdate && (pressed & pel::kPadDecide)) {
            MenuSePlay(SE_DECIDE);
            w.step = kStepDefault;
        }
        return;
    }
    case kStepDefault: {
        // Runs once on entering the choice, so the cursor starts from the remembered or default
        // choice and later updates keep what the player picked. The decide press that ended the
        // count stage belonged to an earlier update, so it cannot also confirm the choice here.
        m_choice = shopwindow::StartChoice(m_rememberedChoice, m_defaultChoice, kChoiceBuy, kChoiceCancel);
        w.step = kStepChoice;
        [[fallthrough]];
    }
    case kStepChoice: {
        if (!IsSelectable()) return;
        const pel::CControllerOld* pad = Pad();
        const uint32_t pressed = pad != nullptr ? pad->GetPressed() : 0;
        // The flip is handled before the decide test, so when both arrive in one update the newly
        // chosen side is confirmed.
        if (FlipPressed(pad, pressed)) {
            shopwindow::FlipChoice(m_choice, kChoiceBuy, kChoiceCancel, m_scene, m_remember, m_rememberedChoice);
        }
        ShowHighlights(false);
        BlinkButtons();
        if (pressed & pel::kPadDecide) {
            if (m_choice == kChoiceBuy) {
                Purchase();
            } else {
                w.buyChosen = false;
                w.finished = true;
                w.step = kStepDone;
            }
        } else if (pressed & pel::kPadCancel) {
            BackOutOfChoice(*this, w, w.buyChosen);
        }
        return;
    }
    case kStepBack:
        // Passing through kStepAppear again resets the frame counter and lets the mode pick the
        // stage, so buying returns to the count.
        w.step = kStepAppear;
        return;
    case kStepTalk:
    case kStepTalking: {
        const auto shade = [this](float alpha) { ShadeTo(alpha); };
        // Stays in the talk stages until the helper reports the end of the talk.
        if (!StepPanelTalk(*this, m_scene, w, kStepTalking, shade, seconds)) return;
        w.talking = false;
        // Results in this range send the panel back to the start with finished still false, so the
        // player can try another count or cancel. Other results finish the panel once the talk is
        // over.
        if (w.result >= kBuyNoRoom && w.result <= kBuyToolBoxFull) {
            w.step = kStepAppear;
        } else {
            w.finished = true;
            w.step = kStepDone;
        }
        return;
    }
    default:
        return;
    }
}
