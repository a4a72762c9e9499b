// The kitchen's recipe window and its count window of 1 to 9 dishes.
#include "game/scenes/storage/cuiobjcookwindownull.h"

#include <algorithm>
#include <vector>

#include "game/scenes/shopkit/cshopobjzakkaassign.h"
#include "render/model/cbone.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/input/ctouch.h"
#include "sys/sound/soundids.h"
#include "sys/task/ctaskmng.h"
#include "ui/crmenudata.h"
#include "ui/cuicontrol.h"
#include "ui/cuimanager.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestate/rucksackview.h"
#include "ui/scene/cruibasescene.h"
#include "ui/scene/cshopobjitembig.h"

namespace {

constexpr int32_t kCountCaption = 16000071;
constexpr int32_t kNoText = 28000000;
constexpr int32_t kNoDishText = 28000001;
constexpr int32_t kMaxCount = 9;
constexpr uint32_t kViewWidth = 1920;
constexpr uint32_t kViewHeight = 1080;
constexpr float kUnitScale = 100.0f;

pel::CBone* ModelNode(pel::CUIShopModel* model, int node)
{
    return model != nullptr ? model->GetNode(static_cast<size_t>(node)) : nullptr;
}

uint32_t Pressed()
{
    // Without a pad no button counts as pressed, so callers need no check of their own.
    const pel::CControllerOld* pad = pel::GetFirstPad();
    return pad != nullptr ? pad->GetPressed() : 0;
}

// An empty result means there is no recipe, which keeps that case apart from any dish id.
std::optional<int32_t> DishOf(const CookParamRow* recipe)
{
    if (recipe == nullptr) return std::nullopt;
    return recipe->Word(CookParamRow::kDish);
}

} // namespace

CUIObj_cook_window_03::CUIObj_cook_window_03(CRUIBaseScene* scene, const SCookWindow03Desc& desc)
    : CRUIBaseObj(scene), m_onChange(desc.onChange), m_canCook(desc.canCook)
{
    m_parent = desc.parent;
    if (scene != nullptr) m_model = scene->LoadObjModel({kModelName}, 0, this);
    if (m_model != nullptr) {
        const pel::UITextLabelBinding labels[] = {{3, -1, kCountCaption}, {kNameNode, -1, kNoDishText}};
        m_model->BindTextLabels(LabelMaker(), labels, 2);
    }
    // Labels find their nodes under the model's own root: hung after them.
    if (pel::CBone* root = ModelNode(m_model, 0); root != nullptr && desc.parentNode != nullptr) {
        pel::geom::AddChildNode(desc.parentNode, root);
    }
    if (scene != nullptr) {
        SItemBigDesc big;
        big.parentNode = ModelNode(m_model, kItemPanelNode);
        big.parent = this;
        big.item = DishOf(desc.recipe);
        m_itemPanel = std::make_shared<CShopObj_item_big>(scene, big);
        scene->AddObject(m_itemPanel);
        SZakkaAssignDesc picker;
        picker.parentNode = ModelNode(m_model, kPickerNode);
        picker.parent = this;
        // The picker starts at 1 and stays within 1 to 9, so a count of zero dishes cannot be
        // chosen.
        picker.start = 1;
        picker.minimum = 1;
        picker.maximum = kMaxCount;
        picker.numericLabel = true;
        picker.showAllDigits = false;
        m_picker = std::make_shared<CShopObj_zakka_assign>(scene, picker);
        scene->AddObject(m_picker);
    }
    // Comes last because it also sets the icon of the item panel created above.
    SetRecipe(desc.recipe);
}

void CUIObj_cook_window_03::Update(float seconds) { StepCount(seconds); }

void CUIObj_cook_window_03::SetTouchEnable(bool enable)
{
    if (m_picker != nullptr) m_picker->SetTouchEnable(enable);
}

