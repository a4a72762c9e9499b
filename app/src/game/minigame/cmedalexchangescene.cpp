// The medal exchange scene: race medals for prizes, by confirmation or counted through a picker.
#include "game/minigame/cmedalexchangescene.h"

#include <algorithm>
#include <new>

#include "data/medalprizelist.h"
#include "game/chara/ccharamng.h"
#include "game/chara/services/fieldwork.h"
#include "game/chara/cplayer.h"
#include "game/field/ctaskmaingame.h"
#include "game/minigame/cminigamemenulauncher.h"
#include "game/minigame/mggoodslist.h"
#include "game/minigame/mgmedalpanels.h"
#include "game/scenes/shop/shoppanelinput.h"
#include "game/scenes/shopkit/cshopobjzakkaassign.h"
#include "game/scenes/shopkit/cshopobjzakkawindow04.h"
#include "game/talk/cmessage.h"
#include "geom/mathkit.h"
#include "sys/sound/gamesound.h"
#include "storage/arc/carcloader.h"
#include "storage/resource/resourcepath.h"
#include "storage/scene/scenefactory.h"
#include "sys/releasedeferred.h"
#include "sys/sound/soundids.h"
#include "sys/task/ctaskmng.h"
#include "ui/gamestate/animalhouseview.h"
#include "ui/gamestate/fieldview.h"
#include "ui/gamestate/houseview.h"
#include "ui/gamestate/itemtableview.h"
#include "ui/gamestate/minigameview.h"
#include "ui/gamestate/playerview.h"
#include "ui/gamestate/recordsview.h"
#include "ui/gamestate/rucksackview.h"
#include "ui/gamestate/toolview.h"
#include "ui/items/citemdetailpanel.h"
#include "ui/scene/cbtnguide.h"
#include "ui/scene/shopbuyrequest.h"

namespace {

// The constructor sets this pointer and the destructor clears it, so GetInstance returns null
// while no exchange scene exists. It does not own the scene.
CMedalExchangeScene* gMedalExchangeInstance = nullptr;

constexpr int32_t kMeFadeFrames = 20;
constexpr unsigned kMeFadeEasing = 2;
constexpr int32_t kMeTool91 = 91;
constexpr int32_t kMeItem308 = 308;
constexpr int32_t kMeItem405 = 405;
constexpr int32_t kMeMaxCount = 999;
constexpr int32_t kMeLiftMotion = 28;

// Reads one word of a prize row and gives 0 for a null entry or an entry without a row. Callers
// can therefore read price, limit or handler of an empty list slot without a check of their own,
// but a 0 may mean "no prize" as well as a real zero.
int32_t MeWord(const CRShopSortData* entry, int word)
{
    const ShopParamRow* row = entry != nullptr ? entry->GetRow() : nullptr;
    return row != nullptr ? row->Word(word) : 0;
}

} // namespace

CMedalExchangeScene::CMedalExchangeScene()
{
    // Registered as soon as the object is constructed, before the archive loader exists, so code
    // that gets the scene through GetInstance may meet it before OnLoaded has made the windows.
    gMedalExchangeInstance = this;
    // EndState hands m_result to the minigame menu launcher, so -1 is what the launcher receives
    // unless the value is changed before then.
    m_result = -1;
    m_fade.defaultFrames = static_cast<float>(kMeFadeFrames);
    const std::string& full = pel::GetResourcePath(kArchive, false);
    if (!full.empty()) {
        // Neither an empty path nor a failed allocation stops the construction; m_loader is then
        // simply not assigned here, which is why the destructor tests it for null.
        if (auto* loader = new (std::nothrow) pel::CArcLoader(full, 0, nullptr, 0, 1)) m_loader = loader;
    }
}

