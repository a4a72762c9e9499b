// The base of every list-and-buy screen: the listed shop rows and their purchase handlers.
#include "game/scenes/shop/cshopbasescene.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <Eigen/Geometry>

#include "game/scenes/shop/buyfacility.h"
#include "game/scenes/shop/cshopobjzakkawindow01.h"
#include "game/scenes/shop/cshopobjzakkawindow02.h"
#include "game/scenes/shop/cshopobjzakkawindow03.h"
#include "game/scenes/shop/openshop.h"
#include "game/scenes/shopkit/cruishopadv.h"
#include "game/scenes/shopkit/cshopobjzakkamenu.h"
#include "game/scenes/shopkit/cshopobjzakkawindow04.h"
#include "game/scenes/shopkit/shopwindowclips.h"
#include "game/talk/cadvscene.h"
#include "render/camera/cuicamera.h"
#include "render/device/cdevice.h"
#include "render/model/cbone.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/task/ctaskmng.h"
#include "ui/crmenudata.h"
#include "ui/gamestate/animalhouseview.h"
#include "ui/gamestate/calendarletterview.h"
#include "ui/gamestate/fieldview.h"
#include "ui/gamestate/houseview.h"
#include "ui/gamestate/recordsview.h"
#include "ui/gamestate/rucksackview.h"
#include "ui/gamestate/shopview.h"
#include "ui/gamestate/toolview.h"
#include "ui/items/citemdetailpanel.h"
#include "ui/scene/animalcounts.h"
#include "ui/stockqueries.h"

namespace {

// The money saturates here; a sale pays at most this.
constexpr uint64_t kMoneyLimit = 1000000000u;
// Serves both as the largest count Buy accepts and as the 16-bit mask in Units, so the mask cuts
// nothing from a count that Buy let through.
constexpr int32_t kMaxCount = 0xFFFF;
constexpr int32_t kGoodsItem = 1;
constexpr int32_t kGoodsTool = 2;
// The shop kind whose purchases the villagers count.
constexpr int32_t kCountedShop = 1;
// Seed bags are not counted.
constexpr int32_t kFirstSeedBag = 52;
// Both ends belong to the range: BuyTool stores tools 52 and 80 without adding them to the
// purchase count.
constexpr int32_t kLastSeedBag = 80;

// Any other kind is treated as a coop shop by the animal counts and the capacity query.
bool IsBarnShop(int32_t kind) { return kind == 11 || kind == 15; }

// The stores act only for rows that hand over goods of that kind.
bool HandsOver(const ShopParamRow& row, int32_t kind)
{
    return row.Word(ShopParamRow::kGoods) != 0 && row.Word(ShopParamRow::kGoodsKind) == kind;
}

// The animals' map objects: the pets by place, the coop and barn animals
// by slot.
constexpr int32_t kFirstPetObject = 53;
// An object id is one of these bases plus the place or slot. Coop slot 3 is object 63, barn slot 3
// is object 71, and the five pet places take 53 to 57.
constexpr int32_t kFirstCoopObject = 60;
constexpr int32_t kFirstBarnObject = 68;
constexpr int32_t kPetPlaces = 5;
constexpr int32_t kPetAffection = 26;
constexpr int32_t kWeatherSunny = 0;
constexpr int32_t kWeatherSnow = 2;
// The name of a bought animal nobody named.
constexpr char16_t kBoughtAnimalName[] = u"購入牛１";
// The menu character of a preview nothing else names: the item model.
constexpr int32_t kItemPreview = 88;

// The pet kinds of a barn pet row's word 27.
constexpr int32_t kPetKinds[] = {65, 65, 66, 67, 62, 63, 64, 58, 59, 60, 61, 65};
// The menu characters of a row's word 24.
constexpr int32_t kPreviewKinds[] = {88, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 70, 68, 71, 69, 72, 73,
                                     73, 74, 75, 75, 76, 77, 77, 78, 79, 79, 80, 80, 82, 82, 81, 81};

// The name input's name through its bounded read, on a copy: the read
// rebuilds the text.
std::u16string NarrowNameBuffer(const pel::WideName* name)
{
    // A null name gives an empty text, not the default animal name; a caller that wants the
    // default must test for null itself.
    if (name == nullptr) return {};
    pel::WideName copy = *name;
    return copy.Get();
}

// Needs an entry with a row. Buy returns before running a handler when either is missing, so the
// handlers do not test again.
int32_t GoodsId(const ShopBuyRequest& request) { return request.entry->GetRow()->Word(ShopParamRow::kGoodsId); }
int32_t Units(const ShopBuyRequest& request) { return request.count & kMaxCount; }

// The test of a purchase into the rucksack with the rest into a store:
// kBuyDone when it all fits, else `stored` or `full` by `hasRoom(rest)`.
struct ShopBaseRucksackTest {
    int32_t item = 0;
    int32_t units = 0;
    int result = 0;
};
// Nothing is moved here. With 10 units of which the rucksack can't take 6, hasRoom is asked about
// those 6 alone; it picks `stored` when they fit and `full` when they do not.
template <typename HasRoom>
ShopBaseRucksackTest ShopBaseTestRucksackFirst(const ShopBuyRequest& request, HasRoom hasRoom, int stored, int full)
{
    // Cleared before any test, so a refused or check-only request reports 0 stored units and not
    // the number of an earlier call.
    request.storedCount = 0;
    ShopBaseRucksackTest test;
    test.item = GoodsId(request);
    test.units = Units(request);
    const int32_t rest = GetRucksackView()->GetRucksackItemOverflow(test.item, test.units);
    test.result = kBuyDone;
    if (rest > 0) test.result = hasRoom(test.item, rest) ? stored : full;
    return test;
}

// A check, a refusal or a row that hands no item over stops at the test.
bool ShopBaseStopsAtTest(const ShopBuyRequest& request, int result)
{
    // When this is true the handler returns the test's result unchanged. A row that hands over no
    // item can therefore still be accepted, and Buy then takes its price.
    return request.checkOnly || !IsPurchaseAccepted(result) || !HandsOver(*request.entry->GetRow(), kGoodsItem);
}

} // namespace

