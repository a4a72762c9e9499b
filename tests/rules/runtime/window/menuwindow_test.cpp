/*
 * Runs the seven-entry menu strip frame by frame with chosen keys and checks its choice, the
 * cursor's blink counter, input switching, slot pool use and captions. A small frame helper owns
 * the registers, sprite list and task lists that one update needs. The menu has to be opened
 * first, as keys and blinking count only in the open state.
 */
#include <gtest/gtest.h>

#include "rules/runtime/menuwindow.h"
#include "rules/runtime/slotpool.h"
#include "sys/string/strconv.h"

using FARMMAIN::MAP::MenuWindow;

namespace {

KeyRecord Keys(uint16_t word)
{
    return KeyRecord(KeySet::FromWord(word));
}

// Keeps its lists and registers between updates, so a test can look at what several frames have
// left behind.
struct Frame {
    RegisterBlock registers;
    SpriteList sprites;
    cTaskList tasks;
    cTaskList vsync;

    int32_t Update(MenuWindow& menu, uint16_t keys = 0)
    {
        return menu.Update(Keys(keys), sprites, &registers, &tasks, &vsync);
    }
};

} // namespace

TEST(MenuWindow, IsTheBottomStrip)
{
    MenuWindow menu(1, 30, 2, CommonWindow::kPlain, 3);
    EXPECT_EQ(menu.GetX(), 0);
    EXPECT_EQ(menu.GetY(), 136);
    EXPECT_EQ(menu.GetImplement().width, 240);
    EXPECT_EQ(menu.GetImplement().height, 24);
    EXPECT_EQ(menu.GetChoice(), 3);
    EXPECT_EQ(menu.GetBlinkCounter(), 1);
    EXPECT_TRUE(menu.IsInputEnabled());
    EXPECT_FALSE(menu.IsRefreshPending());
    EXPECT_EQ(menu.GetState(), CommonWindow::kClosed);
}

TEST(MenuWindow, ChoiceMovesAndWraps)
{
    struct Case {
        uint8_t start;
        uint16_t keys;
        uint8_t choice;
    };
    const Case cases[] = {
        {0, kKeyLeft, 6},  {6, kKeyRight, 0}, {3, kKeyLeft, 2}, {3, kKeyRight, 4},
        {2, kKeyLeft | kKeyRight, 1}, // Left is read first
        {4, kKeyA, 4},     {5, kKeyUp | kKeyDown, 5},
    };
    for (const Case& c : cases) {
        MenuWindow menu(0, 28, 0, CommonWindow::kPlain, c.start);
        Frame f;
        menu.OpenNow();
        EXPECT_EQ(f.Update(menu, c.keys), CommonWindow::kOpen);
        EXPECT_EQ(menu.GetChoice(), c.choice) << int{c.start} << " " << c.keys;
        const bool moved = (c.keys & (kKeyLeft | kKeyRight)) != 0;
        // A move restarts the blink so the cursor shows at once.
        EXPECT_EQ(menu.GetBlinkCounter(), moved ? 19 : 40);
    }
}

TEST(MenuWindow, KeysCountOnlyWhenOpenAndEnabled)
{
    MenuWindow menu(0, 28, 0, CommonWindow::kPlain, 0);
    Frame f;
    menu.Open();
    EXPECT_EQ(f.Update(menu, kKeyRight), CommonWindow::kOpening);
    EXPECT_EQ(menu.GetChoice(), 0);
    EXPECT_EQ(menu.GetBlinkCounter(), 1); // no blink while opening

    menu.OpenNow();
    // Input is switched off after opening, since Open() switches it on again.
    menu.DisableInput();
    EXPECT_FALSE(menu.IsInputEnabled());
    f.Update(menu, kKeyRight);
    EXPECT_EQ(menu.GetChoice(), 0);
    menu.Open(); // reopening an open window enables input again
    EXPECT_TRUE(menu.IsInputEnabled());
    f.Update(menu, kKeyRight);
    EXPECT_EQ(menu.GetChoice(), 1);
}