CMedalExchangeScene::~CMedalExchangeScene()
{
    // The comparison matters when a second scene was constructed before this one is destroyed: the
    // pointer then belongs to the newer scene and must stay.
    if (gMedalExchangeInstance == this) gMedalExchangeInstance = nullptr;
    m_titleBar.reset();
    m_listFrame.reset();
    m_countPanel.reset();
    m_confirmPanel.reset();
    m_quitWindow.reset();
    m_detail.reset();
    // The loader goes after the windows and through ReleaseDeferred; it must not be deleted
    // directly as well.
    if (m_loader != nullptr) pel::ReleaseDeferred(m_loader);
}

CMedalExchangeScene* CMedalExchangeScene::GetInstance() { return gMedalExchangeInstance; }

// Returns null when the allocation fails, as the new is nothrow.
pel::CTask* CMedalExchangeScene::Construct() { return new (std::nothrow) CMedalExchangeScene; }

void CMedalExchangeScene::RegisterSceneTask() { pel::RegisterSceneTask(kTaskId, &CMedalExchangeScene::Construct); }

// Every state starts at step 0, because the step is reset together with the state. A state that
// calls this must not write m_step afterwards in the same pass, or the next state would begin in
// the middle of its sequence.
void CMedalExchangeScene::ChangeState(State state)
{
    m_state = state;
    m_step = 0;
}

void CMedalExchangeScene::Update(float seconds)
{
    CShopBaseScene::Update(seconds);
    // The state may replace itself during this call; the new one then first runs on the next
    // Update. EndState leaves the pointer null, after which only the base update runs.
    if (m_state != nullptr) (this->*m_state)(seconds);
}

// Counts how many of ten conditions hold, each adding at most 1, so the result lies between 0 and
// 10. ListedPositions compares it with the player's stamina steps to decide which prize the second
// slot offers.
int32_t CMedalExchangeScene::StaminaSourceCount()
{
    const FieldView& field = *GetFieldView();
    int32_t n = 0;
    n += GetAnimalHouseView()->GetFarmStockFlag() ? 1 : 0;
    // Some sources count only at exactly 2, others at any nonzero value: script variable 532 at 1
    // adds nothing, while variable 900 at 1 adds one.
    n += field.GetScriptVar(532) == 2 ? 1 : 0;
    n += GetMinigameView()->GetMedalPrizeMark(MinigameView::MedalPrizeMark::Prize405) ? 1 : 0;
    n += field.GetScriptVar(900) != 0 ? 1 : 0;
    const PlayerView::StaminaSourceWords words = GetPlayerView()->GetStaminaSourceWords();
    n += words.a == 2 ? 1 : 0;
    n += words.flagB != 0 ? 1 : 0;
    n += words.flagC != 0 ? 1 : 0;
    n += field.GetScriptVar(901) != 0 ? 1 : 0;
    n += GetRecordsView()->GetFishBookCount(2) != 0 ? 1 : 0;
    n += field.GetScriptVar(287) == 2 ? 1 : 0;
    return n;
}

// Gives, for each list slot, the position to read in the medal prize tables. Slots start out as
// their own position; only slots 0 and 1 can be redirected, to entries 10 and 11, so the list
// keeps its length whichever prizes are offered.
std::array<int, CMedalExchangeScene::kListed> CMedalExchangeScene::ListedPositions()
{
    std::array<int, kListed> positions{};
    for (int i = 0; i < kListed; ++i) positions[static_cast<size_t>(i)] = i;
    // Of the eight words only the first is kept; the others read 0.
    const int32_t sourceWords = GetFieldView()->GetScriptVar(kItem308SourceVar) != 0 ? 1 : 0;
    // Copies in the rucksack and on the house shelf are added together, so moving the item between
    // the two does not change the outcome.
    const int32_t held = GetRucksackView()->CountRucksackItem(kMeItem308) +
                         GetHouseView()->CountStoreItem(HouseStore::Shelf, kMeItem308);
    const ToolView* tools = GetToolView();
    const bool toolHeld = tools->CountRucksackTool(kMeTool91) > 0 || tools->CountToolBoxTool(kMeTool91) > 0;
    const MinigameView* minigame = GetMinigameView();
    // Holding tool 91 is enough by itself. Otherwise the prize must be marked and the held count
    // must match the 0 or 1 from the script variable. After an exchange the variable is 1: with
    // one copy held, 1 == 1 and slot 0 shows entry 10; with the copy gone, 1 != 0 and entry 0 is
    // offered again.
    if (toolHeld || (minigame->GetMedalPrizeMark(MinigameView::MedalPrizeMark::Prize308) && sourceWords == held)) {
        positions[0] = 10;
    }
    // The mark alone does not swap the slot. With 3 sources counted and 3 stamina steps, slot 1
    // shows entry 11; with 3 sources but 2 steps it keeps entry 1.
    if (minigame->GetMedalPrizeMark(MinigameView::MedalPrizeMark::Prize405) &&
        StaminaSourceCount() == GetPlayerView()->GetPlayerStaminaSteps()) {
        positions[1] = 11;
    }
    return positions;
}

