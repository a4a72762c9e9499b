/*
 * Puts a smithy scene into a small test world and drives it frame by frame. SetUp replaces the
 * base talk, registers layouts, textures and texts, links the money and registers the scene task;
 * Table then fills the menu data and Open creates the scene and waits for it to load. From there a
 * test presses buttons and polls with Until, while the scene works on the same game record that
 * Money and CountCarried read. TearDown takes the scene down before the objects it was set up
 * with.
 */
#pragma once

// The smithy as the factory makes it (task 2009) on the scene runner: a
// kind-3 shop table from the writer, the windows' layouts, money through
// the play-data links, a conversation that closes some updates after it is
// told to and records its name plates, and the preview archives loading
// only while the test runs the archive manager.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "game/scenes/shop/cshopobjsmithconfirm.h"
#include "game/scenes/shop/cshopsmithscene.h"
#include "game/scenes/shop/openshop.h"
#include "game/scenes/shopkit/kitfixture.h"
#include "menudata/menudatawriter.h"
#include "render/texture/ctexture.h"
#include "smithyrecord.h"
#include "storage/arc/carcloader.h"
#include "storage/arc/carcmng.h"
#include "storage/playdata/cplaydata.h"
#include "storage/playdata/playdatalinks.h"
#include "storage/scene/scenefactory.h"
#include "sys/input/padbits.h"
#include "sys/string/numbertext.h"
#include "ui/crmenudata.h"
#include "shopmoneylink.h"
#include "shopstock.h"