// Splits the handlers' results into refusals and the rest. Codes such as kBuyRestOnShelf count as
// accepted, since the goods did find a place. The default accepts too, so a new refusal code must
// be added to this list or Buy will charge for it.
bool IsPurchaseAccepted(int32_t result)
{
    switch (result) {
    case kBuyNoRoom:
    case kBuyShelfFull:
    case kBuyToolBoxFull:
    case kBuyFeedStockFull:
    case kBuyNotPayable:
    case kBuyBirthsExpected:
    case kBuyEggIncubating:
    case kBuyBirthsAndEgg: return false;
    default: return true;
    }
}

CShopBaseScene::CShopBaseScene(const Options& options) : CRUIBaseScene(options)
{
    const ShopStartRequest start = GetShopStartRequest();
    // A start tab of -1 stands for no request and becomes the first tab.
    initialTab = start.tab == -1 ? 0 : start.tab;
    // BaseStep is the state until a screen sets another, so the base scene and its objects are
    // stepped from the first update on.
    stateFunc = &BaseStep;
    SetSceneFlag(start.flag);
    if (pel::CControllerOld* input = pel::GetFirstPad()) {
        input->SetKeyRepeatDelay(kRepeatDelay);
        input->SetKeyRepeatInterval(kRepeatInterval);
    }
}

// The list goes before the goods it points into (member order).
CShopBaseScene::~CShopBaseScene() = default;

void CShopBaseScene::Draw(pel::CContext& context, const pel::geom::Camera& camera, int pass)
{
    CRUIBaseScene::Draw(context, camera, pass);
    // The clerk is drawn in pass 0 after the base scene; other passes leave the clerk out.
    if (pass == 0 && m_clerk) m_clerk->Draw(context, camera);
}

// Drops this scene's pointers to the windows. The goods and the sorted list stay as they are.
void CShopBaseScene::ReleaseGoodsWindows()
{
    m_itemPanel.reset();
    m_twoChoice.reset();
    m_confirm.reset();
    m_purchase.reset();
    m_listFrame.reset();
    m_titleBar.reset();
}

void CShopBaseScene::BaseStep(CShopBaseScene& scene, float seconds)
{
    // The qualified call matters: the virtual Update would run stateFunc again, which is this
    // function, and recurse without end.
    scene.CRUIBaseScene::Update(seconds);
    scene.UpdateObjects(seconds);
}

// The work array is zeroed with the change, so a state begins with zeros in it. Setting the
// current state again restarts it in the same way.
void CShopBaseScene::SetStateFunc(StateFunc func)
{
    stateFunc = func;
    stateWork.fill(0);
}

// Makes the bar without adding it to the scene, unlike the Add helpers below, so the caller has to
// do that. The title message comes from shopKind, which RebuildList sets; call this after the list
// is built.
std::shared_ptr<CShopObj_zakka_menu> CShopBaseScene::MakeTitleBar(int32_t tabs,
                                                                  const std::array<int32_t, 3>& tabTexts,
                                                                  int32_t iconKey, const std::array<float, 3>& tabU)
{
    SZakkaMenuDesc title;
    title.tabCount = tabs;
    title.titleMessageId = kTitleMessageBase + shopKind;
    title.tabMessageIds = tabTexts;
    title.tabU = tabU;
    title.iconKeyIndex = iconKey;
    return std::make_shared<CShopObj_zakka_menu>(this, title);
}

std::shared_ptr<CShopObj_zakka_window_01> CShopBaseScene::AddListFrame(int listed)
{
    SZakkaWindow01Desc list;
    // A list shorter than the window fills only its first rows: with 2 goods, firstRows 0 and 1
    // are set and the others keep the descriptor's defaults.
    const int rows = std::min(listed, kListRows);
    for (int i = 0; i < rows; ++i) list.firstRows[static_cast<size_t>(i)] = GetListItem(i);
    auto frame = std::make_shared<CShopObj_zakka_window_01>(this, list);
    AddObject(frame);
    return frame;
}

// An entry from GetListItem points into goods and is null when the position has no row.
// RebuildList clears that vector, so such a pointer must not be used after a rebuild.
std::shared_ptr<CShopObj_pp_win_02> CShopBaseScene::AddItemPanel(CRShopSortData* first)
{
    auto panel = std::make_shared<CShopObj_pp_win_02>(this, SShopWin02Desc{first, std::nullopt, false});
    AddObject(panel);
    return panel;
}

std::shared_ptr<CShopObj_zakka_window_02> CShopBaseScene::AddPurchasePanel(CRShopSortData* first)
{
    SZakkaWindow02Desc purchase;
    purchase.entry = first;
    auto panel = std::make_shared<CShopObj_zakka_window_02>(this, purchase);
    AddObject(panel);
    return panel;
}

// Swaps the item panel for the animal panel and moves the list frame to suit. Either panel and the
// frame may be null, so a screen can use this with just the windows it has.
void CShopBaseScene::ShowAnimalLayout(bool animals, CRUIBaseObj* animalPanel)
{
    if (animalPanel) animalPanel->SetVisible(animals);
    if (m_itemPanel) m_itemPanel->SetVisible(!animals);
    if (m_listFrame) {
        if (animals) {
            m_listFrame->SetItemPosition(0, -3.86f, 0.3f, 0.1f);
        } else {
            m_listFrame->SetItemPosition(0, 0.0f, 0.59f, 0.1f);
        }
    }
}

