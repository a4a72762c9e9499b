// The shipping box scene: its shipment list and the confirmation of a shipment.
#include "game/scenes/storage/cshoppingboxscene.h"

#include <algorithm>
#include <limits>
#include <string>

#include "game/scenes/storage/citemwindowrewindow01.h"
#include "game/scenes/storage/yesnowindowkit.h"
#include "game/talk/cmessage.h"
#include "render/model/cbone.h"
#include "storage/arc/carcmng.h"
#include "storage/scene/scenefactory.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"
#include "ui/cuimanager.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestate/houseview.h"
#include "ui/gamestate/itemtableview.h"
#include "ui/items/citemdetailpanel.h"

namespace {

constexpr pel::UIClipDef kWindowClips[] = {
    {"WaitWindow", 0, 0, 1, 0, nullptr},
    {"OpenWindow", 0, 20, 0, 0, nullptr},
    {"CheckWindow", 20, 20, 1, 0, nullptr},
    {"CloseWindow", 20, 40, 0, 0, nullptr},
};
constexpr int kOptionNodes[2] = {17, 18};
constexpr int kOptionLabelNode = 4;

} // namespace

// The list.

CShipmentWindow::CShipmentWindow(CItemSelectWindowBase* partnerGrid, uint8_t gridIndex)
    : CHouseStoreWindow(partnerGrid, gridIndex, HouseStore::Refrigerator, kTitleMessage)
{
    // The base was given HouseStore::Refrigerator, yet the stack methods below read and write
    // `list`, so what the player puts in stays in this window until the scene records it.
    Build();
}

// The base part runs first because it comes before the adjustments: the page label is hidden, as
// there is one page, and the stack limit is set to kItemCap last so that it stands.
void CShipmentWindow::Build()
{
    CHouseStoreWindow::Build();
    if (pageLabel != nullptr) pageLabel->SetVisible(false);
    itemStackLimit = kItemCap;
}

// This empties the list instead of loading it from a store, so it suits a fresh window: goods
// already placed in it would be dropped.
void CShipmentWindow::Refill()
{
    list.fill(StockSlot{});
    totalCells = kStacks;
    page = 0;
    pageCount = 1;
    pagingOn = false;
    for (const auto& cell : cells) {
        cell->ShowPlain();
        cell->Clear();
    }
}

void CShipmentWindow::RefreshCells()
{
    totalCells = kStacks;
    RefreshVisibleCells();
}

// Hands out a copy. An index outside the list gives an empty slot, so callers need no range check
// of their own.
StockSlot CShipmentWindow::GetStack(int32_t index) const
{
    return index >= 0 && index < kStacks ? list[static_cast<size_t>(index)] : StockSlot{};
}

void CShipmentWindow::TakeCount(int32_t index, int32_t n)
{
    if (index < 0 || index >= kStacks || n <= 0) return;
    StockSlot& s = list[static_cast<size_t>(index)];
    // Taking more than there is takes what there is: with a count of 3 and n of 5 the count falls
    // by 3 to 0. The slot is then reset as a whole, so no id is left behind with a count of zero.
    s.count -= std::min(n, s.count);
    if (s.count == 0) s = {};
}

// Brings the stack into one form before storing it: a stack without an item becomes a blank slot,
// and the count is cut to kStackCap. The part above the cap isn't reported back, so a caller has
// to keep within the limit beforehand.
void CShipmentWindow::WriteStack(int32_t index, const StockSlot& stack)
{
    if (index < 0 || index >= kStacks) return;
    StockSlot s = HoldsItem(stack) ? stack : StockSlot{};
    // Only items with qualities keep a variant.
    if (HoldsItem(s) && !GetItemTableView()->IsItemRated(s.id)) s.variant = -1;
    s.count = std::min<int32_t>(s.count, kStackCap);
    list[static_cast<size_t>(index)] = s;
}

void CShipmentWindow::ShowStack(CListDisp_pp_item& cell, int32_t index)
{
    const StockSlot s = GetStack(index);
    cell.SetSlot({s.id, s.count, s.variant, 0}, index);
}

// Leave uses this to decide whether there is anything to confirm.
bool CShipmentWindow::IsEmpty() const
{
    return std::none_of(list.begin(), list.end(), [](const StockSlot& s) { return HoldsItem(s); });
}