void CMedalExchangeScene::RebuildList()
{
    // The cursor has to be saved before the list is dropped. It is put back at the end, so a
    // rebuild keeps the player's place; the first build starts at 0, 0.
    const auto cursor = goodsList ? goodsList->GetCursor() : std::pair<int, int>{0, 0};
    // Torn down from the user to the used: the list holds a pointer to goods, and the goods point
    // into m_prizeRows.
    goodsList.reset();
    goods.clear();
    m_prizeRows.clear();
    m_entries.clear();
    shopKind = GetParam();
    const ItemTableView& view = *GetItemTableView();
    const std::array<int, kListed> positions = ListedPositions();
    // The rows first: the sort data point into them.
    m_prizeRows.resize(kListed);
    for (int i = 0; i < kListed; ++i) {
        // Tables are read at p, rows are written at i. With slot 0 redirected, p is 10 and row 0
        // gets the item, price, limit and handler of entry 10; mixing the two indices would pair
        // an item with another prize's price.
        const size_t p = static_cast<size_t>(positions[static_cast<size_t>(i)]);
        const int32_t item = MedalPrizeList[p];
        ShopParamRow& row = m_prizeRows[static_cast<size_t>(i)];
        row.values.fill(0);
        row.values[0] = item;
        // This word steers the whole exchange: a limited prize has a maximum count of 1, goes
        // through ConfirmState instead of the picker, and is marked sold out by Buy.
        row.values[ShopParamRow::kLimited] = kMedalPrizeSingles[p] ? 1 : 0;
        row.values[ShopParamRow::kPrice] = kMedalPrizePrices[p];
        row.values[ShopParamRow::kGoods] = 1;
        row.values[ShopParamRow::kGoodsKind] = 1;
        row.values[ShopParamRow::kGoodsId] = item;
        row.values[ShopParamRow::kHandler] = kMedalPrizeHandlers[p];
        row.values[ShopParamRow::kNameMessage] = view.GetItemNameMessage(item);
        row.values[ShopParamRow::kDescMessage] = view.GetItemDescriptionMessage(item);
        row.name = view.GetItemIconName(item);
        row.hasName = true;
        row.filled = true;
    }
    for (int i = 0; i < kListed; ++i) {
        goods.push_back(CreateSortData(&m_prizeRows[static_cast<size_t>(i)]));
        CMessage* message = CMessage::GetInstance();
        // Without a message manager the name stays empty, and the entry is still added so that
        // m_entries keeps the same indices as the rows.
        std::u16string name = message != nullptr ? message->GetText(static_cast<uint32_t>(m_prizeRows[static_cast<size_t>(i)].values[ShopParamRow::kNameMessage])) : std::u16string();
        if (name.size() > kNameUnits) name.resize(kNameUnits);
        m_names[static_cast<size_t>(i)] = name;
        AnimalSelectEntry entry;
        entry.name = name;
        entry.slot = i;
        m_entries.push_back(std::move(entry));
    }
    goodsList = std::make_unique<CRUISortShop>(kListRows, kListColumns, &goods);
    goodsList->Rebuild(0, -1, -1);
    goodsList->Reset();
    goodsList->Rebuild(0, -1, -1);
    goodsList->SetCursor(cursor.first, cursor.second);
    Refresh();
}