// Call it on each update with the same step variable, which must start at 0. The talk scene is
// closed and waited for only when the scene flag is set; otherwise the task is killed in the first
// call.
void CShopBaseScene::StepLeaveShop(int32_t& step, float seconds, bool untilReady)
{
    CAdvScene* adv = CAdvScene::GetInstance();
    const bool closeTalk = GetSceneFlag() && adv != nullptr;
    if (step == 0) {
        // Moving to step 1 keeps Close from being called again while the talk scene winds down.
        if (closeTalk && adv->IsOpen()) adv->Close();
        step = 1;
    }
    // untilReady picks the end of the wait: true waits until IsReady holds, false until IsOpen no
    // longer does. The talk scene is updated from here during the wait.
    if (closeTalk && (untilReady ? !adv->IsReady() : adv->IsOpen())) {
        adv->Update(seconds);
        return;
    }
    pel::CTaskMng::KillTask(this);
}

void CShopBaseScene::StepPreviews(float seconds)
{
    menuCharas.Update();
    menuCharas.Step(seconds);
}

// The state function runs before the previews, so a preview it changed is stepped in the same
// update. The base scene's Update is not called here: BaseStep does that, and a state that
// replaces BaseStep must do it itself if it still needs it.
void CShopBaseScene::Update(float seconds)
{
    if (stateFunc != nullptr) stateFunc(*this, seconds);
    StepPreviews(seconds);
}

void CShopBaseScene::Render()
{
    // Without a device or its context there is nothing to draw into, and the call does nothing.
    if (!pel::HasDevice()) return;
    if (pel::CContext* context = pel::GetDevice()->GetContext()) Draw(*context, GetCamera(), 0);
}

void CShopBaseScene::UpdateObjects(float /*seconds*/) {}

void CShopBaseScene::OnLoaded()
{
    // The list comes first: it sets shopKind and fills goods, which the title, list and panel
    // helpers read.
    RebuildList();
    GetUIManager().UpdateControls(Eigen::Matrix4f::Identity());
    CRUIBaseScene::OnLoaded();
}

void CShopBaseScene::RebuildList()
{
    // goodsList holds a pointer to goods, so it goes before the vector is cleared and comes back
    // only once the vector is filled and sorted. Pointers from GetListItem or GetItem are invalid
    // after this.
    goodsList.reset();
    goods.clear();
    // IsEntryForShop compares each row with shopKind, so the kind must be read before the loop.
    shopKind = GetParam();
    if (const CRMenuData* menu = CRMenuData::GetInstance()) {
        for (const ShopParamRow& row : menu->GetShopRows()) {
            if (IsEntryForShop(row)) goods.push_back(CreateSortData(&row));
        }
    }
    // Rows with equal sort keys keep the order they have in the shop table, because the sort is
    // stable.
    std::stable_sort(goods.begin(), goods.end(), [](const CRShopSortData& a, const CRShopSortData& b) {
        return a.GetSortKey() < b.GetSortKey();
    });
    goodsList = std::make_unique<CRUISortShop>(kListRows, kListColumns, &goods);
    goodsList->Rebuild(0, -1, -1);
}

bool CShopBaseScene::IsEntryForShop(const ShopParamRow& row) const
{
    return row.Word(ShopParamRow::kKind) == shopKind && IsShopEntryListed(row);
}

// Turns a position in the visible window into an index into goods. With the first row at 3,
// position 2 reads list entry 5, and the value of that entry is the index. Before goodsList exists
// the position is used as the index itself. Anything out of range gives -1.
int CShopBaseScene::FindListItemIndex(int position) const
{
    const int size = static_cast<int>(goods.size());
    if (position < 0 || position >= size) return -1;
    if (!goodsList) return position;
    if (position >= goodsList->GetValidCount()) return -1;
    const int index = goodsList->GetListEntry(position + goodsList->GetFirstRow());
    return index >= 0 && index < size ? index : -1;
}

// Turns "no such row" into 0, so a 0 does not prove that the position holds a row, nor that goods
// has any. Use GetListItem where an empty position matters.
int CShopBaseScene::GetListItemIndex(int position) { return std::max(FindListItemIndex(position), 0); }

CRShopSortData* CShopBaseScene::GetListItem(int position)
{
    const int index = FindListItemIndex(position);
    return index >= 0 ? &goods[static_cast<std::size_t>(index)] : nullptr;
}

// Takes an index into the sorted goods, not a window position: scrolling does not change what it
// returns, unlike GetListItem.
CRShopSortData* CShopBaseScene::GetItem(int index)
{
    return index >= 0 && index < static_cast<int>(goods.size()) ? &goods[static_cast<std::size_t>(index)] : nullptr;
}

// The same type number means another animal in a barn and in a coop shop. Types without an animal
// count 0, so GetAnimalTotal can add types 0 to 2 for both.
int CShopBaseScene::GetAnimalCount(int type)
{
    if (IsBarnShop(shopKind)) {
        switch (type) {
        case 0: return CountBarnCows();
        case 1: return CountBarnSheepA();
        case 2: return CountBarnSheepB();
        default: return 0;
        }
    }
    switch (type) {
    case 0: return CountCoopHens();
    case 1: return CountCoopRabbits();
    default: return 0;
    }
}

int CShopBaseScene::GetAnimalTotal(int which)
{
    // 1 asks for the capacity of the house that this shop fills; any other value asks for the
    // animals living there now.
    if (which == 1) {
        const AnimalHouse house = IsBarnShop(shopKind) ? AnimalHouse::Barn : AnimalHouse::Coop;
        return GetAnimalHouseView()->GetAnimalHouseCapacity(house);
    }
    return GetAnimalCount(0) + GetAnimalCount(1) + GetAnimalCount(2);
}

