// The medal exchange panels: the shared clips, buttons and medals, and the count picker panel.
#include "game/minigame/mgmedalpanels.h"

#include "game/scenes/shop/shoppanelinput.h"
#include "game/scenes/shopkit/cshopobjzakkaassign.h"
#include "game/scenes/shopkit/shopwindowclips.h"
#include "game/talk/cadvscene.h"
#include "render/camera/camera.h"
#include "render/model/cbone.h"
#include "sys/sound/soundids.h"
#include "ui/crmenudata.h"
#include "ui/crshopsortdata.h"
#include "ui/cuimodel.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestate/itemtableview.h"
#include "ui/gamestate/minigameview.h"
#include "ui/scene/cruibasescene.h"
#include "ui/scene/cshopobjitembig.h"
#include "ui/scene/cshopobjzakkabtn.h"
#include "ui/scene/shopbuyrequest.h"
#include "ui/stockqueries.h"

namespace {

// Runs two medal exchange windows as step machines over a common base. Open sets step 0, Update
// waits for the appear clip and a few settling frames, and then the pad drives the choice. Decide
// sends the purchase request, and its code either ends the window or starts the clerk's line at
// steps 2000 and 2001. The owner polls the done flag and the result, and it starts the closing
// itself. The clerk's callbacks only set targets for the overlay colour, which the last line of
// each Update moves and Draw shows.
constexpr int32_t kMpEmpty = 28000001;
constexpr float kMpClipSpeed = 2.0f;
// A clip counts as finished strictly above this rate, so the test does not depend on the rate
// reaching exactly 1.0.
constexpr float kMpDone = 0.99f;
constexpr int32_t kMpSettleFrames = 5;
constexpr pel::UIColor kMpRed{1.0f, 0.0f, 0.0f, 1.0f};

// A missing entry or row costs 0, so the balance after the exchange then equals the balance before
// it.
int32_t MpPrice(const CRShopSortData* entry)
{
    const ShopParamRow* row = entry != nullptr ? entry->GetRow() : nullptr;
    return row != nullptr ? row->Word(ShopParamRow::kPrice) : 0;
}

int32_t MpItem(const CRShopSortData* entry)
{
    const ShopParamRow* row = entry != nullptr ? entry->GetRow() : nullptr;
    return row != nullptr ? row->Word(ShopParamRow::kGoodsId) : GameStateNone::kNoItem;
}

void MpClips(pel::CUIShopModel* model, const char* file)
{
    if (model == nullptr) return;
    const std::string name(file);
    // The clips share one timeline: appear covers 0 to 20, leave covers 20 to 40, and the looping
    // clip between them starts and ends at 20, so it holds the open pose.
    const pel::UIClipDef clips[] = {{shopwindow::kAppear, 0.0f, 20.0f, 0, 0, name.c_str()},
                                    {"Repeat", 20.0f, 20.0f, 1, 0, name.c_str()},
                                    {shopwindow::kLeave, 20.0f, 40.0f, 0, 0, name.c_str()}};
    model->SetClipTable(clips, 3);
    model->SetClipSpeed(shopwindow::kAppear, kMpClipSpeed);
    model->SetClipSpeed(shopwindow::kLeave, kMpClipSpeed);
}

} // namespace

// Shared.

void CMgMedalPanel::AddItemPanel(CRUIBaseScene& scene, int node, const CRShopSortData* entry)
{
    SItemBigDesc panel;
    // Without a model the parent node is null, yet the item panel is still created and added.
    panel.parentNode = m_model != nullptr ? m_model->GetNode(static_cast<size_t>(node)) : nullptr;
    panel.parent = this;
    panel.shopEntry = entry;
    // The member is kept because SetItem changes the icon of this panel later on.
    m_itemPanel = std::make_shared<CShopObj_item_big>(&scene, panel);
    scene.AddObject(m_itemPanel);
}