// The shipment list has no sort order. The vector is static because a reference to it is returned,
// and the scene switches sorting off to match.
const std::vector<int32_t>& CShipmentWindow::SortOrder() const
{
    static const std::vector<int32_t> none;
    return none;
}

// The confirmation.

CShipmentObj_shipment_window_01::CShipmentObj_shipment_window_01(CRUIBaseScene* scene) : CRUIBaseObj(scene)
{
    // Without a pad m_input isn't assigned here; Choosing reads a null pad as no button pressed.
    if (pel::CControllerOld* pad = pel::GetFirstPad()) m_input = pad;
    if (scene != nullptr) model = scene->LoadObjModel({kLayout}, 0, this);
    if (model != nullptr) {
        model->SetClipTable(kWindowClips, static_cast<int>(std::size(kWindowClips)));
        model->SetClipActive("WaitWindow", true);
    }
    for (size_t i = 0; i < options.size(); ++i) {
        Option& o = options[i];
        o.model = yesnowindow::LoadOption(scene, kOptionLayout, model, kOptionNodes[i]);
        o.label = yesnowindow::LabelOn(o.model, kOptionLabelNode, yesnowindow::kOptionMessages[i]);
    }
    cellManager = std::make_unique<pel::CUIManager>();
    // The rows are models of their own, each hung on its node of the window, and the cells are
    // then built on the rows. Rows therefore have to come before cells here, and after them in the
    // destructor.
    for (size_t r = 0; r < rowModels.size(); ++r) {
        rowModels[r] = scene != nullptr ? scene->LoadModel(kRowLayout, 0) : nullptr;
        pel::CBone* anchor = yesnowindow::ModelNode(model, kRowNodes[r]);
        if (rowModels[r] != nullptr && anchor != nullptr) pel::geom::AddChildNode(anchor, &rowModels[r]->m_root);
    }
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    const pel::zem::Bytes image = arcs != nullptr ? arcs->FindEntry(CListDisp_pp_item::kLayoutName) : pel::zem::Bytes{};
    if (!image.empty()) {
        // Cells fill the rows from left to right: cell 0 goes to pos_item_01 of the first row, and
        // cell kColumns to pos_item_01 of the second. kStacks must not exceed rows times columns,
        // or the row index would run past rowModels. The fixed "0" gives two-digit node names for
        // up to nine columns.
        for (int i = 0; i < CShipmentWindow::kStacks; ++i) {
            const std::string parent = "pos_item_0" + std::to_string(i % kColumns + 1);
            cells.push_back(std::make_unique<CListDisp_pp_item>(image, rowModels[static_cast<size_t>(i / kColumns)],
                                                                parent));
            cells.back()->SetBaseNodeVisible(false);
            cells.back()->PlayDefault();
            // The manager is given the address of a label inside the cell. Cells are held by
            // unique_ptr, so that address doesn't change when the vector grows.
            cellManager->AddControl(&cells.back()->countLabel);
        }
    }
    valueLabel = yesnowindow::LabelOn(model, kValueNode, kValueMessage);
    for (size_t i = 0; i < texts.size(); ++i) texts[i] = yesnowindow::LabelOn(model, kTextNodes[i], kTextMessages[i]);
    CMessage* store = CMessage::GetInstance();
    if (store != nullptr && store->GetFontGroup() == 0 && texts[1] != nullptr) {
        texts[1]->SetLineSpacing(kAlphabeticLineSpacing);
    }
    if (valueLabel != nullptr) valueLabel->SetTextNarrow("0");
    root = yesnowindow::ModelNode(model, 0);
    Select(0);
    pel::SetNodeVisible(root, false);
}

// Labels and cells are released before the models they were built on are unhooked. The models are
// only detached from their parents here, not deleted.
CShipmentObj_shipment_window_01::~CShipmentObj_shipment_window_01()
{
    for (Option& o : options) {
        o.label.reset();
        if (o.model != nullptr && o.model->m_root.GetParent() != nullptr) {
            pel::geom::RemoveChildNode(o.model->m_root.GetParent(), &o.model->m_root);
        }
    }
    valueLabel.reset();
    for (auto& text : texts) text.reset();
    cells.clear();
    for (pel::CUIShopModel* row : rowModels) {
        if (row != nullptr && row->m_root.GetParent() != nullptr) {
            pel::geom::RemoveChildNode(row->m_root.GetParent(), &row->m_root);
        }
    }
}