// Gives 0 or 1 so that TestAnimalRoom can add the egg as one expected animal.
int CShopBaseScene::HasIncubatingEgg() { return HasCoopNestFlag() ? 1 : 0; }

int CShopBaseScene::CountPregnantAnimals()
{
    if (IsBarnShop(shopKind)) return CountPregnantCows() + CountPregnantSheepA() + CountPregnantSheepB();
    // On the coop side the expected births are the rabbits' alone; an egg is asked for separately
    // through HasIncubatingEgg.
    return CountPregnantRabbits();
}

// Tests the count and the money first, then lets one handler move the goods, and settles the money
// last from the handler's result. A refusal by the handler thus costs nothing. A request without
// an entry or row returns kBuyDone with nothing moved.
int CShopBaseScene::Buy(const ShopBuyRequest& request)
{
    CRShopSortData* entry = request.entry;
    const ShopParamRow* row = entry != nullptr ? entry->GetRow() : nullptr;
    if (row == nullptr) return kBuyDone;
    const int32_t handler = GetPurchaseHandler(*row, request.handlerOverride);

    // The handlers count in 16 bits and the money in 32: a count they
    // would cut, or a price the money does not cover, moves nothing.
    if (request.count < 1 || request.count > kMaxCount) return kBuyNotPayable;
    // The product is formed in 64 bits. A price of 70000 and a count of 65535 make 4587450000,
    // which no longer fits in 32 bits and would wrap to a small cost.
    const uint64_t cost = uint64_t{static_cast<uint32_t>(row->Word(ShopParamRow::kPrice))} *
                          static_cast<uint64_t>(request.count);
    // A check, a free hand-over and a sale skip the money test. A check can therefore be accepted
    // while the real purchase is refused with kBuyNotPayable.
    const bool takesMoney = !request.checkOnly && !request.noMoney && !request.sell;
    if (takesMoney && cost > static_cast<uint64_t>(std::max(GetMoney(), 0))) return kBuyNotPayable;

    // The animal handlers set these during the call. Clearing them first keeps an earlier animal
    // sale from deciding whether this one is paid.
    animalSale = false;
    animalSold = false;
    const int result = RunHandler(handler, request);
    if (request.checkOnly) return result;
    // A limited row is sold out after an accepted hand-over even when no money is taken, so this
    // has to stand before the noMoney return. Checks and sales leave the row on offer.
    if (!request.sell && row->Word(ShopParamRow::kLimited) != 0 && IsPurchaseAccepted(result)) entry->SetSoldOut();
    if (request.noMoney) return result;
    if (request.sell) {
        // An animal sale pays for an animal that left, not for an empty slot.
        if (!animalSale || animalSold) AddMoney(static_cast<int>(std::min(cost, kMoneyLimit)));
    } else if (IsPurchaseAccepted(result)) {
        // The cost fits an int here: the test above kept it at or below the player's money, which
        // is an int itself.
        SpendMoney(static_cast<int>(cost));
    }
    return result;
}

int32_t CShopBaseScene::GetPurchaseHandler(const ShopParamRow& row, int32_t handlerOverride)
{
    // The request's override wins, then the row's own handler word, then the entry's storage code.
    // Zero means "not given" in the first two, so an override cannot ask for handler 0.
    if (handlerOverride != 0) return handlerOverride;
    const int32_t handler = row.Word(ShopParamRow::kHandler);
    return handler != 0 ? handler : GetEntryStorageCode(&row);
}

int CShopBaseScene::RunHandler(int32_t handler, const ShopBuyRequest& request)
{
    switch (handler) {
    case 0:
    case 5:
    case 7:
    // These handlers move nothing but report kBuyDone, so Buy still takes the price and marks a
    // limited row as sold out.
    case 11: return BuyNothing(request);
    case 1: return BuyIntoRefrigerator(request);
    case 2: return BuyTool(request);
    case 3: return BuyIntoShelf(request);
    case 4: return BuyBarnFodder(request);
    case 6: return BuyCoopFeed(request);
    case 8: return BuyFacility(*this, request);
    case 9: return BuyBarnAnimal(request);
    case 10: return BuyCoopAnimal(request);
    case 12: return BuyWorkOrder(request);
    case 13: return BuyBarnPet(request);
    // The handler word is content: an unknown handler buys nothing.
    default: return kBuyNotPayable;
    }
}

int CShopBaseScene::BuyNothing(const ShopBuyRequest& /*request*/) { return kBuyDone; }

int CShopBaseScene::BuyIntoRefrigerator(const ShopBuyRequest& request)
{
    HouseView& stores = *GetHouseView();
    const auto [item, units, result] = ShopBaseTestRucksackFirst(
        request,
        [&stores](int32_t goods, int32_t rest) { return stores.HasStoreRoom(HouseStore::Refrigerator, goods, rest); },
        kBuyRestInRefrigerator, kBuyNoRoom);
    if (ShopBaseStopsAtTest(request, result)) return result;
    // AddRucksackItem returns what did not fit, and only that rest goes on to the refrigerator. Of
    // 10 units with 4 taken by the rucksack, 6 are passed on; if 1 is still left over, storedCount
    // is 9.
    int32_t left = GetRucksackView()->AddRucksackItem(item, units);
    if (left > 0) left = stores.AddStoreItem(HouseStore::Refrigerator, item, left);
    request.storedCount = units - left;
    // The count goes up by the units that found a place, not by the units asked for.
    if (shopKind == kCountedShop && request.storedCount > 0) {
        GetShopView()->AddPurchaseCount(static_cast<uint32_t>(request.storedCount));
    }
    return result;
}

