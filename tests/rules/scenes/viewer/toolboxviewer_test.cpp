/*
 * Plays the tool box viewer with scripted keys and checks how tools move between the hand, the
 * rucksack and the box. Tools are placed directly in the game data, one Press picks them up and
 * puts them down, and the same slots are read again afterwards. Equal tools merge, different ones
 * swap, and a refused move leaves both places as they were and sounds a warning.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "rules/scenes/viewer/toolboxviewer.h"
#include "rules/scenes/viewer/viewerdrive.h"
#include "sys/sound/soundids.h"

using FARMMAIN::ToolSlot;
using FARMMAIN::ViewerToolBox;
using namespace viewerdrive;

namespace {

// Tool ids picked for how they behave in these tests: 48 is used in stacks, 1 as a single ordinary
// tool, and 5 as one that may not leave the hand.
constexpr int32_t kStackedTool = 48;
constexpr int32_t kOtherTool = 1;
constexpr int32_t kFixed = 5;

// Box, Tool and Hand return references into the run's game data, so a test can fill a slot before
// Press and read the outcome through the same call.
struct ToolBoxRun : DrivenViewer<ViewerToolBox> {
    // A new game's box holds six tools; these tests start from an empty one.
    ToolBoxRun() { game.farm.house.toolBox = FARMMAIN::ToolBox{}; }
    ToolSlot& Box(int i) { return *game.farm.house.GetToolBox().MutableSlotAt(i); }
    ToolSlot& Tool(int i) { return *game.player.rucksack.EditToolSlot(i); }
    ToolSlot& Hand() { return game.player.heldTool; }
};

TEST(ToolBoxViewer, TheSameToolMergesUpTo99AndWhatDoesNotFitStays)
{
    struct Case {
        int32_t source;
        int32_t target;
        int32_t sourceAfter;
        int32_t targetAfter;
    } const cases[] = {{70, 50, 21, 99}, {40, 50, 0, 90}, {49, 50, 0, 99}, {50, 990, 41, 999}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << " onto " << c.target);
        ToolBoxRun v;
        v.Box(0) = ToolSlot::Make(kStackedTool, c.source);
        v.Box(1) = ToolSlot::Make(kStackedTool, c.target);
        v.Press({kPressR, kPressA, kPressRight, kPressA});
        EXPECT_EQ(v.Box(0).GetCount(), c.sourceAfter);
        EXPECT_EQ(v.Box(1).GetCount(), c.targetAfter);
        EXPECT_EQ(v.Box(0).IsEmpty(), c.sourceAfter == 0);
    }
}

TEST(ToolBoxViewer, DifferentToolsSwapWholeInTheRucksackTheBoxAndBetweenThem)
{
    struct Case {
        const char* where;
        bool fromBox;
        bool toBox;
        std::vector<uint16_t> keys;
    } const cases[] = {
        {"rucksack", false, false, {kPressA, kPressRight, kPressA}},
        {"box", true, true, {kPressR, kPressA, kPressRight, kPressA}},
        {"rucksack to box", false, true, {kPressA, kPressR, kPressRight, kPressA}},
        {"box to rucksack", true, false, {kPressR, kPressA, kPressR, kPressRight, kPressA}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        ToolBoxRun v;
        // These refer to places, not to tools. After the swap `from` shows the tool that came
        // back, and the stack of 7 has moved without being split.
        ToolSlot& from = c.fromBox ? v.Box(0) : v.Tool(0);
        ToolSlot& to = c.toBox ? v.Box(1) : v.Tool(1);
        from = ToolSlot::Make(kStackedTool, 7);
        to = ToolSlot::Make(kOtherTool, 1);
        v.Press(c.keys);
        EXPECT_EQ(from.GetId(), kOtherTool);
        EXPECT_EQ(from.GetCount(), 1);
        EXPECT_EQ(to.GetId(), kStackedTool);
        EXPECT_EQ(to.GetCount(), 7);
        EXPECT_EQ(v.Sounds(SE_DECIDE), 1);
    }
}

TEST(ToolBoxViewer, AFixedToolNeverLeavesTheHandButComesIntoAnEmptyOne)
{
    ToolBoxRun v;
    v.Hand() = ToolSlot::Make(kFixed, 1);
    v.Tool(0) = ToolSlot::Make(kOtherTool, 1);
    // Hand onto place 1, place 1 onto the hand, the hand onto the box.
    v.Press({kPressUp, kPressA, kPressDown, kPressA, kPressB, kPressA, kPressUp, kPressA, kPressB, kPressA, kPressR,
             kPressA, kPressB});
    EXPECT_EQ(v.Hand().GetId(), kFixed);
    EXPECT_EQ(v.Tool(0).GetId(), kOtherTool);
    EXPECT_TRUE(v.Box(0).IsEmpty());
    EXPECT_EQ(v.Asked(ViewerToolBox::Implement::kFixedTool), 3);
    EXPECT_EQ(v.Sounds(SE_WARNING), 3);

    ToolBoxRun take;
    take.Box(0) = ToolSlot::Make(kFixed, 1);
    // The second A on the same box place sends the tool to the empty hand. No notice is asked,
    // since only leaving the hand is barred.
    take.Press({kPressR, kPressA, kPressA});
    EXPECT_EQ(take.Hand().GetId(), kFixed);
    EXPECT_TRUE(take.Box(0).IsEmpty());
    EXPECT_EQ(take.Asked(ViewerToolBox::Implement::kFixedTool), 0);
}

TEST(ToolBoxViewer, AnEmptiedHandKeepsItsMark)
{
    ToolBoxRun v;
    v.Hand() = ToolSlot::Make(kStackedTool, 5);
    v.Hand().SetFlag(0);
    // The hand onto the empty place 1.
    v.Press({kPressUp, kPressA, kPressDown, kPressA});
    EXPECT_TRUE(v.Hand().IsEmpty());
    // Moving the stack away clears the tool from the hand's slot, but the 0 set through SetFlag
    // can still be read as the mark.
    EXPECT_EQ(v.Hand().GetMark(), 0);
    EXPECT_EQ(v.Tool(0).GetId(), kStackedTool);
    EXPECT_EQ(v.Tool(0).GetCount(), 5);
}

TEST(ToolBoxViewer, StartOnAnyToolOnlyRefusesAndOnAnEmptyPlaceDoesNothing)
{
    ToolBoxRun v;
    v.Hand() = ToolSlot::Make(kOtherTool, 1);
    v.Tool(0) = ToolSlot::Make(kStackedTool, 3);
    v.Box(0) = ToolSlot::Make(kStackedTool, 4);
    // Place 1, the hand, box place 10, then the empty box place 11.
    v.Press({kPressStart, kPressUp, kPressStart, kPressR, kPressStart, kPressRight, kPressStart});
    // Three occupied places give three notices and three warnings; the fourth Start, on the empty
    // place, adds neither.
    EXPECT_EQ(v.Asked(ViewerToolBox::Implement::kCannotDiscard), 3);
    EXPECT_EQ(v.Sounds(SE_WARNING), 3);
    EXPECT_EQ(v.Hand().GetCount(), 1);
    EXPECT_EQ(v.Tool(0).GetCount(), 3);
    EXPECT_EQ(v.Box(0).GetCount(), 4);
    EXPECT_EQ(v.scene->GetBody().GetMode(), ViewerToolBox::Implement::kBrowsing);
}

TEST(ToolBoxViewer, PlacesPastTheRucksacksToolSlotsTakeNothing)
{
    ToolBoxRun v;
    // The test depends on this count: with four slots, place 5 is the first one without a slot
    // behind it. More slots would turn the refusals below into ordinary moves.
    ASSERT_EQ(v.game.player.rucksack.GetToolSlotCount(), 4);
    v.Hand() = ToolSlot::Make(kOtherTool, 1);
    v.Box(0) = ToolSlot::Make(kStackedTool, 2);
    // The hand onto place 5, then box place 10 onto place 5.
    v.Press({kPressUp, kPressA, kPressDown, kPressDown, kPressA, kPressB, kPressR, kPressA, kPressR, kPressDown,
             kPressA, kPressB});
    EXPECT_EQ(v.Hand().GetId(), kOtherTool);
    EXPECT_EQ(v.Box(0).GetCount(), 2);
    EXPECT_EQ(v.Sounds(SE_WARNING), 2);
}

} // namespace
