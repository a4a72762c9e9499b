// The shops' quantity picker: a value in its range set by digits, arrows and touch.
#include "game/scenes/shopkit/cshopobjzakkaassign.h"

#include <algorithm>

#include "geom/mathkit.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "sys/input/ccontroller.h"
#include "sys/input/cperipheral.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"
#include "ui/cuinumericlabel.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cruibasescene.h"
#include "ui/scene/shopbuyrequest.h"

namespace {

// By digit: units, tens, hundreds.
constexpr int kDigitNodes[3] = {4, 8, 12};
constexpr int kCursorNodes[3] = {3, 7, 11};
constexpr int kUpNodes[3] = {16, 23, 30};
constexpr int kDownNodes[3] = {19, 26, 33};
constexpr int kSelectTouchNodes[3] = {5, 9, 13};
constexpr int kUpTouchNodes[3] = {17, 24, 31};
constexpr int kDownTouchNodes[3] = {20, 27, 34};
// The digits' materials turn red on a refusal, while the frames' materials below carry the
// cursor's pulse; both are in the same digit order as the nodes.
constexpr size_t kDigitMaterials[3] = {2, 5, 8};
constexpr size_t kFrameMaterials[3] = {1, 4, 7};

// The touch areas are kept by digit: select, up, down.
constexpr int kSelectSlot = 0;
constexpr int kUpSlot = 1;
constexpr int kDownSlot = 2;
// Three areas in a row per digit: the up area of the tens is 1 * 3 + 1 = 4.
constexpr int TouchSlot(int digit, int kind) { return digit * 3 + kind; }
// Event ids are ordered differently from the slots: the three selects come first, then an up and
// down pair per digit. The tens' up is base + 3 + 2 + 0 = base + 5, and the hundreds' down is base
// + 3 + 4 + 1 = base + 8.
constexpr int32_t TouchEvent(int digit, int kind)
{
    return CShopObj_zakka_assign::kTouchEventBase + (kind == kSelectSlot ? digit : 3 + digit * 2 + (kind - 1));
}

constexpr int kRootNode = 0;
constexpr int32_t kLockoutUpdates = 3;
// Stops the countdown from running on without end while the picker stays open.
constexpr int32_t kLockoutFloor = -100000;
constexpr float kPopFrames = 6.0f;
constexpr float kPulseFrames = 40.0f;
constexpr unsigned kPulseCurve = 13;
// One sixteenth of the texture's width per figure, so a 7 shifts by 0.4375.
constexpr float kDigitStep = 0.0625f;
constexpr float kRefusedColour[4] = {1.0f, 0.23529f, 0.23529f, 1.0f};


// Only these answers of RequestBuy paint the digits red; any other code leaves them in their
// initial colours.
constexpr int kRefusals[] = {4, 5, 6, 9};

// The step of a digit: 1 for the units, 10 for the tens and 100 for the hundreds.
int32_t PowerOfTen(int32_t digit)
{
    int32_t p = 1;
    for (int32_t i = 0; i < digit; ++i) p *= 10;
    return p;
}

// How many decimal figures, at least one.
int32_t Figures(int64_t value)
{
    // Counts divisions by ten: 0 gives 1 and 250 gives 3. The 64-bit parameter lets the lowest
    // 32-bit value be negated without overflow.
    int32_t n = 1;
    for (value = value < 0 ? -value : value; value >= 10; value /= 10) ++n;
    return n;
}

} // namespace

void CShopObj_zakka_assign::CZakkaAssignBtn::OnEvent(CUIWindowObj* /*sender*/, int32_t event, int32_t /*parameter*/)
{
    if (m_scene != nullptr) m_scene->OnTouchEvent(event, 0);
}

