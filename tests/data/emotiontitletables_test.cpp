/*
 * Pins the emotion effect rows, the title clip names and the background repeat offset. Row 0 of
 * the effect table is a blank entry, and the six rows after it share one pattern of three clips.
 * The pattern is checked in a loop, with single start and end values spot-checked afterwards.
 */
#include <gtest/gtest.h>

#include "data/emotiontitletables.h"

namespace {

TEST(EmotionTitleTables, RepeatOffsetIsExact) { EXPECT_EQ(TitleBgRepeatOffset, -1560.0f); }

TEST(EmotionTitleTables, EmotionRows)
{
    ASSERT_EQ(EmotionEffectTable.size(), 7u);
    EXPECT_TRUE(EmotionEffectTable[0].modelFile.empty());
    EXPECT_TRUE(EmotionEffectTable[0].clips.empty());
    for (size_t row = 1; row < EmotionEffectTable.size(); ++row) {
        const EmotionEffectRow& r = EmotionEffectTable[row];
        // The ids run on from row 1: 262296 there, 262301 in row 6.
        EXPECT_EQ(r.seId, 262296 + int32_t(row) - 1) << row;
        // Must stop the test here, as clips 0 to 2 are indexed below.
        ASSERT_EQ(r.clips.size(), 3u) << row;
        EXPECT_EQ(r.clips[0].name, "Appear");
        EXPECT_EQ(r.clips[1].name, "Repeat");
        EXPECT_EQ(r.clips[2].name, "Leave");
        EXPECT_FALSE(r.clips[0].loop);
        EXPECT_TRUE(r.clips[1].loop);
        EXPECT_FALSE(r.clips[2].loop);
        EXPECT_EQ(r.clips[0].start, row == 1 ? 40.0f : 0.0f) << row;
    }
    EXPECT_EQ(EmotionEffectTable[1].clips[0].end, 120.0f);
    EXPECT_EQ(EmotionEffectTable[3].clips[2].start, 70.0f);
    EXPECT_EQ(EmotionEffectTable[3].clips[2].end, 100.0f);
}

TEST(EmotionTitleTables, TitleClipNames)
{
    EXPECT_EQ(TitleClipNames.front(), "Appear_hero");
    EXPECT_EQ(TitleClipNames[6], "Center2Top_farm_title");
    EXPECT_EQ(TitleClipNames.back(), "Appear_last_white");
}

} // namespace