// The cells and their count labels are drawn by hand, the labels after the cells so that the
// numbers lie over the item pictures.
void CShipmentObj_shipment_window_01::Draw(pel::CContext& context, const pel::geom::Camera& camera)
{
    for (const auto& cell : cells) cell->DrawModel(context, camera);
    cellManager->DrawControls(context, camera, false);
}

void CShipmentObj_shipment_window_01::Update(float seconds)
{
    if (state != nullptr) (this->*state)(seconds);
}

// Prepares the window for one shipment and has to run before the request is raised, as Leave does.
// Empty slots are skipped, so the cells close up: items in slots 0 and 3 appear in cells 0 and 1.
// Leftover cells are cleared and hidden, which removes what an earlier call showed.
void CShipmentObj_shipment_window_01::Fill(const std::array<StockSlot, CShipmentWindow::kStacks>& stacks)
{
    shown.clear();
    total = 0;
    const ItemTableView* view = GetItemTableView();
    for (const StockSlot& s : stacks) {
        if (!CItemSelectWindowBase::HoldsItem(s)) continue;
        shown.push_back(s);
        // One piece's price, cut to whole, times the count, in 64 bits.
        total += view->GetShippingValue(s.id, s.variant, 1) * s.count;
    }
    for (size_t i = 0; i < cells.size(); ++i) {
        CListDisp_pp_item& cell = *cells[i];
        if (i < shown.size()) {
            const StockSlot& s = shown[i];
            cell.SetSlot({s.id, s.count, s.variant, 0}, static_cast<int32_t>(i));
            cell.SetBaseNodeVisible(true);
        } else {
            cell.Clear();
            cell.SetBaseNodeVisible(false);
        }
        // Update of this window runs its state and doesn't touch the cells, so they are brought up
        // to date here, once, with no time passing.
        cell.Update(0.0f);
    }
    cellManager->UpdateControls(Eigen::Matrix4f::Identity());
    // Only the displayed number is limited, to the range 0 to 2147483647; `total` keeps the full
    // sum.
    const int64_t clamped = std::clamp<int64_t>(total, 0, std::numeric_limits<int32_t>::max());
    const std::string text = std::to_string(clamped);
    valueText.assign(text.begin(), text.end());
    if (valueLabel != nullptr) {
        valueLabel->SetTextNarrow(text.c_str());
        valueLabel->Invalidate();
    }
}

bool CShipmentObj_shipment_window_01::IsShown() const
{
    return root == nullptr ? state != &CShipmentObj_shipment_window_01::Waiting : pel::IsNodeVisible(root, false);
}

// Silent on purpose of its callers: a tap selects and decides in one go and should play the
// decision's sound alone, while Choose adds the cursor sound itself.
void CShipmentObj_shipment_window_01::Select(int32_t option)
{
    for (size_t i = 0; i < options.size(); ++i) {
        Option& o = options[i];
        o.selected = static_cast<int32_t>(i) == option;
        if (o.model == nullptr) continue;
        o.model->StopAllClips();
        o.model->SetClipActive(o.selected ? "SelectOn" : "SelectOff", true);
    }
}

void CShipmentObj_shipment_window_01::Choose(int32_t option)
{
    if (option < 0 || option > 1 || options[static_cast<size_t>(option)].selected) return;
    Select(option);
    PlaySe(SE_CURSOR_MOVE, 1, 0);
}

void CShipmentObj_shipment_window_01::SwitchClip(const char* clip)
{
    if (model == nullptr) return;
    model->StopAllClips();
    model->SetClipActive(clip, true);
}

// False also when the model or the clip is missing, so that Opening and Closing finish at once and
// the scene can still leave.
bool CShipmentObj_shipment_window_01::Running(const char* clip) const
{
    // The scene advances the clips of its models every frame.
    if (model == nullptr) return false;
    const pel::UIClipState* c = model->FindClip(clip);
    return c != nullptr && c->running != 0 && model->GetClipProgress(clip) < 1.0f;
}

