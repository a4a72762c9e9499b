// The house containers' common scene and title bar: moving, discarding and sorting stacks.
#include "game/scenes/storage/cboxbasescene.h"

#include <algorithm>

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/scenes/menu/ctotalselwindow.h"
#include "game/scenes/storage/cboxbasewindow.h"
#include "game/scenes/storage/crefhceckwrappingiwinow.h"
#include "game/talk/cadvscene.h"
#include "render/device/ccontext.h"
#include "render/model/canimation.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/texture/ctexture.h"
#include "storage/arc/carcmng.h"
#include "sys/input/ccontrollerold.h"
#include "sys/releasedeferred.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"
#include "sys/task/ctaskmng.h"
#include "ui/gamestate/rucksackview.h"
#include "ui/items/citemdetailpanel.h"
#include "ui/scene/cbtnguide.h"
#include "ui/scene/cruibaseobj.h"

namespace {


void Play(uint32_t id) { ::PlaySe(id, 1, 0); }

pel::CBone* NamedNode(pel::CUIModel* model, const char* name)
{
    return model != nullptr ? model->FindNode(name) : nullptr;
}

// Where the bar's first animation holds it.
constexpr float kBarPoseTime = 1.0f;

bool Holds(const StockSlot& slot) { return CItemSelectWindowBase::HoldsItem(slot); }

// Indexed by icon number: icons 0 to 2 take the "_3" anchors, 3 and 4 the "_2" ones, so the
// container's icon 1 hangs at pos_icon_02_3.
constexpr const char* kIconAnchors[CBoxTopMenu::kIcons] = {"pos_icon_01_3", "pos_icon_02_3", "pos_icon_03_3",
                                                          "pos_icon_01_2", "pos_icon_02_2"};

// The label is tied to a node of `model` but belongs to the caller. It starts with empty text, its
// edge in the same colour as its letters.
std::unique_ptr<CAdvUILabel> BarLabel(pel::CUIModel* model, const char* node, const pel::Color4f& colour, bool shown)
{
    auto label = std::make_unique<CAdvUILabel>();
    label->Setup(model, node, false, CBoxTopMenu::kLabelSize, false);
    label->SetColor(colour.r, colour.g, colour.b, colour.a);
    CRUIBaseObj::SetEdgeColor(label.get(), colour);
    label->SetAlign(pel::CUILabel::kAlignLeft);
    label->SetTextW(u"");
    label->SetVisible(shown);
    return label;
}

} // namespace

CBoxTopMenu::CBoxTopMenu()
{
    bar = LoadBoxLayout(kBarLayout);
    for (const char* hidden : {"pos_icon", "obj_btn_l", "obj_btn_r"}) pel::SetNodeVisible(NamedNode(bar.get(), hidden), false);
    // The pose is applied once and Update does not advance the animation, so the bar stays as it
    // is at this time.
    if (pel::CAnimation* first = bar != nullptr ? bar->GetAnimation(0) : nullptr) first->Apply(kBarPoseTime, 1.0f);
    pel::SetNodeVisible(BoxLayoutNode(bar.get(), 0), false);
    pel::SetNodeVisible(BoxLayoutNode(bar.get(), 16), false);
    for (int i = 0; i < kIcons; ++i) {
        Icon& icon = icons[static_cast<size_t>(i)];
        icon.model = LoadBoxLayout(kIconLayout);
        icon.root = BoxLayoutNode(icon.model.get(), 0);
        icon.plain = BoxLayoutNode(icon.model.get(), 1);
        icon.chosen = BoxLayoutNode(icon.model.get(), 2);
        for (size_t m = 0; m < icon.materials.size(); ++m) {
            icon.materials[m] = icon.model != nullptr ? icon.model->GetMaterial(m) : nullptr;
        }
        pel::CBone* anchor = NamedNode(bar.get(), kIconAnchors[i]);
        // The icon's root joins the bar's tree while its model stays owned by the Icon entry, so
        // the destructor has to take the two apart again. Each icon starts hidden until ShowIcon.
        if (anchor != nullptr && icon.root != nullptr) pel::geom::AddChildNode(anchor, icon.root);
        pel::SetNodeVisible(icon.root, false);
    }
    uiManager = std::make_unique<pel::CUIManager>();
    titleLabel = BarLabel(bar.get(), "pos_txt_DEF_title", {1, 1, 1, 1}, false);
    iconLabel = BarLabel(bar.get(), "pos_txt_K1_icon_36", ColorFromRGBA8(kIconLabelColour), true);
    // The manager gets plain pointers; the labels stay owned by the menu and must outlive it.
    uiManager->AddControl(titleLabel.get());
    uiManager->AddControl(iconLabel.get());
}

