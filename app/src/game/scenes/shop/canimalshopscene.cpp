// The animal shops, poultry farm and ranch: buying goods and animals, and selling animals.
#include "game/scenes/shop/canimalshopscene.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <numeric>

#include "game/scenes/shop/cshopobjchickencabin.h"
#include "game/scenes/shop/cshopobjchickenwindow01.h"
#include "game/scenes/shop/cshopobjzakkaselect.h"
#include "game/scenes/shop/cshopobjzakkawindow01.h"
#include "game/scenes/shop/cshopobjzakkawindow02.h"
#include "game/scenes/shop/cshopobjzakkawindow03.h"
#include "game/scenes/shop/shoppanelinput.h"
#include "game/scenes/shopkit/cruishopadv.h"
#include "game/scenes/shopkit/cshopobjchickencallsome.h"
#include "game/scenes/shopkit/cshopobjzakkamenu.h"
#include "game/scenes/shopkit/cshopobjzakkawindow04.h"
#include "game/talk/cadvscene.h"
#include "render/model/cbone.h"
#include "storage/arc/carcloader.h"
#include "storage/resource/resourcepath.h"
#include "storage/scene/scenefactory.h"
#include "sys/base/log.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/releasedeferred.h"
#include "sys/task/ctaskmng.h"
#include "ui/crmenudata.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestate/animalhouseview.h"
#include "ui/items/citemdetailpanel.h"

namespace {

// Either shoulder button matches this mask. With two tabs both mean the same: go to the other one.
constexpr uint32_t kPadTabs = pel::kPadL1 | pel::kPadR1;

constexpr int32_t kTabNoText = 28000001;
constexpr int32_t kTwoChoiceMessage = 15000516;
constexpr float kPreviewScale = 8.0f;
constexpr float kPreviewTurn = -0.8727f;

constexpr int32_t kNameFieldTouch = 0x41FB0000;

// The sale row groups of the coop and the barn.
constexpr int32_t kHenGroup = 0;
// Groups start five rows apart because RebuildSaleList adds a heart level of 0 to 4 to the first
// row of the group.
constexpr int32_t kHenVariant1Group = 5;
constexpr int32_t kRabbitGroup = 10;
constexpr int32_t kCowGroupStep = 5;
constexpr int32_t kSheepGroup = 20;
constexpr int32_t kSheepVariant1Group = 25;

using shoppanel::Pressed;

// Gives the first sale row of an animal's group, counted within the rows of its own shop. A cow of
// variant 2 starts at 5 * 2 = 10, and with heart level 3 it uses row 13. The rabbit group also
// starts at 10, but rabbits and cows are looked up in different shops' rows.
int32_t SaleGroup(const AnimalHouseView::ShopAnimal& a)
{
    using Kind = AnimalHouseView::FarmAnimal;
    switch (a.kind) {
    case Kind::Rabbit: return kRabbitGroup;
    case Kind::Hen: return a.variant == 1 ? kHenVariant1Group : kHenGroup;
    // A variant outside 0 to 3 falls back to the first cow group, so the result cannot be negative
    // or run into the sheep rows.
    case Kind::Cow: return a.variant >= 0 && a.variant <= 3 ? kCowGroupStep * a.variant : 0;
    case Kind::Sheep: return a.variant == 0 ? kSheepGroup : kSheepVariant1Group;
    }
    return 0;
}

// Converts the animal house's record into the form UpdatePreviewKind takes. Growth becomes the
// stage, and the kinds are matched by name so that the two enums need not share their order.
ShopOwnedAnimal OwnedOf(const AnimalHouseView::ShopAnimal& a)
{
    using Kind = AnimalHouseView::FarmAnimal;
    ShopOwnedAnimal owned;
    switch (a.kind) {
    case Kind::Hen: owned.kind = ShopOwnedAnimal::Kind::Hen; break;
    case Kind::Rabbit: owned.kind = ShopOwnedAnimal::Kind::Rabbit; break;
    case Kind::Cow: owned.kind = ShopOwnedAnimal::Kind::Cow; break;
    case Kind::Sheep: owned.kind = ShopOwnedAnimal::Kind::Sheep; break;
    }
    owned.variant = a.variant;
    owned.stage = a.growth;
    return owned;
}

// The two shops run the same code and differ in these values. The braced ids are the menu
// characters that OnLoaded adds for the shop.
AnimalShopTraits PoultryTraits() { return {10, 14, {68, 69, 70, 71, 80}, 75, 15000677, false}; }
AnimalShopTraits RanchTraits() { return {11, 15, {72, 73, 74, 75, 76, 77, 78, 79, 81, 82}, 27, 15000690, true}; }

} // namespace

