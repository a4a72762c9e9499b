// The count picker by ones, tens and hundreds, and the rucksack page's eat picker.
#include "game/scenes/menu/ctotalselwindow.h"

#include <string>

#include "game/scenes/hud/cmainherogauge.h"
#include "game/scenes/hud/cmainscene.h"
#include "game/talk/cadvscene.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "storage/arc/carcmng.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/releasedeferred.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"
#include "ui/gamestate/gamestatetypes.h"
#include "ui/gamestate/itemtableview.h"
#include "ui/scene/cruibasescene.h"

namespace {

// Lets the player pick a count digit by digit and shows it with the digit images of a layout. The
// setters pass the source's count to SetSource, which has Reset start again at 1 on the ones.
// HandleInput then changes count and currentDigit, and the derived picker's Update redraws the
// digits and returns true once decide is pressed. Position 0 is the ones, 1 the tens and 2 the
// hundreds in the name tables, the steps and digits alike, and buttons holds three entries for
// each position in the same order.
constexpr const char* kTouchNames[] = {"Touch_btn_1", "Touch_btn_10", "Touch_btn_100"};
constexpr const char* kUpNames[] = {"obj_mark_o_1", "obj_mark_o_10", "obj_mark_o_100"};
constexpr const char* kDownNames[] = {"obj_mark_u_1", "obj_mark_u_10", "obj_mark_u_100"};
constexpr const char* kCountNames[] = {"pos_txt_a_num_1", "pos_txt_a_num_10", "pos_txt_a_num_100"};
constexpr const char* kMaxNames[] = {"pos_txt_b_num_1", "pos_txt_b_num_10", "pos_txt_b_num_100"};
constexpr uint8_t kSteps[] = {1, 10, 100};

pel::CMaterial* MeshMaterial(const pel::CBone* node)
{
    // Nodes may be missing or have no mesh; the null this gives is tested by SetDigitImage and
    // SetCountColour, so such a digit is just not drawn anew.
    return node != nullptr && !node->m_meshes.empty() ? node->m_meshes.front()->m_material : nullptr;
}

void PlayCursorMove() { PlaySe(SE_CURSOR_MOVE, 1, 0); }

uint32_t PadBits(const pel::CControllerOld* input)
{
    // Repeats count as presses here, so a held direction keeps stepping.
    return input != nullptr ? (input->GetPressed() | input->GetRepeat()) : 0;
}

bool DecidePressed(const pel::CControllerOld* input)
{
    // Repeats are left out, so holding the decide button does not confirm over and over.
    return input != nullptr && (input->GetPressed() & pel::kPadDecide) != 0;
}

std::unique_ptr<CAdvUILabel> MakeLabel(pel::CUIModel* model, const char* node, pel::CUIManager& manager)
{
    auto label = std::make_unique<CAdvUILabel>();
    label->Setup(model, node, false, 16, false);
    label->SetTextNarrow("");
    label->SetVisible(true);
    label->SetAlign(pel::CUILabel::kAlignLeft);
    // The manager gets a raw pointer while the caller owns the label. The pickers' destructors
    // therefore drop the manager before the labels.
    manager.AddControl(label.get());
    return label;
}

} // namespace

