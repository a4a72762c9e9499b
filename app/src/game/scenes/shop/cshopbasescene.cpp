#include "game/scenes/shop/cshopbasescene.h"

#include <algorithm>

#include "game/scenes/shop/openshop.h"
#include "game/scenes/shop/specialpurchase.h"
#include "render/device/cdevice.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "ui/crmenudata.h"
#include "ui/scene/animalcounts.h"
#include "ui/stockqueries.h"

namespace {

// The money saturates here; a sale pays at most this.
constexpr uint64_t kMoneyLimit = 1000000000u;
constexpr int32_t kMaxCount = 0xFFFF;
constexpr int32_t kGoodsItem = 1;
constexpr int32_t kGoodsTool = 2;
// The shop kind whose purchases the villagers count.
constexpr int32_t kCountedShop = 1;
// Seed bags are not counted.
constexpr int32_t kFirstSeedBag = 52;
constexpr int32_t kLastSeedBag = 80;

GameStateView& View() { return *GetGameStateView(); }

bool IsBarnShop(int32_t kind) { return kind == 11 || kind == 15; }

// The stores act only for rows that hand over goods of that kind.
bool HandsOver(const ShopParamRow& row, int32_t kind)
{
    return row.Word(ShopParamRow::kGoods) != 0 && row.Word(ShopParamRow::kGoodsKind) == kind;
}

int32_t GoodsId(const ShopBuyRequest& request) { return request.entry->GetRow()->Word(ShopParamRow::kGoodsId); }
int32_t Units(const ShopBuyRequest& request) { return request.count & kMaxCount; }

} // namespace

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
    initialTab = start.tab == -1 ? 0 : start.tab;
    stateFunc = &BaseStep;
    SetSceneFlag(start.flag);
    pel::CPeripheral* peripheral = pel::CPeripheral::GetInstance();
    if (pel::CControllerOld* input = peripheral != nullptr ? peripheral->GetPadState(0) : nullptr) {
        input->SetKeyRepeatDelay(kRepeatDelay);
        input->SetKeyRepeatInterval(kRepeatInterval);
    }
}

// The list goes before the goods it points into (member order).
CShopBaseScene::~CShopBaseScene() = default;

void CShopBaseScene::BaseStep(CShopBaseScene& scene, float seconds)
{
    scene.CRUIBaseScene::Update(seconds);
    scene.UpdateObjects(seconds);
}

void CShopBaseScene::SetStateFunc(StateFunc func)
{
    stateFunc = func;
    stateWork.fill(0);
}

void CShopBaseScene::StepPreviews(float /*seconds*/) {}

void CShopBaseScene::Update(float seconds)
{
    if (stateFunc != nullptr) stateFunc(*this, seconds);
    StepPreviews(seconds);
}

void CShopBaseScene::Render()
{
    if (!pel::HasDevice()) return;
    if (pel::CContext* context = pel::GetDevice()->GetContext()) Draw(*context, GetCamera(), 0);
}

void CShopBaseScene::UpdateObjects(float /*seconds*/) {}

void CShopBaseScene::OnLoaded()
{
    RebuildList();
    GetUIManager().UpdateControls(Eigen::Matrix4f::Identity());
    CRUIBaseScene::OnLoaded();
}

void CShopBaseScene::RebuildList()
{
    goodsList.reset();
    goods.clear();
    shopKind = GetParam();
    if (const CRMenuData* menu = CRMenuData::GetInstance()) {
        for (const ShopParamRow& row : menu->GetShopRows()) {
            if (IsEntryForShop(row)) goods.push_back(CreateSortData(&row));
        }
    }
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

int CShopBaseScene::FindListItemIndex(int position) const
{
    const int size = static_cast<int>(goods.size());
    if (position < 0 || position >= size) return -1;
    if (!goodsList) return position;
    if (position >= goodsList->GetValidCount()) return -1;
    const int index = goodsList->GetListEntry(position + goodsList->GetFirstRow());
    return index >= 0 && index < size ? index : -1;
}

int CShopBaseScene::GetListItemIndex(int position) { return std::max(FindListItemIndex(position), 0); }

CRShopSortData* CShopBaseScene::GetListItem(int position)
{
    const int index = FindListItemIndex(position);
    return index >= 0 ? &goods[static_cast<std::size_t>(index)] : nullptr;
}

CRShopSortData* CShopBaseScene::GetItem(int index)
{
    return index >= 0 && index < static_cast<int>(goods.size()) ? &goods[static_cast<std::size_t>(index)] : nullptr;
}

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
    if (which == 1) {
        return View().GetAnimalHouseCapacity(IsBarnShop(shopKind) ? AnimalHouse::Barn : AnimalHouse::Coop);
    }
    return GetAnimalCount(0) + GetAnimalCount(1) + GetAnimalCount(2);
}

