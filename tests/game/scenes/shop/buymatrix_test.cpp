// Every purchase handler through every shop scene, as the factory makes
// them, over the live record: for each goods a row can carry, with room
// and without, with the money and without, a purchase either makes the one
// change of its handler and is paid price x count, or is refused and
// leaves the record as it was, byte for byte.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "game/scenes/shop/cobjpondswindow.h"
#include "game/scenes/shop/cpondsscene.h"
#include "game/scenes/shop/cshopobjbarnpetwindow01.h"
#include "game/scenes/shop/cshopobjsmithconfirm.h"
#include "game/scenes/shop/cshoppeddlerplazascene.h"
#include "game/scenes/shop/cshopsmithscene.h"
#include "game/scenes/shop/openshop.h"
#include "rules/state/farmmaindata.h"
#include "storage/save/csavemodel.h"
#include "storage/save/msgfields.h"
#include "ui/stockqueries.h"
#include "woodcutterfixture.h"

namespace buymatrixtest {
namespace {

using FARMMAIN::FarmMainData;
using Purchase = GameStateView::GoodsPurchase;

constexpr int32_t kPrice = 100;
constexpr int32_t kCount = 3;
constexpr int32_t kItem = 30;    // refrigerator goods
constexpr int32_t kTool = 86;    // a tool no shop fills with
constexpr int32_t kFiller = 200; // fills the rucksack
constexpr int32_t kLastHandler = 13;
constexpr int32_t kLastGoodsType = 100;
constexpr uint32_t kStartMoney = 100000;

// What a row hands over by its words 16 to 18: an item, a tool, nothing,
// or goods of no kind the stores know (word 17 neither 1 nor 2).
enum class Hands { Item, Tool, Nothing, Other };

struct Case {
    int32_t handler = 0;
    std::vector<std::pair<int, int32_t>> words;
    Hands carried = Hands::Nothing;
    std::string what;
};

// The record's bytes as a save writes them, through the save model: its
// packing is the library's own, built with the library's optimisation.
std::string Bytes(const FarmMainData& data)
{
    static CSaveModel model;
    model.FarmMain() = data;
    msgpack::sbuffer buffer;
    pel::save::Packer packer(buffer);
    model.Pack(packer);
    return std::string(buffer.data(), buffer.size());
}

// The parts of the record that differ, by name, for the failure message: a
// part differs when putting it back changes the bytes.
std::string ChangedParts(const FarmMainData& after, const FarmMainData& before)
{
    const std::string bytes = Bytes(after);
    std::string parts;
    const auto check = [&](const char* name, const std::function<void(FarmMainData&)>& putBack) {
        FarmMainData x = after;
        putBack(x);
        if (Bytes(x) != bytes) parts += std::string(parts.empty() ? "" : ", ") + name;
    };
    check("house", [&](FarmMainData& x) { x.farm.house = before.farm.house; });
    check("barn", [&](FarmMainData& x) { x.farm.barn = before.farm.barn; });
    check("coop", [&](FarmMainData& x) { x.farm.coop = before.farm.coop; });
    check("farm", [&](FarmMainData& x) { x.farm = before.farm; });
    check("money", [&](FarmMainData& x) { x.money = before.money; });
    check("rucksack", [&](FarmMainData& x) { x.player.rucksack = before.player.rucksack; });
    check("player", [&](FarmMainData& x) { x.player = before.player; });
    check("pets", [&](FarmMainData& x) { x.dogs = before.dogs; });
    check("villagers", [&](FarmMainData& x) { x.villagers = before.villagers; });
    check("events", [&](FarmMainData& x) { x.events = before.events; });
    return parts.empty() ? "other parts" : parts;
}

class BuyMatrixTest : public woodcuttertest::WoodCutterTest {
protected:
    void SetUp() override
    {
        WoodCutterTest::SetUp();
        AddLayout(CShopObj_smith_window_05::kModelName, shopkittest::FlatWindowLayout(45, {}, true));
        AddLayout(CShopObj_smith_window_06::kModelName, shopkittest::FlatWindowLayout(55, {}, true));
        AddLayout(CObj_ponds_window_01::kModelName, shopkittest::FlatWindowLayout(19, {6, 10, 14, 18}, true));
        AddLayout(CObj_ponds_window_02::kModelName, shopkittest::FlatWindowLayout(19, {3, 6, 14, 18}, true));
        AddLayout("zakka_assign.zem", shopkittest::FlatWindowLayout(35));
        AddLayout("item_big.zem", shopkittest::FlatWindowLayout(5, {}, true));
        AddLayout(CShopObj_barnpet_window_01::kModelName, shopkittest::FlatWindowLayout(26, {3}, true));
        AddLayout(CShopPeddlerPlazaScene::kItemModel, shopkittest::FlatWindowLayout(3));
        CShopSmithScene::RegisterSceneTask();
        CShopPeddlerPlazaScene::RegisterSceneTask();
        CPondsScene::RegisterSceneTask();
        MakePlayer();
    }
    void TearDown() override
    {
        tasks.reset();
        for (int id : {CShopSmithScene::kTaskId, CShopPeddlerPlazaScene::kTaskId, CPondsScene::kTaskId}) {
            pel::UnregisterSceneTask(id);
        }
        WoodCutterTest::TearDown();
    }