CShopObj_zakka_assign::CShopObj_zakka_assign(CRUIBaseScene* scene, const SZakkaAssignDesc& desc) : CRUIShopObj(scene)
{
    // 1.
    if (scene != nullptr) m_model = scene->LoadObjModel({kModelName}, 0, this);
    if (m_model != nullptr && desc.parentNode != nullptr) {
        // Hangs the picker's root under the caller's node, so it follows that node's movement.
        if (pel::CBone* root = m_model->GetNode(kRootNode)) pel::geom::AddChildNode(desc.parentNode, root);
    }
    SetParent(desc.parent);
    // 2.
    m_value = m_previous = m_start = desc.start;
    m_minimum = desc.minimum;
    // A maximum of -1 stands for 1 until a row supplies the real limit through SetMaxFromRow.
    m_maximum = desc.maximum == -1 ? 1 : desc.maximum;
    m_digit = 0;
    // The touch areas do not exist yet; EnableTouch skips the empty slots, so here this only sets
    // the nodes.
    RefreshCursor(0);
    // 3.
    if (desc.numericLabel && m_model != nullptr) {
        SetMaxFromRow(desc.entry);
        m_label = new pel::CUINumericLabel(m_model);
        m_label->BindDigitsByIndex(m_model, kDigitNodes, kDigits);
        m_label->SetRange(m_minimum, m_maximum);
        m_label->SetShowAllDigits(desc.showAllDigits);
        m_label->SetVisible(true);
        // The model came from the scene, which now owns the label.
        scene->GetUIManager().AddControl(m_label);
    }
    // 4.
    m_digit = 0;
    m_work = Work{};
    m_value = m_start;
    ShowValue(m_value);
    SetMaxFromRow(desc.entry);
    // 5.
    for (int digit = 0; digit < kDigits && m_model != nullptr; ++digit) {
        const int nodes[3] = {kSelectTouchNodes[digit], kUpTouchNodes[digit], kDownTouchNodes[digit]};
        for (int kind = 0; kind < 3; ++kind) {
            SObjTouchDesc touch;
            touch.eventId = TouchEvent(digit, kind);
            touch.touchNode = m_model->GetNode(static_cast<size_t>(nodes[kind]));
            // A missing node leaves its slot null, which GetTouch returns as it is and EnableTouch
            // ignores.
            if (touch.touchNode == nullptr) continue;
            auto area = std::make_shared<CZakkaAssignBtn>(scene, nullptr, touch);
            area->SetParent(this);
            area->SetTouchEnable(false);
            m_touches[static_cast<size_t>(TouchSlot(digit, kind))] = std::move(area);
        }
    }
    // 6.
    m_work = Work{};
}

CShopObj_zakka_assign::~CShopObj_zakka_assign()
{
    // A label still in the manager is deleted after the manager's walk; a
    // scene that goes deletes its controls itself.
    if (m_label != nullptr && m_scene != nullptr && m_scene->GetUIManager().RemoveControl(m_label)) {
        m_scene->DeleteControlLater(m_label);
    }
}

CShopObj_zakka_assign::CZakkaAssignBtn* CShopObj_zakka_assign::GetTouch(int index) const
{
    return index >= 0 && index < kTouchCount ? m_touches[static_cast<size_t>(index)].get() : nullptr;
}

// Input is not read here. The owner has to call UpdateRepeat itself for the value to react to the
// pad.
void CShopObj_zakka_assign::Update(float /*seconds*/) { UpdateShown(); }

void CShopObj_zakka_assign::ShowNode(int node, bool shown)
{
    if (pel::CBone* bone = m_model != nullptr ? m_model->GetNode(static_cast<size_t>(node)) : nullptr) {
        pel::SetNodeVisible(bone, shown);
    }
}

void CShopObj_zakka_assign::EnableTouch(int index, bool enable)
{
    if (CZakkaAssignBtn* area = GetTouch(index)) area->SetTouchEnable(enable);
}

void CShopObj_zakka_assign::OnShow()
{
    m_digit = 0;
    RefreshCursor(0);
}

// Clears arrows and cursor frames but neither the digits nor the touch areas; RefreshCursor uses
// it to wipe the old selection first.
void CShopObj_zakka_assign::OnHide()
{
    for (int digit = 0; digit < kDigits; ++digit) {
        ShowNode(kUpNodes[digit], false);
        ShowNode(kDownNodes[digit], false);
        ShowNode(kCursorNodes[digit], false);
    }
}

