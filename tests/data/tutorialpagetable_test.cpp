/*
 * Rebuilds the tutorial page table from a compact list and holds the real table against it row by
 * row. ExpectedRows expands each line of kLines into one row per picture number and checks on the
 * way that the rows so far reach the stated first row. The other tests ask for the pages of a
 * tutorial and for single entries, with ids and rows outside the table among them.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "data/tutorialpagetable.h"

namespace {

// One line per tutorial: id, first row, title message, the picture word and
// the pictures' numbers, one a page.
struct TutorialLine {
    int32_t id;
    int32_t firstRow;
    int32_t title;
    const char* word;
    const char* numbers;
};

// Ids ascend but leave out 13, and each first row is the one before plus its page count: tutorial
// 0 has six pages, so tutorial 1 starts at row 6. A repeated number means that one picture serves
// several pages.
constexpr TutorialLine kLines[] = {
    {0, 0, 9000000, "homeowner", "01 02 02 04 05 05"},
    {1, 6, 9000021, "fitness", "01 02 03 04 05 06 07"},
    {2, 13, 9000042, "shipping", "01 02 03 01 05 05"},
    {3, 19, 9000063, "crop", "01 02 03 04 05 06 07 08 09 09 11"},
    {4, 30, 9000084, "ore", "01 02 02 04 05 06 07 08"},
    {5, 38, 9000105, "cook", "01 02 03 04"},
    {6, 42, 9000126, "lover", "01 02 02 04"},
    {7, 46, 9000147, "marriage", "01 02 03 04"},
    {8, 50, 9000168, "chicken", "01 01 03 03 05 06 07 08 09 10 11"},
    {9, 61, 9000189, "angora", "01 01 03 03 05 06 07 08 08 10 11 12 14 13"},
    {10, 75, 9000210, "cattle", "01 01 03 03 05 06 06 08 09 10 10 12 13 14 15 16"},
    {11, 91, 9000231, "sheep", "01 01 03 03 05 06 06 08 09 09 11 12 13 14 15"},
    {12, 106, 9000252, "alpaca", "01 01 03 03 05 06 06 08 09 09 11 12 13 14 15"},
    {14, 121, 9000294, "pony", "01 02 03 04"},
    {15, 125, 9000315, "horse", "01 02 03"},
    {16, 128, 9000336, "fish", "01 01 02 02 02 03 04 05"},
    {17, 136, 9000357, "harvest", "01 01 02 02"},
    {18, 140, 9000378, "watering", "03 02 02 03 01 04"},
    {19, 146, 9000399, "feeding", "01 01 03 03 03 04"},
    {20, 152, 9000420, "hr", "03 03 03 04 04 04 04"},
    {21, 159, 9000441, "cb", "01 02 02 02"},
    {22, 163, 9000462, "frisbee", "01 02 03 04 05 06 07 07"},
    {23, 171, 9000483, "lumo", "01 02 03 04 05 06 03 08"},
    {24, 179, 9000504, "animal", "01 01 03 04 05 06"},
};

std::vector<TutorialPageRow> ExpectedRows()
{
    std::vector<TutorialPageRow> rows;
    for (const TutorialLine& line : kLines) {
        EXPECT_EQ(static_cast<int32_t>(rows.size()), line.firstRow) << line.id;
        std::istringstream numbers(line.numbers);
        // Read as text, not as a number, so that the leading zero stays in the key, as in
        // homeowner_01.
        std::string n;
        for (int32_t page = 0; numbers >> n; ++page) {
            // The fourth page of tutorial 6 skips 9000130.
            const int32_t text = line.id == 6 && page == 3 ? 9000131 : line.title + 1 + page;
            rows.push_back({line.id, line.title, text, std::string(line.word) + "_" + n});
        }
    }
    return rows;
}

TEST(TutorialPageTable, EveryRowIsTheContentsLine)
{
    const std::vector<TutorialPageRow> expected = ExpectedRows();
    ASSERT_EQ(expected.size(), size_t(kTutorialPageRowCount));
    const auto& table = TutorialPageTable();
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(table[i], expected[i]) << "row " << i;
    EXPECT_EQ(table[0], (TutorialPageRow{0, 9000000, 9000001, "homeowner_01"}));
    EXPECT_EQ(table[45], (TutorialPageRow{6, 9000126, 9000131, "lover_04"}));
    EXPECT_EQ(table[184], (TutorialPageRow{24, 9000504, 9000510, "animal_06"}));
    for (const TutorialPageRow& row : table) {
        // Titles lie 21 apart by tutorial id, not by position: tutorial 14 comes right after 12
        // and has 9000294.
        EXPECT_EQ(row.titleMessageId, 9000000 + 21 * row.tutorialId);
        EXPECT_NE(row.pageMessageId, 9000130);
    }
}

TEST(TutorialPageTable, PagesOfATutorial)
{
    // Tutorial 10 has 16 pages, rows 75 to 90; tutorial 11 begins at 91.
    std::vector<int32_t> cattle;
    for (int32_t i = 75; i <= 90; ++i) cattle.push_back(i);
    EXPECT_EQ(GetTutorialPages(10), cattle);
    EXPECT_EQ(GetTutorialPages(0), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(GetTutorialPageCount(5), 4);
    // 13 is the gap inside the id range; the others lie outside 0 to 24.
    for (int32_t none : {13, 25, 30, 34, 35, -1}) {
        EXPECT_TRUE(GetTutorialPages(none).empty()) << none;
        EXPECT_EQ(GetTutorialPageCount(none), 0) << none;
    }
}

TEST(TutorialPageTable, EntriesByRow)
{
    ASSERT_NE(GetTutorialPageEntry(184), nullptr);
    EXPECT_EQ(GetTutorialPageEntry(184)->imageKey, "animal_06");
    EXPECT_EQ(GetTutorialPageEntry(0), &TutorialPageTable()[0]);
    // With 185 rows the last index is 184, so 185 and -1 are the nearest misses on either side.
    EXPECT_EQ(GetTutorialPageEntry(185), nullptr);
    EXPECT_EQ(GetTutorialPageEntry(-1), nullptr);
}

} // namespace