// The largest count the medals pay for, capped at 1 for a limited prize and at 999 otherwise. With
// 250 medals and a price of 100 the division gives 2, which a limited prize cuts to 1; 5000 medals
// at price 1 give 999.
int CMedalExchangeScene::GetMaxBuyCount(const CRShopSortData* entry)
{
    const int32_t price = MeWord(entry, ShopParamRow::kPrice);
    // A price of 0 must leave here, before the division below.
    if (entry == nullptr || price <= 0) return 0;
    const int32_t n = std::max(GetMinigameView()->GetHorseRaceMedals() / price, 0);
    return std::min(n, MeWord(entry, ShopParamRow::kLimited) != 0 ? 1 : kMeMaxCount);
}

// Checks the medals, then the room, then hands over the goods and takes the medals. Returns 0 when
// the exchange went through, kNotCovered when the medals fall short or the count is not positive,
// and 4 or 5 when the rucksack has no room. A missing entry or row also returns 0, with nothing
// exchanged.
int CMedalExchangeScene::Buy(const ShopBuyRequest& request)
{
    if (request.entry == nullptr) return 0;
    const ShopParamRow* row = request.entry->GetRow();
    if (row == nullptr) return 0;
    const int32_t count = request.count;
    // Computed in 64 bits so that a large count times the price cannot wrap and slip under the
    // medal comparison.
    const int64_t total = static_cast<int64_t>(row->Word(ShopParamRow::kPrice)) * std::max(count, 0);
    // Medals first: a count they do not cover hands nothing over.
    if (count <= 0 || total > GetMinigameView()->GetHorseRaceMedals()) return kNotCovered;
    // The handler is taken from the request's override, then from the row, then from
    // GetPurchaseHandler; 0 means "not given" at the first two stages.
    int32_t handler = request.handlerOverride != 0 ? request.handlerOverride : row->Word(ShopParamRow::kHandler);
    if (handler == 0) handler = GetPurchaseHandler(*row, 0);
    const int32_t item = row->Word(ShopParamRow::kGoodsId);
    int result = 0;
    // Just handlers 1 and 3 use the rucksack here. Any other handler keeps result 0, puts nothing
    // into it and still pays below.
    if (handler == 1 || handler == 3) {
        const bool room = GetRucksackView()->GetRucksackItemOverflow(item, count) == 0;
        if (!room) {
            result = handler == 1 ? 4 : 5;
        } else if (!request.checkOnly) {
            // Handler 3 adds the item only for a goods row of kind 1, which is how RebuildList
            // fills its rows.
            const bool adds = handler == 1 || (row->Word(ShopParamRow::kGoods) != 0 && row->Word(ShopParamRow::kGoodsKind) == 1);
            if (adds) GetRucksackView()->AddRucksackItem(item, count);
            if (handler == 1 || adds) request.storedCount = count;
        }
    }
    // A check-only request must leave before this point's successors, which mark the prize sold
    // out and take the medals; a full rucksack must likewise cost nothing.
    if (request.checkOnly || result == 4 || result == 5 || result == 6 || result == 9) return result;
    if (row->Word(ShopParamRow::kLimited) != 0) request.entry->SetSoldOut();
    MinigameView* minigame = GetMinigameView();
    // The total was tested against the medals above, so the result is not negative: 500 medals
    // less 2 prizes at 120 leave 260.
    minigame->SetHorseRaceMedals(static_cast<int32_t>(minigame->GetHorseRaceMedals() - total));
    return result;
}

const CRShopSortData* CMedalExchangeScene::CursorPrize()
{
    return goodsList ? GetListItem(goodsList->GetCursor().first) : nullptr;
}

