/*
 * Plays whole visits to the orchard shop, from the fade-in to leaving, and checks what was sold,
 * where the goods went, what was paid and which messages were asked for. A test first prepares the
 * money, rucksack, refrigerator and hands in the farm data, then scripts its keys with Press, and
 * only then calls Run, which builds the shop over that data. A frame callback stores a shot of the
 * shop's state for each frame, and the keys' frame numbers are used to look the shots up. The shop
 * stays alive after Run, so its body can be queried too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rules/runtime/keyrecord.h"
#include "rules/scenes/scenedriver.h"
#include "rules/scenes/shop/shoporchard.h"
#include "rules/state/farmmaindata.h"
#include "sys/string/numbertext.h"
#include "sys/string/strconv.h"

using FARMMAIN::FarmMainData;
using FARMMAIN::ItemRecord;
using FARMMAIN::ItemTable;
using FARMMAIN::ShopOrchard;

namespace {

// Browsing starts after the fade-in; keys come this many frames apart, so
// each line has been printed and the window is idle before the next.
constexpr int kOrchardFirstKey = 45;
constexpr int kOrchardGap = 12;
constexpr int32_t kApple = 89;
constexpr int32_t kOtherFood = 85;
constexpr int32_t kOtherItem = 1;

struct OrchardShot {
    int32_t state = 0;
    int32_t index = 0;
    bool pickerOpen = false;
    int32_t maximum = 0;
    int32_t count = 0;
};

class StubNextScene : public Scene {
public:
    std::unique_ptr<SceneGenerator> Run() override { return nullptr; }
};
// The shop is given this to hand out when it is left; the next scene itself never has to do
// anything.
class StubNextGenerator : public SceneGenerator {
public:
    std::unique_ptr<Scene> Generate() override { return std::make_unique<StubNextScene>(); }
};

class ShopOrchardTest : public ::testing::Test {
protected:
    ShopOrchardTest()
    {
        data.money.balance = 100000;
        auto& texts = driver.Texts().texts;
        // Number conversion takes its digits from the message table, so each digit text is one
        // full-width character, from 0xFF10 for 0 to 0xFF19 for 9.
        for (int d = 0; d < 10; ++d) {
            texts[MultiByteDigitMessageId(d)] = std::u16string(1, static_cast<char16_t>(0xFF10 + d));
        }
        texts[15000000] = u"もっている数";
        texts[33000005] = u"こ";
        driver.OnFrame([this](int frame) {
            // The callback is registered before the shop exists, hence the null check.
            if (shop != nullptr) {
                ShopOrchard::Implement& b = shop->GetBody();
                shots[frame] = {b.GetState(), b.GetSelectedIndex(), b.GetPicker().IsOpen(),
                                b.GetPicker().GetMaximum(), b.GetPicker().GetCount()};
            }
        });
    }

    // Keys from kOrchardFirstKey on, kOrchardGap frames apart; the frame of
    // each.
    std::vector<int> Press(std::initializer_list<uint16_t> keys)
    {
        std::vector<int> frames;
        int frame = kOrchardFirstKey;
        for (uint16_t key : keys) {
            // A 0 in the list presses nothing but still uses up a gap, which gives a purchase time
            // to finish. Press({A, 0, B}) puts A at frame 45 and B at frame 69.
            if (key != 0) driver.Keys(frame, key);
            frames.push_back(frame);
            frame += kOrchardGap;
        }
        return frames;
    }
    scenetest::SceneRun Run()
    {
        shop = std::make_unique<ShopOrchard>(std::make_unique<StubNextGenerator>(), &data);
        scenetest::SceneRun run = driver.Run(*shop);
        EXPECT_FALSE(run.stopped);
        // A visit that ends by itself must hand out a generator; a run stopped by the budget would
        // have none.
        EXPECT_NE(run.generator, nullptr);
        return run;
    }
    bool Asked(uint32_t id)
    {
        const auto& asked = driver.Texts().asked;
        return std::find(asked.begin(), asked.end(), id) != asked.end();
    }
    int CountAsked(uint32_t id)
    {
        const auto& asked = driver.Texts().asked;
        return static_cast<int>(std::count(asked.begin(), asked.end(), id));
    }
    // The first frame from `from` on whose shot shows the picker open.
    int PickerFrame(int from)
    {
        // The map is ordered by frame, so the first match is the earliest. Callers check for -1
        // before they use it as a key or compare a value that the empty shot cannot meet.
        for (const auto& [frame, shot] : shots) {
            if (frame >= from && shot.pickerOpen) return frame;
        }
        return -1;
    }
    void FillRucksack(int32_t leaveEmpty)
    {
        FARMMAIN::Rucksack& r = data.player.rucksack;
        while (r.CountEmptySlots() > leaveEmpty) {
            // The id follows the number of empty slots, which falls with each item added, so every
            // round brings a new id and takes a new slot. Repeating one id could fill up a stack
            // and leave the loop without progress. The last id used is 2 or more, so kOtherItem
            // itself is not added.
            r.AddItem(kOtherItem + r.CountEmptySlots(), 9, false);
        }
    }

    scenetest::SceneDriver driver;
    FarmMainData data;
    // Declared after data, and so destroyed before the farm data it points to.
    std::unique_ptr<ShopOrchard> shop;
    std::map<int, OrchardShot> shots;
};

TEST_F(ShopOrchardTest, TooLittleMoneyIsRefusedAndTheCheaperGoodsOpenThePickerForOne)
{
    // One short of the first goods' price of 300, yet enough for one unit of the second.
    data.money.balance = 299;
    const std::vector<int> f = Press({kKeyA, kKeyDown, kKeyA, kKeyB, kKeyB});
    Run();
    EXPECT_TRUE(Asked(ShopOrchard::Implement::kTooLittleMoney));
    // The refusal at frame 45 has been printed when Down comes at 57, so by frame 59 the shop is
    // browsing again without a picker.
    EXPECT_EQ(shots[f[1] + 2].state, ShopOrchard::Implement::kBrowsing);
    EXPECT_FALSE(shots[f[1] + 2].pickerOpen);
    const int opened = PickerFrame(f[2]);
    ASSERT_GT(opened, 0);
    EXPECT_LE(opened, f[2] + 2);
    EXPECT_EQ(shots[opened].index, 1);
    EXPECT_EQ(shots[opened].maximum, 1);
    // B with the picker open closes it; a second B leaves unbought.
    EXPECT_FALSE(shots[f[3] + 2].pickerOpen);
    EXPECT_EQ(shots[f[3] + 2].state, ShopOrchard::Implement::kBrowsing);
    EXPECT_TRUE(Asked(ShopOrchard::Implement::kLeavingWithout));
    EXPECT_FALSE(Asked(ShopOrchard::Implement::kLeavingAfterPurchase));
    EXPECT_EQ(data.money.GetBalance(), 299u);
}

TEST_F(ShopOrchardTest, ClosingThePickerShowsTheDescriptionAgain)
{
    const uint32_t description = static_cast<uint32_t>(ItemTable::GetDescriptionMessageId(kApple));
    const std::vector<int> f = Press({kKeyA, kKeyB, 0, kKeyB});
    int before = 0;
    driver.OnFrame([&](int frame) {
        // Taken one frame before B, so that only requests made by closing the picker or later
        // raise the count above it.
        if (frame == f[1] - 1) before = CountAsked(description);
        // Index, maximum and count are stored as 0 here, so this test can rely only on the state
        // and the picker flag.
        if (shop) shots[frame] = {shop->GetBody().GetState(), 0, shop->GetBody().GetPicker().IsOpen(), 0, 0};
    });
    Run();
    EXPECT_TRUE(shots[f[0] + 3].pickerOpen);
    EXPECT_FALSE(shots[f[1] + 2].pickerOpen);
    EXPECT_GT(CountAsked(description), before);
}

TEST_F(ShopOrchardTest, AFullRucksackWithoutARefrigeratorSellsOneIntoTheHands)
{
    FillRucksack(0);
    ASSERT_TRUE(data.player.held.IsEmpty());
    const std::vector<int> f = Press({kKeyA, kKeyA, 0, 0, kKeyB});
    Run();
    const int opened = PickerFrame(f[0]);
    ASSERT_GT(opened, 0);
    // The money would buy 333, but the only room is the empty hands.
    EXPECT_EQ(shots[opened].maximum, 1);
    EXPECT_EQ(data.player.held.GetKind(), FARMMAIN::HeldObject::kItem);
    EXPECT_EQ(data.player.held.GetItemRecord().itemId, kApple);
    EXPECT_EQ(data.player.rucksack.CountItem(kApple), 0);
    EXPECT_TRUE(Asked(ShopOrchard::Implement::kAllCarried));
    EXPECT_TRUE(Asked(ShopOrchard::Implement::kAfterPurchase));
    EXPECT_EQ(data.money.GetBalance(), 100000u - 300u);
    EXPECT_TRUE(shop->GetBody().HasBought());
    EXPECT_TRUE(Asked(ShopOrchard::Implement::kLeavingAfterPurchase));
    EXPECT_FALSE(Asked(ShopOrchard::Implement::kLeavingWithout));
}

TEST_F(ShopOrchardTest, WithoutRucksackRoomAndHandsFullEverythingGoesIntoTheRefrigerator)
{
    FillRucksack(0);
    // With the hands already full, both units have to go to the refrigerator, and what was held
    // must stay.
    data.player.held.SetItem(ItemRecord::FromItemId(kOtherFood));
    data.farm.house.refrigeratorLevel = 1;
    // Open, two units, buy, leave.
    const std::vector<int> f = Press({kKeyA, kKeyUp, kKeyA, 0, 0, kKeyB});
    Run();
    EXPECT_EQ(data.farm.house.GetRefrigerator()->CountItem(kApple), 2);
    EXPECT_EQ(data.player.held.GetItemRecord().itemId, kOtherFood);
    EXPECT_EQ(data.player.rucksack.CountItem(kApple), 0);
    EXPECT_TRUE(Asked(ShopOrchard::Implement::kAllInRefrigerator));
    EXPECT_FALSE(Asked(ShopOrchard::Implement::kAllCarried));
    EXPECT_EQ(data.money.GetBalance(), 100000u - 600u);
}

TEST_F(ShopOrchardTest, PartOfAPurchaseGoesIntoTheRefrigerator)
{
    FillRucksack(0);
    data.farm.house.refrigeratorLevel = 1;
    // Three units: one into the hands, two into the refrigerator.
    Press({kKeyA, kKeyUp, kKeyUp, kKeyA, 0, 0, kKeyB});
    Run();
    EXPECT_EQ(data.player.held.GetItemRecord().itemId, kApple);
    EXPECT_EQ(data.farm.house.GetRefrigerator()->CountItem(kApple), 2);
    EXPECT_TRUE(Asked(ShopOrchard::Implement::kPartInRefrigerator));
}

TEST_F(ShopOrchardTest, RoomCountsEmptySlotsTheRefrigeratorAndTheHands)
{
    FillRucksack(3);
    // Full hands add nothing to the room, so only the three empty slots and the refrigerator
    // count.
    data.player.held.SetItem(ItemRecord::FromItemId(kOtherItem));
    data.farm.house.refrigeratorLevel = 1;
    FARMMAIN::ItemContainer& fridge = *data.farm.house.GetRefrigerator();
    // Full stacks of 999 take every refrigerator slot but the last, which the assertion confirms
    // before the room is measured.
    fridge.AddItem(kOtherFood, 999 * (fridge.Size() - 1));
    ASSERT_EQ(fridge.FindFirstEmpty(), fridge.Size() - 1);
    const std::vector<int> f = Press({kKeyA, kKeyB, kKeyB});
    Run();
    // The refrigerator's free space is the landed one: a stack holds 999.
    EXPECT_EQ(shop->GetBody().CountRoom(kApple), 3 + fridge.CountFreeSpace(kApple));
    EXPECT_GE(shop->GetBody().CountRoom(kApple), 102);
    // Neither room nor money is the limit here, as 100000 / 300 is 333, so 99 is the picker's own
    // ceiling.
    EXPECT_EQ(shots[PickerFrame(f[0])].maximum, 99);
}

TEST_F(ShopOrchardTest, TheOwnedCountAddsTheRucksackTheRefrigeratorAndTheHands)
{
    data.player.rucksack.AddItem(kApple, 3, false);
    data.farm.house.refrigeratorLevel = 1;
    data.farm.house.GetRefrigerator()->AddItem(kApple, 2);
    data.player.held.SetItem(ItemRecord::FromItemId(kApple));
    Press({kKeyA, kKeyB, kKeyB});
    Run();
    // 3 in the rucksack, 2 in the refrigerator and 1 in the hands.
    EXPECT_EQ(shop->GetBody().CountOwned(kApple), 6);
    const std::u16string text = UnpackTextLines(shop->GetBody().GetText());
    // Name, two line breaks, the text before, the count in 7, the text
    // after. The digit texts are the ones the converter took for the run.
    char six[32] = {};
    NumberToFullWidthDigits(6, six, sizeof six, 7);
    const std::u16string tail = u"もっている数" + pel::Cp932ToWide(six) + u"こ";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_NE(text.find(u"\r\n\r\n"), std::u16string::npos);
}

TEST_F(ShopOrchardTest, ADownInTheFrameThePickerOpensLeavesTheCursorAndTheGoods)
{
    FillRucksack(2);
    // A is accepted in its frame and tried in the next: Down comes then.
    driver.Keys(kOrchardFirstKey, kKeyA);
    driver.Keys(kOrchardFirstKey + 1, kKeyDown);
    driver.Keys(kOrchardFirstKey + 12, kKeyA);
    driver.Keys(kOrchardFirstKey + 40, kKeyB);
    Run();
    const int opened = PickerFrame(kOrchardFirstKey);
    ASSERT_EQ(opened, kOrchardFirstKey + 1);
    // Had Down moved the cursor, the purchase eleven frames later would have been of the second
    // goods at another price.
    EXPECT_EQ(shots[opened].index, 0);
    EXPECT_EQ(shop->GetBody().GetCursorY(), 40);
    // The apple is in the hands although two rucksack slots are free: the hands come first there
    // too.
    EXPECT_EQ(data.player.held.GetItemRecord().itemId, kApple);
    EXPECT_EQ(data.money.GetBalance(), 100000u - 300u);
}

TEST_F(ShopOrchardTest, ARefusedSpendHandsOverNothing)
{
    FillRucksack(2);
    data.farm.house.refrigeratorLevel = 1;
    const std::vector<int> f = Press({kKeyA, kKeyUp, kKeyA, 0, 0, kKeyB});
    driver.OnFrame([&](int frame) {
        // The money goes while the picker is open.
        if (frame == f[2] - 1) data.money.balance = 100;
        if (shop) shots[frame] = {shop->GetBody().GetState(), 0, shop->GetBody().GetPicker().IsOpen(), 0, 0};
    });
    Run();
    EXPECT_TRUE(shots[f[2] - 1].pickerOpen);
    EXPECT_TRUE(data.player.held.IsEmpty());
    EXPECT_EQ(data.player.rucksack.CountItem(kApple), 0);
    EXPECT_EQ(data.farm.house.GetRefrigerator()->CountItem(kApple), 0);
    EXPECT_EQ(data.money.GetBalance(), 100u);
    EXPECT_TRUE(Asked(ShopOrchard::Implement::kTooLittleMoney));
    EXPECT_FALSE(shop->GetBody().HasBought());
    EXPECT_TRUE(Asked(ShopOrchard::Implement::kLeavingWithout));
}

} // namespace