CBoxTopMenu::~CBoxTopMenu()
{
    // The manager goes first because it still points at the two labels.
    uiManager.reset();
    titleLabel.reset();
    iconLabel.reset();
    for (Icon& icon : icons) {
        // Each icon leaves the bar's tree before either model is handed over, or the bar would
        // keep a child whose model is released separately.
        if (icon.root != nullptr && icon.root->GetParent() != nullptr) {
            pel::geom::RemoveChildNode(icon.root->GetParent(), icon.root);
        }
        pel::ReleaseDeferred(icon.model.release());
    }
    pel::ReleaseDeferred(bar.release());
}

// Null for a number outside 0 to kIcons - 1; the icon setters built on this then do nothing.
CBoxTopMenu::Icon* CBoxTopMenu::IconAt(int icon)
{
    return icon >= 0 && icon < kIcons ? &icons[static_cast<size_t>(icon)] : nullptr;
}

void CBoxTopMenu::SetTitle(int32_t messageId) { titleLabel->SetMessage(static_cast<uint32_t>(messageId)); }

void CBoxTopMenu::SetIconLabel(int32_t messageId) { iconLabel->SetMessage(static_cast<uint32_t>(messageId)); }

void CBoxTopMenu::SetIconTexture(int icon, const char* texture)
{
    Icon* entry = IconAt(icon);
    pel::CTexture* found = pel::FindTexture(texture);
    // An unknown texture name comes back as the fallback, and the icon then keeps the picture it
    // has. A found one goes on every material the icon holds, so its plain and chosen looks match.
    if (entry == nullptr || found == pel::GetTextureFallback()) return;
    for (pel::CMaterial* material : entry->materials) {
        if (material != nullptr && !material->m_textures.empty()) material->m_textures[0].texture = found;
    }
}

void CBoxTopMenu::SetIconUV(int icon, float uTrans, float uScale, float vTrans, float vScale)
{
    Icon* entry = IconAt(icon);
    if (entry == nullptr) return;
    for (pel::CMaterial* material : entry->materials) {
        if (material == nullptr) continue;
        material->SetParameter("UTrans", uTrans);
        material->SetParameter("UScale", uScale);
        material->SetParameter("VTrans", vTrans);
        material->SetParameter("VScale", vScale);
    }
}

void CBoxTopMenu::ShowIcon(int icon, bool visible)
{
    if (Icon* entry = IconAt(icon)) pel::SetNodeVisible(entry->root, visible);
}

void CBoxTopMenu::SelectIcon(int icon)
{
    if (Icon* entry = IconAt(icon)) {
        pel::SetNodeVisible(entry->chosen, true);
        pel::SetNodeVisible(entry->plain, false);
    }
}

// One message serves as both the title and the icon's caption, and icon 1 stands for the
// container.
void CBoxTopMenu::ShowContainer(int32_t messageId, const char* texture)
{
    SetTitle(messageId);
    SetIconLabel(messageId);
    SetIconTexture(1, texture);
    ShowIcon(1, true);
    SelectIcon(1);
}

void CBoxTopMenu::Update() { uiManager->UpdateControls(Eigen::Matrix4f::Identity()); }

void CBoxTopMenu::Draw(pel::CContext& context, const pel::geom::Camera& camera)
{
    if (bar != nullptr) bar->Draw(context, camera);
    for (Icon& icon : icons) {
        if (icon.model != nullptr) icon.model->Draw(context, camera);
    }
    uiManager->DrawControls(context, camera, false);
}

