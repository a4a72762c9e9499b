// The shops' confirmation panel: buy or sell one piece of a goods row.
#include "game/scenes/shop/cshopobjzakkawindow03.h"

#include "game/scenes/hud/cmainscene.h"
#include "game/scenes/shop/cshopbasescene.h"
#include "game/scenes/shop/shoppanelinput.h"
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

namespace {

// Used in two ways: the text each label is first bound with, and the value of desc.messageId that
// asks for the standard question.
constexpr int32_t kEmptyMessage = 28000001;
constexpr uint32_t kBuyQuestion = 15000512;
constexpr uint32_t kSellQuestion = 15000513;
// Indexed like m_choice and m_buttons: 0 is yes, 1 is no. Buying and selling differ only in the
// yes caption.
constexpr uint32_t kBuyCaptions[2] = {15000487, 15000488};
constexpr uint32_t kSellCaptions[2] = {15000495, 15000488};
constexpr float kClipSpeed = 2.0f;
constexpr float kDone = 0.99f;
constexpr int32_t kSettleUpdates = 6;
using shopwindow::kAppear;
using shopwindow::kLeave;

// A null entry or an entry without a row counts as price 0, so the money labels can be filled
// before any goods are chosen.
int32_t PriceOf(const CRShopSortData* entry)
{
    const ShopParamRow* row = entry != nullptr ? entry->GetRow() : nullptr;
    return row != nullptr ? row->Word(ShopParamRow::kPrice) : 0;
}

} // namespace

using namespace shoppanel;

// Works without a scene or a model: the matching parts are skipped and the pointers stay null,
// which is why later methods test them. The labels are bound before any text is set, and the item
// panel is made before SetItemInfo fills it.
CShopObj_zakka_window_03::CShopObj_zakka_window_03(CRUIBaseScene* scene, const SZakkaWindow03Desc& desc)
    : CRUIShopObj(scene)
{
    m_work = Work{};
    if (scene != nullptr) m_model = scene->LoadObjModel({kModelName}, 0, this);
    m_hideMoney = desc.hideMoney;
    m_remember = desc.rememberChoice;
    m_cancelCloses = desc.cancelCloses;
    m_decideEnabled = desc.decideEnabled;
    m_checkOnly = desc.checkOnly;
    m_noRequest = desc.noRequest;
    m_purchaseSound = desc.purchaseSound;
    m_drawMoney = true;
    m_inputActive = false;
    const bool selling = IsSelling();
    if (m_model != nullptr) {
        const pel::UITextLabelBinding labels[] = {{kMoneyNode, 2, kEmptyMessage},
                                                  {kMoneyAfterNode, 1, kEmptyMessage},
                                                  {kMessageNode, 0, kEmptyMessage},
                                                  {kNameNode, 0, kEmptyMessage}};
        m_model->BindTextLabels(LabelMaker(), labels, 4);
        uint32_t message = desc.messageId;
        // An explicit message is kept as it is. Only 28000001 is replaced, giving 15000513 in a
        // selling shop and 15000512 elsewhere.
        if (message == static_cast<uint32_t>(kEmptyMessage)) message = selling ? kSellQuestion : kBuyQuestion;
        SetItemTextById(static_cast<int32_t>(message), kMessageNode);
        // Hides only the nodes. SetItemInfo and SetWrapInfo still write both money texts, unseen.
        if (m_hideMoney) {
            for (int node : {kMoneyNode, kMoneyAfterNode}) {
                if (pel::CBone* bone = m_model->GetNode(static_cast<size_t>(node))) pel::SetNodeVisible(bone, false);
            }
        }
        shopwindow::SetWindowClips(m_model, kModelName, true, kClipSpeed);
    }
    // In check-only mode no item panel is made and node 4 is left as the model has it; SetItemInfo
    // then puts an animal picture on node 7 instead.
    if (scene != nullptr && !m_checkOnly) {
        m_itemPanel = shopwindow::AddItemPicture(scene, this, m_model, kItemPanelNode, desc.entry);
        if (m_model != nullptr) {
            if (pel::CBone* bone = m_model->GetNode(kNoPanelNode)) pel::SetNodeVisible(bone, false);
        }
    }
    const uint32_t* captions = selling ? kSellCaptions : kBuyCaptions;
    for (int i = 0; i < 2 && scene != nullptr; ++i) {
        m_buttons[static_cast<size_t>(i)] =
            shopwindow::AddButton(scene, m_model, kButtonNodes[i], i, static_cast<int32_t>(captions[i]));
    }
    SetItemInfo(desc.entry);
    m_choice = desc.initialChoice;
    m_initialChoice = desc.initialChoice;
    m_rememberedChoice = 0;
    m_defaultChoice = desc.defaultChoice;
    m_work = Work{};
}