    // The scene of the shop kind (-1: the pond), loaded.
    CShopBaseScene* OpenScene(int32_t kind)
    {
        LoadLayouts();
        const int task = kind < 0 ? CPondsScene::kTaskId : GetShopTaskId(kind);
        auto* scene = dynamic_cast<CShopBaseScene*>(Create(task, kind < 0 ? 0 : kind));
        EXPECT_NE(scene, nullptr);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (scene != nullptr && !scene->IsLoaded() && std::chrono::steady_clock::now() < end) {
            pel::CArcMng::GetInstance()->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Frame();
        }
        EXPECT_TRUE(scene != nullptr && scene->IsLoaded());
        Frame();
        return scene;
    }

    // A fresh record: with room, an empty rucksack, empty tool box and feed
    // stocks, free animal places and no job; without, all of them full or
    // held.
    void Prepare(bool room, bool money, int32_t cost)
    {
        data = FarmMainData{};
        data.money.balance = money ? kStartMoney : static_cast<uint32_t>(cost - 1);
        data.farm.house.toolBox = FARMMAIN::ToolBox{};
        // A hoe to upgrade.
        data.player.rucksack.AddTool(8, 1);
        if (room) return;
        for (int i = 0; i < data.player.rucksack.GetSlotCount(); ++i) {
            data.player.rucksack.AddItem(kFiller + i, FARMMAIN::RucksackSlot::kLimit, false);
        }
        for (int i = 0; i < data.player.rucksack.GetToolSlotCount(); ++i) data.player.rucksack.AddTool(i * 8 + 1, 99);
        for (int i = 0; i < FARMMAIN::ToolBox::kSlotCount; ++i) {
            *data.farm.house.toolBox.MutableSlotAt(i) = FARMMAIN::ToolSlot::Make(0, 999);
        }
        data.farm.barn.fodderStock = 999;
        data.farm.coop.feedStock = 999;
        for (int i = 0; i < data.farm.barn.GetCapacity(); ++i) PutCow(i, 0, 0);
        for (int i = 0; i < data.farm.coop.GetCapacity(); ++i) PutHen(i, 0, 0);
        while (data.dogs.AddDog(FARMMAIN::AnimalRecord::MakeDog(u"pet", 65, {30, 0.0f, 0.0f, 0})) >= 0) {
        }
        for (auto& place : data.farm.honeyTrees) place.SetKind(1);
        data.villagers.GetSmithOrder().Place(3, 2);
        data.villagers.GetBuildingJob().Order(6, 3);
    }