CAnimalShopScene::CAnimalShopScene(const AnimalShopTraits& traits) : m_traits(traits)
{
    const std::string& path = pel::GetResourcePath(kArchive, false);
    // With an empty path or a failed allocation there is no archive loader, which is why the
    // destructor tests for one.
    if (!path.empty()) m_loader = new (std::nothrow) pel::CArcLoader(path, 0, nullptr, 0, 1);
}

// Objects are let go before the archive loader. The selected sale is a plain pointer into
// m_saleEntries, so it is nulled together with them.
CAnimalShopScene::~CAnimalShopScene()
{
    m_saleEntries.clear();
    m_saleRows.clear();
    m_selectedSale = nullptr;
    m_clerk.reset();
    m_animalPanel.reset();
    m_naming.reset();
    m_cabin.reset();
    ReleaseGoodsWindows();
    if (m_loader != nullptr) pel::ReleaseDeferred(m_loader);
    m_loader = nullptr;
}

// The way to change state. It also resets the work record, so the new state begins at step 0 with
// nothing accepted. A state that keeps a reference to m_work sees the reset values after this call
// and should return.
void CAnimalShopScene::SetState(State state)
{
    m_state = state;
    m_work = Work{};
}

// The state runs last, after the base and the window objects have been updated, so it sees their
// flags of this frame. A state set from inside another first runs in the next update.
void CAnimalShopScene::Update(float seconds)
{
    CShopBaseScene::Update(seconds);
    UpdateObjects(seconds);
    if (m_state != nullptr) (this->*m_state)(seconds);
}

// --- building --------------------------------------------------------------

void CAnimalShopScene::OnLoaded()
{
    // 1.
    CShopBaseScene::OnLoaded();
    // 2.
    if (IsSpecialShop()) {
        // The selling shop has a single tab, but its index is 1, since SelectTab shows the animal
        // layout for any tab other than 0.
        tabCount = 1;
        tabIndex = 1;
    } else {
        tabCount = 2;
        // A requested tab outside the range is pulled in: 5 becomes 1 and -1 becomes 0.
        tabIndex = std::clamp(initialTab, 0, 1);
    }
    // 3.
    for (int32_t id : m_traits.menuCharas) menuCharas.AddChara(id, SMenuCharaPose{});
    // 4.
    BuildWindows();
    // 5.
    m_purchase->SetVisible(false);
    m_confirm->SetVisible(false);
    m_twoChoice->SetVisible(false);
    m_naming->SetVisible(false);
    m_purchase->SetTouchEnable(false);
    // 6.
    SelectTab(tabIndex);
    // Has to follow SelectTab, which rebuilds the list for the starting tab.
    m_listFrame->RefreshListState();
    PlaySe(SE_WINDOW_OPEN);
    SetState(IsSpecialShop() ? &CAnimalShopScene::StateSellList : &CAnimalShopScene::StateBuyList);
    m_listFrame->SetTouchEnable(true);
}