// Brings rows and detail panel in line with the list and its cursor. It does nothing until both
// exist, so RebuildList may call it before OnLoaded has made the windows.
void CMedalExchangeScene::Refresh()
{
    if (!m_listFrame || !goodsList) return;
    const int cursor = goodsList->GetCursor().first;
    const CRShopSortData* under = CursorPrize();
    for (int i = 0; i < CMgObj_zakka_window_01::kRows; ++i) {
        CMgObj_zakka_select* row = m_listFrame->GetRow(i);
        if (row == nullptr) continue;
        const int index = FindListItemIndex(i);
        // An index outside m_entries becomes a null entry, so a row without a prize is still
        // refreshed and does not keep its former contents.
        const AnimalSelectEntry* entry =
            index >= 0 && index < static_cast<int>(m_entries.size()) ? &m_entries[static_cast<size_t>(index)] : nullptr;
        row->Refresh(GetListItem(i), cursor, entry);
        row->RecordCursorItem(under);
    }
    if (m_detail) m_detail->SetItem(under);
}

void CMedalExchangeScene::ListTouch(bool on)
{
    if (m_listFrame) m_listFrame->SetTouchEnable(on);
}

void CMedalExchangeScene::OnLoaded()
{
    m_param = GetParam();
    CShopBaseScene::OnLoaded();
    const CRShopSortData* first = GetListItem(0);
    SShopWin02Desc detail;
    detail.shopEntry = first;
    m_detail = std::make_shared<CShopObj_pp_win_02>(this, detail);
    AddObject(m_detail);
    std::array<const CRShopSortData*, CMgObj_zakka_window_01::kRows> rows{};
    for (int i = 0; i < CMgObj_zakka_window_01::kRows; ++i) rows[static_cast<size_t>(i)] = GetListItem(i);
    m_listFrame = std::make_shared<CMgObj_zakka_window_01>(this, rows, nullptr, CMgObj_zakka_select::Mode::Price);
    AddObject(m_listFrame);
    m_countPanel = std::make_shared<CMgObj_zakka_window_02>(this, first);
    AddObject(m_countPanel);
    m_confirmPanel = std::make_shared<CMgObj_zakka_window_03>(this, first, 31000219);
    AddObject(m_confirmPanel);
    SZakkaWindow04Desc quit;
    quit.messageId = 15000894;
    m_quitWindow = std::make_shared<CShopObj_zakka_window_04>(this, quit);
    AddObject(m_quitWindow);
    SMgZakkaMenuDesc title;
    title.titleMessage = 28000000;
    title.tabTitles = {31000210, 31000210, 28000001};
    title.iconOffset = 0.5f;
    title.gameCode = m_param;
    m_titleBar = std::make_shared<CMgObj_zakka_menu>(this, title);
    AddObject(m_titleBar);
    // The three popups start hidden and without touch. OnTouchEvent picks the popup to answer by
    // visibility, so one left visible here could take touches meant for another.
    for (CRUIBaseObj* window : {static_cast<CRUIBaseObj*>(m_countPanel.get()), static_cast<CRUIBaseObj*>(m_confirmPanel.get()),
                                static_cast<CRUIBaseObj*>(m_quitWindow.get())}) {
        window->SetVisible(false);
        window->SetTouchEnable(false);
    }
    Refresh();
    ListTouch(true);
    PlaySe(SE_WINDOW_OPEN);
    ChangeState(&CMedalExchangeScene::ListState);
}

