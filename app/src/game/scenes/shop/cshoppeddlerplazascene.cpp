// The peddler at the plaza: barn pets one at a time against the free pet places, other goods.
#include "game/scenes/shop/cshoppeddlerplazascene.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>

#include <Eigen/Geometry>

#include "game/scenes/shop/cshopgrocerbase.h"
#include "game/scenes/shop/cshopobjbarnpetwindow01.h"
#include "game/scenes/shop/cshopobjchickenwindow01.h"
#include "game/scenes/shop/cshopobjzakkaselect.h"
#include "game/scenes/shop/cshopobjzakkawindow01.h"
#include "game/scenes/shop/cshopobjzakkawindow02.h"
#include "game/scenes/shop/cshopobjzakkawindow03.h"
#include "game/scenes/shop/shoppanelinput.h"
#include "game/scenes/shopkit/cruishopadv.h"
#include "game/scenes/shopkit/cshopobjchickencallsome.h"
#include "game/scenes/shopkit/cshopobjzakkamenu.h"
#include "game/talk/cadvscene.h"
#include "render/device/cdevice.h"
#include "render/model/cappmodel.h"
#include "render/model/cbone.h"
#include "storage/arc/carcloader.h"
#include "storage/arc/carcmng.h"
#include "storage/resource/resourcepath.h"
#include "storage/scene/scenefactory.h"
#include "sys/input/padbits.h"
#include "sys/releasedeferred.h"
#include "sys/sound/soundids.h"
#include "sys/task/ctaskmng.h"
#include "ui/crmenudata.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestate/animalhouseview.h"
#include "ui/gamestate/houseview.h"
#include "ui/items/citemdetailpanel.h"
#include "ui/stockqueries.h"

namespace {

using pel::kPadCancel;
using pel::kPadDecide;
// StepList tests both shoulder bits together and toggles between tab 0 and tab 1, so left and
// right need no telling apart.
constexpr uint32_t kPadTabs = pel::kPadL1 | pel::kPadR1;

// OnTouchEvent acts on this event after RouteShopTouch has declined it, and puts the naming
// window's cursor on entry 0.
constexpr int32_t kNameFieldTouch = 0x41FB0000;

constexpr int32_t kTabText = 15000850;
constexpr int32_t kNoTabText = 28000001;
constexpr uint32_t kConfirmMessage = 15000852;
constexpr int32_t kNameKind = 75;
// BuildWindows hands out the address of this object, so it must outlive the clerk window; at
// namespace scope it does. A pet refusal puts another message id in through FirstTalk before the
// clerk is shown.
constexpr SClerkTalk kClerkTalk{15000880, 30000045, 141};
// Both ends are included: 58 to 67 registers ten characters with menuCharas.
constexpr int32_t kFirstPetChara = 58;
constexpr int32_t kLastPetChara = 67;
constexpr int kPetPlaces = 5;
// CheckPetPurchase compares with <=, so an average of exactly 200 is still refused and 201 is the
// first to pass.
constexpr int32_t kAffectionFloor = 200;

constexpr float kPreviewScale = 8.0f;
constexpr float kPreviewSecond = 1.0f;
// In radians, about -50 degrees.
constexpr float kPreviewYaw = -0.8727f;
constexpr float kItemTiltDegrees = 10.0f;
constexpr float kItemScale = 2.2f;
// Applied to item previews but not to characters. The preview scale 8.0 becomes 4.0 here, and
// PoseItemModel multiplies that by kItemScale, so the model ends at 2.2 * 4.0 = 8.8.
constexpr float kItemPreviewShare = 0.5f;
// The twelfth update after a refusal line gives the panel its input back.
constexpr int32_t kResumeAfter = 11;

using shoppanel::Pressed;

// A missing row or a row without table data costs 0, which passes any price test. Callers that
// need a real row have to check for null themselves, as TryBuy and CheckPetPurchase do.
uint32_t PriceOf(const CRShopSortData* row)
{
    const ShopParamRow* table = row != nullptr ? row->GetRow() : nullptr;
    return table != nullptr ? static_cast<uint32_t>(table->Word(ShopParamRow::kPrice)) : 0;
}

// Turned by `yaw` about y after the model's tilt about x, as the model's
// root stores it (x, y, z, w).
Eigen::Vector4f ItemRotation(float yaw)
{
    const Eigen::Quaternionf tilt(Eigen::AngleAxisf(kItemTiltDegrees * 3.14159265f / 180.0f, Eigen::Vector3f::UnitX()));
    // The right-hand factor acts first: the model is tilted about its own x axis, then the tilted
    // model is turned about y. Swapping the factors would make the tilt axis stay put while the
    // item turns. With yaw 0 the result is the tilt alone, half of 10 degrees: x = sin 5 = 0.087,
    // w = cos 5 = 0.996.
    const Eigen::Quaternionf pose = Eigen::Quaternionf(Eigen::AngleAxisf(yaw, Eigen::Vector3f::UnitY())) * tilt;
    return {pose.x(), pose.y(), pose.z(), pose.w()};
}

} // namespace

