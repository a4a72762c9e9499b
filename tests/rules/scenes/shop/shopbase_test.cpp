/*
 * Tests the behaviour that shops share: cursor and page scrolling, acceptance of A and B, the
 * count picker, the money line and the vertical-count interrupt routine. Browsing tests script
 * keys by frame and let a minimal shop loop under the driver, which notes its state under the
 * frame whose keys it read. The picker, money and interrupt tests call the shop directly without
 * running frames, and read back tile entries or registers. The driver belongs to the fixture, so
 * sound requests are recorded in those tests as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "rules/runtime/handheld.h"
#include "rules/runtime/handheldsound.h"
#include "rules/runtime/keyrecord.h"
#include "rules/scenes/scenedriver.h"
#include "rules/scenes/shop/shopbase.h"
#include "rules/state/farmmaindata.h"
#include "sys/sound/soundids.h"

using FARMMAIN::FarmMainData;
using FARMMAIN::ShopBase;

namespace {

struct BaseShot {
    int32_t cursorY = 0;
    int32_t index = 0;
    int32_t scroll = 0;
    bool aAccepted = false;
    bool aPending = false;
    bool bAccepted = false;
};

// A shop body with `goods` rows that only browses: each pass moves the
// cursor and draws, and notes what it left, by the frame whose keys it read.
class BrowsingShop : public ShopBase {
public:
    BrowsingShop(FarmMainData* data, int32_t goods) : ShopBase(data), m_count(goods) {}

    // Has to run inside the driver's Run, since each pass waits one frame.
    void Browse(scenetest::SceneDriver& driver, int passes)
    {
        SetUpScreen();
        for (int32_t g = 0; g < m_count; ++g) {
            GetGoods().push_back(g);
        }
        // Four goods give (4 + 8 + 8) * 8 = 160, just the screen height, so nothing can scroll;
        // six give 192, which leaves 32 pixels to scroll.
        SetPageHeight(std::max((4 + 2 * m_count + 8) * 8, kScreenHeight));
        for (int i = 0; i < passes; ++i) {
            // The wait comes first, so the first pass reads the keys of frame 2. Keys scripted for
            // frame 1 would be missed.
            WaitFrame();
            UpdateRepeatKeys();
            MoveCursor(m_count);
            DrawFrame();
            // Frames() counts finished frames, so the one in progress is one more. With n passes
            // the shots cover frames 2 to n + 1; indexing any other frame inserts a shot of zeros,
            // which could satisfy a check for 0 or false.
            shots[driver.Frames() + 1] = {GetCursorY(),  GetSelectedIndex(), GetScroll(),
                                          IsAAccepted(), IsAPending(),       IsBAccepted()};
        }
    }

    std::map<int, BaseShot> shots;

private:
    int32_t m_count;
};

class ShopBaseTest : public ::testing::Test {
protected:
    void Browse(BrowsingShop& shop, int passes)
    {
        const scenetest::SceneRun run = driver.Run([&]() -> std::unique_ptr<SceneGenerator> {
            shop.Browse(driver, passes);
            return nullptr;
        });
        EXPECT_FALSE(run.stopped);
    }
    int CursorSounds() const
    {
        const std::vector<int> ids = driver.SoundIds(HandheldSoundRequest::kSong);
        return static_cast<int>(std::count(ids.begin(), ids.end(), SE_CURSOR_MOVE));
    }

    scenetest::SceneDriver driver;
    FarmMainData data;
};

TEST_F(ShopBaseTest, WithTwoGoodsTheScrollingMovesDoNothing)
{
    BrowsingShop shop(&data, 2);
    driver.Keys(2, kKeyDown);
    driver.Keys(4, kKeyR);
    driver.Keys(6, kKeyL);
    // The cursor is already on the last row, so this second Down neither moves it nor makes a
    // sound.
    driver.Keys(8, kKeyDown);
    driver.Keys(10, kKeyRight);
    driver.Keys(12, kKeyLeft);
    Browse(shop, 14);
    EXPECT_EQ(shop.GetPageHeight(), 160);
    EXPECT_EQ(shop.shots[2].cursorY, 56);
    EXPECT_EQ(shop.shots[11].cursorY, 56);
    EXPECT_EQ(shop.shots[11].index, 1);
    EXPECT_EQ(shop.shots[13].cursorY, 40);
    EXPECT_EQ(shop.shots[13].index, 0);
    for (const auto& [frame, shot] : shop.shots) EXPECT_EQ(shot.scroll, 0) << frame;
    // Down and Left only.
    EXPECT_EQ(CursorSounds(), 2);
}

TEST_F(ShopBaseTest, UpWhileAIsHeldMovesNothingAndAIsAccepted)
{
    BrowsingShop shop(&data, 4);
    driver.Keys(2, kKeyDown);
    driver.Keys(5, kKeyA | kKeyUp);
    driver.Keys(6, kKeyA, 3);
    // A has been held since frame 5, so Up is newly pressed here while A is down and must still
    // not move the cursor.
    driver.Keys(9, kKeyA | kKeyUp);
    Browse(shop, 12);
    for (int f = 2; f <= 12; ++f) EXPECT_EQ(shop.shots[f].cursorY, 56) << f;
    EXPECT_TRUE(shop.shots[5].aAccepted);
    EXPECT_FALSE(shop.shots[6].aAccepted);
    EXPECT_EQ(CursorSounds(), 1);
}

TEST_F(ShopBaseTest, WithAAndBPendingAIsAcceptedFirstAndBInTheNextFrame)
{
    BrowsingShop shop(&data, 4);
    // Both keys go down in one frame only. B is kept pending while A is taken, and is accepted in
    // frame 4 without another press.
    driver.Keys(3, kKeyA | kKeyB);
    Browse(shop, 6);
    EXPECT_TRUE(shop.shots[3].aAccepted);
    EXPECT_FALSE(shop.shots[3].bAccepted);
    EXPECT_FALSE(shop.shots[4].aAccepted);
    EXPECT_TRUE(shop.shots[4].bAccepted);
    EXPECT_FALSE(shop.shots[5].bAccepted);
}

TEST_F(ShopBaseTest, APressDuringARowScrollIsAcceptedInTheFirstFrameAfterIt)
{
    BrowsingShop shop(&data, 6);
    driver.Keys(2, kKeyDown);
    driver.Keys(4, kKeyDown);
    driver.Keys(6, kKeyDown);
    driver.Keys(8, kKeyDown);
    driver.Keys(10, kKeyA);
    Browse(shop, 16);
    // Rows are 16 pixels apart: 40 + 3 * 16 = 88. The Down in frame 8 then moves the page in place
    // of the cursor.
    EXPECT_EQ(shop.shots[6].cursorY, 88);
    EXPECT_EQ(shop.shots[8].scroll, 0);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(shop.shots[8 + k].scroll, 4 * k) << k;
    EXPECT_EQ(shop.shots[12].index, 4);
    // A was pressed in frame 10, in the middle of the scroll. It is held back while the page moves
    // through frame 12, and accepted in frame 13.
    EXPECT_TRUE(shop.shots[12].aPending);
    EXPECT_FALSE(shop.shots[12].aAccepted);
    EXPECT_TRUE(shop.shots[13].aAccepted);
    EXPECT_EQ(shop.shots[15].scroll, 16);
}

struct PickerStep {
    uint16_t key;
    int32_t count;
};

TEST_F(ShopBaseTest, ThePickerWrapsAndStepsByTen)
{
    data.money.balance = 100000;
    BrowsingShop shop(&data, 2);
    ShopBase::CountPicker& picker = shop.GetPicker();
    picker.Open(10, 7, 5);
    EXPECT_TRUE(picker.IsOpen());
    EXPECT_EQ(picker.GetMaximum(), 7);
    // The count starts at 1. Left and Right step by ten but stop at the ends, so Right gives 7 and
    // not 11; a step made from an end wraps to the other one, as 7 to 1 and 1 to 7.
    const PickerStep steps[] = {
        {kKeyRight, 7}, {kKeyRight, 1}, {kKeyLeft, 7}, {kKeyUp, 1}, {kKeyDown, 7},
        {kKeyDown, 6},  {kKeyDown, 5},  {kKeyLeft, 1}, {kKeyUp, 2},
    };
    for (const PickerStep& s : steps) {
        picker.Update(KeySet::FromWord(s.key));
        EXPECT_EQ(picker.GetCount(), s.count) << s.key;
    }
    // The count's digit beside the arrows, the total at the row's end.
    EXPECT_EQ(shop.PageEntry(5, 7) & 0x3FF, ShopBase::kPickerDigitTile + 2);
    // Two units at 10 make 20: the 0 stands at column 25 and the 2 two columns to its left. The
    // mask keeps the ten bits of the tile number.
    EXPECT_EQ(shop.PageEntry(4, 25) & 0x3FF, ShopBase::kDigitTile + 4 * 0 + 1);
    EXPECT_EQ(shop.PageEntry(4, 23) & 0x3FF, ShopBase::kDigitTile + 4 * 2 + 1);
    // One sound for each of the nine steps, wrapping ones included.
    EXPECT_EQ(CursorSounds(), 9);
    picker.Close();
    EXPECT_FALSE(picker.IsOpen());
    EXPECT_EQ(picker.GetCount(), 1);
    EXPECT_EQ(shop.PageEntry(5, 7), 0xFFFF);
}

TEST_F(ShopBaseTest, TheBalanceLimitsThePickersMaximum)
{
    data.money.balance = 550;
    BrowsingShop shop(&data, 2);
    shop.GetPicker().Open(300, 99, 5);
    // 550 / 300 rounds down to 1, and 550 / 200 below to 2; the limit of 99 is not reached.
    EXPECT_EQ(shop.GetPicker().GetMaximum(), 1);
    shop.GetPicker().Close();
    shop.GetPicker().Open(200, 99, 5);
    EXPECT_EQ(shop.GetPicker().GetMaximum(), 2);
}

TEST_F(ShopBaseTest, TheMoneyLineShowsTheBalance)
{
    data.money.balance = 1234;
    BrowsingShop shop(&data, 2);
    shop.SetUpScreen();
    EXPECT_EQ(shop.MoneyEntry(30, 25) & 0x3FF, ShopBase::kDigitTile + 4 * 4 + 1);
    // Digits are two columns apart, so the thousands stand at 25 - 3 * 2 = 19. Column 17 would
    // hold a fifth digit and stays empty.
    EXPECT_EQ(shop.MoneyEntry(30, 19) & 0x3FF, ShopBase::kDigitTile + 4 * 1 + 1);
    EXPECT_EQ(shop.MoneyEntry(30, 17), 0);
    EXPECT_EQ(shop.MoneyEntry(30, 26), ShopBase::kMoneyLabelTile);
}

TEST_F(ShopBaseTest, TheVCountRoutineShowsTheBandAndGivesUpWaitingForTheHorizontalBlank)
{
    // A known value, so that the end of the test can tell whether the shop put back what it found.
    HandheldWrite16(kHandheldIoBase + kRegInterruptEnable, 0x0001);
    {
        BrowsingShop shop(&data, 2);
        shop.SetUpScreen();
        EXPECT_EQ(HandheldRead16(kHandheldIoBase + kRegInterruptEnable), 4);
        RegisterBlock& r = shop.GetIoRegisters();
        // The upper byte of the display status is the line at which the vertical-count interrupt
        // is raised.
        EXPECT_EQ(r.Get16(kRegDisplayStatus) >> 8, 23);
        EXPECT_NE(r.Get16(kRegDisplayStatus) & kDisplayStatusVCountIrq, 0);
        HandheldInterruptHandler routine = HandheldGetInterruptHandler(2);
        ASSERT_NE(routine, nullptr);

        r.Set16(kRegVerticalCount, 23);
        routine();
        // Offset 4 is the third background's control, as each takes two bytes. The two values
        // differ only in the low priority bits, 3 against 1, and each call also arms the other
        // line.
        EXPECT_EQ(r.Get16(kRegBg0Control + 4), 0x3E43);
        EXPECT_EQ(r.Get16(kRegDisplayStatus) >> 8, 159);
        r.Set16(kRegVerticalCount, 159);
        routine();
        EXPECT_EQ(r.Get16(kRegBg0Control + 4), 0x3E41);
        EXPECT_EQ(r.Get16(kRegDisplayStatus) >> 8, 23);
        // A line that is neither 23 nor 159 leaves the control as it was. Nothing advances the
        // display during these calls, so the routine has to come back without seeing a horizontal
        // blank.
        r.Set16(kRegVerticalCount, 80);
        routine();
        EXPECT_EQ(r.Get16(kRegBg0Control + 4), 0x3E41);
    }
    EXPECT_EQ(HandheldRead16(kHandheldIoBase + kRegInterruptEnable), 0x0001);
    // No shop is left on the chain: the routine does nothing.
    EXPECT_EQ(InterruptMapper<2>::Top(), nullptr);
    // The handler may still be installed after the shop has gone, so it is called only if present
    // and must cope with an empty chain.
    if (HandheldInterruptHandler routine = HandheldGetInterruptHandler(2)) {
        routine();
    }
    // The register outlives the fixture, so it is cleared for the tests that follow.
    HandheldWrite16(kHandheldIoBase + kRegInterruptEnable, 0);
}

} // namespace