// Acts on the prize under the cursor, for both the pad and a touched row. The rows' new marks are
// cleared first, even if the exchange is then refused.
void CMedalExchangeScene::Decide()
{
    const CRShopSortData* prize = CursorPrize();
    if (m_listFrame) {
        for (int i = 0; i < CMgObj_zakka_window_01::kRows; ++i) {
            if (CMgObj_zakka_select* row = m_listFrame->GetRow(i)) {
                row->ClearNewMark();
                row->UpdateNewMark();
            }
        }
    }
    // Tests the price of a single piece; larger counts are limited later. The null test has to
    // come first because IsSoldOut is called on the prize.
    if (prize == nullptr || GetMinigameView()->GetHorseRaceMedals() < MeWord(prize, ShopParamRow::kPrice) ||
        prize->IsSoldOut()) {
        PlaySe(SE_WARNING);
        return;
    }
    PlaySe(SE_DECIDE);
    ChangeState(MeWord(prize, ShopParamRow::kLimited) != 0 ? &CMedalExchangeScene::ConfirmState
                                                            : &CMedalExchangeScene::CountState);
}

void CMedalExchangeScene::ListState(float /*seconds*/)
{
    switch (StepMgGoodsList(*this, goodsList.get(), m_listFrame.get(), [this] { Refresh(); })) {
    case MgListKey::kDecide: Decide(); break;
    case MgListKey::kCancel: ChangeState(&CMedalExchangeScene::EndState); break;
    case MgListKey::kNone: break;
    }
}

// Runs the count picker: open, wait, let the panel work until it is done or cancelled, close,
// wait, return to the list. The prize is looked up from the cursor every frame, so the cursor must
// not move meanwhile; row touches are switched off for that time.
void CMedalExchangeScene::CountState(float /*seconds*/)
{
    CMgObj_zakka_window_02* panel = m_countPanel.get();
    const CRShopSortData* prize = CursorPrize();
    switch (m_step) {
    case 0:
        panel->Open(prize);
        panel->SetItem(prize);
        panel->SetVisible(true);
        ListTouch(false);
        m_step = 1;
        break;
    case 1:
        if (!panel->IsOpenDone()) break;
        panel->OnOpenDone();
        m_step = 10;
        break;
    case 10: {
        // Cancel is accepted only while the panel's own step is below 100; from there on the panel
        // runs until it reports done.
        const bool cancel = panel->GetStep() < 100 && (shoppanel::Pressed() & pel::kPadCancel) != 0;
        if (!cancel && !panel->IsDone()) break;
        // The cancel sound belongs to the pad cancel; a panel that finished by itself does not get
        // it here.
        if (!panel->IsDone()) PlaySe(SE_CANCEL);
        m_step = 1000;
        break;
    }
    case 1000:
        panel->Close();
        m_step = 1001;
        break;
    case 1001:
        if (!panel->IsCloseDone()) break;
        panel->SetVisible(false);
        ChangeState(&CMedalExchangeScene::ListState);
        ListTouch(true);
        break;
    default:
        break;
    }
}

// Records the two prizes that later change the list. Item 308 raises its counter, sets its mark
// and sets the source variable to 1; item 405 sets its mark, which also counts as one stamina
// source. ListedPositions reads these, so the slots change at the next RebuildList. Other items,
// and a null prize, record nothing.
void CMedalExchangeScene::RunPrizeBookkeeping(const CRShopSortData* prize)
{
    const int32_t item = MeWord(prize, ShopParamRow::kGoodsId);
    if (item == kMeItem308) {
        FieldView* field = GetFieldView();
        field->SetScriptVar(kMedalPrizeCounterVar, field->GetScriptVar(kMedalPrizeCounterVar) + 1);
        GetMinigameView()->SetMedalPrizeMark(MinigameView::MedalPrizeMark::Prize308);
        field->SetScriptVar(kItem308SourceVar, 1);
    } else if (item == kMeItem405) {
        GetMinigameView()->SetMedalPrizeMark(MinigameView::MedalPrizeMark::Prize405);
    }
}