// Set by the constructor and cleared by the destructor, so GetInstance returns null while no plaza
// scene exists.
CShopPeddlerPlazaScene* CShopPeddlerPlazaScene::s_instance = nullptr;

// Two verdicts share a line: full places and an already owned kind. kPetNotPayable falls to 0
// because StepPet answers it with the warning sound and does not open the clerk for it.
uint32_t CShopPeddlerPlazaScene::PetRefusalLine(int32_t code)
{
    switch (code) {
    case kPetHouseLevel0: return 15000880;
    case kPetHouseLevel1: return 15000881;
    case kPetAffectionLow: return 15000887;
    case kPetPlacesFull:
    case kPetKindOwned: return 15000888;
    default: return 0;
    }
}

CShopPeddlerPlazaScene::CShopPeddlerPlazaScene()
{
    s_instance = this;
    const std::string& path = pel::GetResourcePath(kArchive, false);
    // An empty path or a failed allocation leaves m_loader null, which the destructor accepts.
    if (!path.empty()) m_loader = new (std::nothrow) pel::CArcLoader(path, 0, nullptr, 0, 1);
    SetState(&CShopPeddlerPlazaScene::StepIdle);
}

CShopPeddlerPlazaScene::~CShopPeddlerPlazaScene()
{
    // A scene constructed before this one is destroyed has already taken the pointer, and must
    // keep it.
    if (s_instance == this) s_instance = nullptr;
    m_clerk.reset();
    m_animalPanel.reset();
    m_naming.reset();
    m_barnPets.reset();
    ReleaseGoodsWindows();
    // The model and the loader are raw pointers owned by this scene. They are handed to
    // ReleaseDeferred instead of being deleted on the spot, and set to null so that no later code
    // here can reach them.
    if (m_itemModel != nullptr) pel::ReleaseDeferred(m_itemModel);
    m_itemModel = nullptr;
    if (m_loader != nullptr) pel::ReleaseDeferred(m_loader);
    m_loader = nullptr;
}

pel::CTask* CShopPeddlerPlazaScene::Construct() { return new (std::nothrow) CShopPeddlerPlazaScene; }

void CShopPeddlerPlazaScene::RegisterSceneTask()
{
    pel::RegisterSceneTask(kTaskId, &CShopPeddlerPlazaScene::Construct);
}

// Clearing the work along with the state makes every state begin at step 0 with a frame count of
// 0. A caller that wants to enter a state further on must write m_work after this call, as
// StepMessage does.
void CShopPeddlerPlazaScene::SetState(State state)
{
    m_state = state;
    m_work = Work{};
}

void CShopPeddlerPlazaScene::Update(float seconds)
{
    CShopBaseScene::Update(seconds);
    UpdateObjects(seconds);
    // A state chosen inside a step function gets its first call on the next Update, because the
    // pointer is read once here.
    if (m_state != nullptr) (this->*m_state)(seconds);
}

void CShopPeddlerPlazaScene::RebuildList()
{
    // Taken again on each rebuild and before the base call, so the base list is built with the
    // current shop kind already in place.
    shopKind = GetParam();
    CShopBaseScene::RebuildList();
}

int CShopPeddlerPlazaScene::Buy(const ShopBuyRequest& request)
{
    // The confirmation panel only checks a pet; the pet check decides and
    // the clerk says the refusal, so the panel must not talk a second one.
    const ShopParamRow* row = request.entry != nullptr ? request.entry->GetRow() : nullptr;
    // Handler 13 is the barn pet purchase. kBuyDone here means that the check passed and not that
    // anything was paid; StepPet makes the real decision with CheckPetPurchase. Requests that are
    // not checks, and rows of other handlers, go on to the base.
    if (request.checkOnly && row != nullptr && GetPurchaseHandler(*row, request.handlerOverride) == 13) return kBuyDone;
    return CShopBaseScene::Buy(request);
}