// The panel and buttons stay in the scene's list, which may be going itself.
CShopObj_zakka_window_03::~CShopObj_zakka_window_03() = default;

bool CShopObj_zakka_window_03::IsSelling() const { return m_scene != nullptr && m_scene->IsSpecialShop(); }

CShopObj_zakka_btn* CShopObj_zakka_window_03::GetButton(int index) const
{
    return index == 0 || index == 1 ? m_buttons[static_cast<size_t>(index)].get() : nullptr;
}

// Types outside the listed ranges, such as 15 to 26, keep the scale 1.
float CShopObj_zakka_window_03::AnimalPictureScale(int32_t animalType)
{
    if (animalType >= 3 && animalType <= 7) return 1.5f;
    if (animalType >= 8 && animalType <= 10) return 1.35f;
    if (animalType >= 11 && animalType <= 14) return 0.9f;
    if (animalType == 27 || animalType == 28) return 0.85f;
    if (animalType == 29 || animalType == 30) return 0.7f;
    return 1.0f;
}

// Fills the money now, the money after one piece, the picture and the name. It does not touch
// m_entry, which is what gets requested, so the owner must pass the same entry here and to Open.
void CShopObj_zakka_window_03::SetItemInfo(const CRShopSortData* entry, const std::u16string* text)
{
    const int32_t money = GetMoney();
    SetGoldText(money, kMoneyNode);
    const int64_t after = MoneyAfter(money, static_cast<uint32_t>(PriceOf(entry)), 1, IsSelling());
    SetGoldText(after, kMoneyAfterNode);
    if (m_itemPanel != nullptr) m_itemPanel->SetItemIcon(entry);
    const ShopParamRow* row = entry != nullptr ? entry->GetRow() : nullptr;
    if (m_checkOnly && row != nullptr && row->Word(ShopParamRow::kPreview) != 0) {
        SetBarnPetIcon(entry, kPictureNode);
        if (pel::CBone* node = m_model != nullptr ? m_model->GetNode(kPictureNode) : nullptr) {
            const float s = AnimalPictureScale(row->Word(ShopParamRow::kPreview));
            // Y gets twice the x factor: type 9 gives s = 1.35 and a scale of (1.35, 2.7, 1).
            node->m_scale = Eigen::Vector3f(s, 2.0f * s, 1.0f);
        }
    }
    if (text != nullptr) {
        SetItemText(*text, kNameNode);
    } else {
        SetItemName(entry, kNameNode);
    }
}

// Shows a wrapping charge in place of a goods price: the after label is worked out from a charge
// of 100, or repeats the current money when noCharge is set. Only the display changes; m_entry is
// left alone.
void CShopObj_zakka_window_03::SetWrapInfo(int32_t item, bool noCharge)
{
    const int32_t money = GetMoney();
    SetGoldText(money, kMoneyNode);
    const int64_t after = noCharge ? money : MoneyAfter(money, kWrapCharge, 1, IsSelling());
    SetGoldText(after, kMoneyAfterNode);
    if (m_itemPanel != nullptr) m_itemPanel->SetIconByItemId(item);
    SetItemNameById(item, kNameNode);
}

void CShopObj_zakka_window_03::SetTexts(uint32_t messageId, uint32_t yesCaption, uint32_t noCaption)
{
    SetItemTextById(static_cast<int32_t>(messageId), kMessageNode);
    if (m_buttons[0]) m_buttons[0]->SetCaptionById(static_cast<int32_t>(yesCaption));
    if (m_buttons[1]) m_buttons[1]->SetCaptionById(static_cast<int32_t>(noCaption));
}

// The buttons are scene objects of their own, so they have to be shown and hidden along with the
// panel.
void CShopObj_zakka_window_03::SetVisible(bool visible)
{
    CRUIBaseObj::SetVisible(visible);
    shopwindow::SetButtonsVisible(m_buttons, visible);
}