// The arrows' areas go off even when enabling; RefreshCursor turns on those of the selected digit
// at the next UpdateRepeat. The selected digit's own select area is left as it was.
void CShopObj_zakka_assign::SetTouchEnable(bool enable)
{
    for (int digit = 0; digit < kDigits; ++digit) {
        if (digit != m_digit) EnableTouch(TouchSlot(digit, kSelectSlot), enable);
        EnableTouch(TouchSlot(digit, kUpSlot), false);
        EnableTouch(TouchSlot(digit, kDownSlot), false);
    }
}

// With a setup, its range and start win and the row is used only for the refusal colour. Without
// one, the maximum comes from the row, and the earlier start and minimum stay in force.
void CShopObj_zakka_assign::Setup(CRShopSortData* entry, const SAssignSetup* setup)
{
    m_work = Work{};
    OnShow();
    if (setup != nullptr) {
        m_maximum = setup->maximum;
        m_value = m_start = setup->start;
        m_minimum = setup->minimum;
        m_digit = 0;
    } else {
        if (entry != nullptr) m_maximum = GetMaxBuyCount(entry);
        m_value = m_start;
    }
    // The highest digit the cursor may reach: a maximum of 45 gives 1, the tens, and 1500 is held
    // at 2 because there are three digits.
    m_topDigit = std::clamp(Figures(m_maximum) - 1, 0, kDigits - 1);
    if (m_label) m_label->SetRange(m_minimum, m_maximum);
    // Must come after m_value is set, because the check asks about that very count.
    PaintRefusal(entry);
    ShowValue(m_value);
    SetTouchEnable(true);
}

// Goes back to the start value and the units. The start and minimum of the last Setup or of the
// constructor are kept.
void CShopObj_zakka_assign::Reset(CRShopSortData* entry)
{
    m_digit = 0;
    m_work = Work{};
    m_value = m_start;
    ShowValue(m_value);
    SetMaxFromRow(entry);
}

void CShopObj_zakka_assign::SetMaxFromRow(CRShopSortData* entry)
{
    // Without a row the present maximum stays, but the top digit and the label's range are still
    // brought into line with it.
    if (entry != nullptr) m_maximum = GetMaxBuyCount(entry);
    m_topDigit = std::clamp(Figures(m_maximum) - 1, 0, kDigits - 1);
    if (m_label) m_label->SetRange(m_minimum, m_maximum);
}

// Takes 64 bits so that adding a digit's step cannot overflow before the limits apply. With a
// range of 1 to 45, 40 + 10 becomes 45 and 5 - 10 becomes 1. A double holds any 32-bit value
// exactly, so the comparison loses nothing.
int32_t CShopObj_zakka_assign::Clamp(int64_t value) const
{
    if (value < m_minimum) return m_minimum;
    return static_cast<int32_t>(std::min(static_cast<double>(value), static_cast<double>(m_maximum)));
}