// --- building --------------------------------------------------------------

void CShopPeddlerPlazaScene::BuildItemModel()
{
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    const std::span<const uint8_t> image = arcs != nullptr ? arcs->FindEntry(kItemModel) : std::span<const uint8_t>{};
    // Without the archive manager or the entry the scene runs on with m_itemModel null, and
    // PoseItemModel then draws nothing.
    if (image.empty()) return;
    m_itemModel = new (std::nothrow) CAppModel(image, true);
    if (m_itemModel == nullptr) return;
    m_itemModel->m_root.m_rotation = ItemRotation(0.0f);
    m_itemModel->m_root.m_scale = Eigen::Vector3f::Constant(kItemScale);
    // The root's rotation and scale take effect in the bones' world transforms through this call,
    // so it follows the two assignments.
    m_itemModel->UpdateTransformsFromParent(true);
    m_itemModel->UnregisterColorTargets(false);
}

void CShopPeddlerPlazaScene::OnLoaded()
{
    // 1.
    CShopBaseScene::OnLoaded();
    // 2.
    tabCount = 1;
    // Pets are sold on a tab other than 0: TryBuy tests tabIndex for it, and RefreshTab shows the
    // animal layout for it. Starting at 1 therefore opens the shop on the animal side, while
    // tabCount 1 keeps the shoulder buttons from switching.
    tabIndex = 1;
    // 3.
    for (int32_t id = kFirstPetChara; id <= kLastPetChara; ++id) menuCharas.AddChara(id, SMenuCharaPose{});
    // 4.
    BuildItemModel();
    // 5.
    BuildWindows();
    // 6.
    m_purchase->SetVisible(false);
    // The windows start out hidden, and the states that use them show them: StepPet the
    // confirmation, StepMessage the clerk.
    m_confirm->SetVisible(false);
    m_naming->SetVisible(false);
    m_purchase->SetTouchEnable(false);
    m_clerk->SetVisible(false);
    // 7.
    RefreshTab(tabIndex);
    // RefreshTab has already filled the rows and set their current item; this second pass fills
    // them again without touching the current item.
    RefreshRows(false);
    PlaySe(SE_WINDOW_OPEN);
    // Until this point the scene has been in StepIdle, so no input is read before the windows
    // exist.
    SetState(&CShopPeddlerPlazaScene::StepList);
    m_listFrame->SetTouchEnable(true);
}

void CShopPeddlerPlazaScene::BuildWindows()
{
    // The windows are created with the first list entry as a starting value; RefreshRows replaces
    // it with the row under the cursor.
    CRShopSortData* first = GetListItem(0);
    const auto keep = [this](const auto& window) { AddObject(window); };

    m_itemPanel = AddItemPanel(first);

    SChickenWindow01Desc animal;
    animal.entry = first;
    m_animalPanel = std::make_shared<CShopObj_chicken_window_01>(this, animal);
    // The hook reads previewKind when it runs, not when it is set, so the preview follows the
    // cursor once RefreshRows has called UpdatePreviewKind. A missing panel or model gives a null
    // node, which PoseItemModel turns away.
    m_animalPanel->SetPreviewHook([this] {
        pel::CUIShopModel* model = m_animalPanel ? m_animalPanel->GetModel() : nullptr;
        pel::CBone* node = model != nullptr ? model->GetNode(CShopObj_chicken_window_01::kPreviewNode) : nullptr;
        PosePreview(previewKind, node, kPreviewScale, kPreviewSecond, kPreviewYaw, true);
    });
    keep(m_animalPanel);

    m_listFrame = AddListFrame(goodsList ? goodsList->GetRowCount() : 0);

    m_purchase = AddPurchasePanel(first);

    SZakkaWindow03Desc confirm;
    confirm.entry = first;
    confirm.messageId = kConfirmMessage;
    // This panel asks for a check and stays silent on purchase: Buy answers the check for a pet
    // with kBuyDone, and StepPet plays the cashier sound itself once CheckPetPurchase agrees.
    confirm.checkOnly = true;
    confirm.purchaseSound = false;
    m_confirm = std::make_shared<CShopObj_zakka_window_03>(this, confirm);
    m_confirm->SetItemPosition(0, 0.0f, -1.3f, 0.0f);
    keep(m_confirm);

    m_naming = std::make_shared<CShopObj_chicken_callsome>(this, SChickenCallsomeDesc{first, kNameKind});
    keep(m_naming);

    m_titleBar = MakeTitleBar(tabCount, {kTabText, kTabText, kNoTabText}, shopKind);
    keep(m_titleBar);

    m_barnPets = std::make_shared<CShopObj_barnpet_window_01>(this);
    keep(m_barnPets);

    SShopAdvDesc clerk;
    clerk.talk = &kClerkTalk;
    clerk.drawOverlay = true;
    m_clerk = std::make_shared<CRUI_ShopAdv>(this, clerk);
    keep(m_clerk);
}

