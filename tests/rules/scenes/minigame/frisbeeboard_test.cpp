/*
 * Tests what the frisbee score board writes into the list layer's map, which arrow sprites it
 * places, which messages it asks for and how it answers keys. The fixture holds ten entries in
 * falling score order, and a test changes entries before it builds the board from them. Two tests
 * call BuildBoard alone inside the driver and then read the map back from video memory. The other
 * two run the scene to its end, with a per-frame callback that sets the next frame's keys.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "rules/runtime/handheld.h"
#include "rules/runtime/keyrecord.h"
#include "rules/scenes/minigame/frisbeeboard.h"
#include "rules/scenes/minigame/frisbeeboardbody.h"
#include "rules/scenes/minigame/minigamefixture.h"
#include "rules/scenes/scenedriver.h"
#include "rules/state/farmmaindata.h"

namespace boardtest {

using BoardBody = FrisbeeBoard::Implement;
using minigametest::FixtureSpriteFile;
using minigametest::ResourceFixtures;
using scenetest::SceneDriver;

struct BoardMarkerGenerator : SceneGenerator {
    std::unique_ptr<Scene> Generate() override { return nullptr; }
};

// Entry (column, row) of the list layer's map.
uint16_t ListEntry(int column, int row)
{
    // Entries take two bytes and a row has 32 of them, so column 7 of row 4 lies (4 * 32 + 7) * 2
    // = 270 bytes into the map. A null pointer leaves 0 here, which GlyphAt turns into -48, a
    // value no test expects.
    uint16_t entry = 0;
    const uint8_t* map = HandheldPointer(kHandheldVideoBase + 30 * 2048 + static_cast<uint32_t>(row * 32 + column) * 2, 2);
    if (map != nullptr) {
        std::memcpy(&entry, map, 2);
    }
    return entry;
}

// The glyph of the two-column cell at (column, row), -1 for an empty cell.
int GlyphAt(int column, int row)
{
    const uint16_t entry = ListEntry(column, row);
    if (entry == 0x03FF) {
        return -1;
    }
    // The mask drops the palette bits. Glyphs start at tile 192 and take four tiles, so tile 240
    // gives (240 - 192) / 4 = 12.
    return ((entry & 0x3FF) - 192) / 4;
}

struct ArrowsSeen {
    bool up = false;
    bool down = false;
};

// The arrows the last drawn frame placed; the list holds nothing else.
ArrowsSeen Arrows(BoardBody& b)
{
    ArrowsSeen seen;
    const SpriteList& list = b.GetSpriteList();
    for (int i = 0; i < list.nextSprite; ++i) {
        const int y = list.entries[i].attr0 & 0xFF;
        seen.up = seen.up || (y >= 26 && y < 34);
        seen.down = seen.down || (y >= 152 && y < 160);
    }
    return seen;
}

class FrisbeeBoardTest : public ::testing::Test {
protected:
    FrisbeeBoardTest()
    {
        fixtures.Set(50, FixtureSpriteFile(2, 0));
        const int16_t scores[10] = {300, 250, 250, 200, 150, 99, 57, 9, 5, 1};
        for (int i = 0; i < 10; ++i) {
            farm.frisbeeRivals[static_cast<std::size_t>(i)] = {static_cast<uint8_t>(i + 1), scores[i]};
        }
    }

    ResourceFixtures fixtures;
    SceneDriver driver;
    FARMMAIN::FarmMainData farm;
};

} // namespace boardtest

using boardtest::FrisbeeBoardTest;
using boardtest::GlyphAt;
using BoardBody = FrisbeeBoard::Implement;

TEST_F(FrisbeeBoardTest, EqualScoresShareARankAndTheTenthRowShowsTen)
{
    farm.frisbeeRivals[3].id = 0; // the player's own entry
    FrisbeeBoard board(nullptr, &farm);
    driver.Run([&board] {
        board.GetBody().BuildBoard();
        return nullptr;
    });
    // These are the rank's last digits. A tie keeps the earlier rank and the entry after it skips
    // one: 1, 2, 2, 4. The tenth row reads 10 from two glyphs, 1 in column 0 and 0 in column 2;
    // the other rows leave column 0 empty.
    const std::array<int, 10> ranks = {1, 2, 2, 4, 5, 6, 7, 8, 9, 0};
    for (int i = 0; i < 10; ++i) {
        const int row = 4 + 2 * i;
        EXPECT_EQ(GlyphAt(0, row), i == 9 ? 1 : -1) << i;
        EXPECT_EQ(GlyphAt(2, row), ranks[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(GlyphAt(4, row), 12) << i;
        EXPECT_EQ(GlyphAt(27, row), 11) << i;
        // The name cells, upper and lower half.
        EXPECT_EQ(boardtest::ListEntry(7, row), (320 + 24 * i) | 2 << 12);
        // A name has 24 tiles, 12 columns (7 to 18) by 2 rows. For i = 1 they run from tile 344 at
        // the upper left to tile 367 at the lower right.
        EXPECT_EQ(boardtest::ListEntry(18, row + 1), (320 + 24 * i + 23) | 2 << 12);
    }
    // 300 reads 30.0, 99 9.9 (no hundreds), 5 0.5 (a tens cell all the same).
    struct Cell {
        int row;
        int hundreds, tens, ones;
    };
    for (const Cell& c : {Cell{0, 3, 0, 0}, Cell{5, -1, 9, 9}, Cell{6, -1, 5, 7}, Cell{8, -1, 0, 5}}) {
        const int row = 4 + 2 * c.row;
        EXPECT_EQ(GlyphAt(20, row), c.hundreds) << c.row;
        EXPECT_EQ(GlyphAt(22, row), c.tens) << c.row;
        EXPECT_EQ(GlyphAt(25, row), c.ones) << c.row;
        // The separator keeps its left column; the ones cover its right one.
        EXPECT_EQ(boardtest::ListEntry(24, row), (192 + 4 * 10) | 2 << 12);
        EXPECT_EQ(boardtest::ListEntry(25, row), (192 + 4 * c.ones) | 2 << 12);
    }
    // Names are asked for the rivals only: not for the player's entry.
    const std::vector<uint32_t>& asked = driver.Texts().asked;
    EXPECT_EQ(std::count(asked.begin(), asked.end(), 31000086u + 4u), 0);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), 31000086u + 1u), 1);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), 31000117u), 1);
}

TEST_F(FrisbeeBoardTest, ASavedRivalPastTheNamedOnesShowsNoNameAndAScoreBeyondTheLayoutShowsClamped)
{
    // Both entries lie outside what the board can show. Id 31 would ask for the heading's message
    // a second time and id 200 would ask for 31000286. The score cells hold three digits, so 1200
    // appears as 99.9 and -5 as 0.0.
    farm.frisbeeRivals[0] = {31, 1200};
    farm.frisbeeRivals[1] = {200, -5};
    FrisbeeBoard board(nullptr, &farm);
    driver.Run([&board] {
        board.GetBody().BuildBoard();
        return nullptr;
    });
    // 31000086 + 31 is the heading's message: asked once, for the heading.
    const std::vector<uint32_t>& asked = driver.Texts().asked;
    EXPECT_EQ(std::count(asked.begin(), asked.end(), 31000117u), 1);
    EXPECT_EQ(std::count_if(asked.begin(), asked.end(), [](uint32_t id) { return id > 31000117u; }), 0);
    EXPECT_EQ(GlyphAt(20, 4), 9);
    EXPECT_EQ(GlyphAt(22, 4), 9);
    EXPECT_EQ(GlyphAt(25, 4), 9);
    EXPECT_EQ(GlyphAt(20, 6), -1);
    EXPECT_EQ(GlyphAt(22, 6), 0);
    EXPECT_EQ(GlyphAt(25, 6), 0);
    // The record keeps its values.
    EXPECT_EQ(farm.frisbeeRivals[0].score, 1200);
    EXPECT_EQ(farm.frisbeeRivals[1].score, -5);
}

TEST_F(FrisbeeBoardTest, ScrollingAndLeaving)
{
    struct Case {
        uint16_t held;       // held from the first browsing frame on
        int frames;          // for so many frames
        uint16_t fadeKeys;   // pressed through both fades
        std::vector<int16_t> scrolls;
    };
    // The list moves 4 lines a frame between 0 and 32, so Down reaches the end in 8 frames and
    // stays there. Down wins over Up when both are held, and Up at the top changes nothing. In the
    // last case, keys pressed during the fade-in neither scroll nor end the browsing early.
    const Case cases[] = {
        {kKeyDown, 10, 0, {4, 8, 12, 16, 20, 24, 28, 32, 32, 32}},
        {static_cast<uint16_t>(kKeyDown | kKeyUp), 3, 0, {4, 8, 12}},
        {kKeyUp, 2, 0, {0, 0}},
        {0, 2, static_cast<uint16_t>(kKeyDown | kKeyB | kKeyStart), {0, 0}},
    };
    for (const Case& c : cases) {
        SceneDriver d;
        auto next = std::make_unique<boardtest::BoardMarkerGenerator>();
        SceneGenerator* given = next.get();
        FrisbeeBoard board(std::move(next), &farm);
        BoardBody& b = board.GetBody();
        int firstBrowsing = 0;
        int fadeOutFrom = 0;
        std::vector<int16_t> scrolls;
        std::vector<boardtest::ArrowsSeen> arrows;
        std::vector<int16_t> arrowScrolls;
        d.OnFrame([&](int f) {
            // The first loop frame is frame 2 (forced blank waits one): from
            // frame 3 on the list holds a drawn frame.
            if (f > 2) {
                arrows.push_back(boardtest::Arrows(b));
                arrowScrolls.push_back(b.boardScroll);
            }
            if (b.boardState == BoardBody::kFadingIn) {
                d.Keys(f + 1, c.fadeKeys);
                return;
            }
            if (b.boardState == BoardBody::kFadingOut) {
                if (fadeOutFrom == 0) fadeOutFrom = f;
                d.Keys(f + 1, c.fadeKeys);
                return;
            }
            if (b.boardState != BoardBody::kBrowsing) {
                return;
            }
            if (firstBrowsing == 0) {
                firstBrowsing = f;
            }
            // Counts frames since browsing began. The held keys are first set at n = 0 for the
            // next frame, their effect is recorded from n = 1 on, and at n == c.frames B and Start
            // are set to leave.
            const int n = f - firstBrowsing;
            if (n > 0) {
                scrolls.push_back(b.boardScroll);
                EXPECT_EQ(b.GetIoRegisters().Get16(kRegBg0VerticalOffset + 8), b.boardScroll);
            }
            if (n < c.frames) {
                d.Keys(f + 1, c.held);
            } else if (n == c.frames) {
                d.Keys(f + 1, static_cast<uint16_t>(kKeyB | kKeyStart));
            }
        });
        const scenetest::SceneRun run = d.Run(board);
        ASSERT_FALSE(run.stopped);
        EXPECT_EQ(run.generator.get(), given);
        // The first browsing frame reads no key yet: its keys came in during the fade.
        scrolls.resize(std::min(scrolls.size(), c.scrolls.size()));
        EXPECT_EQ(scrolls, c.scrolls) << c.held;
        const std::vector<int> sounds = d.SoundIds(HandheldSoundRequest::kSong);
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 0x4005E), 1);
        EXPECT_GT(fadeOutFrom, 0);
        for (std::size_t i = 0; i < arrows.size(); ++i) {
            // Both lists grow in the same callback, so index i pairs the arrows with the scroll
            // position of one frame.
            EXPECT_EQ(arrows[i].up, arrowScrolls[i] > 0) << i;
            EXPECT_EQ(arrows[i].down, arrowScrolls[i] < 32) << i;
        }
    }
}

TEST_F(FrisbeeBoardTest, TheGeneratorHandsItsFollowerToTheBoardAndTheBoardBack)
{
    auto next = std::make_unique<boardtest::BoardMarkerGenerator>();
    SceneGenerator* given = next.get();
    FrisbeeBoard::CustomGenerator generator(std::move(next), &farm);
    EXPECT_TRUE(generator.HoldsNext());
    std::unique_ptr<Scene> scene = generator.Generate();
    EXPECT_FALSE(generator.HoldsNext());
    driver.OnFrame([&](int f) {
        // B on odd frames alone makes a fresh press every second frame, so the test need not know
        // when the fade-in ends.
        if (f % 2 == 0) driver.Keys(f + 1, kKeyB);
    });
    scenetest::SceneRun run = driver.Run(*scene);
    ASSERT_FALSE(run.stopped);
    EXPECT_EQ(run.generator.get(), given);

    FrisbeeBoard::CustomGenerator none(nullptr, &farm);
    std::unique_ptr<Scene> empty = none.Generate();
    run = driver.Run(*empty);
    ASSERT_FALSE(run.stopped);
    EXPECT_EQ(run.generator, nullptr);
}
