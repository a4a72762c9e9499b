/*
 * Scripts keys and answers for a BirthdayEntry, lets a SceneDriver run it and compares the
 * recorded frames with what should be on show. Every key and answer is scheduled before Run, which
 * plays them back by frame number. During the run a callback copies the scene's state into a map
 * keyed by frame, so a test looks up the frame that Press or Answer returned. Seasons count from
 * 0; days are shown as 1 to 30 but given and returned as 0 to 29. The other tests check the range
 * of the constructor's argument and the transfers, sprites and slots behind the picture.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "rules/runtime/keyrecord.h"
#include "rules/scenes/scenedriver.h"
#include "rules/runtime/handheldassets.h"
#include "rules/runtime/slotpool.h"
#include "rules/scenes/start/birthdayentry.h"
#include "rules/scenes/start/screenframes.h"

using scenetest::SceneDriver;

namespace {

// One frame's state, copied because the scene goes on changing it before the tests read it. day is
// the shown number and resultDay the returned index, so 30 goes with 29; sounds holds only what
// was requested since the frame recorded before.
struct BirthdayView {
    int row = 0;
    int column = 0;
    int season = 0;
    int day = 0;
    int question = 0;
    int phase = 0;
    bool cursor = false;
    uint16_t tens = 0;
    uint16_t units = 0;
    std::vector<int> sounds;
    int resultDay = 0;
};

// A birthday entry with one key every other frame from frame 40.
struct BirthdayRun {
    // The callback captures this, so a run has to stay where it was built; moving it would leave
    // the driver writing to the old object.
    BirthdayRun(SeasonDay start, int budget) : driver(budget), entry(std::make_unique<BirthdayEntry>(start))
    {
        driver.OnFrame([this](int frame) {
            const BirthdayEntry::Implement& b = entry->Body();
            BirthdayView v{b.row, b.column, b.season, b.day, b.question, b.phase, b.cursorVisible,
                           b.glyphs[b.headerTens].glyph, b.glyphs[b.headerUnits].glyph, {}};
            const auto& all = driver.Sounds();
            // seen marks how far earlier frames have read the driver's growing sound list. It ties
            // each sound to one frame, which lets a test expect silence as well.
            for (std::size_t i = seen; i < all.size(); ++i) v.sounds.push_back(all[i].id);
            seen = all.size();
            v.resultDay = b.result.day;
            views[frame] = v;
        });
    }
    // Only schedules the key and returns its frame: the first call gives 40, the second 42. The
    // frame left between two keys can be looked up as well.
    int Press(uint16_t key)
    {
        driver.Keys(next, key);
        next += 2;
        return next - 2;
    }
    // Answers the question the last key asked; returns a frame after the
    // window closed again.
    int Answer(int choice)
    {
        // The answer comes 60 frames after the next free frame and leaves 60 more before another
        // key. With next at 54 it falls on frame 114, and 173 is returned.
        driver.Answer(next + 60, choice);
        next += 120;
        return next - 1;
    }

    SceneDriver driver;
    std::unique_ptr<BirthdayEntry> entry;
    int next = 40;
    std::size_t seen = 0;
    std::map<int, BirthdayView> views;
};

} // namespace

// Rows 1 to 5 hold seven days each, so a day is (row - 1) * 7 + column + 1, and row 5, column 1 is
// day 30. Left and Right step by one around 1 to 30. Up and Down keep the column, so Down from 24
// skips the missing 31 and lands on 3.
TEST(BirthdayEntry, TheCursorRunsOverTheSeasonsAndTheDayRing)
{
    struct Step {
        uint16_t key;
        int row, column, day;
        // A negative id means that the key makes no sound.
        int sound;
    };
    const Step steps[] = {
        {kKeyB, 0, 3, 30, 0x40007},     // on the season row: only the sound
        {kKeyA, 5, 1, 30, 0x40005},     // onto the 30th day
        {kKeyRight, 1, 0, 1, 0x40063},  // 30 -> 1
        {kKeyLeft, 5, 1, 30, 0x40063},  // 1 -> 30
        {kKeyRight, 1, 0, 1, 0x40063},
        {kKeyDown, 2, 0, 8, 0x40063},
        {kKeyDown, 3, 0, 15, 0x40063},
        {kKeyDown, 4, 0, 22, 0x40063},
        {kKeyDown, 5, 0, 29, 0x40063},  // 22 -> 29
        {kKeyUp, 4, 0, 22, 0x40063},
        {kKeyRight, 4, 1, 23, 0x40063},
        {kKeyRight, 4, 2, 24, 0x40063},
        {kKeyDown, 1, 2, 3, 0x40063},   // 24 -> 3
        {kKeyLeft, 1, 1, 2, 0x40063},
        {kKeyUp, 5, 1, 30, 0x40063},    // 2 -> 30
        {kKeyRight, 1, 0, 1, 0x40063},
        {kKeyRight, 1, 1, 2, 0x40063},
        {kKeyRight, 1, 2, 3, 0x40063},
        {kKeyRight, 1, 3, 4, 0x40063},
        {kKeyRight, 1, 4, 5, 0x40063},
        {kKeyRight, 1, 5, 6, 0x40063},
        {kKeyRight, 1, 6, 7, 0x40063},
        {kKeyRight, 2, 0, 8, 0x40063},  // 7 -> 8
        {kKeyB, 0, 3, 8, 0x40007},      // back to the saved season
        {kKeyLeft, 0, 2, 8, 0x40063},
        {kKeyRight, 0, 3, 8, 0x40063},
        {kKeyRight, 0, 0, 8, 0x40063},
        {kKeyUp, 0, 0, 8, -1},          // Up and Down stay off the season row
        {kKeyDown, 0, 0, 8, -1},
    };
    // No step finishes the entry, so the frame budget ends the run. The 29 keys take frames 40 to
    // 96, well inside the 200.
    BirthdayRun r({3, 29}, 200);
    std::vector<int> frames;
    for (const Step& s : steps) frames.push_back(r.Press(s.key));
    EXPECT_TRUE(r.driver.Run(*r.entry).stopped);
    // Frame 39 is the last one before the first key.
    const BirthdayView& start = r.views.at(39);
    EXPECT_EQ(start.row, 0);
    EXPECT_EQ(start.column, 3);
    EXPECT_EQ(start.season, 3);
    EXPECT_TRUE(start.cursor);
    EXPECT_EQ(start.question, 2) << "at rest";
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        const BirthdayView& v = r.views.at(frames[i]);
        EXPECT_EQ(v.row, steps[i].row);
        EXPECT_EQ(v.column, steps[i].column);
        EXPECT_EQ(v.day, steps[i].day);
        EXPECT_EQ(v.question, 2);
        EXPECT_EQ(v.sounds, steps[i].sound < 0 ? std::vector<int>{} : std::vector<int>{steps[i].sound});
    }
    // Step 23 is the B that returns to the season row, where the header shows no chosen day. In
    // the frame just before it, day 8 still stands there with a blank for its tens digit.
    EXPECT_EQ(r.views.at(frames[23]).tens, BirthdayEntry::kUnchosenGlyph);
    EXPECT_EQ(r.views.at(frames[23]).units, BirthdayEntry::kUnchosenGlyph);
    EXPECT_EQ(r.views.at(frames[22] + 1).tens, BirthdayEntry::kBlankTensGlyph);
    EXPECT_EQ(r.views.at(frames[22] + 1).units, 8);
}

TEST(BirthdayEntry, TheSecondAnswerGoesBackAndTheFirstStoresTheDay)
{
    BirthdayRun r({2, 4}, 1000);
    r.Press(kKeyA); // onto day 5
    // Left runs 4, 3, 2, 1 and then wraps to 30.
    for (int i = 0; i < 5; ++i) r.Press(kKeyLeft); // day 30 of the third season
    r.Press(kKeyA);
    const int declined = r.Answer(2);
    r.Press(kKeyA);
    r.Answer(1);
    const auto run = r.driver.Run(*r.entry);
    ASSERT_FALSE(run.stopped);
    EXPECT_EQ(run.generator, nullptr);
    // Declining leaves the cursor on day 30, so the next A asks about the same day without another
    // move.
    const BirthdayView& back = r.views.at(declined);
    EXPECT_EQ(back.phase, 1);
    EXPECT_EQ(back.question, 2);
    EXPECT_EQ(back.row, 5);
    EXPECT_EQ(back.column, 1);
    EXPECT_EQ(back.resultDay, 4) << "the declined day is not stored";
    EXPECT_EQ(r.entry->GetBirthday().season, 2);
    EXPECT_EQ(r.entry->GetBirthday().day, 29);
}

// Days wrap by 30 while the shown season is clamped to 0 to 3: day 45 becomes index 15, shown as
// 16, and season 7 becomes 3. No frame is run, so the constructor alone must do this.
TEST(BirthdayEntry, TheGivenBirthdayIsKeptInRange)
{
    struct Case {
        SeasonDay given;
        int season, day, resultDay;
    };
    for (const Case& c : {Case{{3, 29}, 3, 30, 29}, Case{{1, 45}, 1, 16, 15}, Case{{-2, 0}, 0, 1, 0},
                          Case{{7, 30}, 3, 1, 0}}) {
        SceneDriver driver;
        BirthdayEntry entry(c.given);
        EXPECT_EQ(entry.Body().season, c.season);
        EXPECT_EQ(entry.Body().column, c.season);
        EXPECT_EQ(entry.Body().day, c.day);
        EXPECT_EQ(entry.GetBirthday().day, c.resultDay);
        // The returned season stays as given, -2 in the third case, although 0 is shown.
        EXPECT_EQ(entry.GetBirthday().season, c.given.season);
    }
}

TEST(BirthdayEntry, TheScreenTheGlyphSpritesAndTheCursor)
{
    const int tilesBefore = TileSlotPool::GetUserCount();
    const int palettesBefore = PaletteSlotPool::GetUserCount();
    // Declared outside the block so that it outlives the driver, whose callback refers to it.
    starttest::ScreenFrames screens;
    {
        BirthdayRun r({3, 29}, 80);
        // Press only schedules, so the slot counts below are read before any frame has run:
        // construction itself takes the slots.
        const int onDay = r.Press(kKeyA);
        // Its two tile and two palette slots (the window takes its own).
        EXPECT_GE(TileSlotPool::GetUserCount(), tilesBefore + 2);
        EXPECT_GE(PaletteSlotPool::GetUserCount(), palettesBefore + 2);
        r.driver.OnFrame([&](int frame) { screens[frame] = starttest::ScreenFrame::Of(r.entry->Body()); });
        EXPECT_TRUE(r.driver.Run(*r.entry).stopped);

        EXPECT_NE(screens.at(1).display & kDisplayControlForcedBlank, 0);
        int setUp = 0;
        const starttest::ScreenFrame* f = starttest::FirstWithTransfers(screens, &setUp);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(setUp, 2);
        EXPECT_EQ(starttest::SceneDisplayBits(f->display), BirthdayEntry::kDisplayControl);
        EXPECT_EQ(f->layers[3], 0x1C03);
        for (const uint16_t scroll : f->scrolls) EXPECT_EQ(scroll, 0);
        // The frame's tiles from tile 0, the window palette, the 21 glyphs
        // of four tiles and the cursor's eight tiles of colour 7.
        ASSERT_EQ(f->To(kHandheldVideoBase).size(), 1u);
        EXPECT_EQ(f->To(kHandheldVideoBase)[0].control, starttest::CopyWord(kHandheldAssetBlockSize));
        EXPECT_EQ(f->To(kHandheldPaletteBase).size(), 1u);
        ASSERT_EQ(f->To(kHandheldSpriteTileBase).size(), 1u);
        // Four tiles of 32 bytes make the 128 of one glyph. The cursor's eight tiles are the 256
        // bytes filled below.
        EXPECT_EQ(f->To(kHandheldSpriteTileBase)[0].control, starttest::CopyWord(21 * 128));
        const std::vector<DmaRequest> fill = f->To(kHandheldSpriteTileBase, kDmaKindFill);
        ASSERT_EQ(fill.size(), 1u);
        // Two pixels share a byte, so every hex digit 7 paints one pixel in colour 7, the sprite
        // palette entry checked further down.
        EXPECT_EQ(fill[0].source, 0x77777777u);
        EXPECT_EQ(fill[0].control, DmaFillControlWord(kHandheldSpriteTileBase, 256));
        for (uint32_t i = 0; i < 3; ++i) {
            // A palette is 16 colours of two bytes. The offset 2 * 32 therefore reaches background
            // palette 2, while the sprites use their palette 0.
            EXPECT_EQ(HandheldRead16(kHandheldPaletteBase + 2 * 32 + 2 * i), BirthdayEntry::kGlyphColours[i]);
            EXPECT_EQ(HandheldRead16(kHandheldSpritePaletteBase + 2 * i), BirthdayEntry::kGlyphColours[i]);
        }
        EXPECT_EQ(HandheldRead16(kHandheldSpritePaletteBase + 2 * 7), 0x027F);
        EXPECT_EQ(starttest::MapEntry(BirthdayEntry::kFrameMapBlock, 0, 1), 1);
        EXPECT_EQ(starttest::MapEntry(BirthdayEntry::kFrameMapBlock, 1, 1), 3);
        EXPECT_EQ(starttest::MapEntry(BirthdayEntry::kFrameMapBlock, 19, 29), 6);

        // The glyphs, last entry first; the cursor after them once shown.
        const BirthdayEntry::Implement& b = r.entry->Body();
        ASSERT_EQ(b.glyphCount, 64);
        const std::vector<SpriteEntry>& fading = screens.at(10).sprites;
        ASSERT_EQ(fading.size(), 64u) << "no cursor during the fade-in";
        EXPECT_EQ(fading.front().x, 36) << "day 30's tens digit";
        EXPECT_EQ(fading.front().attr0, 136);
        // Each glyph takes four tile numbers, so digit 3 starts at tile 12.
        EXPECT_EQ(fading.front().tile, 4 * 3);
        EXPECT_EQ(fading.back().x, 80) << "the header's first word";
        EXPECT_EQ(fading.back().attr0, 8);
        EXPECT_EQ(fading.back().tile, 4 * 14);
        EXPECT_EQ(fading.back().size, 1);
        struct Cursor {
            int frame, x, y;
        };
        // The cursor moves in the frame of the key itself, from the season row to 36, 136, the
        // place of day 30's tens digit.
        for (const Cursor& c : {Cursor{onDay - 1, 104, 40}, Cursor{onDay, 36, 136}}) {
            const std::vector<SpriteEntry>& sprites = screens.at(c.frame).sprites;
            ASSERT_EQ(sprites.size(), 65u) << c.frame;
            EXPECT_EQ(sprites.back().x, c.x) << c.frame;
            EXPECT_EQ(sprites.back().attr0, c.y) << c.frame;
            EXPECT_EQ(sprites.back().size, 2);
            EXPECT_EQ(sprites.back().shape, 1);
            // The header's season and day: winter, day 30.
            EXPECT_EQ(sprites[64 - 1 - b.headerSeason].tile, 4 * 13);
            EXPECT_EQ(sprites[64 - 1 - b.headerTens].tile, 4 * 3);
            EXPECT_EQ(sprites[64 - 1 - b.headerUnits].tile, 0);
        }
    }
    // Compared after the block has destroyed the scene, which must have given back each slot it
    // took.
    EXPECT_EQ(TileSlotPool::GetUserCount(), tilesBefore);
    EXPECT_EQ(PaletteSlotPool::GetUserCount(), palettesBefore);
}