// Builds what does not depend on the grids; those come later through AttachGrids. The picker hangs
// on a node of the detail panel, and HidePicker uses both the panel and the picker, so it can run
// only after the picker is made.
CBoxBaseScene::CBoxBaseScene(const Options& options, bool itemMode)
    : CRUIBaseScene(options), CItemSortBaseScene(itemMode)
{
    // 1.
    ReplaceInstance(this);
    // 2.
    topMenu = std::make_unique<CBoxTopMenu>();
    // 3.
    detailPanel->Show();
    detailPanel->SetEatVisible(false);
    detailPanel->SetNode52Visible(false);
    // 4.
    positions1 = LoadBoxLayout(kPositionLayout1);
    if (pel::CBone* root = BoxLayoutNode(positions1.get(), 0)) root->m_translation = Eigen::Vector3f(0.0f, -0.7f, 0.0f);
    // The first anchor takes the player's grid and the second the container's, in the order
    // AttachGrids walks them.
    anchors = {BoxLayoutNode(positions1.get(), 0), BoxLayoutNode(positions1.get(), 1)};
    positions2 = LoadBoxLayout(kPositionLayout2);
    // 5.
    picker = std::make_unique<CTotalTrashSelWindow>(detailPanel->Node(kPickerAnchorNode));
    picker->CreateButtons(this);
    HidePicker();
    checkWindow = std::make_unique<CRefhCeckWrappingIWinow>(this);
    // 6.
    SetState(&CBoxBaseScene::Browse);
    saved = {};
}

CBoxBaseScene::~CBoxBaseScene()
{
    // The grids' frames hang under nodes of positions1, so the windows go before the layouts are
    // released.
    DestroyWindows();
    // The grids hung under the anchors, with their labels.
    pel::ReleaseDeferred(positions1.release());
    pel::ReleaseDeferred(positions2.release());
}

void CBoxBaseScene::DestroyWindows()
{
    checkWindow.reset();
    picker.reset();
    topMenu.reset();
    // itemGrid only points at one of the two grids, so it is cleared before they are destroyed.
    itemGrid = nullptr;
    grid2.reset();
    grid1.reset();
}

// Takes ownership of both grids, either of which may be null, and starts with the focus on the
// player's. Switching sides follows each grid's `partner`, so the two must be linked by the time
// updates or touches arrive.
void CBoxBaseScene::AttachGrids(std::unique_ptr<CItemSelectWindowBase> player,
                                std::unique_ptr<CBoxBaseWindow> container)
{
    grid1 = std::move(player);
    grid2 = std::move(container);
    for (size_t i = 0; i < 2; ++i) {
        CItemSelectWindowBase* grid = i == 0 ? grid1.get() : static_cast<CItemSelectWindowBase*>(grid2.get());
        if (grid == nullptr) continue;
        grid->SetFrameVisible(true);
        if (anchors[i] != nullptr && grid->frameNode != nullptr) pel::geom::AddChildNode(anchors[i], grid->frameNode);
    }
    itemGrid = grid1.get();
    if (grid1 != nullptr) grid1->Focus();
    if (grid2 != nullptr) grid2->Blur();
}

// The opposite of Side: Other(true) is the container's grid. The cast gives both arms of the
// choice the same pointer type.
CItemSelectWindowBase* CBoxBaseScene::Other(bool grid1Side) const
{
    return grid1Side ? static_cast<CItemSelectWindowBase*>(grid2.get()) : grid1.get();
}

CItemSelectWindowBase* CBoxBaseScene::Side(bool grid1Side) const
{
    return grid1Side ? grid1.get() : static_cast<CItemSelectWindowBase*>(grid2.get());
}

// Turns a cell into an index in the whole store. The player's grid has no page offset, so cell 3
// is 3; on a container page that starts at 40, cell 3 is 43. While a stack is being carried its
// held cell counts instead of the cursor, and a null grid gives -1.
int32_t CBoxBaseScene::CursorStoreIndex(const CItemSelectWindowBase* grid) const
{
    if (grid == nullptr) return -1;
    const int32_t cell = grid->moving ? grid->heldIndex : grid->cursorIndex;
    return grid == grid1.get() || grid2 == nullptr ? cell : grid2->FirstIndexOfPage() + cell;
}

// The visibility of the anchor node is the record of the picker being open; CanDiscard sets it and
// HidePicker clears it. The state is asked only when the panel lacks that node.
bool CBoxBaseScene::PickerOpen() const
{
    pel::CBone* anchor = detailPanel->Node(kPickerAnchorNode);
    return anchor != nullptr ? pel::IsNodeVisible(anchor, false) : InState(&CBoxBaseScene::PickDiscardCount);
}

void CBoxBaseScene::PushGuide(uint32_t type)
{
    if (CBtnGuide* guide = GetButtonGuide()) guide->PushGuide(static_cast<int32_t>(type));
}