TEST(MenuWindow, CursorBlinks)
{
    MenuWindow menu(0, 28, 0, CommonWindow::kPlain, 0);
    Frame f;
    menu.OpenNow();
    EXPECT_TRUE(menu.IsRefreshPending());
    f.Update(menu);
    EXPECT_FALSE(menu.IsRefreshPending());
    EXPECT_EQ(menu.GetBlinkCounter(), 40); // the counter starts at 1: restarted, no cursor
    EXPECT_EQ(f.sprites.nextSprite, 0);
    // 39 updates count from 40 down to 1 and the next one restarts at 40, so a full blink takes 40
    // updates.
    for (int i = 0; i < 39; ++i) {
        f.Update(menu);
    }
    EXPECT_EQ(menu.GetBlinkCounter(), 1);
    f.Update(menu);
    EXPECT_EQ(menu.GetBlinkCounter(), 40);
}

TEST(MenuWindow, NothingIsDrawnWithoutSlots)
{
    // The pools hand out no slot and the menu sprite file is empty: the
    // window still runs every step but queues and appends nothing of its own.
    MenuWindow menu(0, 28, 0, CommonWindow::kPlain, 0);
    Frame f;
    const MenuWindow::SpriteRecord& r = menu.GetSprites();
    EXPECT_EQ(r.palette.slot, nullptr);
    EXPECT_EQ(r.cursor.animation.animation.steps, nullptr);
    // A count of 1 also needs the menus of earlier tests to have given up their use of the pools.
    EXPECT_EQ(PaletteSlotPool::GetUserCount(), 1);
    EXPECT_EQ(TileSlotPool::GetUserCount(), 1);
    menu.OpenNow();
    for (int i = 0; i < 30; ++i) {
        // A key on every other frame makes the choice change often, so caption updates would be
        // queued if there were slots for them.
        f.Update(menu, i % 2 == 0 ? kKeyRight : 0);
    }
    EXPECT_EQ(f.sprites.nextSprite, 0);
    // The list has not been run, so whatever the 30 updates queued is still linked and can be
    // checked.
    for (const cTask* t = f.tasks.Begin(); t != f.tasks.End(); t = t->GetNext()) {
        EXPECT_TRUE(t == &menu.GetImplement().blinker || t == &menu.GetImplement().opener);
    }
    EXPECT_FALSE(r.paletteCopy.IsLinked());
    for (const DmaCopyTask& copy : r.captionCopies) {
        EXPECT_FALSE(copy.IsLinked());
    }
}

TEST(MenuWindow, PoolsAreReleasedWithTheWindow)
{
    {
        MenuWindow menu(0, 28, 0, CommonWindow::kPlain, 0);
        EXPECT_EQ(TileSlotPool::GetUserCount(), 1);
    }
    // The inner scope destroys the menu, and its destructor has to give back both pools.
    EXPECT_EQ(TileSlotPool::GetUserCount(), 0);
    EXPECT_EQ(PaletteSlotPool::GetUserCount(), 0);
}

TEST(MenuWindow, CaptionsAreShiftJisTexts)
{
    const char16_t* const wide[] = {u"日記",     u"装備・持ち物", u"全体マップ", u"牧場マップ",
                                    u"家計簿", u"いろいろ",     u"遊び方"};
    for (uint32_t i = 0; i < MenuWindow::kChoiceCount; ++i) {
        const std::string& caption = MenuWindow::GetCaption(i);
        // The size check catches a half-width character, which would take one byte. The conversion
        // below then checks the text itself.
        EXPECT_EQ(caption.size(), 2 * std::u16string(wide[i]).size()) << i; // two bytes a character
        EXPECT_EQ(pel::Cp932ToWide(caption), wide[i]) << i;
    }
    EXPECT_EQ(MenuWindow::GetCaption(0), "\x93\xfa\x8b\x4c");
    // An index one past the last choice gives an empty caption.
    EXPECT_TRUE(MenuWindow::GetCaption(7).empty());
}