void CShopObj_zakka_window_03::SetTouchEnable(bool enable)
{
    shopwindow::SetShownButtonsTouch(m_buttons, enable);
}

void CShopObj_zakka_window_03::ShowHighlights()
{
    for (int i = 0; i < 2; ++i) {
        if (m_buttons[static_cast<size_t>(i)]) m_buttons[static_cast<size_t>(i)]->RequestShow(i == m_choice);
    }
}

void CShopObj_zakka_window_03::BlinkButtons()
{
    shopwindow::BlinkButtons(m_buttons);
}

void CShopObj_zakka_window_03::ShadeTo(float alpha)
{
    m_shade.targetColor[3] = alpha;
    m_shade.running = true;
}

// Starts a fresh question: the choice returns to the initial one and the work state is cleared, so
// a result from the previous opening is lost. The entry is kept as a bare pointer and read again
// when yes is decided, so it must stay alive until then.
void CShopObj_zakka_window_03::Open(const CRShopSortData* entry)
{
    SetSelectable();
    m_entry = entry;
    shopwindow::PlayAppear(m_model, kShadeAlpha);
    m_choice = m_initialChoice;
    ShowHighlights();
    BlinkButtons();
    MenuSePlay(SE_WINDOW_OPEN);
    shopwindow::ResetButtons(m_buttons);
    m_work = Work{};
    m_inputActive = false;
}

bool CShopObj_zakka_window_03::IsOpenDone() { return GetAnimationRate(kAppear) > kDone; }

void CShopObj_zakka_window_03::OnOpenDone() { shopwindow::EndAppear(*this, m_model); }

// The cursor sound plays only on a real change, so touching the button that is already highlighted
// makes no move sound.
void CShopObj_zakka_window_03::SetChoice(int32_t choice)
{
    if (choice != m_choice && m_scene != nullptr) m_scene->PlaySe(SE_CURSOR_MOVE);
    m_choice = choice;
    ShowHighlights();
    BlinkButtons();
}

// Turns the current choice into an outcome. No finishes at once with bought still false. Yes sends
// a request for one piece, unless m_noRequest leaves the code at 0, and the code then picks
// between finishing and letting the clerk talk first.
void CShopObj_zakka_window_03::ApplyDecide()
{
    Work& w = m_work;
    if (m_choice == 1) {
        w.finished = true;
        w.step = kStepDone;
    } else {
        int code = 0;
        if (!m_noRequest) {
            ShopBuyRequest request;
            // The request field takes a non-const pointer, while the panel holds the entry as
            // const.
            request.entry = const_cast<CRShopSortData*>(m_entry);
            request.count = 1;
            request.checkOnly = m_checkOnly;
            request.sell = IsSelling();
            code = RequestBuy(request);
        }
        if (code == kBuyDone) {
            w.bought = true;
            if (m_purchaseSound) MenuSePlay(SE_CASHIER);
            w.close = true;
            w.finished = true;
            w.step = kStepDone;
        } else if (code == kBuyAnimalAccepted) {
            // Counts as bought, but finished stays false until the talk has ended, so the owner
            // must wait for IsFinished before reading the result.
            if (m_purchaseSound) MenuSePlay(SE_CASHIER);
            w.bought = true;
            w.result = code;
            w.step = kStepTalk;
        } else if ((code >= 1 && code <= 9) || (code >= 11 && code <= 13)) {
            // A refusal: bought stays false, and the code is kept in result for the talk steps.
            w.result = code;
            w.step = kStepTalk;
        }
    }
    // Stops further touches once a decision is made; the end of the talk turns them on again.
    SetTouchEnable(false);
}

// Accepted only while the choice is open. Once a decision has moved the step on, a second call
// does nothing, so one question cannot send two purchases. m_decideEnabled is not consulted here;
// it limits the pad only.
void CShopObj_zakka_window_03::Decide()
{
    if (m_work.step == kStepDefault || m_work.step == kStepInput) ApplyDecide();
}

// Event 0x41F50001 gives choice 1, which is no. True means the event belonged to the panel, even
// when Decide ignored it because of the current step.
bool CShopObj_zakka_window_03::HandleTouch(int32_t event)
{
    const int32_t choice = event - kTouchEventBase;
    if (!IsVisibleInTree() || (choice != 0 && choice != 1)) return false;
    SetChoice(choice);
    Decide();
    return true;
}