// Cells take input only while browsing. The null tests matter because the constructor enters
// Browse before there are grids.
void CBoxBaseScene::SetState(StateFunc next)
{
    const bool browsing = next == &CBoxBaseScene::Browse;
    if (grid1 != nullptr) grid1->SetCellsEnabled(browsing);
    if (grid2 != nullptr) grid2->SetCellsEnabled(browsing);
    state = next;
    // Everything in `work` is lost on a state change, the source index and the wrap flag included.
    // What a later state needs has to be in `saved` or `targetIndex` beforehand.
    work = {};
}

void CBoxBaseScene::Update(float seconds)
{
    CRUIBaseScene::Update(seconds);
    if (!IsLoaded()) return;
    detailPanel->Update();
    UpdateObjects(seconds);
}

void CBoxBaseScene::UpdateObjects(float seconds)
{
    // Nothing runs until both grids are there; the states below use them without testing.
    if (Active() == nullptr || grid2 == nullptr) return;
    // 1.
    if (!Active()->active) {
        // A grid can give up its focus by itself, so itemGrid follows to the partner. During a
        // carry the panel is left as it is.
        itemGrid = Active()->partner;
        if (!Active()->moving) RefreshItemDetail();
    }
    // 2.
    if (InState(&CBoxBaseScene::Browse)) SwitchGrid();
    // 3.
    topMenu->Update();
    m_gridsUpdated = false;
    if (state != nullptr) (this->*state)(seconds);
    // The active grid's own update has moved its cells already.
    for (CItemSelectWindowBase* grid : {Side(true), Side(false)}) {
        // Browse raises m_gridsUpdated after updating the active grid, which is then skipped here
        // so its cells don't advance twice. In the other states the flag stays false and both
        // grids are updated.
        if (!m_gridsUpdated || grid != Active()) grid->UpdateCells(seconds);
    }
}

// With only two grids, L1 and R1 do the same. The cursor lands on the first cell of the other
// grid, whatever cell it left.
void CBoxBaseScene::SwitchGrid()
{
    const uint32_t pressed = input != nullptr ? input->GetPressed() : 0;
    if ((pressed & (pel::kPadL1 | pel::kPadR1)) == 0) return;
    Play(SE_PAGE_CHANGE);
    CItemSelectWindowBase* from = Active();
    CItemSelectWindowBase* to = from->partner;
    to->column = 0;
    to->row = 0;
    to->cursorIndex = 0;
    to->StoreCursorIndex();
    // A carry in progress goes along, so its held cell must be the new grid's too.
    if (to->moving) to->heldCell = to->GetCell(0);
    from->Blur();
    to->cursorCell = to->GetCell(0);
    to->lastCursorIndex = 0;
    to->Focus();
    // itemGrid moves over only once Blur has really cleared the old grid's focus, which keeps it
    // in step with the `active` flags.
    if (!from->active) {
        itemGrid = to;
        if (!to->moving) RefreshItemDetail();
    }
}

// Needs work.sourceIsGrid1 set first. A cell of the player's grid is already the stack's index,
// while the container has pages and needs the absolute cursor index.
void CBoxBaseScene::PickSource()
{
    work.sourceIndex =
        work.sourceIsGrid1 ? Active()->cursorIndex : static_cast<int32_t>(grid2->absoluteCursorIndex);
}

void CBoxBaseScene::Browse(float seconds)
{
    CItemSelectWindowBase* grid = Active();
    // 1.
    grid->Update(seconds);
    m_gridsUpdated = true;
    work.sourceIsGrid1 = grid->kind == 0;
    PickSource();
    // 2.
    const uint32_t pressed = input != nullptr ? input->GetPressed() : 0;
    // Moving one piece also answers to a held button, while deciding, discarding, sorting and
    // leaving want a fresh press. The chain below takes at most one action an update, deciding
    // first.
    const uint32_t repeated = input != nullptr ? (input->GetPressed() | input->GetRepeat()) : 0;
    const auto key = [this](uint8_t code, bool repeat) {
        return input != nullptr && (input->IsKeyTrigger(code) || (repeat && input->IsKeyRepeat(code)));
    };
    if ((pressed & pel::kPadDecide) != 0) {
        Decide();
    } else if ((repeated & pel::kPadY) != 0 || key(kKeyMoveOne, true)) {
        if (CanMoveOne()) {
            // CanMoveOne sets this flag as a side effect when the stack is wrapped; the move then
            // waits for the answer.
            if (work.wrappedPending) {
                PushGuide(kGuideDialog);
                SetState(&CBoxBaseScene::WaitWrapCheck);
            } else {
                MoveOne();
            }
        }
    } else if (discardAllowed && ((pressed & pel::kPadStart) != 0 || key(kKeyDiscard, false))) {
        if (CanDiscard()) {
            PushGuide(kGuideDialog);
            // Has to come before SetState, which wipes the source index that the picker is opened
            // with.
            OpenDiscardPicker();
            SetState(&CBoxBaseScene::PickDiscardCount);
        }
    } else if (sortAllowed && ((pressed & pel::kPadBack) != 0 || key(kKeySort, false))) {
        checkWindow->SetQuestion(kSortQuestion);
        // Raises the question; WaitSortCheck drives the window from the next update on.
        checkWindow->request = true;
        SetState(&CBoxBaseScene::WaitSortCheck);
    } else if ((pressed & pel::kPadCancel) != 0) {
        SetState(&CBoxBaseScene::LeaveStep);
    }
    // 3.
    if (grid->changed) RefreshItemDetail();
}