// Runs the yes/no panel for a limited prize in the same open, wait, close pattern as CountState,
// but does the follow-up work for an accepted exchange itself. A prize with kUseItemHandler leads
// on to UseItemState instead of back to the list.
void CMedalExchangeScene::ConfirmState(float /*seconds*/)
{
    CMgObj_zakka_window_03* panel = m_confirmPanel.get();
    const CRShopSortData* prize = CursorPrize();
    switch (m_step) {
    case 0:
    case 5:
        panel->SetItem(prize);
        panel->Open(prize);
        panel->SetVisible(true);
        ListTouch(false);
        m_step = 6;
        break;
    case 6:
        if (!panel->IsOpenDone()) break;
        panel->OnOpenDone();
        m_step = 10;
        break;
    case 10: {
        const bool cancel = panel->GetStep() < 1000 && (shoppanel::Pressed() & pel::kPadCancel) != 0;
        if (!cancel && !panel->IsDone()) break;
        if (!panel->IsDone()) PlaySe(SE_CANCEL);
        m_step = 1000;
        break;
    }
    case 1000:
        // This step must run once per exchange, since the bookkeeping increments a counter; moving
        // to 1001 in the same pass ensures it.
        if (panel->GetResult()) {
            if (MeWord(prize, ShopParamRow::kHandler) == kUseItemHandler) {
                if (CPlayer* player = GetActivePlayer()) {
                    player->TakeItemInHands(MeWord(prize, ShopParamRow::kGoodsId), kMeLiftMotion);
                }
            }
            // Only an exchange that went through counts as bought.
            RunPrizeBookkeeping(prize);
        }
        panel->Close();
        m_step = 1001;
        break;
    case 1001: {
        if (!panel->IsCloseDone()) break;
        // The answer is kept before OnCloseDone, so the branch below does not depend on what that
        // call does to the panel.
        const bool yes = panel->GetResult();
        panel->OnCloseDone();
        panel->SetVisible(false);
        if (yes && MeWord(prize, ShopParamRow::kHandler) == kUseItemHandler) {
            // Remembered because UseItemState works from this pointer, not from the cursor. It
            // refers to an entry of the current list, so the list must not be rebuilt while that
            // state runs.
            m_usePrize = prize;
            ChangeState(&CMedalExchangeScene::UseItemState);
            break;
        }
        Refresh();
        ChangeState(&CMedalExchangeScene::ListState);
        ListTouch(true);
        break;
    }
    default:
        break;
    }
}

void CMedalExchangeScene::SetWindowsAlpha(float alpha)
{
    const std::shared_ptr<CRUIBaseObj> windows[] = {m_titleBar, m_listFrame, m_countPanel, m_confirmPanel, m_quitWindow,
                                                     m_detail};
    for (const auto& window : windows) {
        if (window) window->SetAlpha(alpha);
    }
}

// Fades the windows out, hides them, has the player eat the prize on the spot, and then ends the
// scene. While the fade runs each frame returns early; its last frame falls through and starts the
// eating at once.
void CMedalExchangeScene::UseItemState(float seconds)
{
    if (m_step == 0) {
        m_fade.value = 0.0f;
        m_fade.Start(1.0f, static_cast<float>(kMeFadeFrames));
        m_step = 1;
    }
    if (m_step == 1 || m_step == 10 || m_step == 11) {
        m_fade.Step();
        // The fade value climbs from 0 to 1 while the alpha has to fall, hence the subtraction: at
        // 0.25 the easing receives 0.75.
        SetWindowsAlpha(::EaseValue(kMeFadeEasing, 1.0f - m_fade.value));
        if (m_step == 1) {
            if (CBtnGuide* guide = GetButtonGuide()) {
                guide->m_slideTarget = shoppanel::kGuideAway;
                guide->m_sliding = true;
            }
        }
        if (CTaskMainGame* game = CTaskMainGame::GetInstance()) game->StepFade();
        if (m_fade.running) return;
        // The same six windows as in SetWindowsAlpha; a window added to the scene belongs in both
        // lists.
        const std::shared_ptr<CRUIBaseObj> windows[] = {m_titleBar, m_listFrame, m_countPanel,
                                                         m_confirmPanel, m_quitWindow, m_detail};
        for (const auto& window : windows) {
            if (window) window->SetVisible(false);
        }
        HideButtonGuide();
        SetUpdateEnabled(false);
        m_step = 20;
    }
    CPlayer* player = GetActivePlayer();
    // Without a player nothing would end the action.
    if (player == nullptr) {
        ChangeState(&CMedalExchangeScene::EndState);
        return;
    }
    if (m_step == 20) {
        ::PlaySe(SE_FANFARE, 1, 0);
        player->StartEatOnTheSpot(0);
        m_step = 21;
    }
    if (CTaskMainGame* game = CTaskMainGame::GetInstance()) game->UpdateWorldOnly(seconds);
    // Nothing below happens until the eating reports its end. The state change at the bottom then
    // keeps the stamina step from being granted twice.
    if (!player->StepEatOnTheSpot(1)) return;
    if (CharaFieldWork* services = GetCharaFieldWork()) {
        services->AddStaminaStep();
        services->ResetHeroGaugeAppear();
    }
    player->SpendStamina(MeWord(m_usePrize, ShopParamRow::kFoodStamina) & 0xFFFF,
                         MeWord(m_usePrize, ShopParamRow::kFoodFatigue) & 0xFFFF);
    ChangeState(&CMedalExchangeScene::EndState);
}

