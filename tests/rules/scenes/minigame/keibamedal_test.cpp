/*
 * Runs the medal exchange list against a scripted player and checks what the visit leaves in the
 * farm data, on the sound queue and on the screen. In the full visits the fixture builds a scene
 * over one shared farm, attaches a script that sends keys and answers from a frame callback, runs
 * it through the driver, and then reads the scene's body. The farm outlives each scene, so a
 * second visit in a test sees the medals, flags and hands the first one left. The remaining tests
 * skip the input loop and call body methods such as granting, glyph building and drawing directly,
 * setting the fields those methods read by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "rules/runtime/handheld.h"
#include "rules/runtime/keyrecord.h"
#include "rules/scenes/minigame/keibamedal.h"
#include "rules/scenes/minigame/keibamedalbody.h"
#include "rules/scenes/minigame/minigamefixture.h"
#include "rules/scenes/scenedriver.h"
#include "rules/script/cplayerfarm.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/rucksack.h"

namespace medaltest {

using MedalBody = KeibaMedal::Implement;
using minigametest::FixtureSpriteFile;
using minigametest::ResourceFixtures;
using scenetest::SceneDriver;

// Produces no scene; only its address matters, since the tests check that the generator a visit
// returns is the very one it was given.
struct MedalMarkerGenerator : SceneGenerator {
    std::unique_ptr<Scene> Generate() override { return nullptr; }
};

// Drives the list: while it takes input, every second frame one scripted key
// word (the frames between release it); each question is answered with the
// next of `answers`. Notes the cursor and scroll after each key, the scroll
// of every frame and the list layer's scroll register.
struct MedalScript {
    // Words and answers advance separately: keys go out only while the list takes input, answers
    // only when a question opens. The script can therefore list both in order without knowing how
    // many frames lie between them.
    std::vector<uint16_t> words;
    std::vector<int32_t> answers;
    std::size_t nextWord = 0;
    std::size_t nextAnswer = 0;
    // State seen on the previous frame, so that a question which stays open for many frames uses
    // up one answer, not one per frame.
    int32_t lastState = MessageWindow::kClosed;
    // Entry i belongs to words[i]. A key that opens a question gets its entry once the list is
    // back, and a key that ends the scene gets none, so this can stay shorter than the words.
    std::vector<int16_t> cursors;
    std::vector<uint16_t> scrolls;
    // Holds one entry per frame, pushed together with the one in phases, so the same index in both
    // means the same frame.
    std::vector<uint16_t> frameScrolls;
    std::vector<int16_t> phases;
    bool registerFollowsScroll = true;

    // The callback keeps references to this script, the driver and the body, so all three must
    // stay alive and in place for the whole run. The body has to exist before this is called.
    void Attach(SceneDriver& driver, MedalBody& b)
    {
        driver.OnFrame([this, &driver, &b](int f) {
            const int32_t state = MessageWindow::GetState(b.window);
            // Only the change into the waiting state is answered. Once the answers run out,
            // further questions are left open.
            if (state == MessageWindow::kWaitingChoice && lastState != state && nextAnswer < answers.size()) {
                driver.Answer(f + 1, answers[nextAnswer++]);
            }
            lastState = state;
            frameScrolls.push_back(b.listScroll);
            phases.push_back(b.phase);
            // One mismatch on any compared frame clears the flag for good, so a test needs to look
            // at it just once after the run.
            if (f > 1 && b.GetIoRegisters().Get16(kRegBg1VerticalOffset) != b.listScroll) {
                registerFollowsScroll = false;
            }
            // Keys are sent on even frames for the frame after. A key sent at frame 2 is due at
            // frame 3, and its effect is read at frame 4, before the next one goes out.
            if (b.phase != 1 || f % 2 != 0) {
                return;
            }
            // The counts differ by one exactly when a sent key has no result noted yet. On the
            // first list frame both are 0 and nothing is recorded; the result must be taken before
            // the next key is sent, or entries would shift by one.
            if (nextWord > cursors.size()) {
                cursors.push_back(b.cursor);
                scrolls.push_back(b.listScroll);
            }
            if (nextWord < words.size()) {
                driver.Keys(f + 1, words[nextWord++]);
            }
        });
    }
};

// Counts only requests of the song kind with this id, repeats included.
int CountSounds(const SceneDriver& driver, int id)
{
    const std::vector<int> ids = driver.SoundIds(HandheldSoundRequest::kSong);
    return static_cast<int>(std::count(ids.begin(), ids.end(), id));
}

// What the hands hold before an exchange; no prize is this item.
constexpr int32_t kHeldItem = 100;

// Every rucksack slot full of items no prize is.
void FillRucksack(FARMMAIN::FarmMainData& farm)
{
    // Each slot gets a different item at the full stack limit, so no slot is left empty and none
    // can take more of its own item.
    for (int i = 0; i < farm.player.rucksack.GetSlotCount(); ++i) {
        farm.player.rucksack.AddItem(200 + i, FARMMAIN::RucksackSlot::kLimit, false);
    }
}

// True if the text was requested at least once; says nothing about how often or in which order.
bool Asked(SceneDriver& driver, uint32_t id)
{
    const std::vector<uint32_t>& asked = driver.Texts().asked;
    return std::find(asked.begin(), asked.end(), id) != asked.end();
}

// Holds the farm, driver and script that the tests share. Visit can be called repeatedly in one
// test: it replaces the scene and the script but leaves the farm alone, which is how follow-up
// prizes are reached.
class KeibaMedalTest : public ::testing::Test {
protected:
    KeibaMedalTest()
    {
        fixtures.Set(89, FixtureSpriteFile(2, 0)); // arrows
        fixtures.Set(90, FixtureSpriteFile(1, 0)); // cursor
        driver.Texts().texts[31000001] = u"Yes";
        driver.Texts().texts[31000002] = u"No";
        // Starts with empty hands, because a prize goes to the hands or to the rucksack depending
        // on what is held.
        farm.player.held.Clear();
    }

    // One visit: the keys, the answers; the scene stays for its body.
    scenetest::SceneRun Visit(std::vector<uint16_t> words, std::vector<int32_t> answers)
    {
        auto next = std::make_unique<MedalMarkerGenerator>();
        // The address is taken before the move, which empties next. It is for comparison only and
        // owns nothing.
        given = next.get();
        scene = std::make_unique<KeibaMedal>(std::move(next), farm);
        // Assigned in place, so the script keeps its address while its counters and notes start
        // from zero.
        script = MedalScript{};
        script.words = std::move(words);
        script.answers = std::move(answers);
        script.Attach(driver, scene->GetBody());
        return driver.Run(*scene);
    }
    MedalBody& Body() { return scene->GetBody(); }

    // Down n times, then A.
    static std::vector<uint16_t> PickRow(int row)
    {
        std::vector<uint16_t> words(static_cast<std::size_t>(row), kKeyDown);
        words.push_back(kKeyA);
        return words;
    }

    ResourceFixtures fixtures;
    SceneDriver driver;
    // Declared before the scene, which works on it directly, so that it is destroyed after the
    // scene.
    FARMMAIN::FarmMainData farm;
    std::unique_ptr<KeibaMedal> scene;
    SceneGenerator* given = nullptr;
    MedalScript script;
};

} // namespace medaltest

using medaltest::KeibaMedalTest;
using MedalBody = KeibaMedal::Implement;

// Twelve keys go in: Up, ten Downs and B. Index 0 of the notes is the Up and index k the k-th
// Down, so the tenth Down, at index 10, is the one that finds the cursor already on row 9.
TEST_F(KeibaMedalTest, TheCursorStopsAtBothEndsAndTheListScrollsInSixteenPixelSteps)
{
    farm.medalCount = 5;
    std::vector<uint16_t> words = {kKeyUp};
    for (int i = 0; i < 10; ++i) words.push_back(kKeyDown);
    words.push_back(kKeyB);
    const scenetest::SceneRun run = Visit(words, {1});
    ASSERT_FALSE(run.stopped);
    EXPECT_EQ(run.generator.get(), given);
    ASSERT_GE(script.cursors.size(), 11u);
    // Up on row 0 and Down on row 9 keep the cursor, with the cursor sound.
    EXPECT_EQ(script.cursors[0], 0);
    EXPECT_EQ(script.cursors[10], 9);
    // Up once and Down ten times make 11, including the two presses that do not move the cursor.
    EXPECT_EQ(medaltest::CountSounds(driver, 0x40063), 11);
    EXPECT_EQ(medaltest::CountSounds(driver, 0x4005E), 1);
    // Rows 8 and 9 lie below the eighth visible row: one step each.
    const std::vector<uint16_t> expected = {0, 0, 0, 0, 0, 0, 0, 0, 16, 32, 32};
    EXPECT_EQ(std::vector<uint16_t>(script.scrolls.begin(), script.scrolls.begin() + 11), expected);
    // The scroll of 32 pixels is two rows of 16, so row 2 is the first one shown.
    EXPECT_EQ(Body().top, 2);
    // Each step takes four frames; in the list the scroll is a whole row.
    EXPECT_EQ(std::count(script.phases.begin(), script.phases.end(), 6), 8);
    for (std::size_t i = 0; i < script.frameScrolls.size(); ++i) {
        EXPECT_EQ(script.frameScrolls[i] % 4, 0);
        EXPECT_LE(script.frameScrolls[i], 32);
        if (script.phases[i] == 1) {
            EXPECT_EQ(script.frameScrolls[i] % 16, 0);
        }
    }
    EXPECT_TRUE(script.registerFollowsScroll);
    EXPECT_TRUE(medaltest::Asked(driver, 31000213));
    EXPECT_TRUE(medaltest::Asked(driver, 31000214));
    EXPECT_EQ(farm.medalCount, 5);
    EXPECT_TRUE(farm.player.held.IsEmpty());
}

// The boundary case of the price check: 10 medals against a price of 10 must still buy, leaving 0
// both in the farm and in the body's own count.
TEST_F(KeibaMedalTest, ExactlyThePriceBuysThePrizeAndLeavesNone)
{
    farm.medalCount = 10; // prize 8's price
    const scenetest::SceneRun run = Visit(PickRow(8), {1});
    ASSERT_FALSE(run.stopped);
    EXPECT_EQ(run.generator.get(), given);
    EXPECT_EQ(farm.medalCount, 0);
    EXPECT_EQ(Body().medals, 0);
    EXPECT_EQ(farm.player.held.GetKind(), FARMMAIN::HeldObject::kItem);
    EXPECT_EQ(farm.player.held.GetItemRecord().itemId, 73);
    EXPECT_TRUE(medaltest::Asked(driver, 31000216));
    EXPECT_FALSE(medaltest::Asked(driver, 31000217));
    // The granted prize ends the scene after its fade.
    EXPECT_EQ(Body().phase, 12);
    EXPECT_EQ(medaltest::CountSounds(driver, 0x4005D), 1);
}

// One medal short, 9 against 10. The exchange question is never asked, so the single answer is the
// one for leaving after B.
TEST_F(KeibaMedalTest, BelowThePriceSaysSoAndChangesNothing)
{
    farm.medalCount = 9;
    std::vector<uint16_t> words = PickRow(8);
    words.push_back(kKeyB);
    const scenetest::SceneRun run = Visit(words, {1});
    ASSERT_FALSE(run.stopped);
    EXPECT_TRUE(medaltest::Asked(driver, 31000218));
    EXPECT_FALSE(medaltest::Asked(driver, 31000216));
    EXPECT_EQ(farm.medalCount, 9);
    EXPECT_TRUE(farm.player.held.IsEmpty());
    EXPECT_EQ(farm.MedalPrize308Flag, 0);
}

TEST_F(KeibaMedalTest, DecliningReturnsToTheListUnchanged)
{
    farm.medalCount = 500;
    // Row 2: asked, declined; B: declined; B: leave.
    std::vector<uint16_t> words = PickRow(2);
    words.push_back(kKeyB);
    words.push_back(kKeyB);
    // Answer 2 is No and 1 is Yes: the exchange is declined, then leaving is declined, then
    // leaving is accepted.
    const scenetest::SceneRun run = Visit(words, {2, 2, 1});
    ASSERT_FALSE(run.stopped);
    EXPECT_TRUE(medaltest::Asked(driver, 31000217));
    EXPECT_TRUE(medaltest::Asked(driver, 31000215));
    EXPECT_TRUE(medaltest::Asked(driver, 31000214));
    EXPECT_EQ(farm.medalCount, 500);
    EXPECT_TRUE(farm.player.held.IsEmpty());
    // The cursor stayed on its row through both questions.
    ASSERT_GE(script.cursors.size(), 4u);
    // The words are Down, Down, A, B, B, so index 2 is the cursor after the declined exchange and
    // index 3 the cursor after the first declined leave.
    EXPECT_EQ(script.cursors[2], 2);
    EXPECT_EQ(script.cursors[3], 2);
}

TEST_F(KeibaMedalTest, PrizeZeroMarksItsVariablesAndRowZeroThenOffersPrizeTenOnEveryVisit)
{
    farm.medalCount = 1500;
    // Starting from 2 shows that the prize adds one to the variable, giving 3; a plain write of 1
    // would fail here.
    FARMMAIN::cPlayerFarm(&farm).SetVar(547, 2);
    ASSERT_FALSE(Visit(PickRow(0), {1}).stopped);
    FARMMAIN::cPlayerFarm vars(&farm);
    EXPECT_EQ(vars.GetVar(547), 3);
    EXPECT_EQ(vars.GetVar(839), 1);
    EXPECT_EQ(farm.MedalPrize308Flag, 1);
    EXPECT_EQ(farm.player.held.GetKind(), FARMMAIN::HeldObject::kGoods);
    EXPECT_EQ(farm.player.held.GetItemRecord().itemId, 308);
    // Prize 0 costs 1000, and the 500 left pays for exactly two of the follow-up at 250 each, so
    // the count ends at 0 after the loop.
    EXPECT_EQ(farm.medalCount, 500);

    for (int visit = 0; visit < 2; ++visit) {
        // Emptied before each visit so that the prize lands in the hands again and not in the
        // rucksack.
        farm.player.held.Clear();
        ASSERT_FALSE(Visit(PickRow(0), {1}).stopped);
        EXPECT_EQ(Body().rowPrize[0], 10);
        EXPECT_EQ(Body().rowPrize[1], 1);
        EXPECT_EQ(farm.player.held.GetItemRecord().itemId, 367);
        EXPECT_EQ(farm.player.held.GetKind(), FARMMAIN::HeldObject::kGoods);
    }
    EXPECT_EQ(farm.medalCount, 0);
    EXPECT_EQ(vars.GetVar(547), 3);
    EXPECT_TRUE(medaltest::Asked(driver, 29001054));
}

TEST_F(KeibaMedalTest, PrizeOneAddsAStaminaStepAndLeavesTheMarkerInTheHandsThenRowOneOffersPrizeEleven)
{
    farm.medalCount = 1000;
    const uint16_t steps = farm.player.GetStaminaSteps();
    ASSERT_FALSE(Visit(PickRow(1), {1}).stopped);
    EXPECT_EQ(farm.player.GetStaminaSteps(), steps + 1);
    // This prize is held as a reference with a plain value, not as goods with an item record, so
    // it is read through GetValue.
    EXPECT_EQ(farm.player.held.GetKind(), FARMMAIN::HeldObject::kReference);
    EXPECT_EQ(farm.player.held.GetValue(), 355);
    EXPECT_EQ(farm.MedalPrize405Flag, 1);
    EXPECT_EQ(farm.medalCount, 100);

    // The marker stays in the hands; the follow-up prize goes into the
    // rucksack.
    farm.medalCount = 150;
    ASSERT_FALSE(Visit(PickRow(1), {1}).stopped);
    EXPECT_EQ(Body().rowPrize[1], 11);
    // Row 0 still offers prize 0: each of the two rows switches on its own flag, and only the one
    // for row 1 is set.
    EXPECT_EQ(Body().rowPrize[0], 0);
    EXPECT_EQ(farm.player.held.GetValue(), 355);
    EXPECT_EQ(farm.player.rucksack.CountItem(362), 1);
    EXPECT_EQ(farm.medalCount, 0);
    // Still a single step more than at the start, since the follow-up prize adds none.
    EXPECT_EQ(farm.player.GetStaminaSteps(), steps + 1);
}

TEST_F(KeibaMedalTest, FullHandsAndAFullRucksackDeclineTheExchangeAndKeepEverything)
{
    farm.medalCount = 500;
    farm.player.held.SetGoods(FARMMAIN::ItemRecord::FromItemId(medaltest::kHeldItem));
    medaltest::FillRucksack(farm);
    // A copy taken before the visit, so the slots can be compared one by one with what the scene
    // leaves.
    const FARMMAIN::Rucksack rucksack = farm.player.rucksack;
    // Row 2: yes, said as declined, back to the list; B: leave.
    std::vector<uint16_t> words = PickRow(2);
    words.push_back(kKeyB);
    // The first answer accepts the exchange, which then fails for lack of room; the second
    // confirms leaving.
    const scenetest::SceneRun run = Visit(words, {1, 1});
    ASSERT_FALSE(run.stopped);
    EXPECT_TRUE(medaltest::Asked(driver, 31000216));
    EXPECT_TRUE(medaltest::Asked(driver, 31000217));
    EXPECT_TRUE(medaltest::Asked(driver, 31000214));
    EXPECT_EQ(farm.medalCount, 500);
    EXPECT_EQ(farm.player.held.GetKind(), FARMMAIN::HeldObject::kGoods);
    EXPECT_EQ(farm.player.held.GetItemRecord().itemId, medaltest::kHeldItem);
    for (int i = 0; i < rucksack.GetSlotCount(); ++i) {
        EXPECT_EQ(farm.player.rucksack.GetItemSlot(i).itemId, rucksack.GetItemSlot(i).itemId) << i;
        EXPECT_EQ(farm.player.rucksack.GetItemSlot(i).count, rucksack.GetItemSlot(i).count) << i;
    }
}

// Every prize, into empty hands, into the rucksack past full hands, and
// refused when neither has room: a refusal marks nothing and takes no
// medal; a grant never replaces what the hands held.
TEST_F(KeibaMedalTest, EveryPrizeGoesWhereItFitsOrIsRefusedBeforeTheMedals)
{
    enum class Place { Hands, Rucksack, Nowhere };
    for (int32_t prize = 0; prize < static_cast<int32_t>(MedalPrizeTable.size()); ++prize) {
        for (Place place : {Place::Hands, Place::Rucksack, Place::Nowhere}) {
            SCOPED_TRACE(testing::Message() << "prize " << prize << " place " << static_cast<int>(place));
            // A fresh farm for each combination, or the flags, variables and items of one prize
            // would carry over into the next. All of it is set up before the scene is built,
            // because the body reads the medal count on construction.
            farm = FARMMAIN::FarmMainData{};
            farm.player.held.Clear();
            if (place != Place::Hands) {
                farm.player.held.SetGoods(FARMMAIN::ItemRecord::FromItemId(medaltest::kHeldItem));
            }
            if (place == Place::Nowhere) medaltest::FillRucksack(farm);
            farm.medalCount = 5000;
            const uint16_t steps = farm.player.GetStaminaSteps();
            // Grant is called without running the scene, so no generator is needed.
            KeibaMedal exchange(nullptr, farm);
            MedalBody& b = exchange.GetBody();
            const MedalPrize& row = MedalPrizeTable[static_cast<std::size_t>(prize)];
            // Prize 1's marker is carried only in the hands.
            const bool granted = place == Place::Hands || (place == Place::Rucksack && prize != 1);
            EXPECT_EQ(b.Grant(prize), granted);
            EXPECT_EQ(farm.medalCount, granted ? 5000 - row.price : 5000);
            FARMMAIN::cPlayerFarm vars(&farm);
            EXPECT_EQ(farm.MedalPrize308Flag, granted && prize == 0 ? 1 : 0);
            EXPECT_EQ(vars.GetVar(547), granted && prize == 0 ? 1 : 0);
            EXPECT_EQ(farm.MedalPrize405Flag, granted && prize == 1 ? 1 : 0);
            EXPECT_EQ(farm.player.GetStaminaSteps(), granted && prize == 1 ? steps + 1 : steps);
            if (place != Place::Hands) {
                EXPECT_EQ(farm.player.held.GetItemRecord().itemId, medaltest::kHeldItem);
                // A refusal must leave none of the prize behind. The count of 0 is meaningful
                // because the filler items are never prizes.
                EXPECT_EQ(farm.player.rucksack.CountItem(row.item), granted ? 1 : 0);
            } else if (prize == 1) {
                EXPECT_EQ(farm.player.held.GetValue(), row.item);
            } else {
                EXPECT_EQ(farm.player.held.GetItemRecord().itemId, row.item);
                // A prize that went into the hands must not be added to the rucksack as well.
                EXPECT_EQ(farm.player.rucksack.CountItem(row.item), 0);
            }
        }
    }
}

// With 150000 in the farm, the body works with 99999 as soon as it is built. The exchange then
// writes back that capped count less the price of 4, so the farm ends at 99995 and the excess is
// gone.
TEST_F(KeibaMedalTest, AFieldCountAboveTheCapIsShownAndUsedAsTheCap)
{
    farm.medalCount = 150000;
    KeibaMedal preview(nullptr, farm);
    MedalBody& b = preview.GetBody();
    EXPECT_EQ(b.medals, 99999);
    // Filled in by hand because the scene has not run; BuildGlyphs takes its prices from these
    // rows.
    b.rowPrize = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    b.BuildGlyphs();
    // The count: five nines at 136.., then the medal sign.
    std::vector<int16_t> shown;
    for (int i = 0; i < b.glyphCount; ++i) {
        // The height of 4 and the left edge of 136 single out the count from the row prices, which
        // are in the same array.
        if (b.glyphs[static_cast<std::size_t>(i)].y == 4 && b.glyphs[static_cast<std::size_t>(i)].x >= 136) {
            shown.push_back(b.glyphs[static_cast<std::size_t>(i)].glyph);
        }
    }
    EXPECT_EQ(shown, (std::vector<int16_t>{9, 9, 9, 9, 9, 10}));

    ASSERT_FALSE(Visit(PickRow(9), {1}).stopped);
    EXPECT_EQ(farm.medalCount, 99999 - 4);
    EXPECT_EQ(farm.player.held.GetItemRecord().itemId, 292);
}

// The name has 36 characters. Cutting at 31 keeps the 26 letters and the digits 0 to 4. Code 255
// stands for the prize name here, while 254 is reported as not handled, with an empty text.
TEST_F(KeibaMedalTest, TheReplacerGivesThePrizeNameCutAt31Characters)
{
    driver.Texts().texts[29001058] = u"abcdefghijklmnopqrstuvwxyz0123456789";
    KeibaMedal preview(nullptr, farm);
    MedalBody::Replacer_t& r = preview.GetBody().replacer;
    r.prize = 3;
    const ReplaceResult name = r.Replace(255);
    EXPECT_TRUE(name.handled);
    EXPECT_EQ(name.text.Get(), u"abcdefghijklmnopqrstuvwxyz01234");
    const ReplaceResult other = r.Replace(254);
    EXPECT_FALSE(other.handled);
    EXPECT_EQ(other.text.Get(), u"");
}

// The screen

TEST_F(KeibaMedalTest, TheArrowsShowWhereMoreOfTheListLies)
{
    KeibaMedal preview(nullptr, farm);
    MedalBody& b = preview.GetBody();
    b.phase = 0; // no cursor
    struct Case {
        uint16_t scroll;
        bool up;
        bool down;
    };
    for (const Case& c : {Case{0, false, true}, Case{16, true, true}, Case{32, true, false}}) {
        // The list is reset for each case, otherwise the arrows drawn for the previous scroll
        // would be counted again.
        InitSpriteList(b.GetSpriteList(), 0, 0);
        b.listScroll = c.scroll;
        b.Draw();
        const SpriteList& list = b.GetSpriteList();
        bool up = false;
        bool down = false;
        for (int i = 0; i < list.nextSprite; ++i) {
            // The list holds only the arrows' cells (no glyphs were built).
            const int y = list.entries[i].attr0 & 0xFF;
            up = up || (y >= 26 && y < 34);
            down = down || (y >= 152 && y < 160);
        }
        EXPECT_EQ(up, c.up) << c.scroll;
        EXPECT_EQ(down, c.down) << c.scroll;
    }
}

TEST_F(KeibaMedalTest, PricesMoveWithTheirRowsAndAFollowUpRowShowsItsOwnNameAndPrice)
{
    farm.MedalPrize308Flag = 1;
    KeibaMedal preview(nullptr, farm);
    MedalBody& b = preview.GetBody();
    ASSERT_FALSE(driver.Run([&b] {
                           b.rowPrize = {10, 1, 2, 3, 4, 5, 6, 7, 8, 9};
                           b.WritePrizeNames();
                           return nullptr;
                       })
                     .stopped);
    EXPECT_TRUE(medaltest::Asked(driver, 29001054));
    EXPECT_FALSE(medaltest::Asked(driver, 29000160));
    // Row 0's name tiles on layer 1's map, from map row 4, column 2.
    EXPECT_EQ(b.tileMap[(4 * 32 + 2) * 2] | b.tileMap[(4 * 32 + 2) * 2 + 1] << 8, 320 | 2 << 12);
    EXPECT_EQ(b.tileMap[(5 * 32 + 2) * 2] | b.tileMap[(5 * 32 + 2) * 2 + 1] << 8, 334 | 2 << 12);
    for (uint16_t scroll : {0, 16, 32}) {
        b.listScroll = scroll;
        b.BuildGlyphs();
        // Row 0: 250 in four places from 144, then the medal sign.
        std::vector<std::array<int16_t, 3>> row0;
        // Row 0's glyphs come first in the array. The price has only three digits, so the place at
        // 144 gets no glyph and the first entry is at 160.
        for (int i = 0; i < 4; ++i) {
            const MedalBody::GlyphEntry& g = b.glyphs[static_cast<std::size_t>(i)];
            row0.push_back({g.x, g.y, g.glyph});
        }
        // Positions are rebuilt from the scroll: 32, 16 and 0. The row keeps its entries even when
        // it has moved above the list's first line.
        const int16_t y = static_cast<int16_t>(32 - scroll);
        EXPECT_EQ(row0, (std::vector<std::array<int16_t, 3>>{{160, y, 2}, {176, y, 5}, {192, y, 0}, {208, y, 10}}));
        // Row 9's price lies 144 pixels lower.
        const MedalBody::GlyphEntry& last = b.glyphs[static_cast<std::size_t>(b.glyphCount - 10)];
        EXPECT_EQ(last.y, y + 144) << scroll;
    }
}