void CUIObj_cook_window_03::SetRecipe(const CookParamRow* recipe)
{
    const std::optional<int32_t> dish = DishOf(recipe);
    if (dish.has_value()) {
        SetControlItemName(dish, ModelNode(m_model, kNameNode));
    } else if (m_model != nullptr) {
        SetItemTextById(kNoText, kNameNode);
    }
    if (m_itemPanel != nullptr) m_itemPanel->SetMainItemIcon(dish);
}

// Without a picker the count is one dish, which keeps the ingredient amounts meaningful.
int32_t CUIObj_cook_window_03::GetCount() const { return m_picker != nullptr ? m_picker->GetValue() : 1; }

void CUIObj_cook_window_03::ResetCount()
{
    // Back to step 0 with the decision cleared, so StepCount waits for visibility again and a new
    // decision can be made.
    m_work = {};
    if (m_picker != nullptr) m_picker->Reset(nullptr);
}

void CUIObj_cook_window_03::SelectDigit(int32_t column)
{
    // A column outside the picker's digits is ignored.
    if (m_picker != nullptr && column >= 0 && column < CShopObj_zakka_assign::kDigits) m_picker->SetDigitIndex(column);
}

void CUIObj_cook_window_03::IncreaseCount()
{
    if (m_picker != nullptr) m_picker->AddValue(1);
}

void CUIObj_cook_window_03::DecreaseCount()
{
    if (m_picker != nullptr) m_picker->AddValue(-1);
}

// Step 0 waits until the window can be seen, step 1 lets the player count, and the last step
// raises the decided flag that the recipe window polls. The flag stays up until the work data is
// reset.
void CUIObj_cook_window_03::StepCount(float /*seconds*/)
{
    Work& w = m_work;
    switch (w.step) {
    case 0:
        if (!IsVisibleInTree()) return;
        if (m_picker != nullptr) m_picker->RequestShow(true);
        w.frames = 0;
        w.step = 1;
        return;
    case 1: {
        // The owner is told only when the repeat input reports a change, and it then gathers the
        // ingredients again for the new count.
        if (m_picker != nullptr && m_picker->UpdateRepeat(nullptr) && m_onChange) m_onChange();
        const int32_t counted = w.frames++;
        // Frames start at 0 and go up once per update, so the first kFirstDecideFrame updates
        // ignore the decide button. Counting itself works from the first one.
        if (counted < kFirstDecideFrame || (Pressed() & pel::kPadDecide) == 0) return;
        // A refusal stays in step 1, so the player can lower the count and press again. Without a
        // canCook callback every count is accepted.
        if (m_canCook && !m_canCook()) {
            if (m_scene != nullptr) m_scene->PlaySe(SE_WARNING);
            return;
        }
        if (m_scene != nullptr) m_scene->PlaySe(SE_DECIDE);
        w.step = kStepDecided;
        return;
    }
    case kStepDecided:
        // Raised one update after the press was accepted.
        w.decided = true;
        return;
    default:
        return;
    }
}