// Shared by the decide button and a touch on the cursor's cell. The caller must have picked the
// source already.
void CBoxBaseScene::Decide()
{
    if (!CanMoveStack()) return;
    if (!work.wrappedPending) {
        MoveStack();
        return;
    }
    PushGuide(kGuideDialog);
    SetState(&CBoxBaseScene::WaitWrapCheck);
}

// Checks the side the source is on and sounds the warning on a refusal. True does not mean the
// move may start: for a wrapped stack the question has been raised as well, so callers look at
// work.wrappedPending next.
bool CBoxBaseScene::CanMoveStack()
{
    const bool ok = Active()->HasItemAtCursor() && (work.sourceIsGrid1 ? CanMoveFromRucksack() : CanMoveFromContainer());
    if (!ok) Play(SE_WARNING);
    return ok;
}

bool CBoxBaseScene::CanMoveOne() { return CanMoveStack(); }

bool CBoxBaseScene::CanMoveFromRucksack()
{
    const StockSlot slot = grid1->GetStack(work.sourceIndex);
    if (!Holds(slot) || !grid2->CanAcceptItem(slot)) return false;
    if (grid1->IsWrapped(work.sourceIndex)) {
        work.wrappedPending = true;
        // Kept apart from `work`, which the change to WaitWrapCheck clears, so that the answer
        // still finds its stack.
        saved = {work.sourceIndex, true};
        checkWindow->SetQuestion(kWrapQuestion);
        checkWindow->request = true;
    }
    return true;
}

bool CBoxBaseScene::CanMoveFromContainer()
{
    const StockSlot stack = grid2->GetStack(work.sourceIndex);
    return Holds(stack) && grid1->CanAcceptItem(stack);
}

// Called after pieces have been taken from the player's slot, so the held item is judged by what
// is left there.
void CBoxBaseScene::ReleaseHeldSlot(int32_t index)
{
    if (!IsHeldItemChanged(index)) return;
    GetRucksackView()->ClearRucksackSelection();
    if (CListDisp_pp_item* cell = grid1->GetCell(index)) cell->SetSelected(false);
}

void CBoxBaseScene::MoveStack()
{
    const bool fromGrid1 = work.sourceIsGrid1;
    const int32_t index = work.sourceIndex;
    CItemSelectWindowBase* from = Side(fromGrid1);
    const StockSlot source = from->GetStack(index);
    int32_t target = -1;
    // The pieces are put into the other grid before any leave the source, so what does not fit is
    // never lost. PutRecord returns the remainder: of 10 pieces with 3 left over, 7 are taken
    // below. `target` stays -1 unless PutRecord names a place.
    const int32_t rest = Holds(source) ? Other(fromGrid1)->PutRecord(source, source.count, target) : 0;
    targetIndex = target;
    if (rest > 0) {
        from->TakeCount(index, source.count - rest);
    } else if (Holds(source)) {
        from->TakeCount(index, source.count);
        if (fromGrid1) ReleaseHeldSlot(index);
    }
    ShowMove(fromGrid1 && FollowTargetPage());
}

// `turned` means FollowTargetPage has already set the state to TurnToTarget; setting ShowPlaced
// here as well would skip the page turn.
void CBoxBaseScene::ShowMove(bool turned)
{
    Play(SE_DECIDE);
    grid1->RefreshCells();
    grid2->RefreshCells();
    RefreshItemDetail();
    if (!turned) SetState(&CBoxBaseScene::ShowPlaced);
}