CTotalSelWindow::CTotalSelWindow(const char* layout, const char* attachNode, pel::CBone* anchor,
                                 const std::array<int, kButtons>& buttonNodes)
    : highlightColour(ColorFromRGBA8(kHighlight)), m_buttonNodes(buttonNodes)
{
    // 1.
    input = pel::GetFirstPad();
    if (input != nullptr) {
        // The repeat timing belongs to the pad, not to the picker, so the old values are kept for
        // the destructor to put back. Pickers alive at the same time have to go in reverse order
        // of making: otherwise the one that goes last puts back the picker's own 24 and 2.
        savedRepeatDelay = input->SetKeyRepeatDelay(kRepeatDelay);
        savedRepeatInterval = input->SetKeyRepeatInterval(kRepeatInterval);
    }
    // 2.
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    const pel::zem::Bytes image = arcs != nullptr ? arcs->FindEntry(layout) : pel::zem::Bytes{};
    if (!image.empty()) model = std::make_unique<pel::CUIModel>(image);
    // Without a layout the digits keep their null nodes and materials, and CreateButtons makes no
    // buttons. The pad's repeat timing has been changed all the same, and the destructor restores
    // it.
    if (model == nullptr) return;
    // 3.
    pel::CBone* attach = model->FindNode(attachNode);
    if (attach != nullptr && anchor != nullptr) pel::geom::AddChildNode(anchor, attach);
    // 5.
    for (int d = 0; d < kDigits; ++d) {
        Digit& digit = digits[static_cast<size_t>(d)];
        digit.touch = model->FindNode(kTouchNames[d]);
        digit.up = model->FindNode(kUpNames[d]);
        digit.down = model->FindNode(kDownNames[d]);
        digit.count = model->FindNode(kCountNames[d]);
        digit.countMaterial = MeshMaterial(digit.count);
        digit.step = kSteps[d];
        pel::CBone* maxNode = model->FindNode(kMaxNames[d]);
        if (maxNode != nullptr && !maxNode->GetChildren().empty()) {
            MaxDigit& shown = maxDigits[static_cast<size_t>(d)];
            // The digit image of the maximum sits on the first child of the named node, while the
            // chosen count's image sits on the named node itself.
            shown.node = static_cast<pel::CBone*>(maxNode->GetChildren().front());
            shown.material = MeshMaterial(shown.node);
        }
    }
}

CTotalSelWindow::~CTotalSelWindow()
{
    // The model is handed over for release instead of being deleted here, and the member is null
    // from this point on.
    pel::ReleaseDeferred(model.release());
    if (input != nullptr) {
        input->SetKeyRepeatDelay(savedRepeatDelay);
        input->SetKeyRepeatInterval(savedRepeatInterval);
    }
    for (auto& button : buttons) {
        // The buttons are shared pointers, so dropping this reference need not end the button;
        // DestroyTapButton is called first for that reason.
        if (button != nullptr) button->DestroyTapButton();
        button.reset();
    }
}

void CTotalSelWindow::Draw(pel::CContext& context, const pel::geom::Camera& camera)
{
    if (model != nullptr) model->Draw(context, camera);
}

void CTotalSelWindow::SetSource(int32_t n)
{
    // The count is clamped before the cast to 16 bits: a negative one becomes 0, and one above
    // 65535 stops there instead of wrapping round to a small number.
    sourceCount = static_cast<uint16_t>(std::clamp<int32_t>(n, 0, 0xFFFF));
    Reset();
}

void CTotalSelWindow::SetSlot(const StockSlot& slot) { SetSource(slot.count); }
void CTotalSelWindow::SetStack(const StockSlot& stack) { SetSource(stack.count); }
void CTotalSelWindow::SetToolSlot(const StockSlot& slot) { SetSource(slot.count); }

void CTotalSelWindow::SetDigitImage(pel::CMaterial* material, int32_t n)
{
    // The digits lie side by side in one texture and the image is chosen by shifting it: digit 7
    // gives 7 * 0.062 = 0.434.
    if (material != nullptr) material->SetParameter("UTrans", static_cast<float>(n) * kDigitWidth);
}

void CTotalSelWindow::SetCountColour(int position, const pel::Color4f& colour)
{
    pel::CMaterial* material = digits[static_cast<size_t>(position)].countMaterial;
    if (material == nullptr) return;
    // The three colour components are written one by one; the material's alpha keeps its value.
    material->SetParameterComponent("BaseColor", 0, colour.r);
    material->SetParameterComponent("BaseColor", 1, colour.g);
    material->SetParameterComponent("BaseColor", 2, colour.b);
}

void CTotalSelWindow::ShowDigitMarks(int position, bool on)
{
    const Digit& digit = digits[static_cast<size_t>(position)];
    pel::SetNodeVisible(digit.up, on);
    pel::SetNodeVisible(digit.down, on);
}