// --- previews ----------------------------------------------------------------

void CShopPeddlerPlazaScene::PosePreview(int32_t kind, pel::CBone* node, float scale, float /*second*/, float yaw,
                                         bool /*flag*/)
{
    // Kind 88 is the one preview drawn with the scene's own item model; other kinds go to the
    // shared menu characters. The second and the flag parameter have no effect on either path.
    if (kind == kItemPreview) {
        PoseItemModel(node, scale * kItemPreviewShare, yaw);
        return;
    }
    PoseMenuChara(kind, node, yaw, -1, scale);
}

void CShopPeddlerPlazaScene::PoseItemModel(pel::CBone* node, float scale, float yaw)
{
    // A hidden node means that its window is not on screen, so the model is neither moved nor
    // drawn.
    if (m_itemModel == nullptr || node == nullptr || !pel::IsNodeVisible(node, false)) return;
    m_itemModel->m_root.m_rotation = ItemRotation(yaw);
    // The fourth column of the node's world matrix is its position. Only that is taken over; the
    // node's own rotation and scale do not reach the item.
    m_itemModel->m_root.m_translation = node->m_world.block<3, 1>(0, 3);
    m_itemModel->m_root.m_scale = Eigen::Vector3f::Constant(kItemScale * scale);
    m_itemModel->UpdateTransformsFromParent(true);
    if (!pel::HasDevice()) return;
    // The preview is drawn right here, in the same call that poses it, after the transforms have
    // been updated.
    if (pel::CContext* context = pel::GetDevice()->GetContext()) m_itemModel->Draw(*context, GetCamera());
}

// --- the list ----------------------------------------------------------------

CRShopSortData* CShopPeddlerPlazaScene::CursorRow()
{
    return goodsList ? GetListItem(goodsList->GetCursor().first) : nullptr;
}

// Switches what is on screen to `tab`. It does not write tabIndex; the callers set that first,
// because TryBuy reads it later. The list is rebuilt before the rows are refreshed, since
// RefreshRows takes its entries and cursor from goodsList.
void CShopPeddlerPlazaScene::RefreshTab(int32_t tab)
{
    // 1.
    if (goodsList) {
        goodsList->Reset();
        goodsList->Rebuild(tab, -1, -1);
    }
    if (m_listFrame) m_listFrame->RefreshListState();
    // 2.
    ShowAnimalLayout(tab != 0, m_animalPanel.get());
    // 3.
    if (m_titleBar) m_titleBar->SetSelect(0);
    // 4.
    RefreshRows(true);
    // 5.
    GetUIManager().SetInputEnabled(false);
    // One layout pass with the unit matrix brings the controls up to date at once. Input is off
    // around it so that the pass cannot also act on a press, and the list model is refreshed after
    // it.
    GetUIManager().UpdateControls(Eigen::Matrix4f::Identity());
    GetUIManager().SetInputEnabled(true);
    // 6.
    if (m_listFrame) m_listFrame->RefreshModel();
}