int CShopBaseScene::HasIncubatingEgg() { return HasCoopNestFlag() ? 1 : 0; }

int CShopBaseScene::CountPregnantAnimals()
{
    if (IsBarnShop(shopKind)) return CountPregnantCows() + CountPregnantSheepA() + CountPregnantSheepB();
    return CountPregnantRabbits();
}

int CShopBaseScene::Buy(const ShopBuyRequest& request)
{
    CRShopSortData* entry = request.entry;
    const ShopParamRow* row = entry != nullptr ? entry->GetRow() : nullptr;
    if (row == nullptr) return kBuyDone;
    const int32_t handler = GetPurchaseHandler(*row, request.handlerOverride);

    // The handlers count in 16 bits and the money in 32: a count they
    // would cut, or a price the money does not cover, moves nothing.
    if (request.count < 1 || request.count > kMaxCount) return kBuyNotPayable;
    const uint64_t cost = uint64_t{static_cast<uint32_t>(row->Word(ShopParamRow::kPrice))} *
                          static_cast<uint64_t>(request.count);
    const bool takesMoney = !request.checkOnly && !request.noMoney && !request.sell;
    if (takesMoney && cost > static_cast<uint64_t>(std::max(GetMoney(), 0))) return kBuyNotPayable;

    const int result = RunHandler(handler, request);
    if (request.checkOnly) return result;
    if (!request.sell && row->Word(ShopParamRow::kLimited) != 0 && IsPurchaseAccepted(result)) entry->SetSoldOut();
    if (request.noMoney) return result;
    if (request.sell) {
        AddMoney(static_cast<int>(std::min(cost, kMoneyLimit)));
    } else if (IsPurchaseAccepted(result)) {
        SpendMoney(static_cast<int>(cost));
    }
    return result;
}

int32_t CShopBaseScene::GetPurchaseHandler(const ShopParamRow& row, int32_t handlerOverride)
{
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
    case 11: return BuyNothing(request);
    case 1: return BuyIntoRefrigerator(request);
    case 2: return BuyTool(request);
    case 3: return BuyIntoShelf(request);
    case 4: return BuyBarnFodder(request);
    case 6: return BuyCoopFeed(request);
    case 8: return BuySpecial(request);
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
    request.storedCount = 0;
    GameStateView& view = View();
    const int32_t item = GoodsId(request);
    const int32_t units = Units(request);
    const int32_t rest = view.GetRucksackItemOverflow(item, units);
    int result = kBuyDone;
    if (rest > 0) {
        result = view.HasStoreRoom(HouseStore::Refrigerator, item, rest) ? kBuyRestInRefrigerator : kBuyNoRoom;
    }
    if (request.checkOnly || !IsPurchaseAccepted(result) || !HandsOver(*request.entry->GetRow(), kGoodsItem)) {
        return result;
    }
    int32_t left = view.AddRucksackItem(item, units);
    if (left > 0) left = view.AddStoreItem(HouseStore::Refrigerator, item, left);
    request.storedCount = units - left;
    if (shopKind == kCountedShop && request.storedCount > 0) {
        view.AddPurchaseCount(static_cast<uint32_t>(request.storedCount));
    }
    return result;
}

int CShopBaseScene::CheckTool(int32_t tool, int32_t count) const
{
    GameStateView& view = View();
    const int32_t rest = view.GetRucksackToolOverflow(tool, count);
    if (rest <= 0) return kBuyDone;
    return view.HasToolBoxRoom(tool, rest) ? kBuyRestInToolBox : kBuyToolBoxFull;
}