void CMgMedalPanel::MakeButtons(const int (&nodes)[2])
{
    const int32_t captions[2] = {kYesCaption, kNoCaption};
    // The scene test sits in the loop condition: without a scene both slots stay null, which is
    // why the users of m_buttons test each slot.
    for (int i = 0; i < 2 && m_scene != nullptr; ++i) {
        SZakkaBtnDesc button;
        button.parentNode = m_model != nullptr ? m_model->GetNode(static_cast<size_t>(nodes[i])) : nullptr;
        // Index 0 is yes and index 1 is no; Highlight and the panels' choices rely on this order.
        button.buttonIndex = i;
        button.label.messageId = captions[i];
        m_buttons[static_cast<size_t>(i)] = std::make_shared<CShopObj_zakka_btn>(m_scene, button);
        m_scene->AddObject(m_buttons[static_cast<size_t>(i)]);
    }
}

CShopObj_zakka_btn* CMgMedalPanel::GetButton(int index) const
{
    return index == 0 || index == 1 ? m_buttons[static_cast<size_t>(index)].get() : nullptr;
}

void CMgMedalPanel::SetVisible(bool visible)
{
    CRUIBaseObj::SetVisible(visible);
    // The buttons are scene objects of their own, so the panel passes its visibility on to them.
    for (auto& button : m_buttons) {
        if (button) button->SetVisible(visible);
    }
}

void CMgMedalPanel::SetTouchEnable(bool enable)
{
    for (auto& button : m_buttons) {
        // A button that is not visible gets its touch switched off even when enable is true, so
        // the panel has to be shown before this is called.
        if (button) button->SetTouchEnable(enable && button->IsVisibleInTree());
    }
}

// Takes a button index, not m_choice. Any other value, such as -1, matches neither button and
// leaves both unlit.
void CMgMedalPanel::Highlight(int32_t chosen)
{
    for (int i = 0; i < 2; ++i) {
        if (m_buttons[static_cast<size_t>(i)]) m_buttons[static_cast<size_t>(i)]->RequestShow(i == chosen);
    }
}

// Writes the current medals and the balance after the exchange. With 300 medals and a cost of 450
// the balance is -150 and is written in red; a balance of exactly 0 keeps the normal colour.
void CMgMedalPanel::ShowMedals(int node, int afterNode, int64_t after)
{
    SetItemText(MgFormatNumber(GetMinigameView()->GetHorseRaceMedals()), node);
    // Only the lower end is clamped before narrowing: with a price and count that are not
    // negative, the result cannot exceed the medals, which already fit 32 bits.
    const int32_t shown = after < INT32_MIN ? INT32_MIN : static_cast<int32_t>(after);
    if (after < 0) {
        SetItemText(MgFormatNumber(shown), afterNode, &kMpRed);
    } else {
        SetItemText(MgFormatNumber(shown), afterNode);
    }
}

bool CMgMedalPanel::IsOpenDone() { return GetAnimationRate(shopwindow::kAppear) > kMpDone; }

// Update polls IsOpenDone for its own steps but does not call this, so the step machine and the
// touch switch advance separately.
void CMgMedalPanel::OnOpenDone()
{
    if (m_model != nullptr) m_model->SetClipActive(shopwindow::kAppear, false);
    SetTouchEnable(true);
}

bool CMgMedalPanel::IsCloseDone() { return GetAnimationRate(shopwindow::kLeave) > kMpDone; }

// Only arms the clerk's line; the talk itself is run by StepClerk from Update. The code is kept
// because Update needs it again once the line is over.
void CMgMedalPanel::StartClerk(int32_t code)
{
    m_code = code;
    m_step = 2000;
}