// Copies the list into the visible rows and then the row under the cursor into the side panels and
// the preview kind. `withCurrent` decides whether each row object is also told which item is
// current.
void CShopPeddlerPlazaScene::RefreshRows(bool withCurrent)
{
    if (!goodsList) return;
    const int c = goodsList->GetCursor().first;
    CRShopSortData* row = GetListItem(c);
    if (m_listFrame) {
        for (int i = 0; i < CShopObj_zakka_window_01::kRows; ++i) {
            CShopObj_zakka_select* object = m_listFrame->GetRow(i);
            if (object == nullptr) continue;
            object->SelectItem(GetListItem(i), c);
            if (withCurrent) object->SetCurrentItemId(row);
        }
    }
    if (m_animalPanel) m_animalPanel->ShowGoods(row);
    if (m_itemPanel) m_itemPanel->SetItem(row);
    UpdatePreviewKind(row, nullptr);
}

void CShopPeddlerPlazaScene::OnCursorMoved()
{
    PlaySe(SE_CURSOR_MOVE);
    RefreshRows(true);
}

// Sorts a decision into refusal, pet purchase or counted purchase. The new marks are cleared
// before the price test, so they go even when the purchase is then refused for lack of money.
void CShopPeddlerPlazaScene::TryBuy()
{
    // 1.
    CRShopSortData* row = CursorRow();
    if (row == nullptr) return;
    // 2.
    if (m_listFrame) {
        if (CShopObj_zakka_select* firstRow = m_listFrame->GetRow(0)) firstRow->ClearNewMark();
        for (int i = 0; i < CShopObj_zakka_window_01::kRows; ++i) {
            if (CShopObj_zakka_select* r = m_listFrame->GetRow(i)) r->UpdateNewBadge();
        }
    }
    // 3.
    if (PriceOf(row) > static_cast<uint32_t>(GetMoney())) {
        PlaySe(SE_WARNING);
        return;
    }
    // 4.
    const ShopParamRow* table = row->GetRow();
    // Limited goods on the animal side are bought one at a time through StepPet. Tab 0, unlimited
    // goods and rows without table data take the counted purchase.
    if (tabIndex != 0 && table != nullptr && table->Word(ShopParamRow::kLimited) != 0) {
        if (row->IsSoldOut()) {
            PlaySe(SE_WARNING);
            return;
        }
        PlaySe(SE_WINDOW_OPEN);
        SetState(&CShopPeddlerPlazaScene::StepPet);
        return;
    }
    // 5.
    PlaySe(SE_WINDOW_OPEN);
    SetState(&CShopPeddlerPlazaScene::StepCount);
}

// Gives one verdict, and the order of the tests decides which one. An owned kind ends the loop at
// once and so wins over full places; next come the ranch's free places, then the house level, and
// last the pets' average affection.
int32_t CShopPeddlerPlazaScene::CheckPetPurchase(const CRShopSortData* row)
{
    const AnimalHouseView* animals = GetAnimalHouseView();
    if (animals == nullptr || row == nullptr) return kPetNotPayable;
    const ShopParamRow* table = row->GetRow();
    const int32_t kind = GetPreviewKindOfWord(table != nullptr ? table->Word(ShopParamRow::kPreview) : 0);
    // 1.
    int32_t filled = 0;
    int64_t sum = 0;
    for (int i = 0; i < kPetPlaces; ++i) {
        // A taken place counts towards `filled` even when its slot gives no pet data. Such a place
        // adds nothing to the sum and so lowers the average.
        if (!animals->IsPetPlaceTaken(i)) continue;
        ++filled;
        if (const std::optional<PetPlace> pet = GetAnimalSlot(i)) {
            sum += pet->affection;
            if (pet->kind == kind) return kPetKindOwned;
        }
    }
    // 2.
    const int64_t average = sum >= 2 && filled > 0 ? sum / filled : sum;
    // 3.
    if (filled >= kPetPlaces) return kPetPlacesFull;
    // 4.
    if (filled < GetRanchLevel()) {
        const bool payable = PriceOf(row) <= static_cast<uint32_t>(GetMoney()) && !row->IsSoldOut();
        return payable ? kPetOk : kPetNotPayable;
    }
    // 5.
    const int32_t level = GetHouseView()->GetHouseLevel();
    // A house of level 0 stops at one pet and a house of level 1 at three. From level 2 on, the
    // affection test and the five places are the limits.
    if (level == 0 && filled >= 1) return kPetHouseLevel0;
    if (level == 1 && filled >= 3) return kPetHouseLevel1;
    if (average <= kAffectionFloor) return kPetAffectionLow;
    return kPetOk;
}