// The ingredient, utensil and count windows hang on nodes 0, 1 and 2 of this window's model. The
// count window calls back into this one, and the question panel reads m_info through a pointer.
CUIObj_cook_window_null::CUIObj_cook_window_null(CRUIBaseScene* scene, const CookParamRow* recipe) : CRUIBaseObj(scene)
{
    if (scene != nullptr) m_model = scene->LoadObjModel({kModelName}, 0, this);
    m_ingredients = std::make_shared<CUIObj_cook_window_01>(scene, SCookWindowDesc{ModelNode(m_model, 0), recipe, this});
    m_utensils = std::make_shared<CUIObj_cook_window_02>(scene, SCookWindowDesc{ModelNode(m_model, 1), recipe, this});
    SCookWindow03Desc count;
    count.parentNode = ModelNode(m_model, 2);
    count.recipe = recipe;
    count.parent = this;
    // Both callbacks keep a plain pointer to this window, so it must outlive any use of them.
    // StepCount calls them, not the count window's constructor, so Refresh does not run before
    // m_panel exists.
    count.onChange = [this] { Refresh(); };
    count.canCook = [this] { return CanCook(); };
    m_count = std::make_shared<CUIObj_cook_window_03>(scene, count);
    // Filled before the panel gets its address. The panel points at this member, so later changes
    // must be made in place.
    m_info = {recipe, 1, m_ingredients->GetOrder()};
    SZakkaWindow02Desc panel;
    panel.stored = &m_info;
    panel.parent = this;
    panel.start = 1;
    panel.defaultChoice = 1;
    panel.initialChoice = 1;
    panel.rememberChoice = false;
    m_panel = std::make_shared<CShopObj_zakka_window_02>(scene, panel);
    if (scene != nullptr) {
        scene->AddObject(m_ingredients);
        scene->AddObject(m_utensils);
        scene->AddObject(m_count);
        scene->AddObject(m_panel);
    }
    m_panel->SetVisible(false);
    m_panel->SetTouchEnable(false);
    // This camera is not for drawing: HitTestEmptySpace puts it in place while it tests the
    // controls.
    m_camera.Setup(kViewWidth, kViewHeight, pel::CUICamera::kModeOrtho);
    m_camera.m_zoom = kUnitScale;
    m_camera.UpdateAll();
    // Needs all four child windows, which it uses without null checks.
    SetRecipe(recipe);
    m_work = {};
}

// The binding's callback points at this window.
CUIObj_cook_window_null::~CUIObj_cook_window_null() { RemoveBinding(); }

void CUIObj_cook_window_null::Update(float seconds) { StepConfirm(seconds); }

void CUIObj_cook_window_null::SetTouchEnable(bool enable)
{
    m_ingredients->SetTouchEnable(enable);
    m_panel->SetTouchEnable(enable);
    m_count->SetTouchEnable(enable);
}

void CUIObj_cook_window_null::SetRecipe(const CookParamRow* recipe)
{
    m_recipe = recipe;
    // The count and order come from the child windows, so a new recipe keeps what is currently
    // chosen there.
    m_info = {recipe, m_count->GetCount(), m_ingredients->GetOrder()};
    m_ingredients->SetRecipe(m_info);
    m_utensils->SetRecipe(m_info);
    m_count->SetRecipe(recipe);
    m_panel->SetStoredItem(&m_info);
}

// Called when the count or the order changes. The count window is left out because it shows only
// the dish, which stays the same.
void CUIObj_cook_window_null::Refresh()
{
    m_info = {m_recipe, m_count->GetCount(), m_ingredients->GetOrder()};
    m_ingredients->SetRecipe(m_info);
    m_utensils->SetRecipe(m_info);
    m_panel->SetStoredItem(&m_info);
}

void CUIObj_cook_window_null::Open()
{
    SetVisible(true);
    // Both this window and the count window go back to step 0 and start once they are visible.
    m_work = {};
    m_count->ResetCount();
}

void CUIObj_cook_window_null::Activate()
{
    // Only the panel's touch and the tap binding are restored here. Touch on the ingredients and
    // the count is switched on by step 0 of StepConfirm.
    m_panel->SetTouchEnable(true);
    AddBinding();
}

void CUIObj_cook_window_null::Deactivate()
{
    SetTouchEnable(false);
    RemoveBinding();
}

void CUIObj_cook_window_null::Close()
{
    m_panel->OnCloseDone();
    m_panel->SetVisible(false);
    m_count->ResetCount();
    SetVisible(false);
    m_work = {};
}