bool CMgMedalPanel::StepClerk(float seconds)
{
    // The first call resets the talk step and turns the overlay on; the talk starts with the next
    // call. Without this reset a second refusal would resume from the old talk step.
    if (m_step == 2000) {
        m_overlayOn = true;
        m_talkStep = 0;
        m_step = 2001;
        return false;
    }
    // The callbacks are rebuilt on each call, which is harmless because they capture only this and
    // hold no progress; that lives in m_talkStep.
    ClerkTalkCallbacks callbacks;
    callbacks.onOpen = [this] {
        // Sets the alpha to fade towards; the colour itself moves in m_overlay.Step.
        m_overlay.target[3] = shoppanel::kShadeAlpha;
        m_overlay.moving = true;
        shopwindow::SlideButtonGuide(m_scene, shoppanel::kGuideAway);
    };
    callbacks.onDone = [this] {
        m_overlay.target[3] = 0.0f;
        m_overlay.moving = true;
        shopwindow::SlideButtonGuide(m_scene, shoppanel::kGuideBack);
    };
    const ClerkTalkLine line{kClerkSpeaker, kClerkPortrait, kClerkMessage};
    if (!RunShopClerkTalk(m_talkStep, line, {false, true}, callbacks, seconds)) return false;
    // Draw stops at once from here, even if the overlay colour has not yet faded to zero.
    m_overlayOn = false;
    return true;
}

void CMgMedalPanel::Draw(pel::CContext& context, const pel::geom::Camera& camera)
{
    // The talk scene is drawn after the shade so that it lies on top, and both are skipped while
    // the alpha is still zero.
    if (!m_overlayOn || m_overlay.colour[3] <= 0.0f) return;
    for (size_t i = 0; i < 4; ++i) m_shade.color[i] = m_overlay.colour[i];
    m_shade.Draw(context, camera.m_viewProjection);
    if (CAdvScene* adv = CAdvScene::GetInstance()) adv->Draw(context);
}

// Count panel.

CMgObj_zakka_window_02::CMgObj_zakka_window_02(CRUIBaseScene* scene, const CRShopSortData* entry, bool confirmOnly)
    : CMgMedalPanel(scene), m_confirmOnly(confirmOnly)
{
    if (scene != nullptr) m_model = scene->LoadObjModel({kModelName}, 0, this);
    if (m_model != nullptr) {
        // The labels are bound with an empty message first, so that the text calls have labels to
        // fill; SetItem writes the real values.
        const pel::UITextLabelBinding labels[] = {{kMedalsNode, -1, kMpEmpty},   {kMedalsAfterNode, -1, kMpEmpty},
                                                  {kTitleNode, -1, kTitle},      {kNameNode, -1, kMpEmpty},
                                                  {kRucksackNode, -1, kMpEmpty}, {kStorageNode, -1, kMpEmpty}};
        m_model->BindTextLabels(LabelMaker(), labels, 6);
    }
    SetItemTextById(kTitle, kTitleNode);
    MpClips(m_model, kModelName);
    if (scene != nullptr) {
        AddItemPanel(*scene, kItemNode, entry);
        SZakkaAssignDesc picker;
        picker.parentNode = m_model != nullptr ? m_model->GetNode(kPickerNode) : nullptr;
        picker.parent = this;
        // The picker's description takes a non-const pointer, hence the cast; the entry is not
        // owned by the panel.
        picker.entry = const_cast<CRShopSortData*>(entry);
        m_picker = std::make_shared<CShopObj_zakka_assign>(scene, picker);
        scene->AddObject(m_picker);
    }
    MakeButtons(kButtonNodes);
    if (scene != nullptr) {
        m_medal = std::make_shared<CMedal>(scene, m_model != nullptr ? m_model->GetNode(0) : nullptr);
        m_medal->SetParent(this);
        scene->AddObject(m_medal);
    }
    SetItemTexture("horse_coin", 6);
    // Only the pointer is recorded. Neither the constructor nor Open writes the balance, name and
    // stock counts; that takes a call to SetItem.
    m_entry = entry;
}

// Without a picker the count is 1, so the price and the request still cover a single item.
int32_t CMgObj_zakka_window_02::GetCount() const { return m_picker != nullptr ? m_picker->GetValue() : 1; }