// Asks only, and matches the order in which StoreTool places things: the rucksack first, the tool
// box for the rest. Change both together, or a purchase may be accepted that StoreTool cannot
// place.
int CShopBaseScene::CheckTool(int32_t tool, int32_t count) const
{
    ToolView& view = *GetToolView();
    const int32_t rest = view.GetRucksackToolOverflow(tool, count);
    if (rest <= 0) return kBuyDone;
    return view.HasToolBoxRoom(tool, rest) ? kBuyRestInToolBox : kBuyToolBoxFull;
}

// Returns how many were placed. What neither the rucksack nor the tool box takes is not kept
// anywhere, so run CheckTool with the same numbers first.
int32_t CShopBaseScene::StoreTool(int32_t tool, int32_t count)
{
    ToolView& view = *GetToolView();
    int32_t left = view.AddRucksackTool(tool, count);
    if (left > 0) left = view.AddToolBoxTool(tool, left);
    return count - left;
}

int CShopBaseScene::BuyTool(const ShopBuyRequest& request)
{
    request.storedCount = 0;
    const int32_t tool = GoodsId(request);
    const int32_t units = Units(request);
    const int result = CheckTool(tool, units);
    // Spelled out here because ShopBaseStopsAtTest asks for a row of the item kind, and would stop
    // at each row that hands over a tool.
    if (request.checkOnly || !IsPurchaseAccepted(result) || !HandsOver(*request.entry->GetRow(), kGoodsTool)) {
        return result;
    }
    const int32_t placed = StoreTool(tool, units);
    request.storedCount = placed;
    const bool seedBag = tool >= kFirstSeedBag && tool <= kLastSeedBag;
    if (shopKind == kCountedShop && !seedBag && placed > 0) {
        GetShopView()->AddPurchaseCount(static_cast<uint32_t>(placed));
    }
    return result;
}

// The test that belongs to StoreItemIntoShelf: the rucksack is asked first, and the shelf needs
// room only for the rest.
int CShopBaseScene::CheckItemIntoShelf(int32_t item, int32_t count) const
{
    const int32_t rest = GetRucksackView()->GetRucksackItemOverflow(item, count);
    if (rest <= 0) return kBuyDone;
    return GetHouseView()->HasStoreRoom(HouseStore::Shelf, item, rest) ? kBuyRestOnShelf : kBuyShelfFull;
}

// Returns the units that found a place in the rucksack or on the shelf, which BuyIntoShelf reports
// as storedCount.
int32_t CShopBaseScene::StoreItemIntoShelf(int32_t item, int32_t count)
{
    int32_t left = GetRucksackView()->AddRucksackItem(item, count);
    if (left > 0) left = GetHouseView()->AddStoreItem(HouseStore::Shelf, item, left);
    return count - left;
}

int CShopBaseScene::BuyIntoShelf(const ShopBuyRequest& request)
{
    request.storedCount = 0;
    const int32_t item = GoodsId(request);
    const int32_t units = Units(request);
    const int result = CheckItemIntoShelf(item, units);
    if (ShopBaseStopsAtTest(request, result)) return result;
    // Unlike the refrigerator and tool handlers, this one does not add to the shop's purchase
    // count.
    request.storedCount = StoreItemIntoShelf(item, units);
    return result;
}

int CShopBaseScene::BuyIntoFeed(const ShopBuyRequest& request, AnimalHouse house)
{
    AnimalHouseView& animals = *GetAnimalHouseView();
    const auto [item, units, result] = ShopBaseTestRucksackFirst(
        request,
        [&animals, house](int32_t, int32_t rest) { return animals.HasFeedRoom(house, static_cast<uint32_t>(rest)); },
        kBuyRestInFeedStock, kBuyFeedStockFull);
    if (ShopBaseStopsAtTest(request, result)) return result;
    const int32_t left = GetRucksackView()->AddRucksackItem(item, units);
    // The stock's room was tested: the rest all goes in.
    if (left > 0) animals.AddFeedStock(house, static_cast<uint32_t>(left));
    request.storedCount = units;
    return result;
}

int CShopBaseScene::BuyBarnFodder(const ShopBuyRequest& request) { return BuyIntoFeed(request, AnimalHouse::Barn); }

int CShopBaseScene::BuyCoopFeed(const ShopBuyRequest& request) { return BuyIntoFeed(request, AnimalHouse::Coop); }

int CShopBaseScene::BuyWorkOrder(const ShopBuyRequest& request)
{
    const ShopParamRow* row = request.entry->GetRow();
    // An order while that worker's job runs (smith or carpenter), or one
    // with nothing to order (no tool of the family), is refused before the
    // price is taken: the running job, its price and what it took stay.
    if (IsWorkerJobHeld(row)) return kBuyNoRoom;
    if (!CanStartWorkOrder(row)) return kBuyNotPayable;
    if (!request.checkOnly) {
        // The start can still fail after both tests. The refusal code then keeps Buy from taking
        // the price, and the order is not counted.
        if (!StartWorkOrder(row)) return kBuyNoRoom;
        GetShopView()->AddWorkOrderCount(1);
    }
    return kBuyDone;
}