    // The rows of the kind for every handler and every goods it can carry.
    static std::vector<Case> Cases(int32_t kind)
    {
        std::vector<Case> cases;
        const auto base = [kind](int32_t handler) {
            return std::vector<std::pair<int, int32_t>>{{ShopParamRow::kKind, kind},
                                                        {ShopParamRow::kLimited, 1},
                                                        {ShopParamRow::kPrice, kPrice},
                                                        {ShopParamRow::kHandler, handler}};
        };
        const auto add = [&](int32_t handler, std::vector<std::pair<int, int32_t>> more, Hands carried,
                             const std::string& what) {
            std::vector<std::pair<int, int32_t>> words = base(handler);
            words.insert(words.end(), more.begin(), more.end());
            cases.push_back({handler, words, carried, what});
        };
        const auto goods = [](Hands carried) -> std::vector<std::pair<int, int32_t>> {
            switch (carried) {
            case Hands::Item:
                return {{ShopParamRow::kGoods, 1}, {ShopParamRow::kGoodsKind, 1}, {ShopParamRow::kGoodsId, kItem}};
            case Hands::Tool:
                return {{ShopParamRow::kGoods, 1}, {ShopParamRow::kGoodsKind, 2}, {ShopParamRow::kGoodsId, kTool}};
            case Hands::Other:
                return {{ShopParamRow::kGoods, 1}, {ShopParamRow::kGoodsKind, 3}, {ShopParamRow::kGoodsId, kItem}};
            case Hands::Nothing: break;
            }
            return {};
        };
        for (int32_t handler : {0, 1, 2, 3, 4, 5, 6, 7, 11}) {
            for (Hands carried : {Hands::Item, Hands::Tool, Hands::Nothing, Hands::Other}) {
                add(handler, goods(carried), carried, "goods " + std::to_string(static_cast<int>(carried)));
            }
        }
        for (int32_t type = 0; type <= kLastGoodsType; ++type) {
            const bool tool = type == 62 || type == 63 || type == 64 || type == 65 || type == 68;
            // Material 292 for the smith's special orders 12-17, 291 for 96-99.
            const int32_t material = type >= 96 && type <= 99 ? 7 : 8;
            add(8,
                {{ShopParamRow::kSpecial, type},
                 {ShopParamRow::kGoodsId, tool ? kTool : kItem},
                 {ShopParamRow::kMaterial1, material},
                 {7, 3}},
                tool ? Hands::Tool : Hands::Item, "goods type " + std::to_string(type));
        }
        for (int32_t handler : {9, 10}) {
            for (int32_t word = 1; word <= 8; ++word)
                add(handler, {{ShopParamRow::kOrder, word}}, Hands::Nothing, "animal " + std::to_string(word));
        }
        // The smith's special order, his upgrade of the hoe, the carpenter's building.
        add(12, {{ShopParamRow::kSpecial, 14}, {ShopParamRow::kMaterial1, 8}, {7, 3}}, Hands::Nothing, "special order");
        add(12, {{ShopParamRow::kMaterial1, 3}, {ShopParamRow::kToolFamily, 0}}, Hands::Nothing, "upgrade");
        add(12, {{ShopParamRow::kSpecial, 34}, {7, 3}}, Hands::Nothing, "building");
        for (int32_t index : {0, 5, 11, 12})
            add(13, {{ShopParamRow::kToolFamily, index}}, Hands::Nothing, "pet " + std::to_string(index));
        // A handler word outside the fourteen.
        add(14, {}, Hands::Nothing, "unknown handler");
        return cases;
    }

    // The records of Prepare by room, money and count, with their bytes.
    std::map<int, std::pair<FarmMainData, std::string>> records;

    // The goods of the row where the handlers put them.
    int64_t Owned(Hands carried) const
    {
        const FARMMAIN::HouseState& house = data.farm.house;
        if (carried == Hands::Tool) return data.player.rucksack.CountTool(kTool) + house.GetToolBox().CountTool(kTool);
        return data.player.rucksack.CountItem(kItem) + house.refrigerator.CountItem(kItem) +
               house.shelf.CountItem(kItem);
    }