void CMgObj_zakka_window_02::SetItem(const CRShopSortData* entry)
{
    m_entry = entry;
    // Both factors are widened before the product: a price of 30,000 times a count of 99,999 is
    // 2,999,970,000, which no longer fits int32_t.
    const int64_t after = static_cast<int64_t>(GetMinigameView()->GetHorseRaceMedals()) -
                          static_cast<int64_t>(MpPrice(entry)) * GetCount();
    ShowMedals(kMedalsNode, kMedalsAfterNode, after);
    SetItemName(entry, kNameNode);
    if (m_itemPanel != nullptr) m_itemPanel->SetItemIcon(entry);
    const int32_t item = MpItem(entry);
    // The storage strip: shelf goods show the lower tile.
    if (m_model != nullptr && !m_model->m_materialParams.empty()) {
        const bool shelf = GetItemTableView()->GetItemStorageKind(item) == 2;
        // The offset is assigned, not added, so repeated calls with the same item leave the strip
        // where it is.
        if (float* p = m_model->m_materialParams[0][pel::CUIShopModel::kVTrans]) *p = shelf ? -0.46875f : -0.15625f;
    }
    SetItemText(MgFormatNumber(static_cast<int32_t>(GetItemCountById(false, item, false, nullptr, 0))), kRucksackNode);
    SetItemText(MgFormatNumber(static_cast<int32_t>(GetItemCountById(true, item, true, nullptr, 0))), kStorageNode);
}

void CMgObj_zakka_window_02::Open(const CRShopSortData* entry)
{
    m_entry = entry;
    SetSelectable();
    shopwindow::PlayAppear(m_model, shoppanel::kShadeAlpha);
    if (m_confirmOnly) {
        // The choice is not reset here, so a reopened panel lights the last one. Before the first
        // choice m_choice is 0, which gives -1 and lights nothing.
        Highlight(m_choice - 1);
    } else {
        if (m_picker != nullptr) m_picker->Reset(const_cast<CRShopSortData*>(entry));
        Highlight(-1);
    }
    MenuSePlay(SE_WINDOW_OPEN);
    m_step = 0;
    m_frames = 0;
    // Both results are cleared on opening, so an answer from the previous use cannot be read as a
    // new one.
    m_done = false;
    m_yes = false;
}

void CMgObj_zakka_window_02::Close()
{
    ClearSelectable();
    shopwindow::PlayLeave(m_model);
    MenuSePlay(SE_WINDOW_OPEN);
    // Update has no case for 10000, so the keys do nothing while the window leaves. The results
    // stay readable.
    m_step = 10000;
    SetTouchEnable(false);
}

void CMgObj_zakka_window_02::SetChoice(int32_t choice)
{
    // Choices are 1 and 2 here, while the buttons are 0 and 1. The first move from 0 to yes also
    // counts as a change and plays the sound.
    if (choice != m_choice) MenuSePlay(SE_CURSOR_MOVE);
    m_choice = choice;
    Highlight(choice - 1);
}

void CMgObj_zakka_window_02::Decide()
{
    // Accepts only the count step and the two choice steps, so a call during the clerk's line or
    // after the end sends no request.
    if (m_step != 100 && m_step != 101 && m_step != 1) return;
    if (m_choice != kChoiceYes) {
        m_yes = false;
        m_done = true;
        m_step = 10000;
        SetTouchEnable(false);
        return;
    }
    m_yes = true;
    // In confirm-only mode the yes is reported through GetResult alone: no request is sent, and
    // m_done and the step stay as they are.
    if (m_confirmOnly) return;
    ShopBuyRequest request;
    request.entry = const_cast<CRShopSortData*>(m_entry);
    request.count = GetCount();
    // Code 0 ends the panel at once. Codes 1 to 3 play the purchase sound and end it after the
    // clerk's line, while 4 to 6 return to the count after that line.
    const int code = RequestBuy(request);
    m_code = code;
    if (code == 0) {
        MenuSePlay(SE_CASHIER);
        m_done = true;
        m_step = 10000;
        SetTouchEnable(false);
    } else if (code >= 1 && code <= 3) {
        MenuSePlay(SE_CASHIER);
        StartClerk(code);
    } else if (code >= 4 && code <= 6) {
        StartClerk(code);
    } else {
        SetTouchEnable(false);
    }
}