// One update of pad input, to be called once per frame. It returns true when a changed value was
// put on screen, which tells the owner to refresh what depends on the count.
bool CShopObj_zakka_assign::UpdateRepeat(CRShopSortData* entry)
{
    Work& w = m_work;
    // 1.
    if (w.inputStep == 0) {
        // Input waits until the picker is first visible; the same update then goes on to read the
        // pad.
        if (!IsVisibleInTree()) return false;
        w.lockout = 0;
        w.popNode = -1;
        w.inputStep = 1;
    }
    if (w.inputStep != 1) return false;
    // 2.
    w.lockout = std::max(w.lockout - 1, kLockoutFloor);
    // 3.
    const pel::CControllerOld* pad = pel::GetFirstPad();
    const uint32_t pressed = pad != nullptr ? pad->GetPressed() : 0;
    const uint32_t repeated = pad != nullptr ? (pad->GetPressed() | pad->GetRepeat()) : 0;
    int32_t digitMove = 0;
    int32_t valueStep = 0;
    // Left goes to the higher place, since digit 0 is the units. Digit moves need a fresh press,
    // while up and down also accept the pad's repeat; left and right take precedence over them.
    if (pressed & pel::kPadLeft) {
        w.lockout = kLockoutUpdates;
        digitMove = 1;
    } else if (pressed & pel::kPadRight) {
        w.lockout = kLockoutUpdates;
        digitMove = -1;
    } else if (repeated & pel::kPadUp) {
        if (w.lockout < 0) valueStep = 1;
    } else if (repeated & pel::kPadDown) {
        if (w.lockout < 0) valueStep = -1;
    }
    // 4.
    const int32_t oldDigit = m_digit;
    m_digit += digitMove;
    // Wraps at both ends: right from the units lands on the top digit, left from the top digit on
    // the units.
    if (m_digit < 0) m_digit = m_topDigit;
    if (m_digit > m_topDigit) m_digit = 0;
    if (m_digit != oldDigit && m_scene != nullptr) m_scene->PlaySe(SE_CURSOR_MOVE);
    // 5.
    if (valueStep != 0) {
        m_previous = m_value;
        m_value = Clamp(static_cast<int64_t>(m_value) + static_cast<int64_t>(valueStep) * PowerOfTen(m_digit));
        if (m_value != m_previous) MenuSePlay(SE_PAGE_CHANGE);
    }
    // 6.
    bool refreshed = false;
    // The comparison also picks up a change made by AddValue since the last update, not just the
    // pad's step above.
    if (m_value != m_previous) {
        ShowValue(m_value);
        const int digit = std::clamp(m_digit, 0, kDigits - 1);
        w.popNode = valueStep == 1 ? kUpNodes[digit] : kDownNodes[digit];
        w.popStep = 1;
        // Restarts the frame pulse, so the cursor is close to full alpha right after a change.
        w.pulseStep = 0;
        PaintRefusal(entry);
        refreshed = true;
        m_previous = m_value;
    }
    // 7.
    PulseNode(kPopFrames, w.popMarker, w.popNode, w.popStep, w.popTime);
    PulseCursorFrames();
    RefreshCursor(m_digit);
    return refreshed;
}

// Changes the value by steps of the selected digit but draws nothing. The old value stays in
// m_previous, and that difference makes the next UpdateRepeat show the new one.
void CShopObj_zakka_assign::AddValue(int32_t delta)
{
    m_previous = m_value;
    m_value = Clamp(static_cast<int64_t>(m_value) + static_cast<int64_t>(delta) * PowerOfTen(m_digit));
    if (m_value != m_previous) MenuSePlay(SE_PAGE_CHANGE);
}

// The label does the drawing when there is one. Otherwise each digit's texture is shifted and
// leading zeros are hidden: 207 shifts the units by 0.4375, the tens by 0 and the hundreds by
// 0.125, while 5 leaves only the units visible.
void CShopObj_zakka_assign::ShowValue(int32_t value)
{
    if (m_label) {
        m_label->SetValue(value);
        return;
    }
    if (m_model == nullptr) return;
    const int32_t shown = Figures(value);
    int64_t rest = value < 0 ? 0 : value;
    for (int digit = 0; digit < kDigits; ++digit) {
        if (pel::CBone* node = m_model->GetNode(static_cast<size_t>(kDigitNodes[digit]))) {
            if (!node->m_meshes.empty() && node->m_meshes.front()->m_material != nullptr) {
                node->m_meshes.front()->m_material->SetParameter("UTrans", static_cast<float>(rest % 10) * kDigitStep);
            }
            pel::SetNodeVisible(node, digit < shown);
        }
        rest /= 10;
    }
}

// Shows a count as given, without clamping it to the range and with no cursor frame around a
// digit.
void CShopObj_zakka_assign::ShowFixedValue(int32_t count)
{
    m_digit = 0;
    m_work = Work{};
    m_value = count;
    ShowValue(m_value);
    for (int node : kCursorNodes) ShowNode(node, false);
    ShowNode(kDigitNodes[0], true);
}