void CShipmentObj_shipment_window_01::Waiting(float /*seconds*/)
{
    if (!request) return;
    // Leave updates the window before it reads `done`, so clearing the flag here keeps an earlier
    // answer from being taken for the new one.
    done = false;
    pel::SetNodeVisible(root, true);
    SwitchClip("OpenWindow");
    state = &CShipmentObj_shipment_window_01::Opening;
}

void CShipmentObj_shipment_window_01::Opening(float /*seconds*/)
{
    if (Running("OpenWindow")) return;
    if (model != nullptr) {
        model->StopAllClips();
        model->PlayClip("OpenWindow");
        model->SetClipActive("CheckWindow", true);
    }
    // Starts each question on option 0, also undoing a selection that a tap made while the window
    // was still opening.
    Select(0);
    state = &CShipmentObj_shipment_window_01::Choosing;
}

// Shared by a decided no and the cancel button. Callers set the answer first; this one starts the
// clip, the sound and the Closing state.
void CShipmentObj_shipment_window_01::StartClosing(float seconds)
{
    SwitchClip("CloseWindow");
    if (model != nullptr) model->UpdateClips(seconds);
    PlaySe(SE_CANCEL, 1, 0);
    state = &CShipmentObj_shipment_window_01::Closing;
}

void CShipmentObj_shipment_window_01::Decide(float /*seconds*/)
{
    // A tap can arrive while the window opens or closes; outside Choosing it decides nothing.
    if (state != &CShipmentObj_shipment_window_01::Choosing) return;
    if (options[0].selected) {
        // The window stays open: the scene closes next.
        PlaySe(SE_DECIDE, 1, 0);
        yes = true;
        done = true;
        return;
    }
    // A decided no reports `done` at once, before the closing clip has played, whereas the cancel
    // button leaves that flag to the end of Closing.
    yes = false;
    request = false;
    done = true;
    StartClosing(0.0f);
}

void CShipmentObj_shipment_window_01::Choosing(float seconds)
{
    // After a yes the state is still Choosing, so without this check a later button press could
    // turn the answer around.
    if (done) return;
    const uint32_t pressed = m_input != nullptr ? m_input->GetPressed() : 0;
    if ((pressed & (pel::kPadRight | pel::kPadLeft)) != 0) {
        Choose(options[0].selected ? 1 : 0);
    } else if ((pressed & pel::kPadDecide) != 0) {
        Decide(seconds);
    } else if ((pressed & pel::kPadCancel) != 0) {
        yes = false;
        StartClosing(seconds);
    }
}

void CShipmentObj_shipment_window_01::Closing(float seconds)
{
    if (Running("CloseWindow")) return;
    // The request is cleared before going back to Waiting, which would otherwise open the window
    // again on its next run.
    request = false;
    done = true;
    Select(0);
    yesnowindow::RestAfterClose(options, root, model, seconds);
    PlaySe(SE_WINDOW_OPEN, 1, 0);
    state = &CShipmentObj_shipment_window_01::Waiting;
}

// The scene.

CShoppingBoxScene::CShoppingBoxScene() : CBoxBaseScene(Options{1, 1}, true)
{
    // 1.
    snapshot.fill({});
    discardAllowed = false;
    sortAllowed = false;
    guideType = kGuide;
    // 2.
    auto player = std::make_unique<CItemWindow_re_window_01>(NextGridIndex(), CItemWindow_re_window_01::kShipping);
    CBoxBaseWindow* side = player.get();
    auto list = std::make_unique<CShipmentWindow>(side, NextGridIndex());
    // Draw, OnTouchEvent and Leave use the confirmation without a null check, so it has to exist
    // from construction on.
    confirm = std::make_unique<CShipmentObj_shipment_window_01>(this);
    AttachGrids(std::move(player), std::move(list));
    // 3.
    topMenu->ShowContainer(kTitleMessage, kIconTexture);
    // 4.
    const RucksackView* view = GetRucksackView();
    // The copy is taken before the player can move anything, so it holds the rucksack as it was
    // when the box was opened. RestoreSnapshot writes back the same kStacks slots.
    for (int32_t i = 0; i < CShipmentWindow::kStacks; ++i) snapshot[static_cast<size_t>(i)] = view->GetRucksackSlotCopy(i);
    // 5.
    RefreshItemDetail();
    PlaySeWindow();
    PlayDoorSe();
}