// Starts the leave clip but does not change the step. Clearing selectable makes the input steps in
// StepConfirm return before they read the pad.
void CShopObj_zakka_window_03::Close()
{
    ClearSelectable();
    shopwindow::PlayLeave(m_model);
    SetTouchEnable(false);
    MenuSePlay(SE_WINDOW_OPEN);
}

bool CShopObj_zakka_window_03::IsCloseDone() { return GetAnimationRate(kLeave) > kDone; }

// Clears the work state, bought included, so GetResult has to be read before this call.
void CShopObj_zakka_window_03::OnCloseDone()
{
    shopwindow::ResetClips(m_model);
    m_work = Work{};
    m_inputActive = false;
}

// Puts the same question back to its input step without replaying the opening. It must come before
// Close, since input also needs the panel to be selectable.
void CShopObj_zakka_window_03::Resume()
{
    m_work.bought = false;
    m_work.finished = false;
    m_work.step = kStepInput;
}

void CShopObj_zakka_window_03::Update(float seconds)
{
    StepConfirm(seconds);
    // Stepped after StepConfirm, so a shade target set in this update takes effect in the same
    // update.
    m_shade.Step();
}

// The shade is drawn before the talk scene so that it darkens the panel and not the clerk's lines.
void CShopObj_zakka_window_03::Draw(pel::CContext& context, const pel::geom::Camera& camera)
{
    if (m_drawMoney) {
        if (CMainScene* hud = CMainScene::GetInstance()) hud->DrawMoney(context, camera);
    }
    if (!m_work.talking) return;
    if (m_shade.color[3] > 0.0f) m_shade.Draw(context, camera.m_viewProjection);
    if (CAdvScene* adv = CAdvScene::GetInstance()) adv->Draw(context);
}

// Runs one step per update. The four opening and input steps share a case because StepToInput
// carries them forward and returns false until the pad may be read.
void CShopObj_zakka_window_03::StepConfirm(float seconds)
{
    Work& w = m_work;
    const auto opened = [this] { return IsVisibleInTree() && IsOpenDone(); };
    switch (w.step) {
    case kStepAppear:
    case kStepSettle:
    case kStepDefault:
    case kStepInput: {
        if (!shopwindow::StepToInput<CShopObj_zakka_window_03>(w, opened, kSettleUpdates, m_choice,
                                                               m_rememberedChoice, m_defaultChoice)) {
            return;
        }
        if (!IsSelectable()) return;
        const pel::CControllerOld* pad = Pad();
        const uint32_t pressed = pad != nullptr ? pad->GetPressed() : 0;
        // The flip comes before the decide test, so when both are pressed in one update the newly
        // chosen button is the one decided.
        if (FlipPressed(pad, pressed)) {
            shopwindow::FlipChoice(m_choice, 0, 1, m_scene, m_remember, m_rememberedChoice, 1);
        }
        ShowHighlights();
        BlinkButtons();
        m_inputActive = true;
        if ((pressed & pel::kPadDecide) && m_decideEnabled) {
            // Decide wins when both buttons are pressed. With m_decideEnabled off, the cancel test
            // is still reached.
            ApplyDecide();
        } else if ((pressed & pel::kPadCancel) && m_cancelCloses) {
            w.step = kStepCancel;
        }
        return;
    }
    // Runs in the update after the cancel press. Close starts the leave clip, and kStepLeave then
    // waits for it.
    case kStepCancel:
        MenuSePlay(SE_CANCEL);
        Close();
        w.step = kStepLeave;
        return;
    case kStepLeave:
        shopwindow::StepClosed(*this, w, kStepDone);
        return;
    case kStepTalk:
    case kStepTalking: {
        const auto shade = [this](float alpha) { ShadeTo(alpha); };
        // Called each update until it reports the talk over; finished is raised only then, so the
        // owner does not close the panel under the clerk's line.
        if (!StepPanelTalk(*this, m_scene, w, kStepTalking, shade, seconds)) return;
        w.finished = true;
        w.talking = false;
        w.step = kStepDone;
        SetTouchEnable(true);
        return;
    }
    default:
        return;
    }
}