bool CShopObj_zakka_assign::IsRefused(CRShopSortData* entry)
{
    ShopBuyRequest request;
    request.entry = entry;
    request.count = m_value;
    // Asks for the answer only; the count sent is the current m_value, so callers set that first.
    request.checkOnly = true;
    const int code = RequestBuy(request);
    return std::find(std::begin(kRefusals), std::end(kRefusals), code) != std::end(kRefusals);
}

void CShopObj_zakka_assign::PaintRefusal(CRShopSortData* entry)
{
    if (m_model == nullptr) return;
    const bool refused = IsRefused(entry);
    using Model = pel::CUIShopModel;
    constexpr Model::Param kChannels[4] = {Model::kBaseR, Model::kBaseG, Model::kBaseB, Model::kBaseAlpha};
    for (size_t material : kDigitMaterials) {
        // The normal colour is read back from the initial parameters, so a material has to exist
        // in both lists to be painted.
        if (material >= m_model->m_materialParams.size() || material >= m_model->m_initialParams.size()) continue;
        for (int c = 0; c < 4; ++c) {
            if (float* value = m_model->m_materialParams[material][kChannels[c]]) {
                *value = refused ? kRefusedColour[c] : m_model->m_initialParams[material][kChannels[c]];
            }
        }
    }
}

// Runs 40 updates up and 40 down at 0.025 a step. All three frames get the same alpha, although
// RefreshCursor shows just the selected one.
void CShopObj_zakka_assign::PulseCursorFrames()
{
    Work& w = m_work;
    constexpr float kIncrement = 1.0f / kPulseFrames;
    if (w.pulseStep == 0) {
        w.pulseTime = 0.0f;
        w.pulseStep = 1;
    }
    if (w.pulseStep == 1) {
        w.pulseTime = std::min(1.0f, w.pulseTime + kIncrement);
        if (w.pulseTime >= 1.0f) w.pulseStep = 2;
    } else {
        w.pulseTime = std::max(0.0f, w.pulseTime - kIncrement);
        if (w.pulseTime <= 0.0f) w.pulseStep = 0;
    }
    if (m_model == nullptr) return;
    const float alpha = 1.0f - EaseValue(kPulseCurve, w.pulseTime);
    for (size_t material : kFrameMaterials) {
        if (material >= m_model->m_materialParams.size()) continue;
        if (float* value = m_model->m_materialParams[material][pel::CUIShopModel::kBaseAlpha]) *value = alpha;
    }
}

// Rebuilds arrows, frames and touch areas from nothing, and applies the range limits last so that
// they override the selection. A digit outside 0 to 2 leaves no arrow or frame shown.
void CShopObj_zakka_assign::RefreshCursor(int32_t digit)
{
    // 1.
    OnHide();
    for (int i = 0; i < kTouchCount; ++i) EnableTouch(i, false);
    for (int d = 0; d < kDigits; ++d) EnableTouch(TouchSlot(d, kSelectSlot), true);
    // 2.
    if (digit >= 0 && digit < kDigits) {
        ShowNode(kUpNodes[digit], true);
        ShowNode(kDownNodes[digit], true);
        ShowNode(kCursorNodes[digit], true);
        EnableTouch(TouchSlot(digit, kUpSlot), true);
        EnableTouch(TouchSlot(digit, kDownSlot), true);
        EnableTouch(TouchSlot(digit, kSelectSlot), false);
    }
    // 3. and 4.
    if (m_work.popMarker >= 1) return;
    for (int d = 0; d < kDigits; ++d) {
        // At a limit the arrows of that direction go for all digits: in a range of 1 to 20, a
        // value of 20 removes up and a value of 1 removes down. When both limits are equal,
        // neither remains.
        if (m_value >= m_maximum) {
            ShowNode(kUpNodes[d], false);
            EnableTouch(TouchSlot(d, kUpSlot), false);
        }
        if (m_value <= m_minimum) {
            ShowNode(kDownNodes[d], false);
            EnableTouch(TouchSlot(d, kDownSlot), false);
        }
    }
}