// The list lives only in this scene: a task killed before Leave settled
// it would lose the goods.
CShoppingBoxScene::~CShoppingBoxScene()
{
    // m_settled is set once the list was empty, recorded or undone. Restoring after a recorded
    // shipment would give the goods back although they were shipped.
    if (!m_settled) RestoreSnapshot();
}

// Whole slots are overwritten, not topped up with the listed goods, so rearrangements made in
// these slots since the scene opened are undone too.
void CShoppingBoxScene::RestoreSnapshot()
{
    RucksackView* view = GetRucksackView();
    if (view == nullptr) return;
    for (int32_t i = 0; i < CShipmentWindow::kStacks; ++i) view->SetRucksackSlotCopy(i, snapshot[static_cast<size_t>(i)]);
}

void CShoppingBoxScene::Draw(pel::CContext& context, const pel::geom::Camera& camera, int pass)
{
    if (!IsDrawable()) return;
    CBoxBaseScene::Draw(context, camera, pass);
    // Drawn after the base scene so that the confirmation lies over the grids.
    if (confirm->IsShown()) confirm->Draw(context, camera);
}

void CShoppingBoxScene::UpdateObjects(float seconds)
{
    // Leave gets no time argument, so the frame time is kept for the confirmation it runs. Storing
    // it before the base call means a Leave reached from there sees this frame's value.
    m_seconds = seconds;
    CBoxBaseScene::UpdateObjects(seconds);
}

void CShoppingBoxScene::RefreshItemDetail()
{
    CBoxBaseScene::RefreshItemDetail();
    CItemSelectWindowBase* grid = Active();
    // While an item is being moved the detail follows the held cell, otherwise the one under the
    // cursor. With no active grid there is no cell and the shipment value is hidden.
    const CListDisp_pp_item* cell =
        grid != nullptr ? grid->GetCell(grid->moving ? grid->heldIndex : grid->cursorIndex) : nullptr;
    if (grid == Grid1() && cell != nullptr) {
        detailPanel->ShowShipmentValue(*cell);
    } else {
        pel::SetNodeVisible(detailPanel->shipping, false);
    }
    detailPanel->SetEatVisible(false);
    detailPanel->SetTrashVisible(false);
}

void CShoppingBoxScene::OnTouchEvent(int event, int param)
{
    CBoxBaseScene::OnTouchEvent(event, param);
    // Subtracting the first event id leaves 0 for yes and 1 for no; other numbers belong to other
    // controls. The selection comes before Decide, which reads it to find the answer.
    const int32_t option = event - CShipmentObj_shipment_window_01::kFirstEvent;
    if ((option == 0 || option == 1) && confirm->IsShown()) {
        confirm->Select(option);
        confirm->Decide(0.0f);
    }
}

// Runs one step per call: 0 checks the list, 1 waits for the answer, 100 closes, and 101 does
// nothing, so Close is called once. An empty list goes from 0 straight to 100 without a question.
void CShoppingBoxScene::Leave()
{
    HouseView* view = GetHouseView();
    switch (work.step) {
    case 0:
        if (List()->IsEmpty()) {
            m_settled = true;
            work.step = 100;
            return;
        }
        PushGuide(kGuideConfirm);
        // The cells and the sum are filled in before the request, so the window never opens with
        // old contents.
        confirm->Fill(List()->list);
        confirm->request = true;
        work.step = 1;
        return;
    case 1:
        confirm->Update(m_seconds);
        if (!confirm->done) return;
        if (confirm->yes) {
            // On yes the list is recorded and the rucksack stays as the player left it. On no the
            // snapshot puts the goods back, and the list itself needs no clearing because the
            // scene closes next.
            view->RecordShipmentList(List()->list.data(), CShipmentWindow::kStacks);
        } else {
            RestoreSnapshot();
        }
        // Set only after the goods have been recorded or restored, so that a scene destroyed
        // earlier still restores them in its destructor.
        m_settled = true;
        work.step = 100;
        return;
    case 100:
        // Close also lets go of an item shipped from the hands.
        Close();
        work.step = 101;
        return;
    default:
        return;
    }
}

pel::CTask* CShoppingBoxScene::Construct() { return new CShoppingBoxScene; }

void CShoppingBoxScene::RegisterSceneTask() { pel::RegisterSceneTask(kTaskId, &CShoppingBoxScene::Construct); }