void CBoxBaseScene::MoveOne()
{
    const bool fromGrid1 = work.sourceIsGrid1;
    const int32_t index = work.sourceIndex;
    CItemSelectWindowBase* from = Side(fromGrid1);
    const StockSlot source = from->GetStack(index);
    if (!Holds(source)) return;
    int32_t target = -1;
    // A piece the other grid did not take after all stays where it was.
    const int32_t rest = Other(fromGrid1)->PutRecord(source, 1, target);
    targetIndex = target;
    if (rest > 0) {
        Play(SE_WARNING);
        // The state stays Browse and the source keeps its count, so the player can go on at once.
        return;
    }
    from->TakeCount(index, 1);
    if (fromGrid1) ReleaseHeldSlot(index);
    ShowMove(fromGrid1 && FollowTargetPage());
}

// Only a container without the focus is turned, so a page the player is working on does not jump.
// If the page shown starts at 20 and has 20 cells, targets 20 to 39 need no turn, while 45 does.
// True means the state has been changed.
bool CBoxBaseScene::FollowTargetPage()
{
    if (targetIndex < 0 || grid2->active) return false;
    const int32_t first = grid2->FirstIndexOfPage();
    if (targetIndex >= first && targetIndex <= first + grid2->cellCount - 1) return false;
    SetState(&CBoxBaseScene::TurnToTarget);
    return true;
}

void CBoxBaseScene::TurnToTarget(float /*seconds*/)
{
    // Whole division gives the page counted from 0: index 45 with 20 cells a page is page 2, where
    // ShowPlaced then finds cell 45 % 20 = 5. The page is set first because the refresh below
    // shows its cells.
    grid2->page = targetIndex / grid2->cellCount;
    grid2->StoreCursorIndex();
    grid2->RefreshVisibleCells();
    grid2->SetPageLabel();
    SetState(&CBoxBaseScene::ShowPlaced);
}

void CBoxBaseScene::ShowPlaced(float /*seconds*/)
{
    // Takes two updates: the first starts the move animation on the cell that received the pieces,
    // the second returns to browsing and forgets the target. Without a target it returns straight
    // away.
    if (work.step == 0) {
        if (targetIndex < 0) {
            SetState(&CBoxBaseScene::Browse);
            return;
        }
        // SetState cleared the source side, so it is read again from the active grid. The
        // receiving cell is in the other one, and only the container's index has to be cut down to
        // its page.
        work.sourceIsGrid1 = Active()->kind == 0;
        work.placedCell = work.sourceIsGrid1 ? grid2->GetCell(targetIndex % grid2->cellCount) : grid1->GetCell(targetIndex);
        if (work.placedCell != nullptr) {
            work.placedCell->PlayMove();
            work.placedCell->SetCursorVisible(true);
        }
        work.step = 1;
        return;
    }
    SetState(&CBoxBaseScene::Browse);
    targetIndex = -1;
}

// More than a test: when discarding is possible it also sounds, shows the picker's anchor and
// activates the picker. A refusal is silent and changes nothing.
bool CBoxBaseScene::CanDiscard()
{
    if (detailPanel->trashState == 0 || !Active()->HasItemAtCursor()) return false;
    if (!Holds(Active()->GetStack(work.sourceIndex))) return false;
    Play(SE_WINDOW_OPEN);
    pel::SetNodeVisible(detailPanel->Node(kPickerAnchorNode), true);
    picker->SetActive(true);
    return true;
}

// Remembers the source in `saved` for the updates in which the picker is open, since `work` is
// about to be cleared.
void CBoxBaseScene::OpenDiscardPicker()
{
    saved = {work.sourceIndex, work.sourceIsGrid1};
    const StockSlot slot = Side(saved.isGrid1)->GetStack(saved.index);
    if (saved.isGrid1) {
        picker->SetSlot(slot);
    } else {
        picker->SetStack(slot);
    }
}

// Answers -1 while the player is still choosing, 0 on cancel and 1 once the pieces are gone.
// Cancel is read before the picker updates, so it wins over a confirmation in the same update.
int32_t CBoxBaseScene::UpdateDiscardPicker()
{
    if (input != nullptr && (input->GetPressed() & pel::kPadCancel) != 0) return 0;
    if (!picker->Update()) return -1;
    CItemSelectWindowBase* from = Side(saved.isGrid1);
    const StockSlot slot = from->GetStack(saved.index);
    // The count is held to what the slot has now: 7 chosen from a stack of 5 takes 5, and an empty
    // slot takes 0.
    const int32_t n = std::clamp<int32_t>(picker->count, 0, Holds(slot) ? slot.count : 0);
    from->TakeCount(saved.index, n);
    if (saved.isGrid1) {
        RucksackView* rucksackView = GetRucksackView();
        // The selection is dropped only when the discard emptied the very slot that was selected;
        // a partly used stack stays selected.
        if (rucksackView->GetRucksackSelectedIndex() == saved.index && !Holds(rucksackView->GetRucksackSlot(saved.index))) {
            rucksackView->ClearRucksackSelection();
        }
    }
    return 1;
}