// The first reason that applies is returned, so the order of the tests decides which refusal the
// player gets. At capacity 8 with 6 animals, one birth due and one egg, births alone make 7 and
// the egg alone makes 7, but together they reach 8: kBuyBirthsAndEgg.
int CShopBaseScene::TestAnimalRoom(const ShopBuyRequest& request, bool coop)
{
    // A special shop skips the room tests, which leaves AddFarmAnimal's own answer as the limit.
    if (IsSpecialShop()) return kBuyDone;
    const int total = GetAnimalTotal(0);
    const int capacity = GetAnimalTotal(1);
    if (total >= capacity) return kBuyNoRoom;
    const int births = CountPregnantAnimals();
    if (total + births >= capacity) return kBuyBirthsExpected;
    if (coop) {
        const int egg = HasIncubatingEgg();
        if (total + egg >= capacity) return kBuyEggIncubating;
        if (total + births + egg >= capacity) return kBuyBirthsAndEgg;
    }
    // An accepted purchase has a code of its own here, so a caller can tell it from kBuyDone,
    // which sales and special shops get.
    return request.sell ? kBuyDone : kBuyAnimalAccepted;
}

int CShopBaseScene::AddBoughtAnimal(const ShopBuyRequest& request, bool coop)
{
    // The order word selects kind and variant, and its meaning depends on the house. Word 4 is a
    // cow of variant 2 in the barn but a hen of variant 1 in the coop. A word outside the ranges
    // below adds nothing and returns kBuyNoRoom.
    const int32_t word = request.entry->GetRow()->Word(ShopParamRow::kOrder);
    AnimalHouseView::NewAnimal animal;
    animal.name = request.name != nullptr ? NarrowNameBuffer(request.name) : std::u16string(kBoughtAnimalName);
    if (!coop) {
        animal.mapId = 38;
        animal.x = animal.y = 110.0f;
        animal.age = animal.fedDays = 14;
        if (word >= 2 && word <= 5) {
            animal.kind = AnimalHouseView::FarmAnimal::Cow;
            animal.variant = word - 2;
        } else if (word == 6 || word == 7) {
            animal.kind = AnimalHouseView::FarmAnimal::Sheep;
            animal.variant = word - 6;
        } else {
            return kBuyNoRoom;
        }
    } else {
        animal.mapId = 18;
        animal.x = animal.y = 100.0f;
        if (word == 3 || word == 4) {
            animal.kind = AnimalHouseView::FarmAnimal::Hen;
            animal.variant = word - 3;
            animal.age = animal.fedDays = 7;
        } else if (word == 5) {
            animal.kind = AnimalHouseView::FarmAnimal::Rabbit;
            animal.age = animal.fedDays = 10;
        } else {
            return kBuyNoRoom;
        }
    }
    const int32_t slot = GetAnimalHouseView()->AddFarmAnimal(animal);
    // A negative slot means the animal was not added; returning here keeps a map object from being
    // made for it.
    if (slot < 0) return kBuyNoRoom;
    const int32_t object = slot + (coop ? kFirstCoopObject : kFirstBarnObject);
    // An object that already exists under this id is kept and not created twice.
    if (!GetFieldView()->HasMapObject(object)) GetFieldView()->CreateMapObject(object);
    return kBuyDone;
}

bool CShopBaseScene::SellAnimal(const ShopBuyRequest& request, bool coop)
{
    const int32_t slot = request.animalSlot;
    // The map object goes only after the animal's removal has succeeded, so a failed sale leaves
    // both in place. The false result ends up in animalSold, and Buy then pays nothing.
    if (slot < 0 || !GetAnimalHouseView()->RemoveFarmAnimal(coop ? AnimalHouse::Coop : AnimalHouse::Barn, slot)) {
        return false;
    }
    const int32_t object = slot + (coop ? kFirstCoopObject : kFirstBarnObject);
    if (GetFieldView()->HasMapObject(object)) GetFieldView()->RemoveMapObject(object);
    return true;
}

int CShopBaseScene::BuyBarnAnimal(const ShopBuyRequest& request) { return BuyAnimal(request, false); }

int CShopBaseScene::BuyCoopAnimal(const ShopBuyRequest& request) { return BuyAnimal(request, true); }

int CShopBaseScene::BuyAnimal(const ShopBuyRequest& request, bool coop)
{
    const int result = TestAnimalRoom(request, coop);
    if (request.checkOnly) return result;
    if (request.sell) {
        // The sale goes ahead whatever the room test said, and Buy pays by animalSold. A sale from
        // a full house therefore returns kBuyNoRoom and is still paid, so the result code alone
        // does not tell whether the animal was sold.
        animalSale = true;
        animalSold = SellAnimal(request, coop);
        return result;
    }
    // A refused test adds nothing: the refusal costs nothing.
    if (!IsPurchaseAccepted(result)) return result;
    const int stored = AddBoughtAnimal(request, coop);
    CheckAnimalAchievements();
    // A failure to add replaces the accepted test result, which keeps Buy from charging for it. On
    // success the test's own code is passed on.
    return stored == kBuyDone ? result : stored;
}

int CShopBaseScene::BuyBarnPet(const ShopBuyRequest& request)
{
    // No pet is sold here: a sale takes nothing and pays nothing.
    if (request.sell) {
        // animalSold stays false from Buy's reset, and the pair of flags makes Buy skip the
        // payment.
        animalSale = true;
        return kBuyDone;
    }
    const int32_t index = request.entry->GetRow()->Word(ShopParamRow::kToolFamily);
    // The word indexes a table of 12 kinds; 0 to 11 are valid and anything else is refused before
    // a place is looked for.
    if (index < 0 || index >= static_cast<int32_t>(std::size(kPetKinds))) return kBuyNoRoom;
    AnimalHouseView& animals = *GetAnimalHouseView();
    int32_t place = -1;
    // Stops at the first free place and leaves -1 when all five are taken. With places 0 and 1
    // taken and a capacity of 2, it finds place 2, which the capacity test below refuses.
    for (int32_t p = 0; p < kPetPlaces && place < 0; ++p) {
        if (!animals.IsPetPlaceTaken(p)) place = p;
    }
    // The first free place must be one the house level makes usable.
    if (place < 0 || place >= animals.GetPetCapacity()) return kBuyNoRoom;
    // A check leaves only after the kind and the place have been tested, so it reports the same
    // refusals as these tests give a purchase.
    if (request.checkOnly) return kBuyDone;

    const int32_t weather = GetCalendarLetterView()->GetWeatherToday();
    // Any weather except sunny and snow puts the new pet at its indoor spot.
    const bool indoors = weather != kWeatherSunny && weather != kWeatherSnow;
    const AnimalHouseView::PetSpot spot = animals.GetPetSpot(place + kFirstPetObject, indoors);
    const int32_t added = animals.AddPet(NarrowNameBuffer(request.name), kPetKinds[index], spot);
    if (added < 0) return kBuyNoRoom;
    // The object id and the affection follow the place that AddPet returned, not the one found by
    // the loop.
    const int32_t object = added + kFirstPetObject;
    if (!GetFieldView()->HasMapObject(object)) GetFieldView()->CreateMapObject(object);
    CheckAnimalAchievements();
    animals.AddPetAffection(added, kPetAffection);
    return kBuyDone;
}