void CMedalExchangeScene::EndState(float /*seconds*/)
{
    // The launcher is looked up by task id and checked by type; if it is absent the scene still
    // closes, and the result goes nowhere.
    if (pel::CTask* task = pel::CTaskMng::FindTask(CMinigameMenuLauncher::kTaskId)) {
        if (auto* launcher = dynamic_cast<CMinigameMenuLauncher*>(task)) launcher->SetResult(0, m_result);
    }
    pel::CTaskMng::KillTask(this);
    // With no state left, a further Update before the task is gone cannot report the result or
    // kill the task a second time.
    m_state = nullptr;
}

void CMedalExchangeScene::OnTouchEvent(int event, int /*param*/)
{
    if (event == kChoiceTouchBase || event == kChoiceTouchBase + 1) {
        if (m_countPanel && m_countPanel->IsVisibleInTree()) {
            // The count panel numbers its choices from 1, the two other popups from 0: the first
            // choice event becomes 1 here but 0 below.
            m_countPanel->SetChoice(event - kChoiceTouchBase + 1);
            m_countPanel->Decide();
        } else if (m_confirmPanel && m_confirmPanel->IsVisibleInTree()) {
            m_confirmPanel->SetChoice(event - kChoiceTouchBase);
            m_confirmPanel->Decide();
        } else if (m_quitWindow && m_quitWindow->IsVisibleInTree()) {
            m_quitWindow->SetChoice(event - kChoiceTouchBase);
            m_quitWindow->Decide();
        }
        return;
    }
    if (event >= CMgObj_zakka_select::kTouchEventBase && event <= CMgObj_zakka_select::kTouchEventBase + 6) {
        // Rows react only in ListState, so a late touch cannot change the cursor under an open
        // popup. One touch both selects the row and decides.
        if (m_state != &CMedalExchangeScene::ListState || !goodsList) return;
        goodsList->SetCursorSlot(event - CMgObj_zakka_select::kTouchEventBase);
        Refresh();
        Decide();
        return;
    }
    if (event >= kPickerTouchBase && event <= kPickerTouchBase + 8) {
        if (!m_countPanel || !m_countPanel->IsVisibleInTree() || m_countPanel->GetPicker() == nullptr) return;
        const int k = event - kPickerTouchBase;
        CShopObj_zakka_assign* picker = m_countPanel->GetPicker();
        // Events 0 to 2 select a picker position. Events 3 to 8 are up and down pairs: odd adds 1,
        // even takes 1 away, so 3 raises the value and 4 lowers it.
        if (k <= 2) {
            picker->RefreshCursor(k);
        } else {
            picker->AddValue(k % 2 == 1 ? 1 : -1);
        }
    }
}