void CMgObj_zakka_window_02::Update(float seconds)
{
    const pel::CControllerOld* pad = shoppanel::Pad();
    const uint32_t pressed = pad != nullptr ? pad->GetPressed() : 0;
    switch (m_step) {
    case 0:
        if (!IsVisibleInTree() || !IsOpenDone()) break;
        m_frames = 0;
        if (m_confirmOnly) {
            m_step = 100;
        } else {
            Highlight(-1);
            m_step = 1;
        }
        break;
    case 1:
        // The picker runs before the decide key is tested, so the balance on screen already
        // matches the count when the player confirms.
        if (m_picker != nullptr && m_picker->UpdateRepeat(const_cast<CRShopSortData*>(m_entry))) SetItem(m_entry);
        // The counter rises inside the test: values 0 to 5 fail, so the seventh frame of this step
        // is the first that accepts decide. Earlier presses are dropped.
        if (m_frames++ > kMpSettleFrames && (pressed & pel::kPadDecide) != 0) {
            MenuSePlay(SE_DECIDE);
            m_step = 100;
        }
        break;
    case 100:
        SetChoice(kChoiceYes);
        m_step = 101;
        break;
    case 101:
        // The flip comes before decide, so when both arrive in one frame the decision applies to
        // the newly chosen button.
        if (shoppanel::FlipPressed(pad, pressed)) SetChoice(m_choice == kChoiceYes ? kChoiceNo : kChoiceYes);
        if ((pressed & pel::kPadDecide) != 0) {
            Decide();
        } else if ((pressed & pel::kPadCancel) != 0) {
            MenuSePlay(SE_CANCEL);
            m_yes = false;
            // Cancel does not finish the panel. Step 1000 leads back to step 0, and from there to
            // the count, or to the yes and no choice in confirm-only mode.
            m_step = 1000;
        }
        break;
    case 1000:
        m_step = 0;
        break;
    case 2000:
    case 2001:
        if (!StepClerk(seconds)) break;
        if (m_code >= 4 && m_code <= 6) {
            // A refusal: the player may pick another count.
            SetTouchEnable(true);
            // Going back to step 0 instead of 1 resets the frame counter, so the settling wait
            // applies again.
            m_step = 0;
        } else {
            m_done = true;
            m_step = 10000;
        }
        break;
    default:
        break;
    }
    m_overlay.Step();
}

// Confirmation panel.

CMgObj_zakka_window_03::CMgObj_zakka_window_03(CRUIBaseScene* scene, const CRShopSortData* entry, int32_t title,
                                               bool test)
    : CMgMedalPanel(scene), m_test(test)
{
    if (scene != nullptr) m_model = scene->LoadObjModel({kModelName}, 0, this);
    if (m_model != nullptr) {
        const pel::UITextLabelBinding labels[] = {{kMedalsNode, -1, kMpEmpty},
                                                  {kMedalsAfterNode, -1, kMpEmpty},
                                                  {kTitleNode, -1, title},
                                                  {kNameNode, -1, kMpEmpty}};
        m_model->BindTextLabels(LabelMaker(), labels, 4);
    }
    SetItemTextById(title, kTitleNode);
    MpClips(m_model, kModelName);
    if (scene != nullptr) AddItemPanel(*scene, kItemNode, entry);
    if (m_model != nullptr) {
        for (int node : {4, 6}) {
            if (pel::CBone* bone = m_model->GetNode(static_cast<size_t>(node))) pel::SetNodeVisible(bone, false);
        }
    }
    SetItemTexture("horse_coin", 10);
    MakeButtons(kButtonNodes);
    // Must come last, because it fills the labels bound above and sets the icon of the item panel.
    SetItem(entry);
}