void CBoxBaseScene::HidePicker()
{
    pel::SetNodeVisible(detailPanel->Node(kPickerAnchorNode), false);
    picker->SetActive(false);
}

void CBoxBaseScene::PickDiscardCount(float /*seconds*/)
{
    const int32_t answer = UpdateDiscardPicker();
    if (answer < 0) return;
    if (answer == 1) {
        grid1->RefreshCells();
        grid2->RefreshCells();
        RefreshItemDetail();
        HidePicker();
        Play(SE_THROW);
    } else {
        HidePicker();
        Play(SE_WINDOW_OPEN);
    }
    // Both outcomes end here, with the picker hidden; the scene's own guide then replaces the
    // dialog's.
    SetState(&CBoxBaseScene::Browse);
    PushGuide(guideType);
}

void CBoxBaseScene::WaitSortCheck(float seconds)
{
    checkWindow->Update(seconds);
    // While `request` is still raised the question has not been taken up, so an `answered` left
    // from an earlier one must not count.
    if (!checkWindow->answered || checkWindow->request) return;
    if (checkWindow->result) {
        // Sorting applies to the container even when the player's grid has the focus.
        grid2->SortContents();
        grid2->RefreshCells();
        Play(SE_PAGE_CHANGE);
    }
    SetState(&CBoxBaseScene::Browse);
}

void CBoxBaseScene::WaitWrapCheck(float seconds)
{
    checkWindow->Update(seconds);
    if (!checkWindow->answered || checkWindow->request) return;
    if (checkWindow->result && saved.isGrid1) {
        // Entering this state wiped `work`, so the source MoveStack reads is put back from
        // `saved`. The slot is unwrapped first, so MoveStack reads it in its new form. On a no,
        // the stack stays wrapped and where it was.
        work.sourceIsGrid1 = true;
        work.sourceIndex = saved.index;
        grid1->Unwrap(saved.index);
        MoveStack();
    }
    PushGuide(guideType);
    SetState(&CBoxBaseScene::Browse);
    saved = {};
}

void CBoxBaseScene::LeaveStep(float /*seconds*/) { Leave(); }

void CBoxBaseScene::Leave() { Close(); }

void CBoxBaseScene::Close()
{
    // A selected index of -1 means no slot is selected any more. If the scene began with one, the
    // item in the player's hand has gone from its slot, so the hand is emptied too.
    if (hadHeldSlot && GetRucksackView()->GetRucksackSelectedIndex() == -1) {
        if (CPlayer* player = GetActivePlayer()) player->ClearHeldItem();
    }
    Play(SE_WINDOW_OPEN);
    pel::CTaskMng::KillTask(this);
}

// Moves the cursor without the grid's own input handling, so the old cell's look, the stored index
// and the last index are all brought up to date here. `n` is a cell of the page shown, not an
// index in the store.
void CBoxBaseScene::PlaceCursor(CItemSelectWindowBase* grid, int32_t n)
{
    if (grid->cursorCell != nullptr && grid->cursorCell != grid->GetCell(n)) {
        grid->cursorCell->PlayDefault();
        grid->cursorCell->SetCursorNodeVisible(false);
        grid->cursorCell->SetCursorVisible(false);
    }
    grid->SetCursor(n);
    grid->StoreCursorIndex();
    grid->lastCursorIndex = grid->cursorIndex;
    grid->cursorCell = grid->GetCell(n);
    if (grid->cursorCell != nullptr) {
        grid->cursorCell->PlaySelect2();
        grid->cursorCell->SetCursorNodeVisible(true);
    }
    grid->changed = true;
}

