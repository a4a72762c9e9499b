#pragma once

// The animal shops as the factory makes them (tasks 2000 and 2011) on the
// scene runner: a shop table from the writer, the windows' layouts, money
// through the play-data links, a recording map manager and achievements,
// a rule-layer record behind the live view.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "animalfakes.h"
#include "game/scenes/shop/canimalshopscene.h"
#include "game/scenes/shop/cshopobjchickenwindow01.h"
#include "game/scenes/shop/cshopobjzakkawindow03.h"
#include "game/scenes/shopkit/cshopobjchickencallsome.h"
#include "game/scenes/shopkit/cshopobjzakkawindow04.h"
#include "game/scenes/shopkit/kitfixture.h"
#include "menudata/menudatawriter.h"
#include "rules/state/farmmaindata.h"
#include "storage/arc/carcmng.h"
#include "storage/playdata/cplaydata.h"
#include "storage/playdata/playdatalinks.h"
#include "storage/scene/scenefactory.h"
#include "sys/input/padbits.h"
#include "ui/crmenudata.h"
#include "shopmoneylink.h"

namespace animalshoptest {

using pel::kPadCancel;
using pel::kPadDecide;
using pel::kPadDown;
using Words = std::vector<std::pair<int, int32_t>>;

constexpr uint8_t kKeyA = 0x1E;
constexpr uint32_t kStartMoney = 10000;
// The sale rows' prices: row i sells for 1000 + i.
constexpr int32_t kSalePriceBase = 1000;

class AnimalShopTest : public shopkittest::KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        AddLayout(CShopObj_chicken_callsome::kModelName, shopkittest::FlatWindowLayout(17, {2, 10, 13}));
        for (const char* name : {"zakka_window_02.zem", "zakka_window_03.zem"}) {
            AddLayout(name, shopkittest::FlatWindowLayout(40, {}, true));
        }
        AddLayout("zakka_window_04.zem", shopkittest::FlatWindowLayout(8, {}, true));
        AddLayout(CShopObj_chicken_window_01::kModelName, shopkittest::FlatWindowLayout(28, {2, 10, 13}));
        AddLayout("chicken_cabin.zem", shopkittest::FlatWindowLayout(26, {2, 5, 8, 11, 14, 18, 22}));
        AddLayout("zakka_btn.zem", shopkittest::ZakkaButtonLayout());
        texts->texts[CShopObj_chicken_window_01::kNoAnimalMessage] = u"no animal";
        menu = std::make_unique<CRMenuData>();
        playdata = std::make_unique<CPlaydata>();
        data.money.balance = kStartMoney;
        shoptest::LinkMoney(data.money);
        FARMMAIN::MAP::MapManager::SetInstance(&objects);
        CShopChickenFarmScene::RegisterSceneTask();
        CShopRanchHouseScene::RegisterSceneTask();
        pel::CTaskMng::SetTaskFactoryWithParam(&pel::CreateSceneTaskWithParam);
    }
    void TearDown() override
    {
        tasks.reset();
        pel::UnregisterSceneTask(CShopChickenFarmScene::kTaskId);
        pel::UnregisterSceneTask(CShopRanchHouseScene::kTaskId);
        FARMMAIN::MAP::MapManager::SetInstance(nullptr);
        shoptest::UnlinkMoney();
        playdata.reset();
        menu.reset();
        KitTest::TearDown();
    }

    // Kinds 10 and 11: goods on tab 0, the animals on tab 1 by their word
    // 15; kinds 14 and 15: `coopRows` and `barnRows` sale rows on tab 1,
    // of display order `saleOrder` (-1: 100 - the row's index).
    void Table(int coopRows = 15, int barnRows = 30, int32_t saleOrder = 0)
    {
        pel::menuw::Table t;
        const auto add = [&t](const Words& w) { t.rows.push_back(pel::menuw::ShopRow("row", pel::menuw::Words(32, w))); };
        add({{3, 10}, {4, 0}, {6, 50}, {15, 1}, {19, 0}});
        add({{3, 10}, {4, 1}, {6, 500}, {15, 4}, {19, 10}});
        add({{3, 10}, {4, 1}, {6, 400}, {15, 5}, {19, 10}});
        add({{3, 11}, {4, 1}, {6, 900}, {15, 2}, {19, 9}});
        const auto order = [saleOrder](int i) { return saleOrder < 0 ? 100 - i : saleOrder; };
        for (int i = 0; i < coopRows; ++i) add({{3, 14}, {4, 1}, {6, kSalePriceBase + i}, {15, order(i)}});
        for (int i = 0; i < barnRows; ++i) add({{3, 15}, {4, 1}, {6, kSalePriceBase + i}, {15, order(i)}});
        menu->ReadShopParam(pel::menuw::Build(t));
    }
    // The shop of the kind, loaded.
    CAnimalShopScene& Open(int kind)
    {
        LoadLayouts();
        const int task = kind == 10 || kind == 14 ? CShopChickenFarmScene::kTaskId : CShopRanchHouseScene::kTaskId;
        shop = dynamic_cast<CAnimalShopScene*>(Create(task, kind));
        EXPECT_NE(shop, nullptr);
        WaitLoaded();
        return *shop;
    }
    // Frames until the shop's archive has loaded and its windows are built.
    void WaitLoaded()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (shop != nullptr && !shop->IsLoaded() && std::chrono::steady_clock::now() < end) {
            pel::CArcMng::GetInstance()->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Frame();
        }
        EXPECT_TRUE(shop != nullptr && shop->IsLoaded());
        Frame();
    }
    // Frames with the input until `done`, at most 200.
    template <class Done>
    bool Until(Done done, uint32_t pressed = 0)
    {
        for (int n = 0; n < 200 && !done(); ++n) Frame({pressed, {}, std::nullopt});
        return done();
    }
    bool InList() const
    {
        return shop->GetState() == &CAnimalShopScene::StateBuyList ||
               shop->GetState() == &CAnimalShopScene::StateSellList;
    }
    // Decide on the row under the cursor and yes in the confirmation.
    bool ConfirmYes()
    {
        Press(pel::kPadDecide);
        if (!Until([this] { return shop->GetConfirmPanel()->IsInputActive(); })) return false;
        Press(pel::kPadDecide);
        return Until([this] { return !shop->GetConfirmPanel()->IsVisibleInTree(); });
    }
    // Buys the animal under the cursor, named by one typed key.
    bool BuyNamed()
    {
        if (!ConfirmYes()) return false;
        CShopObj_chicken_callsome* naming = shop->GetNamingWindow();
        if (!Until([naming] { return naming->GetStateFn() == &CShopObj_chicken_callsome::StateInput; })) return false;
        // The text field takes keys from the frame after it is told to.
        Frames(2);
        Frame({0, {kKeyA}, std::nullopt});
        Frame();
        Press(pel::kPadDown);
        Press(pel::kPadDecide);
        return Until([this] { return InList(); });
    }
    // Sells the animal under the cursor: yes, then the first button (the
    // second one has the cursor first).
    bool Sell()
    {
        if (!ConfirmYes()) return false;
        if (!Until([this] { return shop->GetTwoChoice()->GetWork().step == CShopObj_zakka_window_04::kStepInput; })) {
            return false;
        }
        Press(pel::kPadLeft);
        Press(pel::kPadDecide);
        return Until([this] { return InList(); });
    }
    FARMMAIN::AnimalSlot& Coop(int slot) { return data.farm.coop.slots[static_cast<size_t>(slot)]; }
    FARMMAIN::AnimalSlot& Barn(int slot) { return data.farm.barn.slots[static_cast<size_t>(slot)]; }
    void PutHen(int slot, int32_t variant, uint32_t affection, std::u16string_view name = u"hen")
    {
        FARMMAIN::AnimalSlot& s = Coop(slot);
        s.present = 1;
        s.kindFlag = 1;
        s.record = FARMMAIN::AnimalRecord::MakeHen(name, {18, 100.0f, 100.0f, 0}, 7, 7, variant);
        s.record.head.affection = affection;
    }
    void PutRabbit(int slot, uint32_t affection, bool pregnant = false)
    {
        FARMMAIN::AnimalSlot& s = Coop(slot);
        s.present = 1;
        s.kindFlag = 0;
        s.record = FARMMAIN::AnimalRecord::MakeRabbit(u"rabbit", {18, 100.0f, 100.0f, 0}, 10, 10, 0);
        s.record.head.affection = affection;
        s.record.tail.farm.pregnant = pregnant ? 1 : 0;
    }
    void PutCow(int slot, int32_t breed, uint32_t affection, bool pregnant = false)
    {
        FARMMAIN::AnimalSlot& s = Barn(slot);
        s.present = 1;
        s.kindFlag = 1;
        s.record = FARMMAIN::AnimalRecord::MakeCow(u"cow", {38, 110.0f, 110.0f, 0}, 14, 14, breed);
        s.record.head.affection = affection;
        s.record.tail.farm.pregnant = pregnant ? 1 : 0;
    }
    void PutSheep(int slot, int32_t variant, uint32_t affection)
    {
        FARMMAIN::AnimalSlot& s = Barn(slot);
        s.present = 1;
        s.kindFlag = 0;
        s.record = FARMMAIN::AnimalRecord::MakeSheep(u"sheep", {38, 110.0f, 110.0f, 0}, 14, 14, variant);
        s.record.head.affection = affection;
    }
    // Affection, prize and outdoor time of heart level 0..4.
    static void SetHeartLevel(FARMMAIN::AnimalSlot& s, int level)
    {
        constexpr uint32_t kAffection[] = {50, 150, 250, 250, 250};
        s.record.head.affection = kAffection[level];
        s.record.SetPrize(level >= 3 ? 1 : 0);
        s.record.tail.farm.outdoorTotal = level == 4 ? 60000 : 0;
    }
    // The sale row (its index among the kind's sale rows) of list position k.
    int SaleRowOf(int k) const
    {
        return shop->GetGoods()[static_cast<size_t>(k)].GetRow()->Word(ShopParamRow::kPrice) - kSalePriceBase;
    }
    uint32_t Money() const { return data.money.GetBalance(); }

    std::unique_ptr<CRMenuData> menu;
    std::unique_ptr<CPlaydata> playdata;
    shoptest::ObjectManager objects;
    shoptest::Achieve achieve;
    CAnimalShopScene* shop = nullptr;
};

} // namespace animalshoptest