// Creates the windows for both buying and selling, with the row at slot 0 as their first content.
// The few differences hang on the selling flag.
void CAnimalShopScene::BuildWindows()
{
    CRShopSortData* first = GetListItem(0);
    const bool selling = IsSpecialShop();
    // Windows created here are held by a member and also registered through AddObject, so a new
    // window needs both steps.
    const auto keep = [this](const auto& window) { AddObject(window); };

    m_itemPanel = AddItemPanel(first);

    m_cabin = std::make_shared<CShopObj_chicken_cabin>(this, SChickenCabinDesc{first});
    keep(m_cabin);

    SChickenWindow01Desc animal;
    animal.entry = first;
    animal.selling = selling;
    m_animalPanel = std::make_shared<CShopObj_chicken_window_01>(this, animal);
    // The hook captures the scene by plain pointer, so the scene must outlive the panel's use of
    // it.
    m_animalPanel->SetPreviewHook([this] { DrawPreview(); });
    keep(m_animalPanel);

    m_listFrame = AddListFrame(goodsList ? goodsList->GetRowCount() : 0);

    m_purchase = AddPurchasePanel(first);

    SZakkaWindow03Desc confirm;
    confirm.entry = first;
    confirm.reserved = 1;
    confirm.defaultChoice = 1;
    confirm.initialChoice = 0;
    confirm.messageId = 28000001;
    // Accepting in this window does not finish the deal. A purchase goes on to naming the animal,
    // and a sale goes on to the two-choice window.
    confirm.checkOnly = true;
    confirm.noRequest = false;
    // Off when selling, because there the second question follows; that window has its own
    // purchase sound switched on.
    confirm.purchaseSound = !selling;
    m_confirm = std::make_shared<CShopObj_zakka_window_03>(this, confirm);
    keep(m_confirm);

    SZakkaWindow04Desc twoChoice;
    twoChoice.messageId = kTwoChoiceMessage;
    twoChoice.defaultChoice = 2;
    twoChoice.initialChoice = 1;
    twoChoice.rememberChoice = false;
    twoChoice.purchaseSound = true;
    twoChoice.cancelCloses = false;
    twoChoice.drawMoney = true;
    m_twoChoice = std::make_shared<CShopObj_zakka_window_04>(this, twoChoice);
    keep(m_twoChoice);

    // Despite its role in naming, this object also carries out a sale: StateConfirm calls its
    // Commit with the animal's slot.
    m_naming = std::make_shared<CShopObj_chicken_callsome>(this, SChickenCallsomeDesc{first, m_traits.nameKind});
    keep(m_naming);

    m_titleBar = MakeTitleBar(tabCount,
                              selling ? std::array<int32_t, 3>{15000460, 15000460, kTabNoText}
                                      : std::array<int32_t, 3>{15000458, 15000459, kTabNoText},
                              shopKind, {selling ? 0.5f : 0.0f, 0.25f, 0.5f});
    keep(m_titleBar);

    SShopAdvDesc clerk;
    clerk.greetingOverride = m_traits.greeting;
    clerk.shadeAlpha = 0.6f;
    clerk.shadeFirst = false;
    clerk.closeAtEnd = true;
    clerk.drawMoney = true;
    clerk.drawOverlay = true;
    clerk.keepShown = false;
    m_clerk = std::make_shared<CRUI_ShopAdv>(this, clerk);
    keep(m_clerk);
}

// Called back by the animal panel. An animal for sale is posed at its own growth stage; anything
// else is shown as the plain menu character of the preview kind.
void CAnimalShopScene::DrawPreview()
{
    if (m_animalPanel == nullptr) return;
    pel::CUIShopModel* model = m_animalPanel->GetModel();
    pel::CBone* node = model != nullptr ? model->GetNode(CShopObj_chicken_window_01::kPreviewNode) : nullptr;
    if (m_selectedSale != nullptr && m_selectedSale->animal) {
        PoseOwnedAnimal(previewKind, m_selectedSale->animal->growth, node, kPreviewTurn, -1, kPreviewScale);
    } else {
        PoseMenuChara(previewKind, node, kPreviewTurn, -1, kPreviewScale);
    }
}

// --- the list --------------------------------------------------------------

void CAnimalShopScene::RebuildList()
{
    // Read again before the branch, so both ways of building the list start from the current
    // parameter.
    shopKind = GetParam();
    if (!IsSpecialShop()) {
        CShopBaseScene::RebuildList();
        return;
    }
    RebuildSaleList();
}