// Every path that switches touch off for the pet dialog must reach a TouchOn(true): StepPet does
// it when nothing was bought, StepNaming after a purchase.
void CShopPeddlerPlazaScene::TouchOn(bool on)
{
    if (m_listFrame) m_listFrame->SetTouchEnable(on);
    GetTouchMng().SetEnable(on);
}

// --- states ------------------------------------------------------------------

void CShopPeddlerPlazaScene::StepList(float /*seconds*/)
{
    const uint32_t pressed = Pressed();
    // 1.
    if ((pressed & pel::kPadDecide) != 0) {
        // Deciding ends the step, so a cancel pressed in the same update is ignored.
        TryBuy();
        return;
    }
    // 2.
    bool changed = false;
    if ((pressed & kPadTabs) != 0 && tabCount > 1) {
        PlaySe(SE_PAGE_CHANGE);
        tabIndex = tabIndex == 0 ? 1 : 0;
        changed = true;
    }
    // 3.
    if (!changed) {
        // The cursor is moved when the tab stayed the same; after a tab change the rebuilt list
        // sets its own cursor.
        const ListCursorOptions options = GoodsListCursor();
        UpdateListCursor(goodsList.get(), options, [this](int, int, int) { OnCursorMoved(); });
    } else {
        RefreshTab(tabIndex);
    }
    // 4.
    if (m_listFrame) {
        for (int i = 0; i < CShopObj_zakka_window_01::kRows; ++i) {
            if (CShopObj_zakka_select* r = m_listFrame->GetRow(i)) r->UpdateCursorBlink();
        }
    }
    // 5.
    if ((pressed & pel::kPadCancel) != 0) {
        PlaySe(SE_CANCEL);
        SetState(&CShopPeddlerPlazaScene::StepLeave);
    }
}

void CShopPeddlerPlazaScene::StepCount(float /*seconds*/)
{
    // The description is filled anew on each update; the progress lives in m_work.step, which
    // StepCountedPurchase advances by reference until it returns true.
    CountedPurchaseSteps steps;
    steps.panel = m_purchase.get();
    steps.listFrame = m_listFrame.get();
    steps.touchObjects = &GetTouchMng();
    steps.refreshRows = [this](bool) { RefreshRows(true); };
    steps.closeBeforeRefresh = true;
    if (StepCountedPurchase(*this, m_work.step, CursorRow(), Pressed(), steps)) {
        SetState(&CShopPeddlerPlazaScene::StepList);
    }
}

// Runs the pet dialog. Steps 5 to 10 open the confirmation and the barn pet window, 11 waits for a
// choice, 12 lets an accepted panel finish, 15 pauses after a refusal, and 1000 and 1001 close
// both windows.
void CShopPeddlerPlazaScene::StepPet(float /*seconds*/)
{
    Work& w = m_work;
    CRShopSortData* row = CursorRow();
    const uint32_t pressed = Pressed();
    switch (w.step) {
    case 0: w.step = 5; return;
    case 5:
        m_confirm->SetItemInfo(row, nullptr);
        m_confirm->Open(row);
        m_confirm->SetVisible(true);
        m_barnPets->Refresh(row);
        m_barnPets->Open();
        TouchOn(false);
        w.step = 6;
        [[fallthrough]];
    case 6:
        StepPanelOpening(*m_confirm, w.step, 10);
        return;
    case 10:
        if (m_confirm->IsInputActive()) w.step = 11;
        return;
    case 11:
        // A pad press and a panel that has finished its own accept lead to the same test, so a
        // choice made by touch is checked like one made by pad. Choice 0 is the purchase; another
        // choice skips the check and goes straight to Decide.
        if ((pressed & pel::kPadDecide) != 0 || !m_confirm->IsBusy()) {
            if (m_confirm->GetChoice() == 0) {
                const int32_t code = CheckPetPurchase(row);
                if (code == kPetNotPayable) {
                    PlaySe(SE_WARNING);
                    // The panel's own accept has finished it: it waits for
                    // input again instead of being checked every frame.
                    m_confirm->Resume();
                    return;
                }
                if (code != kPetOk) {
                    // The line must be in place before the state changes, because StepMessage
                    // starts the clerk's talk from it. Both windows stay open behind the clerk, so
                    // that StepPet can go on with the same panel.
                    m_clerk->FirstTalk().messageId = PetRefusalLine(code);
                    SetState(&CShopPeddlerPlazaScene::StepMessage);
                    return;
                }
                PlaySe(SE_CASHIER);
            }
            m_confirm->Decide();
            w.step = 12;
            return;
        }
        if ((m_confirm->IsBusy() && (pressed & pel::kPadCancel) != 0) || m_confirm->IsFinished()) {
            if (!m_confirm->IsFinished()) PlaySe(SE_CANCEL);
            m_confirm->Close();
            m_barnPets->Close();
            // This path has closed the windows itself, so it skips step 1000, which would close
            // them again.
            w.step = 1001;
        }
        return;
    case 12:
        if (m_confirm->IsFinished()) w.step = 1000;
        return;
    case 15:
        if (w.frames++ >= kResumeAfter) {
            m_confirm->Resume();
            w.step = 11;
        }
        return;
    case 1000:
        m_confirm->Close();
        m_barnPets->Close();
        w.step = 1001;
        [[fallthrough]];
    case 1001: {
        if (!m_confirm->IsCloseDone()) return;
        // Read before OnCloseDone, so that whatever that call does to the panel cannot change
        // which way the scene goes. A purchase goes on to naming with touch still off.
        const bool bought = m_confirm->GetResult();
        m_confirm->OnCloseDone();
        m_confirm->SetVisible(false);
        m_barnPets->OnCloseDone();
        if (bought) {
            SetState(&CShopPeddlerPlazaScene::StepNaming);
            return;
        }
        RefreshRows(true);
        SetState(&CShopPeddlerPlazaScene::StepList);
        TouchOn(true);
        return;
    }
    default: return;
    }
}