void CMgObj_zakka_window_03::SetItem(const CRShopSortData* entry, const std::u16string* name)
{
    m_entry = entry;
    ShowMedals(kMedalsNode, kMedalsAfterNode,
               static_cast<int64_t>(GetMinigameView()->GetHorseRaceMedals()) - MpPrice(entry));
    if (m_itemPanel != nullptr) m_itemPanel->SetItemIcon(entry);
    // A name given by the caller replaces the one from the entry.
    if (name != nullptr) {
        SetItemText(*name, kNameNode);
    } else {
        SetItemName(entry, kNameNode);
    }
}

void CMgObj_zakka_window_03::Open(const CRShopSortData* entry)
{
    m_entry = entry;
    SetSelectable();
    shopwindow::PlayAppear(m_model, shoppanel::kShadeAlpha);
    // Choices are 0 for yes and 1 for no in this window, the same as the button indices.
    m_choice = 0;
    Highlight(0);
    MenuSePlay(SE_WINDOW_OPEN);
    m_step = 0;
    m_frames = 0;
    m_done = false;
    m_yes = false;
}

void CMgObj_zakka_window_03::Close()
{
    // Unlike the count panel, the step is left alone here; OnCloseDone resets it after the leave
    // clip.
    ClearSelectable();
    shopwindow::PlayLeave(m_model);
    MenuSePlay(SE_WINDOW_OPEN);
    SetTouchEnable(false);
}

void CMgObj_zakka_window_03::OnCloseDone()
{
    shopwindow::ResetClips(m_model);
    m_step = 0;
}

void CMgObj_zakka_window_03::SetChoice(int32_t choice)
{
    if (choice != m_choice) MenuSePlay(SE_CURSOR_MOVE);
    m_choice = choice;
    Highlight(choice);
}

void CMgObj_zakka_window_03::Decide()
{
    // A yes ends in step 3000 or moves on to the clerk's steps for codes 0 to 7, so a repeated
    // call does not send the request again.
    if (m_step != 100 && m_step != 101) return;
    if (m_choice != 0) {
        m_done = true;
        m_step = 3000;
        SetTouchEnable(false);
        return;
    }
    ShopBuyRequest request;
    request.entry = const_cast<CRShopSortData*>(m_entry);
    request.count = 1;
    request.checkOnly = m_test;
    const int code = RequestBuy(request);
    m_code = code;
    if (code == 0) {
        // The result becomes true only for codes 0 and 7. After codes 1 to 6 the panel still ends,
        // but with the false set by Open.
        m_yes = true;
        MenuSePlay(SE_CASHIER);
        m_done = true;
        m_step = 3000;
    } else if (code == 7) {
        MenuSePlay(SE_CASHIER);
        m_yes = true;
        StartClerk(code);
    } else if (code >= 1 && code <= 6) {
        StartClerk(code);
    }
    SetTouchEnable(false);
}

void CMgObj_zakka_window_03::Update(float seconds)
{
    switch (m_step) {
    case 0:
        if (!IsVisibleInTree() || !IsOpenDone()) break;
        m_frames = 0;
        m_step = 1;
        break;
    case 1:
        // The test precedes the increment, so the seventh frame in this step moves on. Step 100
        // takes one more, and the pad is first read on the ninth.
        if (m_frames > kMpSettleFrames) m_step = 100;
        ++m_frames;
        break;
    case 100:
        m_choice = 0;
        Highlight(0);
        m_step = 101;
        break;
    case 101: {
        if (!IsSelectable()) break;
        const pel::CControllerOld* pad = shoppanel::Pad();
        const uint32_t pressed = pad != nullptr ? pad->GetPressed() : 0;
        if (shoppanel::FlipPressed(pad, pressed)) SetChoice(m_choice == 0 ? 1 : 0);
        if ((pressed & pel::kPadDecide) != 0) Decide();
        break;
    }
    case 2000:
    case 2001:
        // There is no other count to pick here, so the panel ends after the clerk's line whatever
        // the code was.
        if (!StepClerk(seconds)) break;
        m_done = true;
        m_step = 3000;
        SetTouchEnable(true);
        break;
    default:
        break;
    }
    m_overlay.Step();
}