// Taking goes through the rucksack first, as the cooking does.
std::vector<int32_t> CUIObj_cook_window_null::RucksackTakes() const
{
    RucksackView* view = GetRucksackView();
    // A negative slot count would turn into a huge vector size, so it is raised to 0.
    const int32_t slots = std::max(view->GetRucksackSlotCount(), 0);
    // One number per rucksack slot: how many items cooking would take from it.
    std::vector<int32_t> taken(static_cast<size_t>(slots), 0);
    for (const auto& slot : m_ingredients->GetGatheredSlots()) {
        for (const SCookGatherEntry& entry : slot) {
            for (const StockListRecord& stack : entry.stacks) {
                int32_t left = stack.count;
                // Slots are used in order until the stack is covered. A stack of 5 against
                // matching slots of 3 and 4 takes 3 and then 2. Whatever is still left when the
                // slots run out is not recorded, as it frees no rucksack space.
                for (int32_t i = 0; i < slots && left > 0; ++i) {
                    const StockSlot held = view->GetRucksackSlot(i);
                    if (held.id != entry.itemId || held.variant != stack.pass) continue;
                    // Earlier stacks may have used the same slot: if it holds 4 and 3 are already
                    // taken, only 1 remains.
                    const int32_t take = std::min(held.count - taken[size_t(i)], left);
                    if (take <= 0) continue;
                    taken[size_t(i)] += take;
                    left -= take;
                }
            }
        }
    }
    return taken;
}

// The dishes go into the rucksack whether the hands then hold them or
// not, and what does not fit would be lost: refused instead.
bool CUIObj_cook_window_null::CanCook() const
{
    // Ingredients and utensils are checked first, so the rucksack is searched only for a dish that
    // can be made.
    if (!m_ingredients->AllAvailable() || !m_utensils->AllOwned()) return false;
    if (m_recipe == nullptr) return true;
    // Room is judged with the ingredients already taken out, so space they free can count for the
    // dishes.
    return GetRucksackView()->RucksackHasRoomAfter(m_recipe->Word(CookParamRow::kDish), m_count->GetCount(),
                                                    RucksackTakes());
}

void CUIObj_cook_window_null::ToggleOrder()
{
    // The order only takes effect through Refresh, which hands it to the rows so that they gather
    // their stacks again.
    m_ingredients->SetOrder(m_ingredients->GetOrder() == 0 ? 1 : 0);
    Refresh();
}

void CUIObj_cook_window_null::SetConfirmChoice(int32_t choice) { m_panel->SetChoice(choice); }
void CUIObj_cook_window_null::DecideConfirm() { m_panel->Decide(); }
void CUIObj_cook_window_null::SelectCountDigit(int32_t column) { m_count->SelectDigit(column); }
void CUIObj_cook_window_null::IncreaseCount()
{
    // After the decision the count must stay put, because the question and the gathered stacks are
    // for that number.
    if (!IsChoosingCount() || m_count->IsDecided()) return;
    m_count->IncreaseCount();
    // Changing the picker directly does not call the count window's change callback, so the
    // refresh is done here. DecreaseCount needs it for the same reason.
    Refresh();
}

void CUIObj_cook_window_null::DecreaseCount()
{
    if (!IsChoosingCount() || m_count->IsDecided()) return;
    m_count->DecreaseCount();
    Refresh();
}

void CUIObj_cook_window_null::AddBinding()
{
    pel::CControllerOld* pad = pel::GetFirstPad();
    if (pad == nullptr) return;
    // Both StepConfirm and Activate can add the binding, so an old one is removed first and only
    // one remains.
    pad->RemovePadCallback(kTapBinding);
    pad->AddCallback(kTapBinding, [this] { return HitTestEmptySpace(); }, pel::kPadDecide);
    m_bindingHeld = true;
}

void CUIObj_cook_window_null::RemoveBinding()
{
    // Without this check, a window that holds no binding could remove one that another window
    // added under the same key.
    if (!m_bindingHeld) return;
    if (pel::CControllerOld* pad = pel::GetFirstPad()) pad->RemovePadCallback(kTapBinding);
    m_bindingHeld = false;
}

