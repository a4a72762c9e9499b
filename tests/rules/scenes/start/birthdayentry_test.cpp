#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "rules/runtime/keyrecord.h"
#include "rules/scenes/scenedriver.h"
#include "rules/scenes/start/birthdayentry.h"

using scenetest::SceneDriver;

namespace {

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
    BirthdayRun(SeasonDay start, int budget) : driver(budget), entry(std::make_unique<BirthdayEntry>(start))
    {
        driver.OnFrame([this](int frame) {
            const BirthdayEntry::Implement& b = entry->Body();
            BirthdayView v{b.row, b.column, b.season, b.day, b.question, b.phase, b.cursorVisible,
                           b.glyphs[b.headerTens].glyph, b.glyphs[b.headerUnits].glyph, {}};
            const auto& all = driver.Sounds();
            for (std::size_t i = seen; i < all.size(); ++i) v.sounds.push_back(all[i].id);
            seen = all.size();
            v.resultDay = b.result.day;
            views[frame] = v;
        });
    }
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

TEST(BirthdayEntry, TheCursorRunsOverTheSeasonsAndTheDayRing)
{
    struct Step {
        uint16_t key;
        int row, column, day;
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
    BirthdayRun r({3, 29}, 200);
    std::vector<int> frames;
    for (const Step& s : steps) frames.push_back(r.Press(s.key));
    EXPECT_TRUE(r.driver.Run(*r.entry).stopped);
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
    EXPECT_EQ(r.views.at(frames[23]).tens, BirthdayEntry::kUnchosenGlyph);
    EXPECT_EQ(r.views.at(frames[23]).units, BirthdayEntry::kUnchosenGlyph);
    EXPECT_EQ(r.views.at(frames[22] + 1).tens, BirthdayEntry::kBlankTensGlyph);
    EXPECT_EQ(r.views.at(frames[22] + 1).units, 8);
}

TEST(BirthdayEntry, TheSecondAnswerGoesBackAndTheFirstStoresTheDay)
{
    BirthdayRun r({2, 4}, 1000);
    r.Press(kKeyA); // onto day 5
    for (int i = 0; i < 5; ++i) r.Press(kKeyLeft); // day 30 of the third season
    r.Press(kKeyA);
    const int declined = r.Answer(2);
    r.Press(kKeyA);
    r.Answer(1);
    const auto run = r.driver.Run(*r.entry);
    ASSERT_FALSE(run.stopped);
    EXPECT_EQ(run.generator, nullptr);
    const BirthdayView& back = r.views.at(declined);
    EXPECT_EQ(back.phase, 1);
    EXPECT_EQ(back.question, 2);
    EXPECT_EQ(back.row, 5);
    EXPECT_EQ(back.column, 1);
    EXPECT_EQ(back.resultDay, 4) << "the declined day is not stored";
    EXPECT_EQ(r.entry->GetBirthday().season, 2);
    EXPECT_EQ(r.entry->GetBirthday().day, 29);
}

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
        EXPECT_EQ(entry.GetBirthday().season, c.given.season);
    }
}