    // The record with the part a handler may change put back as it was.
    static void PutBack(FarmMainData& after, const FarmMainData& before, int32_t handler, Purchase purchase)
    {
        after.money = before.money;
        const auto goods = [&] {
            after.player.rucksack = before.player.rucksack;
            after.farm.house.refrigerator = before.farm.house.refrigerator;
            after.farm.house.shelf = before.farm.house.shelf;
            after.farm.house.toolBox = before.farm.house.toolBox;
            after.farm.barn.fodderStock = before.farm.barn.fodderStock;
            after.farm.coop.feedStock = before.farm.coop.feedStock;
            after.villagers.statB = before.villagers.statB;
        };
        const auto job = [&] {
            after.villagers = before.villagers;
            after.player.toolSkills = before.player.toolSkills;
        };
        switch (handler) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 6: goods(); break;
        case 8:
            after.villagers.statF = before.villagers.statF;
            if (purchase == Purchase::Items || purchase == Purchase::Tools) {
                goods();
                // The marks items goods set first.
                after.player = before.player;
                after.events = before.events;
            } else if (purchase == Purchase::Order) {
                job();
            } else if (purchase == Purchase::Record) {
                // Everything a record purchase may mark is the record but
                // the jobs and the pets.
                FarmMainData kept = before;
                kept.villagers = after.villagers;
                kept.dogs = after.dogs;
                kept.money = after.money;
                after = kept;
            }
            break;
        case 9:
        case 10:
            after.farm.barn = before.farm.barn;
            after.farm.coop = before.farm.coop;
            break;
        case 12: job(); break;
        case 13: after.dogs = before.dogs; break;
        default: break;
        }
    }