namespace smithytest {

using pel::kPadCancel;
using pel::kPadDecide;
using pel::kPadDown;
using pel::kPadLeft;
using Words = std::vector<std::pair<int, int32_t>>;

constexpr uint32_t kStartMoney = 10000;
constexpr int32_t kUpgradePrice = 500;
constexpr int32_t kOrderPrice = 800;
constexpr int32_t kOrderName = 15000900;
constexpr int32_t kCounterName = 15000901;

// The conversation: open until some updates after Close; the plates it
// was given.
class SmithTalk : public shopkittest::KitTalk {
public:
    bool IsOpen() const override { return open; }
    void Close() override
    {
        ++closes;
        // A repeated Close during the countdown adds to the close count but does not restart the
        // wait.
        if (closing == 0) closing = kCloseUpdates;
    }
    void Update(float seconds) override
    {
        KitTalk::Update(seconds);
        // Close sets 3, the next two updates bring it to 2 and 1, and the third reaches 0 and
        // closes the talk. Code that treats the talk as gone right after Close is caught by this
        // delay.
        if (closing > 0 && --closing == 0) open = false;
    }
    // A later text for the same slot replaces the earlier one, so a test sees the last plate
    // given.
    void SetSubstitution(int32_t slot, std::u16string_view text) override { plates[slot] = std::u16string(text); }
    static constexpr int kCloseUpdates = 3;
    bool open = true;
    int closing = 0;
    std::map<int32_t, std::u16string> plates;
};

// The text of every message the smithy puts on a plate: "<id>".
inline std::u16string Named(int32_t id)
{
    std::u16string text;
    // The decimal digits are plain ASCII, so widening them one by one gives valid UTF-16: id
    // 15000900 becomes u"15000900".
    for (char c : std::to_string(id)) text.push_back(static_cast<char16_t>(c));
    return text;
}

class SmithyTest : public shopkittest::KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        // Whatever talk the base set up is destroyed before the new one is built, so the two never
        // exist side by side.
        kitTalk.reset();
        kitTalk = std::make_unique<SmithTalk>();
        for (const char* name : {"zakka_window_02.zem", "zakka_window_03.zem"}) {
            AddLayout(name, shopkittest::FlatWindowLayout(40, {}, true));
        }
        AddLayout("zakka_btn.zem", shopkittest::ZakkaButtonLayout());
        AddLayout(CShopObj_smith_window_05::kModelName, shopkittest::FlatWindowLayout(45, {}, true));
        AddLayout(CShopObj_smith_window_06::kModelName, shopkittest::FlatWindowLayout(55, {}, true));
        AddLayout(CShopObj_smith_window_03::kModelName, DetailLayout());
        for (const char* name : {CShopObj_smith_window_03::kSampleTexture, "smith_hoe_01", "smith_hoe_07"}) {
            AddTexture(name);
        }
        // Tool names cover the whole table, while item names are given just for ids 287 to 297,
        // which are messages 1287 to 1297. A row naming another item needs its text added here.
        for (int32_t id = 0; id < FARMMAIN::kToolCount; ++id) Text(kToolNameBase + id);
        for (int32_t id = 287; id <= 297; ++id) Text(kItemNameBase + id);
        for (int32_t id = 15000756; id <= 15000767; ++id) Text(id);
        Text(kOrderName);
        // Numbers are drawn from one message per digit, so the ten digit messages must exist:
        // digit 7 gets the one-character text u"7".
        for (int d = 0; d < 10; ++d) texts->texts[WideDigitMessageId(d)] = std::u16string(1, static_cast<char16_t>(u'0' + d));
        menu = std::make_unique<CRMenuData>();
        playdata = std::make_unique<CPlaydata>();
        data.money.balance = kStartMoney;
        data.farm.house.toolBox = FARMMAIN::ToolBox{};
        shoptest::LinkMoney(data.money);
        player = charatest::SpawnPlayer<IdleRecordingPlayer>(&chara);
        CShopSmithScene::RegisterSceneTask();
        pel::CTaskMng::SetTaskFactoryWithParam(&pel::CreateSceneTaskWithParam);
    }
    void TearDown() override
    {
        // The scene goes first, while the money link, menu data, play data and textures it was
        // started with are still there.
        tasks.reset();
        pel::UnregisterSceneTask(CShopSmithScene::kTaskId);
        shoptest::UnlinkMoney();
        playdata.reset();
        menu.reset();
        textures.clear();
        KitTest::TearDown();
    }

    static pel::uilayout::Layout DetailLayout()
    {
        pel::uilayout::Layout l;
        const int root = l.AddNode("win_root");
        for (int n = 1; n < 32; ++n) {
            const int node = l.AddNode("item_" + std::to_string(n), root);
            // Nodes item_1 to item_31 all get a quad, but just the picture node is given a texture
            // name, so a test can tell when the preview has been replaced.
            shopkittest::Quad(l, node, {{"BaseAlpha", {1.0f}}},
                              n == CShopObj_smith_window_03::kPictureNode ? "detail_blank" : std::string{});
        }
        return l;
    }
    void AddTexture(const std::string& name) { shoptest::AddTexture(textures, name); }
    void Text(int32_t id) { texts->texts[static_cast<uint32_t>(id)] = Named(id); }

    // The kind rows of tab 1, the hoe's grade-1 and grade-7 upgrades, the
    // rod's and the sickle's, one counter row and three special orders.
    void Table()
    {
        pel::menuw::Table t;
        // Takes the words by value and adds the two that all rows share, word 3 set to 3 for the
        // shop kind and word 23 set to -1, before the row is written with 32 words.
        const auto add = [&t](Words w) {
            w.push_back({3, 3});
            w.push_back({23, -1});
            t.rows.push_back(pel::menuw::ShopRow("row", pel::menuw::Words(32, w)));
        };
        add({{4, 0}, {2, 1}, {6, 100}, {15, 1}, {19, 0}, {21, kCounterName}});
        // Word 15 runs from 10 to 15 here, from 20 to 23 for the upgrades and from 30 to 32 for
        // the special orders, so no two of these rows share a value.
        for (int k = 0; k < 6; ++k) add({{4, 1}, {5, 0}, {27, k}, {15, 10 + k}, {21, 15000757}});
        const auto upgrade = [&add](int32_t kind, int32_t material, int32_t tool, int32_t limit, int32_t order) {
            add({{4, 1}, {5, 1}, {27, kind}, {6, kUpgradePrice}, {10, material}, {11, 5}, {16, 1}, {17, 2},
                 {18, tool}, {19, 12}, {28, limit}, {15, order}});
        };
        upgrade(0, 3, 9, 1, 20);
        upgrade(0, 9, 15, 7, 21);
        upgrade(5, 4, 42, 2, 22);
        upgrade(1, 3, 1, 1, 23);
        add({{4, 2}, {6, kOrderPrice}, {7, 9}, {10, 8}, {11, 1}, {20, 14}, {19, 12}, {21, kOrderName}, {15, 30}});
        add({{4, 2}, {6, kOrderPrice}, {7, 4}, {10, 7}, {11, 1}, {20, 96}, {19, 12}, {21, kOrderName}, {15, 31}});
        // Goods handed over into the rucksack or the refrigerator.
        add({{4, 2}, {6, kOrderPrice}, {7, 2}, {10, 8}, {11, 1}, {20, 13}, {19, 1}, {16, 1}, {17, 1}, {18, 50}, {15, 32}});
        menu->ReadShopParam(pel::menuw::Build(t));
    }
    // The smithy on the tab, loaded.
    CShopSmithScene& Open(int32_t tab = 0)
    {
        LoadLayouts();
        OpenShop(CShopSmithScene::kShopKind, tab, false);
        shop = dynamic_cast<CShopSmithScene*>(Create(CShopSmithScene::kTaskId, CShopSmithScene::kShopKind));
        EXPECT_NE(shop, nullptr);
        // Loading goes on outside the frame loop, so the wait is bounded by the clock, not by a
        // frame count. A load that never ends fails the expectation below after ten seconds
        // instead of hanging the run.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (shop != nullptr && !shop->IsLoaded() && std::chrono::steady_clock::now() < end) {
            pel::CArcMng::GetInstance()->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Frame();
        }
        EXPECT_TRUE(shop != nullptr && shop->IsLoaded());
        Frame();
        return *shop;
    }
    template <class Done>
    bool Until(Done done, uint32_t pressed = 0, int frames = 300)
    {
        // The condition is tested before a frame runs, so one that already holds costs no frame.
        // The same buttons are passed in each frame, and after 300 frames without success the
        // result is false.
        for (int n = 0; n < frames && !done(); ++n) Frame({pressed, {}, std::nullopt});
        return done();
    }
    bool InList() const { return shop->IsInState(&CShopSmithScene::StepList); }
    // Decides the cursor row and waits for the confirmation's choice.
    bool OpenConfirm(CShopObjSmithConfirm* window)
    {
        // Returns false when the window never reaches its input step, for instance because the row
        // was refused, so callers should assert on it.
        Press(pel::kPadDecide);
        return Until([window] { return window->GetWork().step == CShopObjSmithConfirm::kStepInput; });
    }
    // Runs the archive manager until every preview has loaded.
    void LoadPreviews()
    {
        Pump([this] { return shoptest::AllLoaded(shop->GetPreviewLoaders()); });
    }
    // The cast holds because SetUp puts a SmithTalk into kitTalk; a test that swaps in another
    // type must not call this.
    SmithTalk& Talk() { return static_cast<SmithTalk&>(*kitTalk); }
    uint32_t Money() const { return data.money.GetBalance(); }
    int32_t CountCarried(int32_t item) const { return data.player.rucksack.CountItem(item); }

    // Declared first among these members, so it is destroyed last and the item and tool tables
    // stay in use while the others go.
    SmithyTables tables;
    std::unique_ptr<CRMenuData> menu;
    std::unique_ptr<CPlaydata> playdata;
    std::vector<std::unique_ptr<pel::CTexture>> textures;
    CCharaMng chara;
    IdleRecordingPlayer* player = nullptr;
    // Not owned here: the scene is destroyed with the task manager, so the pointer is dead once
    // its task has ended.
    CShopSmithScene* shop = nullptr;
};

} // namespace smithytest
