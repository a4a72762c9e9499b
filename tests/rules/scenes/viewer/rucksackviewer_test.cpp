/*
 * Plays the rucksack viewer against a FarmMainData owned by the fixture and checks tool and item
 * moves, merges, discards and the way out of the scene. Press turns a list of keys into evenly
 * spaced presses, builds a new scene on the same game data and runs it to its end or to the
 * driver's budget. State set before Press is what the viewer starts from, and the checks
 * afterwards read that data, the sounds, the requested texts and the scene, which is kept alive
 * for them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "rules/runtime/handheldsound.h"
#include "rules/scenes/scenedriver.h"
#include "rules/scenes/viewer/rucksackviewer.h"
#include "rules/state/farmmaindata.h"
#include "sys/sound/soundids.h"
#include "sys/string/strconv.h"

using FARMMAIN::FarmMainData;
using FARMMAIN::HeldObject;
using FARMMAIN::ItemRecord;
using FARMMAIN::RucksackSlot;
using FARMMAIN::ToolSlot;
using FARMMAIN::ViewerRuckSack;
using Body = FARMMAIN::ViewerRuckSack::Implement;

namespace {

// One bit per key, so that a value can go straight into the driver's key plan; 0 stands for a
// frame without a key.
enum : uint16_t {
    kA = 1 << 0,
    kB = 1 << 1,
    kStart = 1 << 3,
    kRight = 1 << 4,
    kLeft = 1 << 5,
    kUp = 1 << 6,
    kDown = 1 << 7,
    kR = 1 << 8,
};

// The frames after the fade-in where keys are read, far enough apart for
// the window to settle after each one.
constexpr int kFirstKey = 60;
// With a first key at 60, the next ones fall on frames 72, 84 and so on. Tests that plan an answer
// use the same sum.
constexpr int kKeyGap = 12;

// Stands for the scene to return to. It is never asked to build one here; what counts is that the
// viewer hands back this very object.
class EndGenerator : public SceneGenerator {
public:
    std::unique_ptr<Scene> Generate() override { return nullptr; }
};

// Keeps game and driver for a whole test while each Press makes its own scene, so a second Press
// continues from the state the first one left.
class RucksackViewerTest : public ::testing::Test {
protected:
    // Gives the two refusal messages a text, before the viewer asks for them.
    RucksackViewerTest()
    {
        driver.Texts().texts[Body::kFixedTool] = u"fixed";
        driver.Texts().texts[Body::kCannotDiscard] = u"keep";
    }

    // Dereferenced without a check, so i must be below the current number of tool slots.
    ToolSlot& Tool(int i) { return *game.player.rucksack.EditToolSlot(i); }
    RucksackSlot& Item(int i) { return *game.player.rucksack.EditItemSlot(i); }
    void PutItem(int i, int32_t id, int32_t count = 1, uint8_t wrapped = 0)
    {
        Item(i) = RucksackSlot::FromItemRecord(ItemRecord::FromItemId(id), 255, count);
        // Set after the assignment, which replaces the whole slot.
        Item(i).wrapped = wrapped;
    }

    // Presses the keys one after another, then B to leave unless told not
    // to; the scene is kept for the checks.
    scenetest::SceneRun Press(const std::vector<uint16_t>& keys, bool leave = true)
    {
        int frame = kFirstKey;
        for (uint16_t k : keys) {
            // A 0 in the list still uses up its gap, which is how tests leave time for a question
            // to be answered.
            driver.Keys(frame, k);
            frame += kKeyGap;
        }
        lastKey = frame - kKeyGap;
        if (leave) {
            // This B leaves only if no hold is left; with one, it would merely drop it. Tests that
            // look at a hold afterwards pass false, and the run then lasts until the budget is
            // spent.
            driver.Keys(frame, kB);
            leaveFrame = frame;
        }
        auto back = std::make_unique<EndGenerator>();
        // Ownership moves into the scene and from there to the result of the run. The raw pointer
        // serves for comparison and is valid only while one of them holds the generator.
        given = back.get();
        scene = std::make_unique<ViewerRuckSack>(std::move(back), &game);
        return driver.Run(*scene);
    }
    int Count(int sound) const
    {
        int n = 0;
        // Goes through the sounds requested as kSong, the same list in which the cursor, decide
        // and warning sounds appear.
        for (int id : driver.SoundIds(HandheldSoundRequest::kSong)) {
            n += id == sound ? 1 : 0;
        }
        return n;
    }
    Body& GetBody() { return scene->GetBody(); }

    scenetest::SceneDriver driver{2000};
    FarmMainData game;
    std::unique_ptr<ViewerRuckSack> scene;
    SceneGenerator* given = nullptr;
    int lastKey = 0;
    int leaveFrame = 0;
};

TEST_F(RucksackViewerTest, TheSameToolPlaceTwiceTakesTheToolOrSwapsItWithTheHand)
{
    Tool(0) = ToolSlot::Make(1, 1);
    Press({kA, kA});
    EXPECT_EQ(game.player.heldTool.GetId(), 1);
    EXPECT_TRUE(Tool(0).IsEmpty());
    EXPECT_EQ(Count(SE_DECIDE), 1);

    game = FarmMainData{};
    // Filling the fields one by one leaves the slot's own mark as the fresh game data has it;
    // assigning a whole ToolSlot would replace it. The swap then moves tool and count, and the
    // mark stays with the place.
    Tool(0).toolId = 1;
    Tool(0).count = 1;
    game.player.heldTool = ToolSlot::Make(2, 1);
    Press({kA, kA});
    EXPECT_EQ(game.player.heldTool.GetId(), 1);
    EXPECT_EQ(Tool(0).GetId(), 2);
    EXPECT_EQ(Tool(0).GetMark(), 0) << "the slot keeps its mark";
}

TEST_F(RucksackViewerTest, MergesStopAtTheCapAndNeverPassTheSlotLimit)
{
    struct Case {
        uint16_t source;
        uint16_t target;
        uint16_t sourceAfter;
        uint16_t targetAfter;
    } const cases[] = {{40, 50, 0, 90}, {60, 50, 11, 99}, {49, 50, 0, 99}, {30, 150, 0, 180}, {60, 990, 51, 999}};
    for (const Case& c : cases) {
        game = FarmMainData{};
        Tool(0) = ToolSlot::Make(48, c.source);
        Tool(1) = ToolSlot::Make(48, c.target);
        Press({kA, kRight, kA});
        EXPECT_EQ(Tool(0).GetCount(), c.sourceAfter) << c.source << " onto " << c.target;
        EXPECT_EQ(Tool(1).GetCount(), c.targetAfter) << c.source << " onto " << c.target;
        // A source merged whole must become an empty slot and not a tool with a count of 0.
        EXPECT_EQ(Tool(0).IsEmpty(), c.sourceAfter == 0);
    }
}

TEST_F(RucksackViewerTest, AFixedToolInHandRefusesEveryExchangeWhileSlotsStillMove)
{
    game.player.heldTool = ToolSlot::Make(5, 1);
    Tool(0) = ToolSlot::Make(1, 1);
    // Hand onto place 1, place 1 onto the hand, then place 1 onto place 2.
    Press({kUp, kA, kDown, kA, kB, kA, kUp, kA, kB, kDown, kA, kRight, kA});
    EXPECT_EQ(game.player.heldTool.GetId(), 5);
    EXPECT_TRUE(Tool(0).IsEmpty());
    EXPECT_EQ(Tool(1).GetId(), 1);
    int fixed = 0;
    for (uint32_t id : driver.Texts().asked) {
        fixed += id == Body::kFixedTool ? 1 : 0;
    }
    EXPECT_EQ(fixed, 2);
    EXPECT_EQ(Count(SE_WARNING), 2);
    EXPECT_EQ(Count(SE_DECIDE), 1);
}

TEST_F(RucksackViewerTest, ARightPlaceThenALeftPlaceOnlyWarnsAndKeepsTheHold)
{
    PutItem(0, 0);
    // No closing B here, since it would drop the hold checked below.
    Press({kR, kA, kR, kA}, false);
    const std::vector<int> sounds = driver.SoundIds(HandheldSoundRequest::kSong);
    EXPECT_EQ(sounds.back(), SE_WARNING);
    EXPECT_EQ(Count(SE_WARNING), 1);
    EXPECT_EQ(Count(SE_DECIDE), 0);
    EXPECT_TRUE(GetBody().GetHold()->holding);
    // Item places start at 10, so the hold is still on the first of them.
    EXPECT_EQ(GetBody().GetHold()->GetSlot(), 10);
    // Item id 0 is a real item, so this shows that it stayed; an empty slot is recognised through
    // HoldsItem instead.
    EXPECT_EQ(game.player.rucksack.GetItemSlot(0).itemId, 0);
}

TEST_F(RucksackViewerTest, ThrowingAwayTheHeldBallItemClearsFlagB)
{
    ASSERT_TRUE(ItemRecord::FromItemId(Body::kFlagBItem).IsOrdinary());
    game.player.held.SetGoods(ItemRecord::FromItemId(Body::kFlagBItem));
    // The flag is set apart from the item, so discarding the item has to clear it too.
    game.player.SetFlagB();
    // Start is the third key, on frame 84, and the answer comes on 96, the frame of the first 0.
    driver.Answer(kFirstKey + 3 * kKeyGap, 1);
    Press({kR, kUp, kStart, 0, 0});
    EXPECT_TRUE(game.player.held.IsEmpty());
    EXPECT_EQ(game.player.GetFlagB(), 0);
    EXPECT_EQ(GetBody().GetMode(), Body::kBrowsing);
}

TEST_F(RucksackViewerTest, BDropsAHoldAndASecondBFadesOutAndHandsBackTheGenerator)
{
    // The B in the list falls on frame 72 and drops the hold. The one Press adds on 84 finds none
    // and starts the fade-out, so the length of the fade is counted from leaveFrame.
    const scenetest::SceneRun run = Press({kA, kB});
    EXPECT_FALSE(run.stopped);
    EXPECT_EQ(run.generator.get(), given);
    EXPECT_FALSE(GetBody().GetHold()->holding);
    const int fade = run.frames - leaveFrame;
    EXPECT_GE(fade, 30);
    EXPECT_LE(fade, 32);
}

TEST_F(RucksackViewerTest, AWrappedItemKeepsItsFlagInTheHandsAndComesBackUnwrapped)
{
    PutItem(0, 0, 1, 1);
    Press({kR, kA, kA});
    EXPECT_EQ(game.player.held.GetFlag(), 1);
    EXPECT_EQ(game.player.held.GetKind(), HeldObject::kItem);
    EXPECT_FALSE(Item(0).HoldsItem());
    // The same keys now work the other way round: the hands are full and the place is empty, so
    // the item goes back, this time without its flag.
    Press({kR, kA, kA});
    EXPECT_TRUE(game.player.held.IsEmpty());
    EXPECT_EQ(Item(0).itemId, 0);
    EXPECT_EQ(Item(0).GetFlag(), 0);
}

TEST_F(RucksackViewerTest, ToolPlacesWithoutASlotRefuseOnTheSmallestRucksack)
{
    ASSERT_EQ(game.player.rucksack.GetToolSlotCount(), 4);
    game.player.heldTool = ToolSlot::Make(1, 1);
    // The hand onto place 5, then place 5 chosen twice.
    Press({kUp, kA, kDown, kDown, kA, kB, kA, kA, kB});
    EXPECT_EQ(game.player.heldTool.GetId(), 1);
    EXPECT_EQ(Count(SE_WARNING), 2);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(game.player.rucksack.GetToolSlot(i).IsEmpty()) << i;
    }
}

TEST_F(RucksackViewerTest, SlotsPastTheEighthAreNeverTouched)
{
    game.player.rucksack.Enlarge();
    game.player.rucksack.Enlarge();
    ASSERT_EQ(game.player.rucksack.GetSlotCount(), 24);
    for (int i = 0; i < 24; ++i) {
        // Neighbouring slots get different items, and the tools below different counts, so a piece
        // that went to a wrong slot would show.
        PutItem(i, i % 5, 1);
    }
    for (int i = 0; i < game.player.rucksack.GetToolSlotCount(); ++i) {
        Tool(i) = ToolSlot::Make(48, 10 + i);
    }
    // A full copy taken before the run, to compare with afterwards.
    const FarmMainData before = game;
    // Mixes moves, merges, a discard attempt and hand exchanges on both pages, to reach as many
    // paths as possible in one run.
    Press({kR, kA, kRight, kA, kLeft, kLeft, kA, kA, kStart, kUp, kA, kA, kR, kA, kLeft, kA});
    for (int i = 8; i < 24; ++i) {
        EXPECT_EQ(Item(i).itemId, before.player.rucksack.GetItemSlot(i).itemId) << i;
        EXPECT_EQ(Item(i).count, before.player.rucksack.GetItemSlot(i).count) << i;
    }
    for (int i = 8; i < game.player.rucksack.GetToolSlotCount(); ++i) {
        EXPECT_EQ(Tool(i).GetCount(), before.player.rucksack.GetToolSlot(i).GetCount()) << i;
    }
}

TEST_F(RucksackViewerTest, AStackGivesOnePieceToTheHandsAndRefusesASwap)
{
    PutItem(0, 0, 5);
    PutItem(1, 1, 3);
    // The first pair of A takes one piece from the stack of 5. The second pair meets full hands
    // and a stack of 3, so it is refused, and B clears the hold to let the added B leave.
    Press({kR, kA, kA, kRight, kA, kA, kB});
    EXPECT_EQ(game.player.held.GetHeldItemRecord().itemId, 0);
    EXPECT_EQ(Item(0).count, 4);
    EXPECT_EQ(Item(1).count, 3) << "a stack does not swap with the hands";
    EXPECT_EQ(Count(SE_WARNING), 1);
}

TEST_F(RucksackViewerTest, ThrowingAwayFromAStackTakesOnePiece)
{
    PutItem(0, 0, 3);
    // Start falls on frame 72 and the answer on 84, again the frame of the first 0.
    driver.Answer(kFirstKey + 2 * kKeyGap, 1);
    Press({kR, kStart, 0, 0});
    EXPECT_EQ(Item(0).itemId, 0);
    EXPECT_EQ(Item(0).count, 2);
}

TEST_F(RucksackViewerTest, StartOnAToolRefusesAndTheDescriptionComesBack)
{
    Tool(0) = ToolSlot::Make(1, 1);
    // No answer is planned: a tool is refused with a message and not a question, and the viewer
    // must return to browsing by itself.
    Press({kStart});
    int keep = 0;
    for (uint32_t id : driver.Texts().asked) {
        keep += id == Body::kCannotDiscard ? 1 : 0;
    }
    EXPECT_EQ(keep, 1);
    EXPECT_EQ(Count(SE_WARNING), 1);
    EXPECT_EQ(GetBody().GetMode(), Body::kBrowsing);
    EXPECT_FALSE(Tool(0).IsEmpty());
}

} // namespace

TEST_F(RucksackViewerTest, AnEmptiedHandStartsAfreshWhileTheSlotKeepsItsMark)
{
    struct Case {
        const char* what;
        int32_t slotTool;
        uint16_t slotCount;
        uint16_t slotAfter;
    } const cases[] = {{"onto an empty place", -1, 0, 5}, {"merged whole into the same tool", 48, 5, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game = FarmMainData{};
        game.player.heldTool = ToolSlot::Make(48, 5);
        // Hand and slot both get flag 0 before the move. Afterwards the emptied hand must carry
        // the mark of a new ToolSlot, while the slot still reads 0.
        game.player.heldTool.SetFlag(0);
        if (c.slotCount != 0) Tool(0) = ToolSlot::Make(c.slotTool, c.slotCount);
        Tool(0).SetFlag(0);
        // The hand onto place 1.
        Press({kUp, kA, kDown, kA});
        EXPECT_TRUE(game.player.heldTool.IsEmpty());
        EXPECT_EQ(game.player.heldTool.GetMark(), ToolSlot{}.GetMark());
        EXPECT_EQ(Tool(0).GetId(), 48);
        EXPECT_EQ(Tool(0).GetCount(), c.slotAfter);
        EXPECT_EQ(Tool(0).GetMark(), 0);
    }
}
