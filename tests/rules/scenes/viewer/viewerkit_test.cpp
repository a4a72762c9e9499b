/*
 * Tests the parts that the container viewers are built from: cursor, page counter, hold mark, left
 * and right page, and the environment that ties them together. Pages and counter do not write the
 * screen map at once; they queue tasks that run when a frame is waited for, so the tests run a
 * frame before reading map cells. Places share one numbering throughout: 0 to 8 on the left page
 * and 9 to 17 on the right, with 0 and 9 as the special places.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "objfile/objfilebuilder.h"
#include "rules/runtime/handheldassets.h"
#include "rules/scenes/scenedriver.h"
#include "rules/scenes/viewer/viewerenv.h"
#include "rules/state/farmmaindata.h"
#include "sys/string/numbertext.h"
#include "sys/string/strconv.h"

using FARMMAIN::ViewerBase;
using FARMMAIN::ViewerCursor;
using FARMMAIN::ViewerEnv;
using FARMMAIN::ViewerHold;
using FARMMAIN::ViewerPageCounter;
namespace VS = FARMMAIN::ViewerScreen;

namespace {

// Stand for an icon's picture and palette. They are constants of the file, so the pointers given
// to a page stay valid until its tasks have run.
alignas(4) const std::array<uint8_t, 128> kKitIcon{};
alignas(4) const std::array<uint8_t, 32> kKitPalette{};

// A viewer environment with two pages of the given counts.
struct KitViewer {
    // The pages are built on the environment's transfer queue and task list, so both must exist
    // first. They do, because the members are constructed before this body runs.
    KitViewer(uint32_t left, bool leftSpecial, uint32_t right, bool rightSpecial, const char* title = "")
    {
        env.SetLeftPage(std::make_unique<ViewerBase::ViewerLeft>(env.GetTransferQueue(), env.GetTaskList(), left,
                                                                 title, leftSpecial));
        env.SetRightPage(std::make_unique<ViewerBase::ViewerRight>(env.GetTransferQueue(), env.GetTaskList(),
                                                                   right, title, rightSpecial));
    }
    // Each call replaces the cursor owned by the environment, so a reference from an earlier call
    // must not be used any more.
    ViewerCursor& Cursor(int32_t place)
    {
        env.SetCursor(std::make_unique<ViewerCursor>(env, place));
        return *env.GetCursor();
    }
    // Frames under the driver: each wait runs the frame's tasks.
    void Frames(int n)
    {
        // Waiting for a frame works inside the driver's run. The null return ends that run with no
        // scene to follow.
        driver.Run([this, n] {
            for (int i = 0; i < n; ++i) {
                env.WaitFrame();
            }
            return nullptr;
        });
    }

    // The order matters: env keeps a pointer to game, and being declared last it is destroyed
    // first, while driver and game still exist.
    scenetest::SceneDriver driver;
    FARMMAIN::FarmMainData game;
    ViewerEnv env{&game};
};

// `places` holds the place expected after each letter of `moves`, not just the final one.
struct CursorCase {
    const char* name;
    uint32_t left;
    bool leftSpecial;
    uint32_t right;
    int32_t start;
    int32_t previous; // -1: as the start
    const char* moves; // U, D, L, R
    std::vector<int32_t> places;
};

TEST(ViewerCursor, MovesFollowTheTableAndThePagesLimits)
{
    // With three left places and no special one, place 2 has nothing above it, and 6 below it does
    // not exist, so the cursor stays. Right from 3 skips the absent 4 and enters the other page at
    // 10. Left from 1 goes to 13, the end of the upper right row, but to 15 if the cursor was
    // there before.
    const CursorCase cases[] = {
        {"left 8 with its special, up twice", 8, true, 8, 1, -1, "UU", {0, 5}},
        {"left 8, up then down", 8, true, 8, 1, -1, "UD", {0, 1}},
        {"left 3 without special, up and down stay", 3, false, 8, 2, -1, "UD", {2, 2}},
        {"left 3, right twice", 3, false, 8, 2, -1, "RR", {3, 10}},
        {"right 2, right from 8", 8, true, 2, 8, -1, "R", {1}},
        {"right 6, left from 1", 8, true, 6, 1, -1, "L", {13}},
        {"right 6, left from 1 after 15", 8, true, 6, 1, 15, "L", {15}},
        {"left 3, right from 17", 3, true, 8, 17, -1, "R", {1}},
    };
    for (const CursorCase& c : cases) {
        KitViewer v(c.left, c.leftSpecial, c.right, true);
        ViewerCursor& cursor = v.Cursor(c.start);
        if (c.previous >= 0) {
            // Has to be set after construction, as a new cursor starts with its own place as the
            // previous one.
            cursor.previous = c.previous;
        }
        std::vector<int32_t> seen;
        for (const char* m = c.moves; *m != 0; ++m) {
            switch (*m) {
            case 'U': cursor.MoveUp(); break;
            case 'D': cursor.MoveDown(); break;
            case 'L': cursor.MoveLeft(); break;
            default: cursor.MoveRight(); break;
            }
            seen.push_back(cursor.place);
        }
        EXPECT_EQ(seen, c.places) << c.name;
    }
}

TEST(ViewerCursor, SwitchSideGoesToTheOtherPagesFirstPlaceWithoutRefreshingLimits)
{
    KitViewer v(3, true, 2, true);
    // Goes through all 18 numbers, including those the small pages of 3 and 2 places do not have.
    // The side is decided at 9, the right page's special place, and where the cursor lands does
    // not depend on the old place within a side.
    for (int32_t place = 0; place <= 17; ++place) {
        ViewerCursor& cursor = v.Cursor(place);
        const int32_t limits[2] = {cursor.leftLimit, cursor.rightLimit};
        EXPECT_EQ(cursor.SwitchSide(), place < 9 ? 10 : 1) << place;
        EXPECT_EQ(cursor.previous, place);
        EXPECT_EQ(cursor.leftLimit, limits[0]);
        EXPECT_EQ(cursor.rightLimit, limits[1]);
    }
}

TEST(ViewerPageCounter, WrapsBothWaysAndWritesTheShownPage)
{
    KitViewer v(8, true, 8, true);
    v.env.SetPageCounter(std::make_unique<ViewerPageCounter>(v.env));
    ViewerPageCounter& counter = *v.env.GetPageCounter();
    counter.Open();
    v.Frames(1);
    // A digit's tile is 32 plus the digit, and pages count from 0 but are shown from 1: page 0
    // gives 33, and the total of eight gives 40.
    EXPECT_EQ(*VS::MapEntry(30, 27, 3), 33);
    EXPECT_EQ(*VS::MapEntry(30, 28, 3), 45);
    EXPECT_EQ(*VS::MapEntry(30, 29, 3), 40);

    counter.SetPage(7);
    // Page 7 is the last, so the next is 0 and the one before 0 is 7 again. The map shows the
    // change only after the next frame.
    EXPECT_EQ(counter.NextPage(), 0u);
    v.Frames(1);
    EXPECT_EQ(*VS::MapEntry(30, 27, 3), 32 + 1);
    EXPECT_EQ(counter.PrevPage(), 7u);
    v.Frames(1);
    EXPECT_EQ(*VS::MapEntry(30, 27, 3), 32 + 8);
    counter.Draw();
    EXPECT_EQ(counter.GetOwnedTaskCount(), 0u) << "the draw sweeps the finished tasks";
}

TEST(ViewerHold, ARightPlaceShowsOnlyOnItsPageALeftOneAlways)
{
    KitViewer v(8, true, 8, true);
    v.env.SetPageCounter(std::make_unique<ViewerPageCounter>(v.env));
    ViewerPageCounter& counter = *v.env.GetPageCounter();
    ViewerHold hold(v.env);
    hold.Hold(12, 3);
    // Place 10 starts at x 136 and places are 24 apart, so place 12 lies at 184; the mark sits 8
    // further right, at 192.
    EXPECT_EQ(hold.x, 64 + 120 + 8);
    EXPECT_EQ(hold.y, 48);
    for (uint32_t page = 0; page < 8; ++page) {
        // The page is set directly, without the counter's own calls, because Draw reads it afresh
        // to decide whether the mark shows. The right page's places change with the counter, the
        // left page's do not.
        counter.page = page;
        hold.Draw();
        EXPECT_EQ(hold.visible, page == 3) << page;
    }
    hold.Hold(4, 3);
    for (uint32_t page = 0; page < 8; ++page) {
        counter.page = page;
        hold.Draw();
        EXPECT_TRUE(hold.visible) << page;
    }
    hold.Release();
    EXPECT_EQ(hold.GetSlot(), ViewerBase::kNoPlace);
    EXPECT_EQ(hold.GetPage(), 0);
    EXPECT_FALSE(hold.holding);
}

// The hold mark's file: animations 0 and 1 over the same two steps.
std::vector<uint8_t> KitMarkFile(uint16_t d0, uint16_t d1)
{
    // d0 and d1 end up in the last table as the durations of the first and second step; a 0 there
    // makes a step that does not run out.
    objfile::ObjFileBuilder b;
    b.Table({2, 0, 2, 0}, 2);
    b.Table({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2);
    b.Raw(0, 0);
    b.Raw(0, 0);
    b.Raw(0, 0);
    b.Raw(0, 0);
    b.Table({0, d0, 1, d1}, 2);
    return b.Bytes();
}

TEST(ViewerHold, AHoldRestartsTheMarkAndStopsOnAStepWithoutDuration)
{
    KitViewer v(8, true, 8, true);
    for (const bool endless : {false, true}) {
        const std::vector<uint8_t> file = KitMarkFile(2, endless ? 0 : 2);
        // The table entry points into `file`, so the bytes must live as long as the entry is in
        // use. The old entry is kept to be put back for the tests that follow.
        const HandheldAssetBlock old = SetHandheldTableEntry(
            HandheldTable::kSprites, kSpriteSelectCursor, {file.data(), static_cast<uint32_t>(file.size())});
        {
            // The inner block destroys the hold, which uses the replaced sprite file, before the
            // old entry returns and `file` goes away.
            ViewerHold hold(v.env);
            SpriteAnim& anim = hold.GetAnimation();
            ASSERT_EQ(anim.animation.stepCount, 2);
            SpriteAnim::Step(anim);
            ASSERT_EQ(anim.step, 1) << endless;
            hold.Hold(3, 0);
            // With both durations at 2 the hold brings the animation back to step 0. If step 1 has
            // no duration the animation stays there, and the hold begins all the same.
            EXPECT_EQ(anim.step, endless ? 1 : 0) << endless;
            EXPECT_TRUE(hold.holding);
        }
        SetHandheldTableEntry(HandheldTable::kSprites, kSpriteSelectCursor, old);
    }
}

TEST(ViewerEnv, ContainerIndexAndFixedTools)
{
    // A page has eight places: place 10 is the first on the right, so on page 2 it is 0 + 2 * 8 =
    // 16. Place 8 is the eighth on the left, which gives 7.
    EXPECT_EQ(ViewerEnv::ContainerIndex(10, 2), 16);
    EXPECT_EQ(ViewerEnv::ContainerIndex(8, 0), 7);
    EXPECT_TRUE(ViewerEnv::IsToolVariant5(37));
    EXPECT_FALSE(ViewerEnv::IsToolVariant5(36));
    EXPECT_FALSE(ViewerEnv::IsToolVariant5(38));
    for (int32_t id : {5, 13, 21, 29, 45}) {
        EXPECT_TRUE(ViewerEnv::IsToolVariant5(id)) << id;
    }
    // 53 continues the series 5, 13, 21, 29, 37, 45 in steps of eight, but it lies beyond the
    // accepted range.
    EXPECT_FALSE(ViewerEnv::IsToolVariant5(53));
}

TEST(ViewerEnv, SlotPositionsOfBothPages)
{
    KitViewer v(8, true, 8, true);
    uint16_t out = 0;
    ASSERT_TRUE(v.env.GetSlotPosition(9, out));
    // x is in the low byte and y in the high byte. Place 8 is the fourth in its row, so x is 16 +
    // 3 * 24 = 88.
    EXPECT_EQ(out, 136 | 16 << 8);
    ASSERT_TRUE(v.env.GetSlotPosition(0, out));
    EXPECT_EQ(out, 16 | 16 << 8);
    ASSERT_TRUE(v.env.GetSlotPosition(8, out));
    EXPECT_EQ(out, 88 | 80 << 8);
    ASSERT_TRUE(v.env.GetSlotPosition(10, out));
    EXPECT_EQ(out, 136 | 48 << 8);

    FARMMAIN::FarmMainData game;
    ViewerEnv bare(&game);
    out = 0x1234;
    // Without pages there is no position to give; the call reports false and leaves the caller's
    // value untouched.
    EXPECT_FALSE(bare.GetSlotPosition(3, out));
    EXPECT_EQ(out, 0x1234);
}

TEST(ViewerEnv, DescribeToolOfThePedometerRightAlignsTheSteps)
{
    KitViewer v(8, true, 8, true);
    auto& texts = v.driver.Texts().texts;
    texts[29000152] = u"Pedometer";
    texts[34000003] = u" steps";
    for (int d = 0; d < 10; ++d) {
        // The digits are looked up as messages too, so each needs an entry; plain digits are used
        // here to keep the expected text readable.
        texts[WideDigitMessageId(d)] = std::u16string(1, static_cast<char16_t>(u'0' + d));
    }
    v.game.player.stepCount = 1234;
    TextBuffer100 buffer;
    const std::optional<std::string> text = v.env.DescribeTool(buffer, 87, false);
    ASSERT_TRUE(text.has_value());
    // The step count fills ten columns: six wide spaces come before the four digits of 1234.
    EXPECT_EQ(pel::Cp932ToWide(*text), u"Pedometer\r\n\n\u3000\u3000\u3000\u3000\u3000\u30001234 steps");

    // The handheld tool texts are none: a plain tool has no description,
    // a family tool only its two messages.
    EXPECT_FALSE(v.env.DescribeTool(buffer, 37, true).has_value());
    texts[34000004] = u"<";
    texts[34000005] = u">";
    // The buffer still held the pedometer's text, yet only the two messages come back, so each
    // description starts afresh.
    EXPECT_EQ(v.env.DescribeTool(buffer, 8, false), pel::WideToCp932(u"<>"));
}

TEST(ViewerEnv, AWrappedSlotIsNamedAndAPlainOneDescribed)
{
    KitViewer v(8, true, 8, true);
    v.driver.Texts().texts[34000015] = u" (wrapped)";
    const FARMMAIN::ItemRecord item = FARMMAIN::ItemRecord::FromItemId(0);
    FARMMAIN::RucksackSlot slot = FARMMAIN::RucksackSlot::FromItemRecord(item, 255, 1);
    TextBuffer100 buffer;
    // The expected texts come from the item record itself, so what is tested is which text is
    // chosen and not how it reads.
    EXPECT_EQ(v.env.DescribeRucksackSlot(buffer, slot), pel::WideToCp932(item.GetDescriptionText()));
    slot.wrapped = 1;
    EXPECT_EQ(v.env.DescribeRucksackSlot(buffer, slot), pel::WideToCp932(item.GetNameText() + u" (wrapped)"));
    slot.kind = 2;
    // The slot is still marked as wrapped, so the changed kind alone takes the description away.
    EXPECT_FALSE(v.env.DescribeRucksackSlot(buffer, slot).has_value());

    FARMMAIN::HeldObject held;
    held.Set(item, 1);
    EXPECT_EQ(v.env.DescribeHeldObject(buffer, held), pel::WideToCp932(item.GetNameText() + u" (wrapped)"));
    held.SetDog();
    EXPECT_FALSE(v.env.DescribeHeldObject(buffer, held).has_value());
}

TEST(ViewerPage, CountRowsBlankOneAndEndTheNumberInTheSecondColumn)
{
    struct Case {
        uint32_t count;
        uint16_t first;
        // The digits are tiles 32 + n: a count of 2 shows only 34 in the second column, and 10
        // shows 33 and 32. 84 and 85 are what the cells hold where no digit is written, which for
        // a count of 1 is both.
        uint16_t second;
    } const cases[] = {{1, 84, 85}, {2, 84, 34}, {10, 33, 32}};
    for (const Case& c : cases) {
        KitViewer v(8, true, 8, true);
        ViewerBase::ViewerLeft& left = *v.env.GetLeftPage();
        left.SetSlot(0, kKitIcon.data(), kKitPalette.data(), c.count);
        v.Frames(1);
        EXPECT_EQ(*VS::MapEntry(30, 2, 7), c.first) << c.count;
        EXPECT_EQ(*VS::MapEntry(30, 3, 7), c.second) << c.count;
        // The top four bits of a map entry choose the palette, the low ten the tile.
        EXPECT_EQ(*VS::MapEntry(30, 2, 5), 0x3000 | 52) << "the icon's tiles in palette 3";
    }
}

TEST(ViewerPage, TitlesKeepEightCharactersAndAnEmptyOneQueuesNothing)
{
    KitViewer v(0, false, 0, false, "ABCDEFGHI");
    EXPECT_EQ(v.env.GetLeftPage()->GetTitle().GetText(), u"ABCDEFGH");
    const std::size_t before = v.env.GetTransferQueue().Size();
    v.env.GetLeftPage()->DrawFrame();
    EXPECT_EQ(v.env.GetTransferQueue().Size(), before + 1);
    EXPECT_EQ(v.env.GetLeftPage()->GetOwnedTaskCount(), 1u) << "the title's map; no box without places";

    KitViewer blank(0, false, 0, false);
    const std::size_t none = blank.env.GetTransferQueue().Size();
    blank.env.GetRightPage()->DrawFrame();
    EXPECT_EQ(blank.env.GetTransferQueue().Size(), none);
    EXPECT_EQ(blank.env.GetRightPage()->GetOwnedTaskCount(), 0u);
    SpriteList& sprites = blank.env.GetSpriteList();
    // Resetting the list first makes nextSprite count only what this page adds.
    InitSpriteList(sprites, 0, 0);
    blank.env.GetRightPage()->DrawSprites(sprites);
    EXPECT_EQ(sprites.nextSprite, 0);
}

TEST(ViewerPage, ATaskRunsAtTheNextVBlankAndTheSweepAfterDeletesIt)
{
    KitViewer v(8, true, 8, true);
    ViewerBase::ViewerLeft& left = *v.env.GetLeftPage();
    left.SetSlotCount(3, 5);
    // Running a task and deleting it are separate: the page owns its tasks, the frame only runs
    // them, and Sweep removes those that have run. A sweep before the frame must therefore leave
    // both in place.
    EXPECT_EQ(left.GetOwnedTaskCount(), 2u);
    left.Sweep();
    EXPECT_EQ(left.GetOwnedTaskCount(), 2u) << "not run yet";
    v.Frames(1);
    // Slot 0 has its second digit in column 3 and slots are three cells apart, so slot 3 writes to
    // column 3 + 3 * 3 = 12.
    EXPECT_EQ(*VS::MapEntry(30, 12, 7), 32 + 5);
    EXPECT_EQ(left.GetOwnedTaskCount(), 2u);
    left.Sweep();
    EXPECT_EQ(left.GetOwnedTaskCount(), 0u);

    // A page going before its tasks ran takes them out of the list.
    left.SetSlotCount(1, 7);
    EXPECT_FALSE(v.env.GetTaskList().IsEmpty());
    // Destroys the page with its tasks still waiting. If they stayed in the list, the next frame
    // would reach tasks whose owner is gone. `left` must not be used from here on.
    v.env.SetLeftPage(nullptr);
    EXPECT_TRUE(v.env.GetTaskList().IsEmpty());
}

TEST(ViewerPage, TheRightPageDrawsIconsOfFilledPlacesOnly)
{
    KitViewer v(8, true, 8, true);
    ViewerBase::ViewerRight& right = *v.env.GetRightPage();
    right.SetSlot(0, kKitIcon.data(), kKitPalette.data(), 1);
    right.SetSpecial(kKitIcon.data(), kKitPalette.data(), 1);
    // An icon without a palette does not count as filled, so this place adds no sprite.
    right.SetSlot(1, kKitIcon.data(), nullptr, 1);
    SpriteList& sprites = v.env.GetSpriteList();
    InitSpriteList(sprites, 0, 0);
    right.DrawSprites(sprites);
    ASSERT_EQ(sprites.nextSprite, 2);
    EXPECT_EQ(sprites.entries[0].x, 136);
    // The special place comes last in the list although its number is lower. Both sprites sit 8
    // above their slot position: 48 becomes 40 and 16 becomes 8.
    EXPECT_EQ(sprites.entries[0].attr0, 40);
    EXPECT_EQ(sprites.entries[1].x, 136);
    EXPECT_EQ(sprites.entries[1].attr0, 8);
    // Emptying the slot leaves the special place's icon as the one sprite.
    right.ClearSlot(0);
    InitSpriteList(sprites, 0, 0);
    right.DrawSprites(sprites);
    EXPECT_EQ(sprites.nextSprite, 1);
}

} // namespace