void CShopPeddlerPlazaScene::StepMessage(float /*seconds*/)
{
    Work& w = m_work;
    if (w.step == 0) {
        m_clerk->SetVisible(true);
        m_clerk->ResetMessage();
        w.step = 1;
    }
    if (!m_clerk->IsFinished()) return;
    m_clerk->SetVisible(false);
    SetSceneFlag(true);
    m_confirm->SetTouchEnable(true);
    SetState(&CShopPeddlerPlazaScene::StepPet);
    // SetState has just zeroed the work, so these writes must follow it. Step 15 skips the
    // opening, since the confirmation is still on screen, and waits before taking input again.
    m_work.step = 15;
    m_work.frames = 0;
}

void CShopPeddlerPlazaScene::StepNaming(float /*seconds*/)
{
    CRShopSortData* row = CursorRow();
    // The naming window keeps its progress in m_work.step. Until it reports the end, neither the
    // rows nor touch are restored.
    if (!m_naming->StepNaming(row, m_work.step, false)) return;
    m_barnPets->Refresh(row);
    RefreshRows(true);
    SetState(&CShopPeddlerPlazaScene::StepList);
    TouchOn(true);
}

void CShopPeddlerPlazaScene::StepLeave(float seconds)
{
    StepLeaveShop(m_work.step, seconds, true);
}

// --- touch -------------------------------------------------------------------

void CShopPeddlerPlazaScene::OnTouchEvent(int event, int /*param*/)
{
    // While the clerk talks no touch reaches the shop, so a tap cannot buy or change the tab
    // behind the text.
    if (m_clerk && m_clerk->IsTalking()) return;
    ShopTouchRoute route;
    // Tells the router whether the list is in charge, so that list touches can be kept apart from
    // those meant for an open panel.
    route.inList = m_state == &CShopPeddlerPlazaScene::StepList;
    // One pad tab, but the title bar switches between the item and the
    // animal layouts.
    route.tabs = 2;
    route.showTab = [this](int32_t tab, bool) {
        tabIndex = tab;
        PlaySe(SE_PAGE_CHANGE);
        RefreshTab(tabIndex);
    };
    route.refresh = [this] { RefreshRows(true); };
    route.decide = [this] { TryBuy(); };
    route.purchase = m_purchase.get();
    route.confirm = m_confirm.get();
    route.otherChoice = [this](int32_t) {
        // The naming window is created hidden and kept for the life of the scene, so its
        // visibility is tested and not just its pointer.
        if (m_naming && m_naming->IsVisibleInTree()) m_naming->Decide();
    };
    if (RouteShopTouch(event, route)) return;
    if (event == kNameFieldTouch && m_naming) m_naming->SetCursor(0);
}