void CTotalSelWindow::Reset()
{
    // 1.
    count = 1;
    maximum = sourceCount;
    currentDigit = previousDigit = 0;
    // 2. The other positions go back to the normal colour: a picker opened
    // again would otherwise show the digit chosen last time as current.
    SetCountColour(0, highlightColour);
    SetCountColour(1, normalColour);
    SetCountColour(2, normalColour);
    pel::SetNodeVisible(digits[0].touch, true);
    for (Digit& digit : digits) digit.value = 0;
    // 3.
    const int32_t ones = maximum % 10;
    const int32_t tens = (maximum % 100) / 10;
    const int32_t hundreds = maximum / 100;
    digits[0].maxDigit = static_cast<uint8_t>(ones);
    digits[1].maxDigit = static_cast<uint8_t>(tens);
    digits[2].maxDigit = static_cast<uint8_t>(hundreds);
    // The highest position that is not zero. A source of 45 gives 1, so the cursor cannot reach
    // the hundreds.
    topDigit = hundreds != 0 ? 2 : (tens != 0 ? 1 : 0);
    // 4. to 6.
    const bool shown[kDigits] = {true, tens != 0 || hundreds != 0, hundreds != 0};
    const int32_t values[kDigits] = {ones, tens, hundreds};
    for (int d = kDigits - 1; d >= 0; --d) {
        pel::SetNodeVisible(digits[static_cast<size_t>(d)].count, shown[d]);
        pel::SetNodeVisible(maxDigits[static_cast<size_t>(d)].node, shown[d]);
        if (shown[d]) SetDigitImage(maxDigits[static_cast<size_t>(d)].material, values[d]);
        if (d != 0) ShowDigitMarks(d, false);
    }
    // 7.
    ShowCountDigits();
    ShowDigitMarks(0, true);
}

void CTotalSelWindow::ShowCountDigits()
{
    // A count of 137 gives 7, 3 and 1. CountUp, CountDown and SelectDigit change count alone, so
    // this has to run after them before the screen agrees.
    digits[0].value = count % 10;
    digits[1].value = (count % 100) / 10;
    digits[2].value = count / 100;
    for (Digit& digit : digits) SetDigitImage(digit.countMaterial, digit.value);
}

void CTotalSelWindow::CountUp()
{
    PlayCursorMove();
    const int32_t before = count;
    int32_t next = before + digits[static_cast<size_t>(currentDigit)].step;
    // The count stops at the maximum before it wraps. With a maximum of 45 and the tens chosen, 38
    // goes to 45 and the next press to 1.
    if (next > maximum) next = before == maximum ? 1 : maximum;
    count = static_cast<int16_t>(next);
}

void CTotalSelWindow::CountDown()
{
    PlayCursorMove();
    const int32_t before = count;
    int32_t next = before - digits[static_cast<size_t>(currentDigit)].step;
    // The mirror of CountUp: with the tens chosen, 7 goes to 1, and the next press goes to the
    // maximum.
    if (next <= 0) next = before == 1 ? maximum : 1;
    count = static_cast<int16_t>(next);
}

void CTotalSelWindow::SelectDigit(int32_t position)
{
    previousDigit = currentDigit;
    if (position > topDigit) {
        currentDigit = topDigit;
        // Choosing a position above the top digit asks for everything. With a source of 45, the
        // hundreds leave the cursor on the tens and set the count to 45, just as moving left past
        // the top digit does on the pad.
        if (count < maximum) {
            count = static_cast<int16_t>(maximum);
            PlayCursorMove();
        }
    } else {
        currentDigit = std::max<int32_t>(position, 0);
        PlayCursorMove();
    }
    HighlightDigit();
}

void CTotalSelWindow::HighlightDigit()
{
    // Needed for more than speed: with both positions equal, the lines below would paint the digit
    // in the highlight colour and then straight back to normal.
    if (currentDigit == previousDigit) return;
    SetCountColour(currentDigit, highlightColour);
    SetCountColour(previousDigit, normalColour);
    ShowDigitMarks(previousDigit, false);
    ShowDigitMarks(currentDigit, true);
    for (int k = 1; k <= 2; ++k) {
        // Buttons 3 * d + 1 and 3 * d + 2 step position d, so the tens use 4 and 5. Only the
        // current position's pair is enabled; the select button 3 * d is left alone.
        if (auto& b = buttons[static_cast<size_t>(3 * previousDigit + k)]) b->SetTapEnable(false);
        if (auto& b = buttons[static_cast<size_t>(3 * currentDigit + k)]) b->SetTapEnable(true);
    }
}