// Called after an animal or pet has been added, since the pet condition counts those present now.
// The other conditions use the numbers bought.
void CShopBaseScene::CheckAnimalAchievements()
{
    using Bought = AnimalHouseView::BoughtAnimals;
    AnimalHouseView& animals = *GetAnimalHouseView();
    const uint32_t cows = animals.GetAnimalsBought(Bought::Cows);
    const uint32_t sheepA = animals.GetAnimalsBought(Bought::SheepA);
    const uint32_t sheepB = animals.GetAnimalsBought(Bought::SheepB);
    const uint32_t hens = animals.GetAnimalsBought(Bought::Hens);
    const uint32_t rabbits = animals.GetAnimalsBought(Bought::Rabbits);
    RecordsView& records = *GetRecordsView();
    const auto unlock = [&records](int32_t id, bool earned) {
        // An achievement that is already unlocked is left alone, so this can run after each
        // purchase.
        if (earned && !records.IsAchievementUnlocked(id)) records.UnlockAchievement(id);
    };
    // The limits are strict: "more than 7" is met by the eighth animal, "more than 3" by the
    // fourth, and the pet one by the fifth pet.
    unlock(20, cows > 7);
    unlock(21, sheepA > 7);
    unlock(24, sheepB > 7);
    unlock(22, hens > 3);
    unlock(23, rabbits > 3);
    unlock(27, animals.CountPets() > 4);
    unlock(25, cows > 0 && sheepA > 0 && sheepB > 0 && hens > 0 && rabbits > 0);
}

// --- previews --------------------------------------------------------------

ListCursorOptions CShopBaseScene::GoodsListCursor()
{
    ListCursorOptions options = shopwindow::ShopListCursor();
    // The goods list differs from the common shop list cursor in this one option.
    options.altPageKeys = true;
    return options;
}

int32_t CShopBaseScene::GetPreviewKindOfWord(int32_t word)
{
    // An unknown word falls back to the item model instead of reading past the table. Word 0 gives
    // the same model through the table's first entry.
    if (word < 0 || word >= static_cast<int32_t>(std::size(kPreviewKinds))) return kItemPreview;
    return kPreviewKinds[word];
}

int32_t CShopBaseScene::GetOwnedPreviewKind(const ShopOwnedAnimal& owned)
{
    const int32_t v = owned.variant;
    switch (owned.kind) {
    case ShopOwnedAnimal::Kind::Hen:
        if (v == 0) return owned.stage != 0 ? 70 : 68;
        if (v == 1) return owned.stage != 0 ? 71 : 69;
        return kItemPreview;
    case ShopOwnedAnimal::Kind::Rabbit: return 80;
    case ShopOwnedAnimal::Kind::Cow:
        if (v < 0 || v > 3) return kItemPreview;
        // Cows use pairs of characters from 72 on, two for each variant; stage 2 takes the first
        // of the pair and any other stage the second. Variant 1 gives 74 at stage 2 and 75
        // otherwise.
        return 72 + 2 * v + (owned.stage != 2 ? 1 : 0);
    case ShopOwnedAnimal::Kind::Sheep:
        switch (v) {
        case 0: return 81;
        case 1: return 82;
        case 2: return 80;
        default: return kItemPreview;
        }
    // For a pet the variant already is the menu character, so it needs no table.
    case ShopOwnedAnimal::Kind::Pet: return v;
    case ShopOwnedAnimal::Kind::None: break;
    }
    return kItemPreview;
}

void CShopBaseScene::UpdatePreviewKind(const CRShopSortData* entry, const ShopOwnedAnimal* owned)
{
    // Without an entry the last preview kind stays. An entry without a row counts as word 0 and
    // shows the item model.
    if (entry == nullptr) return;
    if (owned == nullptr) {
        const ShopParamRow* row = entry->GetRow();
        previewKind = GetPreviewKindOfWord(row != nullptr ? row->Word(ShopParamRow::kPreview) : 0);
        return;
    }
    previewKind = GetOwnedPreviewKind(*owned);
}

CShopBaseScene::PreviewTransform CShopBaseScene::GetPreviewTransform(int32_t id)
{
    PreviewTransform t;
    Eigen::Vector3f offset = Eigen::Vector3f::Zero();
    // The lookup writes scale and offset through references. The offset's z is dropped, as the
    // preview is shifted in x and y only.
    LookupMenuCharaPose(id, t.scale, offset);
    t.x = offset.x();
    t.y = offset.y();
    return t;
}

float CShopBaseScene::GetOwnedAnimalSize(int32_t id, int32_t stage)
{
    // Starts from 1, so a character whose size the growth rule does not touch is drawn at its
    // normal size.
    float size = 1.0f;
    ApplyMenuCharaGrowthScale(id, stage, size);
    return size;
}