int32_t CShopBaseScene::StoreTool(int32_t tool, int32_t count)
{
    GameStateView& view = View();
    int32_t left = view.AddRucksackTool(tool, count);
    if (left > 0) left = view.AddToolBoxTool(tool, left);
    return count - left;
}

int CShopBaseScene::BuyTool(const ShopBuyRequest& request)
{
    const int32_t tool = GoodsId(request);
    const int32_t units = Units(request);
    const int result = CheckTool(tool, units);
    if (request.checkOnly || !IsPurchaseAccepted(result) || !HandsOver(*request.entry->GetRow(), kGoodsTool)) {
        return result;
    }
    const int32_t placed = StoreTool(tool, units);
    const bool seedBag = tool >= kFirstSeedBag && tool <= kLastSeedBag;
    if (shopKind == kCountedShop && !seedBag && placed > 0) View().AddPurchaseCount(static_cast<uint32_t>(placed));
    return result;
}

int CShopBaseScene::CheckItemIntoShelf(int32_t item, int32_t count) const
{
    GameStateView& view = View();
    const int32_t rest = view.GetRucksackItemOverflow(item, count);
    if (rest <= 0) return kBuyDone;
    return view.HasStoreRoom(HouseStore::Shelf, item, rest) ? kBuyRestOnShelf : kBuyShelfFull;
}

int32_t CShopBaseScene::StoreItemIntoShelf(int32_t item, int32_t count)
{
    GameStateView& view = View();
    int32_t left = view.AddRucksackItem(item, count);
    if (left > 0) left = view.AddStoreItem(HouseStore::Shelf, item, left);
    return count - left;
}

int CShopBaseScene::BuyIntoShelf(const ShopBuyRequest& request)
{
    const int32_t item = GoodsId(request);
    const int32_t units = Units(request);
    const int result = CheckItemIntoShelf(item, units);
    if (request.checkOnly || !IsPurchaseAccepted(result) || !HandsOver(*request.entry->GetRow(), kGoodsItem)) {
        return result;
    }
    StoreItemIntoShelf(item, units);
    return result;
}

int CShopBaseScene::BuyIntoFeed(const ShopBuyRequest& request, AnimalHouse house)
{
    GameStateView& view = View();
    const int32_t item = GoodsId(request);
    const int32_t units = Units(request);
    const int32_t rest = view.GetRucksackItemOverflow(item, units);
    int result = kBuyDone;
    if (rest > 0) {
        result = view.HasFeedRoom(house, static_cast<uint32_t>(rest)) ? kBuyRestInFeedStock : kBuyFeedStockFull;
    }
    if (request.checkOnly || !IsPurchaseAccepted(result) || !HandsOver(*request.entry->GetRow(), kGoodsItem)) {
        return result;
    }
    const int32_t left = view.AddRucksackItem(item, units);
    if (left > 0) view.AddFeedStock(house, static_cast<uint32_t>(left));
    return result;
}

int CShopBaseScene::BuyBarnFodder(const ShopBuyRequest& request) { return BuyIntoFeed(request, AnimalHouse::Barn); }

int CShopBaseScene::BuyCoopFeed(const ShopBuyRequest& request) { return BuyIntoFeed(request, AnimalHouse::Coop); }

int CShopBaseScene::BuySpecial(const ShopBuyRequest& request) { return SpecialPurchase(*this, request); }

int CShopBaseScene::BuyWorkOrder(const ShopBuyRequest& request)
{
    const ShopParamRow* row = request.entry->GetRow();
    // An order with nothing to order (no tool of the family) is refused
    // before the price is taken.
    if (!CanStartWorkOrder(row)) return kBuyNotPayable;
    if (!request.checkOnly) {
        StartWorkOrder(row);
        View().AddWorkOrderCount(1);
    }
    return kBuyDone;
}

int CShopBaseScene::BuyBarnAnimal(const ShopBuyRequest& /*request*/) { return kBuyNoRoom; }

int CShopBaseScene::BuyCoopAnimal(const ShopBuyRequest& /*request*/) { return kBuyNoRoom; }

int CShopBaseScene::BuyBarnPet(const ShopBuyRequest& /*request*/) { return kBuyNoRoom; }