bool CUIObj_cook_window_null::HitTestEmptySpace()
{
    pel::CTouch* touch = pel::CTouch::GetInstance();
    const pel::TouchPoint* point = touch != nullptr ? touch->FindTouch(0) : nullptr;
    if (point == nullptr || point->held == 0) return false;
    // A tap does not count while the quit question is up.
    if (pel::CTaskMng::ExistsTask(kQuitConfirmTask) || m_scene == nullptr) return false;
    // The current camera is global, so it must be put back on every path. The loop therefore ends
    // with break instead of returning from inside.
    pel::CUICamera* previous = pel::currentUICamera;
    pel::currentUICamera = &m_camera;
    static const Eigen::Matrix4f identity = Eigen::Matrix4f::Identity();
    bool hit = false;
    for (pel::CUIControl* control : m_scene->GetUIManager().m_controls) {
        if (control->IsLive() && control->HitTest(identity, float(point->x), float(point->y))) {
            hit = true;
            break;
        }
    }
    pel::currentUICamera = previous;
    // True only if the tap missed every live control, so a tap on a button does not also count as
    // a decision.
    return !hit;
}

// Leads from choosing the count to the question and then to cooking or back to the count. The
// owner reads the result from the finished and cook flags.
void CUIObj_cook_window_null::StepConfirm(float /*seconds*/)
{
    Work& w = m_work;
    switch (w.step) {
    case 0:
        // Also the way back after a declined question: the window is still visible, so the next
        // update restores binding and touch.
        if (!IsVisibleInTree()) return;
        AddBinding();
        m_ingredients->SetTouchEnable(true);
        m_count->SetTouchEnable(true);
        w.step = kStepChoose;
        return;
    case kStepChoose: {
        const pel::CControllerOld* pad = pel::GetFirstPad();
        const bool order = (Pressed() & pel::kPadX) != 0 || (pad != nullptr && pad->IsKeyTrigger(kOrderKey));
        if (order) {
            ToggleOrder();
            // A change of order uses up this update; a decision is looked at in the next one.
            return;
        }
        // The decided flag is raised only after CanCook has accepted the count.
        if (!m_count->IsDecided()) return;
        m_panel->SetVisible(true);
        m_panel->Open(nullptr);
        // The rows behind the question are gathered for this count.
        m_ingredients->SetTouchEnable(false);
        // Touch and the tap binding are switched off so that the count and order cannot be changed
        // by tapping while the question is open.
        m_count->SetTouchEnable(false);
        RemoveBinding();
        w.step = kStepPanelOpen;
        return;
    }
    case kStepPanelOpen:
        if (!m_panel->IsOpenDone()) return;
        m_panel->OnOpenDone();
        w.step = kStepPanel;
        return;
    case kStepPanel:
        if ((Pressed() & pel::kPadCancel) == 0 && !m_panel->IsFinished()) return;
        // The sound belongs to the cancel button only; a panel that finished by its own choice
        // gets none here.
        if (!m_panel->IsFinished() && m_scene != nullptr) m_scene->PlaySe(SE_CANCEL);
        w.step = kStepPanelDone;
        return;
    case kStepPanelDone:
        // On a yes the panel is left as it is and both flags are set. Cancelling or a no closes
        // the panel first.
        if (m_panel->GetWork().buyChosen) {
            w.finished = w.cook = true;
            w.step = kStepRest;
            return;
        }
        m_panel->Close();
        w.step = kStepPanelClose;
        // The close is checked in the same update, so a panel that is done at once costs no extra
        // frame.
        [[fallthrough]];
    case kStepPanelClose: {
        if (!m_panel->IsCloseDone()) return;
        // Read before OnCloseDone, so the answer does not depend on what that call does to the
        // panel's work data.
        const bool first = m_panel->GetWork().buyChosen;
        m_panel->OnCloseDone();
        m_panel->SetVisible(false);
        if (first) {
            w.finished = w.cook = true;
            w.step = kStepRest;
            return;
        }
        m_count->Reset();
        w.step = 0;
        return;
    }
    // kStepRest stays here until Open or Close clears the work data.
    default:
        return;
    }
}