void CShopBaseScene::DrawMenuCharaAtNode(CRMenuChara& model, const pel::CBone& node, float turn, float size)
{
    const PreviewTransform t = GetPreviewTransform(model.GetCharaCode());
    Eigen::Matrix4f world = node.m_world;
    const Eigen::Matrix3f turned = Eigen::AngleAxisf(turn, Eigen::Vector3f::UnitY()).toRotationMatrix();
    // The turn is multiplied on the right, so the model spins about the node's own Y axis and
    // keeps the node's orientation. Reading from node.m_world rather than from world also keeps
    // Eigen from overwriting its own input during the product.
    world.block<3, 3>(0, 0) = node.m_world.block<3, 3>(0, 0) * turned * (size * t.scale);
    // The offset is added to the finished translation, so neither the turn nor the scale affects
    // it.
    world(0, 3) += t.x;
    world(1, 3) += t.y;
    model.SetWorld(world);

    // The UI camera is global. It is swapped for the model's draw alone and put back afterwards,
    // otherwise later UI drawing would use the preview camera.
    pel::CUICamera* const previous = pel::currentUICamera;
    petCamera.targetModel = &model;
    petCamera.Update();
    pel::currentUICamera = &petCamera;
    model.Draw();
    pel::currentUICamera = previous;
}

void CShopBaseScene::PoseMenuChara(int32_t id, pel::CBone* node, float turn, int32_t motion, float size)
{
    // Id 0 means no preview. A missing or hidden node skips the motion change too, not just the
    // drawing.
    if (id == 0 || node == nullptr || !pel::IsNodeVisible(node, false)) return;
    CRMenuChara* model = menuCharas.FindByCharaId(id);
    if (model == nullptr) return;
    // A negative motion keeps the one that is playing.
    if (motion >= 0) model->ChangeMotion(motion);
    DrawMenuCharaAtNode(*model, *node, turn, size);
}

void CShopBaseScene::PoseOwnedAnimal(int32_t id, int32_t stage, pel::CBone* node, float turn, int32_t motion,
                                     float size)
{
    // The parts for the stage are set before PoseMenuChara draws the model. The size given by the
    // caller is then multiplied by the growth size, so the two scales combine.
    if (CRMenuChara* model = menuCharas.FindByCharaId(id)) model->ShowVariantParts(stage, true);
    PoseMenuChara(id, node, turn, motion, size * GetOwnedAnimalSize(id, stage));
}

// Returns true when the code belongs to one of the ranges handled here, even if the current state
// ignores it; false leaves the event to the caller. The windows and callbacks in the route may be
// empty and are tested before use.
bool CShopBaseScene::RouteShopTouch(int event, const ShopTouchRoute& route)
{
    // A route can bring its own tab number; 0 or less means the scene's tabCount.
    const int32_t tabs = route.tabs > 0 ? route.tabs : tabCount;
    if (event == kTabTouchBase || event == kTabTouchBase + 1) {
        if (route.inList && tabs >= 2 && route.showTab) {
            // The base code goes forward and the next one back, with wrap-around. Adding tabs
            // first keeps the value from going negative: from tab 0 of 3, one step back is (0 + 3
            // - 1) % 3 = 2.
            route.showTab((tabIndex + tabs + (event == kTabTouchBase ? 1 : -1)) % tabs, false);
        }
        return true;
    }
    if (event >= kTabTouchBase + 2 && event <= kTabTouchBase + 4) {
        const int32_t tab = event - (kTabTouchBase + 2);
        // A touch on the current tab, or on one this shop does not have, is consumed without
        // effect.
        if (route.inList && tab != tabIndex && tab < tabs && route.showTab) route.showTab(tab, true);
        return true;
    }
    if (event >= kRowTouchBase && event < kRowTouchBase + route.rows) {
        const int slot = event - kRowTouchBase;
        if (!route.inList || !goodsList || GetListItem(slot) == nullptr) return true;
        // The cursor moves first, so that refresh shows the touched row and decide acts on it.
        goodsList->SetCursorSlot(slot);
        if (route.refresh) route.refresh();
        if (route.decide) route.decide();
        return true;
    }
    if (event == kChoiceTouchBase || event == kChoiceTouchBase + 1) {
        const int32_t n = event - kChoiceTouchBase;
        // The first visible window in this order gets the touch, so the purchase panel wins over
        // the other two. Its choices count from 1, hence n + 1, while the confirm and two-choice
        // windows count from 0.
        if (route.purchase && route.purchase->IsVisibleInTree()) {
            route.purchase->SetChoice(n + 1);
            route.purchase->Decide();
        } else if (route.confirm && route.confirm->IsVisibleInTree()) {
            route.confirm->SetChoice(n);
            route.confirm->Decide();
        } else if (route.twoChoice && route.twoChoice->IsVisibleInTree()) {
            route.twoChoice->SetChoice(n);
            route.twoChoice->Decide();
        } else if (route.otherChoice) {
            route.otherChoice(n);
        }
        return true;
    }
    if (event >= kPickerTouchBase && event <= kPickerTouchBase + 8) {
        if (!route.purchase || !route.purchase->IsVisibleInTree()) return true;
        const int32_t k = event - kPickerTouchBase;
        // Codes 0 to 2 are passed on as they are. From 3 to 8, the odd codes raise the count and
        // the even ones lower it.
        if (k <= 2) {
            route.purchase->SetAssignValue(k);
        } else if (k % 2 == 1) {
            route.purchase->IncreaseCount();
        } else {
            route.purchase->DecreaseCount();
        }
        return true;
    }
    return false;
}