// A touch on the grid without the focus only brings focus and cursor there. On the focused grid
// another cell moves the cursor, and the cursor's own cell decides, so moving a stack across can
// take two touches. Outside Browse touches on cells are dropped.
void CBoxBaseScene::TouchCell(CItemSelectWindowBase* grid, int32_t n)
{
    if (grid == nullptr || n < 0 || n >= grid->cellCount || !InState(&CBoxBaseScene::Browse)) return;
    const bool wasFocused = grid->active;
    if (!wasFocused) {
        grid->partner->Blur();
        PlaceCursor(grid, n);
        grid->Focus();
        itemGrid = grid;
        RefreshItemDetail();
        return;
    }
    if (n == grid->cursorIndex) {
        // Touches arrive outside the Browse step, so the source is picked again before Decide uses
        // it.
        work.sourceIsGrid1 = grid->kind == 0;
        PickSource();
        Decide();
        return;
    }
    PlaceCursor(grid, n);
    RefreshItemDetail();
}

// Sorts events by number range. The cell ranges must match the bases given out in OnLoaded: the
// player's cells from kCellEvent, the container's from kCellsPerGrid further on.
void CBoxBaseScene::OnTouchEvent(int event, int /*param*/)
{
    if (event >= kCellEvent && event < kCellEvent + kCellsPerGrid) {
        TouchCell(grid1.get(), event - kCellEvent);
    } else if (event >= kCellEvent + kCellsPerGrid && event < kCellEvent + 2 * kCellsPerGrid) {
        TouchCell(Side(false), event - kCellEvent - kCellsPerGrid);
    } else if (event == kPrevPageEvent || event == kNextPageEvent) {
        if (grid2 == nullptr) return;
        if (event == kPrevPageEvent) {
            grid2->PreviousPage();
        } else {
            grid2->NextPage();
        }
        grid2->RefreshVisibleCells();
    } else if (event == kCheckEvent || event == kCheckEvent + 1) {
        if (!checkWindow->IsShown()) return;
        // One touch both chooses and confirms; the waiting state reads the answer on its update.
        checkWindow->Choose(event - kCheckEvent);
        checkWindow->Decide();
    } else if (event >= kPickerEvent && event <= kPickerEvent + 8) {
        if (!PickerOpen()) return;
        const int32_t n = event - kPickerEvent;
        // Offsets 0 to 2 select a digit; of the rest, 3, 5 and 7 count up and 4, 6 and 8 count
        // down.
        if (n <= 2) {
            picker->SelectDigit(StoragePickerDigit(event));
        } else if (n % 2 == 1) {
            picker->CountUp();
        } else {
            picker->CountDown();
        }
        picker->UpdateControls();
    }
}

void CBoxBaseScene::RefreshItemDetail()
{
    CItemSelectWindowBase* grid = Active();
    if (grid == nullptr) return;
    // During a carry the panel describes the held stack, not the one under the cursor. Without a
    // cell it keeps what it showed.
    const CListDisp_pp_item* cell = grid->GetCell(grid->moving ? grid->heldIndex : grid->cursorIndex);
    if (cell != nullptr) detailPanel->ShowCell(*cell);
}

void CBoxBaseScene::OnLoaded()
{
    CRUIBaseScene::OnLoaded();
    PushGuide(guideType);
    for (CItemSelectWindowBase* grid : {Side(true), Side(false)}) {
        if (grid == nullptr) continue;
        // Only grids attached by now get their touch events. The cells are enabled here directly,
        // since the constructor's change to Browse came before the grids existed.
        grid->BindCellEvents(this, kCellEvent + grid->kind * kCellsPerGrid);
        grid->SetCellsEnabled(true);
    }
}

void CBoxBaseScene::OnInputDeviceChanged()
{
    CRUIBaseScene::OnInputDeviceChanged();
    detailPanel->OnInputDeviceChanged();
}

void CBoxBaseScene::Draw(pel::CContext& context, const pel::geom::Camera& camera, int pass)
{
    if (!IsDrawable()) return;
    // The grids draw over whatever the field left in depth and stencil.
    if (context.m_depthView) {
        context.GetContext()->ClearDepthStencilView(context.m_depthView,
                                                    pel::gfx::kClearDepth | pel::gfx::kClearStencil, 1.0f, 0);
    }
    topMenu->Draw(context, camera);
    DrawItemDetail(context, camera);
    if (grid1 != nullptr) grid1->Draw(context, camera);
    if (grid2 != nullptr) grid2->Draw(context, camera);
    CRUIBaseScene::Draw(context, camera, pass);
    // Drawn last, so the picker comes after the grids and the scene's own objects.
    if (PickerOpen()) picker->Draw(context, camera);
}