// Builds the goods and the sale entries side by side, one pair for each listed animal. Index k
// must mean the same animal in both vectors, since CursorSaleEntry and RefreshWindows use a goods
// index to read the entries.
void CAnimalShopScene::RebuildSaleList()
{
    // 1.
    std::pair<int, int> cursor{0, 0};
    const bool hadList = goodsList != nullptr;
    // Saved before the list is dropped, so that the cursor can stay near its place after a sale.
    if (hadList) cursor = goodsList->GetCursor();
    // The list holds a pointer to goods, so it goes before goods is cleared and is made anew once
    // the vector is complete.
    goodsList.reset();
    // 2.
    m_saleRows.clear();
    goods.clear();
    // This pointer aims into m_saleEntries and would dangle after the clear below.
    m_selectedSale = nullptr;
    m_saleEntries.clear();
    // 3.
    if (const CRMenuData* menu = CRMenuData::GetInstance()) {
        for (const ShopParamRow& row : menu->GetShopRows()) {
            // The rows are kept in table order, which is what the group numbers of SaleGroup count
            // on. They are pointers into the menu data, not copies.
            if (IsEntryForShop(row)) m_saleRows.push_back(&row);
        }
    }
    // 4.
    const AnimalHouse house = m_traits.barn ? AnimalHouse::Barn : AnimalHouse::Coop;
    for (AnimalHouseView::ShopAnimal& animal : GetAnimalHouseView()->GetShopAnimals(house)) {
        // Heart levels outside 0 to 4 are clamped so they cannot spill into the next group. A hen
        // of variant 1 with heart level 7 gives 5 + 4 = row 9.
        const int32_t index = SaleGroup(animal) + std::clamp(animal.heartLevel, 0, 4);
        // A short sale table leaves the animal out rather than read past it.
        if (index >= static_cast<int32_t>(m_saleRows.size())) {
            pel::log::Line(nullptr, "CAnimalShopScene::RebuildList no sale row %d; the animal is not listed", index);
            continue;
        }
        CRShopSortData data = CreateSortData(m_saleRows[static_cast<size_t>(index)]);
        data.m_ownedAnimal = true;
        data.m_animalStage = animal.growth;
        SAnimalSaleEntry entry;
        entry.name = animal.name;
        entry.sortKey = data.GetSortKey();
        entry.slot = animal.slot;
        // The animal is moved from here, so its name and slot have to be read before this line.
        entry.animal = std::move(animal);
        goods.push_back(data);
        m_saleEntries.push_back(std::move(entry));
    }
    // 5. One permutation for both, so that entry k stays with row k.
    std::vector<size_t> order(goods.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Sorts indices, not rows. Sort keys of 30, 10 and 10 give the order 1, 2, 0: animals with
    // equal keys keep the order in which the animal house listed them.
    std::stable_sort(order.begin(), order.end(),
                     [this](size_t a, size_t b) { return goods[a].GetSortKey() < goods[b].GetSortKey(); });
    std::vector<CRShopSortData> sortedGoods;
    std::vector<SAnimalSaleEntry> sortedEntries;
    for (size_t i : order) {
        sortedGoods.push_back(goods[i]);
        sortedEntries.push_back(std::move(m_saleEntries[i]));
    }
    goods = std::move(sortedGoods);
    m_saleEntries = std::move(sortedEntries);
    // 6.
    goodsList = std::make_unique<CRUISortShop>(kListRows, kListColumns, &goods);
    goodsList->Rebuild(0, -1, -1);
    goodsList->Reset();
    goodsList->Rebuild(tabIndex, -1, -1);
    // Puts the cursor back within the new bounds. With 6 visible rows and a list that shrank from
    // 7 to 6, a cursor at slot 5 with first row 1 becomes slot 5 with first row 0, again the last
    // animal. An empty list gets slot -1.
    if (hadList) {
        const int valid = goodsList->GetValidCount();
        const int visible = std::max(goodsList->GetVisibleRows(), 1);
        const int lastFirst = std::max(goodsList->GetRowCount() - visible, 0);
        const int firstRow = std::clamp(cursor.second, 0, lastFirst);
        const int slot = std::clamp(cursor.first, 0, std::max(std::min(visible, valid - firstRow) - 1, 0));
        goodsList->SetCursor(valid > 0 ? slot : -1, firstRow);
    }
    // 7.
    if (m_listFrame) m_listFrame->RefreshListState();
    // Also points m_selectedSale, null since step 2, at the entry now under the cursor.
    RefreshWindows();
}

// The row under the cursor, or null without a list. Rebuilding the goods replaces the rows, so the
// pointer should be fetched again and not kept.
CRShopSortData* CAnimalShopScene::CursorRow()
{
    return goodsList ? GetListItem(goodsList->GetCursor().first) : nullptr;
}

const SAnimalSaleEntry* CAnimalShopScene::CursorSaleEntry()
{
    if (!goodsList) return nullptr;
    // Entry k belongs to goods row k; the list shows the rows of its tab only.
    const int index = FindListItemIndex(goodsList->GetCursor().first);
    // A buying shop has no sale entries, so the answer there is null and callers can ask without
    // checking the kind of shop.
    if (index < 0 || index >= static_cast<int>(m_saleEntries.size())) return nullptr;
    return &m_saleEntries[static_cast<size_t>(index)];
}

// Rebuilds the list for the tab and redraws what depends on it. It does not set tabIndex; the
// callers do that themselves.
void CAnimalShopScene::SelectTab(int32_t tab)
{
    // 1.
    if (goodsList) {
        goodsList->Reset();
        goodsList->Rebuild(tab, -1, -1);
    }
    // 2.
    ShowAnimalLayout(tab != 0, m_animalPanel.get());
    // 3.
    if (m_titleBar) m_titleBar->SetSelect(tab);
    // Comes after the rebuild, because it reads the row under the reset cursor.
    RefreshWindows();
    // 4.
    GetUIManager().SetInputEnabled(false);
    // An extra update of the controls with input switched off, so the new layout is applied at
    // once without the press that changed the tab being taken a second time.
    GetUIManager().UpdateControls(Eigen::Matrix4f::Identity());
    GetUIManager().SetInputEnabled(true);
    if (m_listFrame) m_listFrame->RefreshModel();
}

// Redraws the rows, panels and preview from the cursor. It must be called after each change of the
// list or cursor, as m_selectedSale and the preview kind are set here and DrawPreview relies on
// them later.
void CAnimalShopScene::RefreshWindows()
{
    if (!goodsList) return;
    // 1.
    const int c = goodsList->GetCursor().first;
    CRShopSortData* row = GetListItem(c);
    const bool selling = IsSpecialShop();
    // 2.
    if (m_listFrame) {
        for (int slot = 0; slot < CShopObj_zakka_window_01::kRows; ++slot) {
            CShopObj_zakka_select* object = m_listFrame->GetRow(slot);
            if (object == nullptr) continue;
            // A slot is a place on screen, so it is turned into an index into goods before the
            // entries are read. When selling, the row is given the animal's own name; otherwise
            // the name is null.
            const int index = FindListItemIndex(slot);
            const std::u16string* name = selling && index >= 0 && index < static_cast<int>(m_saleEntries.size())
                                             ? &m_saleEntries[static_cast<size_t>(index)].name
                                             : nullptr;
            object->SelectItem(GetListItem(slot), c, name);
            object->SetCurrentItemId(row);
        }
    }
    // 3.
    if (selling) {
        m_selectedSale = CursorSaleEntry();
        if (m_animalPanel) m_animalPanel->ShowAnimal(row, m_selectedSale);
    } else if (m_animalPanel) {
        m_animalPanel->ShowGoods(row);
    }
    // 4.
    if (m_itemPanel) m_itemPanel->SetItem(row);
    // 5.
    if (m_selectedSale != nullptr && m_selectedSale->animal) {
        const ShopOwnedAnimal owned = OwnedOf(*m_selectedSale->animal);
        UpdatePreviewKind(row, &owned);
    } else {
        // Without an owned animal the preview kind follows from the goods row alone.
        UpdatePreviewKind(row, nullptr);
    }
}

void CAnimalShopScene::OnCursorMoved()
{
    PlaySe(SE_CURSOR_MOVE);
    RefreshWindows();
}

// Handles a decide press and, by way of OnTouchEvent, a tap. It only checks and picks the next
// state; money and animals are left to the states that follow.
void CAnimalShopScene::DecideRow()
{
    CRShopSortData* row = CursorRow();
    const bool selling = IsSpecialShop();
    // The ranch clears the mark in both kinds.
    if (row != nullptr && (!selling || m_traits.barn) && m_listFrame) {
        if (CShopObj_zakka_select* object = m_listFrame->GetRow(goodsList->GetCursor().first)) object->ClearNewMark();
        // The badges of the visible rows are brought up to date after the mark is cleared.
        for (int i = 0; i < CShopObj_zakka_window_01::kRows; ++i) {
            if (CShopObj_zakka_select* r = m_listFrame->GetRow(i)) r->UpdateNewBadge();
        }
    }
    if (selling) {
        // A sale has no price to check, so an empty list is the only reason to refuse here.
        if (m_saleEntries.empty()) {
            PlaySe(SE_WARNING);
            return;
        }
        PlaySe(SE_DECIDE);
        SetState(&CAnimalShopScene::StateConfirm);
        return;
    }
    const ShopParamRow* table = row != nullptr ? row->GetRow() : nullptr;
    // The word is read as unsigned before it is widened, so a price with the top bit set becomes a
    // large amount and not a negative one that anybody could pay.
    const int64_t price = table != nullptr ? static_cast<uint32_t>(table->Word(ShopParamRow::kPrice)) : 0;
    // Having exactly the price is enough.
    if (GetMoney() < price) {
        PlaySe(SE_WARNING);
        return;
    }
    PlaySe(SE_WINDOW_OPEN);
    // Tab 0 holds goods, bought through the purchase panel. The other tab holds animals, which are
    // confirmed first and then named.
    SetState(tabIndex == 0 ? &CAnimalShopScene::StateBuyGoods : &CAnimalShopScene::StateConfirm);
}

// Switches touch for the list alone. The states turn it off while a panel is open over the list
// and must turn it on again on each way back.
void CAnimalShopScene::TouchOn(bool on)
{
    if (m_listFrame) m_listFrame->SetTouchEnable(on);
}

void CAnimalShopScene::ListCursorStep()
{
    const ListCursorOptions options = GoodsListCursor();
    // Rows are redrawn through the callback, so a frame without a cursor move costs no full
    // refresh.
    UpdateListCursor(goodsList.get(), options, [this](int, int, int) { OnCursorMoved(); });
    if (!m_listFrame) return;
    for (int i = 0; i < CShopObj_zakka_window_01::kRows; ++i) {
        CShopObj_zakka_select* row = m_listFrame->GetRow(i);
        if (row != nullptr && goodsList && i == goodsList->GetCursor().first) row->UpdateCursorBlink();
    }
}

// --- states ----------------------------------------------------------------

void CAnimalShopScene::StateBuyList(float /*seconds*/)
{
    const uint32_t pressed = Pressed();
    // Decide returns at once, so the same frame cannot also move the cursor or change the tab
    // under the row just chosen.
    if (pressed & pel::kPadDecide) {
        DecideRow();
        return;
    }
    if ((pressed & kPadTabs) != 0 && tabCount > 1) {
        PlaySe(SE_PAGE_CHANGE);
        tabIndex = tabIndex == 0 ? 1 : 0;
        SelectTab(tabIndex);
    } else {
        ListCursorStep();
    }
    if (pressed & pel::kPadCancel) {
        PlaySe(SE_CANCEL);
        SetState(&CAnimalShopScene::StateLeave);
    }
}

// The buying list without the tab switch, since this shop has a single tab.
void CAnimalShopScene::StateSellList(float /*seconds*/)
{
    const uint32_t pressed = Pressed();
    if (pressed & pel::kPadDecide) {
        DecideRow();
        return;
    }
    ListCursorStep();
    if (pressed & pel::kPadCancel) {
        PlaySe(SE_CANCEL);
        SetState(&CAnimalShopScene::StateLeave);
    }
}

// True when a panel's input phase is over, either because the panel finished by itself or because
// cancel was pressed while it was busy. Cancel at any other time is ignored. The sound is played
// here only for a cancel.
bool CAnimalShopScene::PanelDone(bool busy, bool finished)
{
    if (!(busy && (Pressed() & pel::kPadCancel) != 0) && !finished) return false;
    if (!finished) PlaySe(SE_CANCEL);
    return true;
}

// Runs the purchase panel in steps: 0 opens it, 1 waits for the opening, 10 waits for the player,
// 1000 starts the close and 1001 waits for its end. The steps are separate tests and not a chain,
// so one frame can pass through several of them.
void CAnimalShopScene::StateBuyGoods(float /*seconds*/)
{
    Work& w = m_work;
    CRShopSortData* row = CursorRow();
    if (w.step == 0) {
        m_purchase->Open(row);
        m_purchase->SetItem(row);
        m_purchase->SetVisible(true);
        TouchOn(false);
        w.step = 1;
    }
    if (w.step == 1) {
        StepPanelOpening(*m_purchase, w.step, 10);
        // Returns whether or not the opening is done, so the panel's result is first looked at in
        // a later frame.
        return;
    }
    if (w.step == 10) {
        if (!PanelDone(m_purchase->IsBusy(), m_purchase->IsFinished())) return;
        w.step = 1000;
    }
    if (w.step == 1000) {
        m_purchase->Close();
        // The ranch refreshes as the close starts as well as at its end; the poultry farm does so
        // only at the end.
        if (m_traits.barn) RefreshWindows();
        w.step = 1001;
    }
    if (w.step == 1001) {
        if (!m_purchase->IsCloseDone()) return;
        m_purchase->OnCloseDone();
        RefreshWindows();
        m_purchase->SetVisible(false);
        TouchOn(true);
        SetState(&CAnimalShopScene::StateBuyList);
    }
}

// Used for buying an animal and for selling one. Steps 0 and 1 let the clerk speak, 5 to 1001 run
// the confirm window, and 2000 to 2005 ask the second question, for sales only. An accepted
// purchase leaves at step 1001 for StateNameAnimal.
void CAnimalShopScene::StateConfirm(float /*seconds*/)
{
    Work& w = m_work;
    const bool selling = IsSpecialShop();
    CRShopSortData* row = CursorRow();
    if (w.step == 0) {
        w.accepted = false;
        // The clerk speaks before the first sale. The flag is not part of the work record, so
        // SetState does not reset it and later sales go straight to step 5.
        if (selling && !m_greeted) {
            m_greeted = true;
            m_clerk->ResetMessage();
            w.step = 1;
            return;
        }
        w.step = 5;
    }
    if (w.step == 1) {
        if (!m_clerk->IsFinished()) return;
        w.step = 5;
    }
    if (w.step == 5) {
        m_confirm->Open(row);
        // Null when buying, and the window then gets no animal name.
        const SAnimalSaleEntry* sale = CursorSaleEntry();
        m_confirm->SetItemInfo(row, sale != nullptr ? &sale->name : nullptr);
        m_confirm->SetVisible(true);
        TouchOn(false);
        w.step = 6;
    }
    if (w.step == 6) {
        StepPanelOpening(*m_confirm, w.step, 10);
        return;
    }
    if (w.step == 10) {
        if (!PanelDone(m_confirm->IsBusy(), m_confirm->IsFinished())) return;
        w.step = 1000;
    }
    if (w.step == 1000) {
        m_confirm->Close();
        w.step = 1001;
    }
    if (w.step == 1001) {
        if (!m_confirm->IsCloseDone()) return;
        // The answer is taken before OnCloseDone is called on the window.
        const bool accepted = m_confirm->GetResult();
        m_confirm->OnCloseDone();
        m_confirm->SetVisible(false);
        // List touch stays off on this path; StateNameAnimal turns it on again when it ends.
        if (accepted && !selling) {
            SetState(&CAnimalShopScene::StateNameAnimal);
            return;
        }
        if (!accepted) {
            RefreshWindows();
            TouchOn(true);
            SetState(selling ? &CAnimalShopScene::StateSellList : &CAnimalShopScene::StateBuyList);
            return;
        }
        w.step = 2000;
    }
    if (w.step == 2000) {
        // Prepares the naming object with the row being sold, ahead of the Commit in step 2005.
        m_naming->SetMode(row, 0);
        m_twoChoice->Init();
        m_twoChoice->Open();
        m_twoChoice->SetVisible(true);
        w.step = 2001;
    }
    if (w.step == 2001) {
        StepPanelOpening(*m_twoChoice, w.step, 2002);
        return;
    }
    if (w.step == 2002) {
        const bool finished = m_twoChoice->IsFinished();
        // Unlike PanelDone, this accepts cancel whether or not the window is busy.
        if ((Pressed() & pel::kPadCancel) == 0 && !finished) return;
        if (!finished) PlaySe(SE_CANCEL);
        w.step = 2003;
    }
    if (w.step == 2003) {
        w.accepted = m_twoChoice->IsAccepted();
        m_twoChoice->Close(true);
        w.step = 2004;
    }
    if (w.step == 2004) {
        if (!m_twoChoice->IsCloseDone()) return;
        // The ranch commits before the window's close is finished.
        if (!m_traits.barn) m_twoChoice->OnCloseDone();
        w.step = 2005;
    }
    if (w.step == 2005) {
        // Looked up again in this frame, not kept from step 5. The pointer is good until
        // RebuildList replaces the entries, so the sale is committed first.
        const SAnimalSaleEntry* sale = CursorSaleEntry();
        if (w.accepted && sale != nullptr) {
            // The animal's own slot is passed, not its place in the list, because sorting has made
            // the two differ.
            m_naming->Commit(sale->slot);
            m_cabin->Refresh();
        } else if (!m_traits.barn) {
            m_cabin->Refresh();
        }
        if (m_traits.barn) m_twoChoice->OnCloseDone();
        m_twoChoice->SetVisible(false);
        if (w.accepted) {
            // The sold animal leaves the list here. After a refusal the list is unchanged and
            // needs no rebuild.
            RebuildList();
            RefreshWindows();
        }
        TouchOn(true);
        SetState(&CAnimalShopScene::StateSellList);
    }
}

void CAnimalShopScene::StateNameAnimal(float /*seconds*/)
{
    // StepNaming advances the step in the work record and returns true once naming is over; until
    // then the state stays as it is.
    if (!m_naming->StepNaming(CursorRow(), m_work.step, true)) return;
    m_cabin->Refresh();
    RefreshWindows();
    TouchOn(true);
    SetState(&CAnimalShopScene::StateBuyList);
}

void CAnimalShopScene::StateLeave(float seconds)
{
    // The leaving sequence keeps its place in the step, which SetState has just put to 0.
    StepLeaveShop(m_work.step, seconds, true);
}

// --- touch -----------------------------------------------------------------

void CAnimalShopScene::OnTouchEvent(int event, int /*param*/)
{
    // Taps are dropped while the clerk is talking, so they cannot reach the windows behind the
    // message.
    if (m_clerk && m_clerk->IsTalking()) return;
    ShopTouchRoute route;
    // Tells the router whether the list has the input. In the other states a panel is open or the
    // shop is being left.
    route.inList = m_state == &CAnimalShopScene::StateBuyList || m_state == &CAnimalShopScene::StateSellList;
    // A touched tab is chosen directly, where the shoulder buttons switch to the other one.
    route.showTab = [this](int32_t tab, bool) {
        tabIndex = tab;
        PlaySe(SE_PAGE_CHANGE);
        SelectTab(tabIndex);
    };
    route.refresh = [this] { RefreshWindows(); };
    route.decide = [this] { DecideRow(); };
    route.purchase = m_purchase.get();
    route.confirm = m_confirm.get();
    route.twoChoice = m_twoChoice.get();
    // The choice number is ignored; the tap counts as a decide for the naming window, and only
    // while that window is shown.
    route.otherChoice = [this](int32_t) {
        if (m_naming && m_naming->IsVisibleInTree()) m_naming->Decide();
    };
    if (RouteShopTouch(event, route)) return;
    // Reached only for events the router did not take.
    if (event == kNameFieldTouch && m_naming) m_naming->SetCursor(0);
}

// --- the two shops -----------------------------------------------------------

CShopChickenFarmScene* CShopChickenFarmScene::s_instance = nullptr;
CShopRanchHouseScene* CShopRanchHouseScene::s_instance = nullptr;

// The newest scene becomes the shared instance.
CShopChickenFarmScene::CShopChickenFarmScene() : CAnimalShopScene(PoultryTraits()) { s_instance = this; }

CShopChickenFarmScene::~CShopChickenFarmScene()
{
    // Clears the pointer only if it still refers to this scene. If a newer one has been built
    // before this one is destroyed, its registration survives.
    if (s_instance == this) s_instance = nullptr;
}

// Gives null when memory runs out instead of throwing.
pel::CTask* CShopChickenFarmScene::Construct() { return new (std::nothrow) CShopChickenFarmScene; }

void CShopChickenFarmScene::RegisterSceneTask() { pel::RegisterSceneTask(kTaskId, &CShopChickenFarmScene::Construct); }

CShopRanchHouseScene::CShopRanchHouseScene() : CAnimalShopScene(RanchTraits()) { s_instance = this; }

CShopRanchHouseScene::~CShopRanchHouseScene()
{
    // The same check as in the poultry farm; each shop has its own instance pointer.
    if (s_instance == this) s_instance = nullptr;
}

pel::CTask* CShopRanchHouseScene::Construct() { return new (std::nothrow) CShopRanchHouseScene; }

void CShopRanchHouseScene::RegisterSceneTask() { pel::RegisterSceneTask(kTaskId, &CShopRanchHouseScene::Construct); }