    // One row of the matrix: the result, the checks, and a line of the
    // table.
    void Run(CShopBaseScene& scene, int32_t kind, const Case& c, bool room, bool money,
             std::map<int32_t, std::pair<int, int>>& tally)
    {
        const int32_t count = c.handler >= 9 ? 1 : kCount;
        const int32_t cost = kPrice * count;
        // Each record is made once and its bytes packed once.
        const int key = (room ? 1 : 0) + (money ? 2 : 0) + (count == 1 ? 4 : 0);
        auto prepared = records.find(key);
        if (prepared == records.end()) {
            Prepare(room, money, cost);
            prepared = records.emplace(key, std::make_pair(data, Bytes(data))).first;
        }
        data = prepared->second.first;
        const FarmMainData& before = prepared->second.first;
        const std::string& beforeBytes = prepared->second.second;
        ShopParamRow row;
        row.filled = true;
        for (const auto& [word, value] : c.words) row.values[static_cast<size_t>(word)] = value;
        row.values[ShopParamRow::kUnlock] = -1;
        CRShopSortData entry = CShopBaseScene::CreateSortData(&row);
        // A handler word of 0 leaves the choice to the goods' storage code.
        const int32_t handler = CShopBaseScene::GetPurchaseHandler(row, 0);
        const bool soldOut = entry.IsSoldOut();
        const Purchase purchase = view.GetGoodsPurchase(row.Word(ShopParamRow::kSpecial));
        const bool orderHeld = IsWorkerJobHeld(&row);
        const bool typeOwned = view.GetGoodsOwnership(row.Word(ShopParamRow::kSpecial)).owned;
        const bool orderPlanned = CanStartWorkOrder(&row);

        const std::set<int32_t> objectsBefore = objects.objects;
        const int64_t ownedBefore = Owned(c.carried);
        const int32_t petsBefore = data.dogs.CountEntries();
        const int animalsBefore = data.farm.barn.CountOccupied() + data.farm.coop.CountOccupied();

        ShopBuyRequest request;
        request.entry = &entry;
        request.count = count;
        const int result = scene.Buy(request);
        (IsPurchaseAccepted(result) ? tally[handler].first : tally[handler].second) += 1;
        SCOPED_TRACE(testing::Message() << "kind " << kind << " handler word " << c.handler << " runs " << handler
                                        << " " << c.what << (room ? " room" : " full") << (money ? " money" : " poor")
                                        << " -> " << result);
        if (!IsPurchaseAccepted(result)) {
            EXPECT_TRUE(Bytes(data) == beforeBytes) << "a refusal changed " << ChangedParts(data, before);
            EXPECT_EQ(objects.objects, objectsBefore);
            EXPECT_EQ(entry.IsSoldOut(), soldOut);
            EXPECT_LE(request.storedCount, 0);
        } else {
            EXPECT_EQ(data.money.GetBalance(), before.money.GetBalance() - static_cast<uint32_t>(cost));
            EXPECT_TRUE(entry.IsSoldOut());
            FarmMainData after = data;
            PutBack(after, before, handler, purchase);
            EXPECT_TRUE(Bytes(after) == beforeBytes)
                << "more than the handler's one change: " << ChangedParts(after, before);
        }

        // What must be refused, and what must be placed.
        const bool goodsHandler = handler >= 1 && handler <= 6 && handler != 5;
        if (!money) EXPECT_EQ(result, kBuyNotPayable);
        if (!room && (goodsHandler || handler == 9 || handler == 10 || handler == 12 || handler == 13)) {
            EXPECT_FALSE(IsPurchaseAccepted(result));
        }
        if (handler == 8 && (purchase == Purchase::NoRoom || (purchase == Purchase::Order && !room))) {
            EXPECT_FALSE(IsPurchaseAccepted(result));
        }
        if (!room || !money || !IsPurchaseAccepted(result)) return;
        const bool handsOver = c.carried == (handler == 2 ? Hands::Tool : Hands::Item);
        const bool facilityGoods = handler == 8 && (purchase == Purchase::Items || purchase == Purchase::Tools);
        if ((goodsHandler && handsOver) || facilityGoods) {
            EXPECT_EQ(request.storedCount, count);
            EXPECT_EQ(Owned(c.carried), ownedBefore + count);
        } else if (goodsHandler) {
            EXPECT_EQ(request.storedCount, 0);
            EXPECT_EQ(Owned(c.carried), ownedBefore);
        }
        if (handler == 9 || handler == 10) {
            EXPECT_EQ(data.farm.barn.CountOccupied() + data.farm.coop.CountOccupied(), animalsBefore + 1);
        }
        if (handler == 13) EXPECT_EQ(data.dogs.CountEntries(), petsBefore + 1);
        // A record purchase of what the player does not own yet changes the
        // record; buying an owned flag again sets it again.
        if (handler == 8 && purchase == Purchase::Record && !typeOwned) {
            FarmMainData unpaid = data;
            unpaid.money = before.money;
            EXPECT_TRUE(Bytes(unpaid) != beforeBytes);
        }
        if (handler == 12 || (handler == 8 && purchase == Purchase::Order)) {
            EXPECT_FALSE(orderHeld);
            EXPECT_TRUE(orderPlanned);
            EXPECT_TRUE(Bytes(data) != beforeBytes);
        }
    }
};

TEST_F(BuyMatrixTest, EveryHandlerOfEveryShopChangesItsOnePartAndIsPaidOrChangesNothing)
{
    // Kinds 0 to 17 (every counter, both animal shops and their selling
    // kinds) and the pond.
    std::vector<int32_t> kinds;
    for (int32_t kind = 0; kind < 18; ++kind) kinds.push_back(kind);
    kinds.push_back(-1);
    // Handler: purchases accepted and refused.
    std::map<int32_t, std::pair<int, int>> tally;
    for (int32_t kind : kinds) {
        CShopBaseScene* scene = OpenScene(kind);
        ASSERT_NE(scene, nullptr) << kind;
        const int32_t shopKind = kind < 0 ? 0 : kind;
        for (const Case& c : Cases(shopKind)) {
            for (bool room : {true, false}) {
                for (bool money : {true, false}) Run(*scene, shopKind, c, room, money, tally);
            }
        }
        pel::CTaskMng::KillTask(scene);
        pel::CTaskMng::Sweep();
    }
    int rows = 0;
    for (const auto& [handler, counts] : tally) {
        std::printf("shop matrix: handler %d: %d accepted, %d refused\n", handler, counts.first, counts.second);
        rows += counts.first + counts.second;
    }
    std::printf("shop matrix: %d purchases\n", rows);
    EXPECT_EQ(rows, 19 * 4 * static_cast<int>(Cases(0).size()));
    // Every handler is paid somewhere and refused somewhere.
    for (int32_t handler = 0; handler <= kLastHandler; ++handler) {
        EXPECT_GT(tally[handler].first, 0) << handler;
        EXPECT_GT(tally[handler].second, 0) << handler;
    }
}

} // namespace
} // namespace buymatrixtest