bool CTotalSelWindow::HandleInput()
{
    // One direction is handled per call, in the order up, right, down, left. The result is true
    // for a direction at the end of its range too, even if the count stays the same.
    const uint32_t bits = PadBits(input);
    if ((bits & pel::kPadUp) != 0) {
        CountUp();
        return true;
    }
    if ((bits & pel::kPadRight) != 0) {
        previousDigit = currentDigit;
        // Right goes towards the ones. A further press there drops the count to 1, the counterpart
        // of left raising it to the maximum.
        if (--currentDigit < 0) {
            currentDigit = 0;
            if (count > 1) {
                count = 1;
                PlayCursorMove();
            }
        } else {
            PlayCursorMove();
        }
        HighlightDigit();
        return true;
    }
    if ((bits & pel::kPadDown) != 0) {
        CountDown();
        return true;
    }
    if ((bits & pel::kPadLeft) != 0) {
        previousDigit = currentDigit;
        if (++currentDigit > topDigit) {
            currentDigit = topDigit;
            if (count < maximum) {
                count = static_cast<int16_t>(maximum);
                PlayCursorMove();
            }
        } else {
            PlayCursorMove();
        }
        HighlightDigit();
        return true;
    }
    return false;
}

void CTotalSelWindow::SetActive(bool on)
{
    for (int k = 0; k < kButtons; ++k) {
        // Enables the three select buttons, 0, 3 and 6, and the ones' stepping pair, 1 and 2. That
        // fits the state after Reset, with the ones current; HighlightDigit moves the pair from
        // there.
        const bool enable = (k == 0 || k == 1 || k == 2 || k == 3 || k == 6) && on;
        if (auto& b = buttons[static_cast<size_t>(k)]) b->SetTapEnable(enable);
    }
}

void CTotalSelWindow::CreateButtons(CRUIBaseScene* scene)
{
    if (model == nullptr) return;
    for (int k = 0; k < kButtons; ++k) {
        SObjTouchDesc desc;
        // The events are not in button order: the select buttons 0, 3 and 6 send offsets 0, 1 and
        // 2, and the stepping buttons send 3 to 8. Button 4, for example, sends offset 5.
        desc.eventId = kFirstEvent + kButtonEvents[static_cast<size_t>(k)];
        desc.touchNode = model->GetNode(static_cast<size_t>(m_buttonNodes[static_cast<size_t>(k)]));
        // A missing node leaves a null entry, which is why each loop over buttons tests the
        // pointer.
        if (desc.touchNode == nullptr) continue;
        auto button = std::make_shared<CShopObj_zakka_assign::CZakkaAssignBtn>(scene, nullptr, desc);
        // The buttons start disabled and take no taps until SetActive(true).
        button->SetTapEnable(false);
        buttons[static_cast<size_t>(k)] = std::move(button);
    }
}

CMainHeroGauge* CTotalSelWindow::Gauge()
{
    CMainScene* hud = CMainScene::GetInstance();
    return hud != nullptr ? hud->GetHeroGauge() : nullptr;
}

CTotalEatSelWindow::CTotalEatSelWindow(pel::CBone* anchor)
    : CTotalSelWindow(kLayout, "pos_pp_assign_eat", anchor, kNodes)
{
    // 4.
    uiManager = std::make_unique<pel::CUIManager>();
    // The order has to match kSlash, kFatigue and kStamina, which index the labels.
    for (const char* node : {"pos_txt_DEF_slash", "pos_txt_K2_tired", "pos_txt_K2_hp"}) {
        labels.push_back(MakeLabel(model.get(), node, *uiManager));
    }
    labels[kSlash]->SetTextNarrow("/");
    for (int i : {kFatigue, kStamina}) {
        labels[static_cast<size_t>(i)]->SetAlign(pel::CUILabel::kAlignRight);
        labels[static_cast<size_t>(i)]->SetColor(highlightColour.r, highlightColour.g, highlightColour.b,
                                                 highlightColour.a);
    }
    // 6.
    if (model != nullptr) model->UpdateTransformsFromParent(true);
}

CTotalEatSelWindow::~CTotalEatSelWindow()
{
    // Manager first, then labels; the model they were set up on goes last, in the base destructor.
    uiManager.reset();
    labels.clear();
}

void CTotalEatSelWindow::Draw(pel::CContext& context, const pel::geom::Camera& camera)
{
    CTotalSelWindow::Draw(context, camera);
    uiManager->DrawControls(context, camera, false);
}

bool CTotalEatSelWindow::Update()
{
    // The totals are brought up to date before decide is tested, so a direction and decide in the
    // same frame confirm the new count.
    if (HandleInput()) RefreshTotals();
    if (!DecidePressed(input)) return false;
    if (CMainHeroGauge* gauge = Gauge()) gauge->StartChange(staminaTotal, fatigueTotal);
    return true;
}

void CTotalEatSelWindow::SetFood(const StockSlot& source)
{
    const ItemTableView* itemTable = GetItemTableView();
    staminaPerUnit = static_cast<int16_t>(itemTable->GetItemStaminaEffect(source.id, source.variant));
    // The table's value of one piece, whatever its grade.
    fatiguePerUnit = static_cast<int16_t>(itemTable->GetItemFatigueEffect(source.id, -1));
    // One byte holds the variant, with 255 standing for none: -1 and anything from 255 up are
    // stored as 255.
    variant = source.variant >= 0 && source.variant < 255 ? static_cast<uint8_t>(source.variant) : 255;
    // Reset puts the count back to 1, so the RefreshTotals that follows shows one piece. The
    // values per unit have to be set before it.
    SetSource(source.count);
    RefreshTotals();
    if (CMainHeroGauge* gauge = Gauge()) gauge->StartChange(staminaPerUnit, fatiguePerUnit);
}

void CTotalEatSelWindow::SetSlot(const StockSlot& slot) { SetFood(slot); }
void CTotalEatSelWindow::SetStack(const StockSlot& stack) { SetFood(stack); }

void CTotalEatSelWindow::RefreshTotals()
{
    ShowCountDigits();
    // With 12 per unit and a count of 3 the total is 36. The totals are kept because Update passes
    // them to the gauge on decide.
    fatigueTotal = static_cast<int16_t>(fatiguePerUnit * count);
    staminaTotal = static_cast<int16_t>(staminaPerUnit * count);
    labels[kFatigue]->SetTextNarrow(std::to_string(fatigueTotal).c_str());
    labels[kStamina]->SetTextNarrow(std::to_string(staminaTotal).c_str());
    uiManager->UpdateControls(Eigen::Matrix4f::Identity());
    if (CMainHeroGauge* gauge = Gauge()) gauge->ContinueChange(staminaTotal, false);
}

CTotalTrashSelWindow::CTotalTrashSelWindow(pel::CBone* anchor)
    : CTotalSelWindow(kLayout, "pos_pp_assign_trash", anchor, kNodes)
{
    // 4.
    uiManager = std::make_unique<pel::CUIManager>();
    for (const char* node : {"pos_txt_DEF_slash", "pos_txt_DEF_some"}) {
        labels.push_back(MakeLabel(model.get(), node, *uiManager));
    }
    labels[0]->SetTextNarrow("/");
    labels[1]->SetMessage(kCaptionMessage);
    // 6.
    if (model != nullptr) model->UpdateTransformsFromParent(true);
}

CTotalTrashSelWindow::~CTotalTrashSelWindow()
{
    uiManager.reset();
    labels.clear();
}

void CTotalTrashSelWindow::Draw(pel::CContext& context, const pel::geom::Camera& camera)
{
    CTotalSelWindow::Draw(context, camera);
    uiManager->DrawControls(context, camera, false);
}

bool CTotalTrashSelWindow::Update()
{
    // The digits and labels are refreshed only after a direction; decide alone just returns true,
    // and the owner reads count.
    if (HandleInput()) UpdateControls();
    return DecidePressed(input);
}

void CTotalTrashSelWindow::SetSlot(const StockSlot& slot)
{
    CTotalSelWindow::SetSlot(slot);
    // The base setter has already reset the count to 1; this brings the labels up to date without
    // waiting for the first input.
    UpdateControls();
}

void CTotalTrashSelWindow::SetStack(const StockSlot& stack)
{
    CTotalSelWindow::SetStack(stack);
    UpdateControls();
}

void CTotalTrashSelWindow::SetToolSlot(const StockSlot& slot)
{
    CTotalSelWindow::SetToolSlot(slot);
    UpdateControls();
}

void CTotalTrashSelWindow::UpdateControls()
{
    ShowCountDigits();
    uiManager->UpdateControls(Eigen::Matrix4f::Identity());
}
