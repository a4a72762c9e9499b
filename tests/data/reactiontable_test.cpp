/*
 * Pins the reaction table, a grid of grades 0 to 6 with a column per key and a row per item.
 * LookupReaction is tested on single cells, on keys and items that have no place in the grid, and
 * against a walk over the stored rows. The variants by flag and by code are tested on item 262,
 * where the child form changes the answer. Grade 6 is also what a failed lookup gives, so a stored
 * 6 and a missing cell look alike to the caller.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "data/reactiontable.h"

namespace {

// Keys with no column, including gaps between valid keys and a negative one.
constexpr int32_t kUnknownKeys[] = {0, 32, 39, 40, 41, 42, 43, 44, 45, 53, -1};
// Gaps in the item ids, plus 404 just past the highest stored id and a negative one.
constexpr int32_t kItemsWithoutRow[] = {15, 16, 17, 18, 19, 20, 84, 192, 246, 247, 248,
                                        249, 250, 251, 252, 253, 254, 255, 404, -1};

// Writes out ranges with both ends included, in the order given: {0, 14} gives 15 ids and {68, 68}
// gives one. The order matters, as the walk test compares it with the stored order.
std::vector<int32_t> Ids(std::initializer_list<std::pair<int32_t, int32_t>> ranges)
{
    std::vector<int32_t> ids;
    for (const auto& [first, last] : ranges) {
        for (int32_t id = first; id <= last; ++id) ids.push_back(id);
    }
    return ids;
}

} // namespace

TEST(ReactionTable, TellingCells)
{
    EXPECT_EQ(LookupReaction(1, 0), 3);
    EXPECT_EQ(LookupReaction(2, 29), 0);
    EXPECT_EQ(LookupReaction(20, 36), 0);
    for (const int32_t key : ReactionColumnKeys) {
        EXPECT_EQ(LookupReaction(key, 374), 5) << key;
        EXPECT_EQ(LookupReaction(key, 188), 6) << key;
    }
}

TEST(ReactionTable, KeysWithoutColumnAndItemsWithoutRowGiveNoReaction)
{
    for (const int32_t key : kUnknownKeys) {
        // Runs past the highest stored item, 403, and starts below zero.
        for (int32_t item = -1; item <= 421; ++item) {
            ASSERT_EQ(LookupReaction(key, item), 6) << key << " " << item;
            // Key 45 has no column, yet the lookup by code answers for it on item 262, so it is
            // left out here and checked in ChildForms.
            if (key != 45) {
                ASSERT_EQ(LookupReactionByCode(key, item, false), 6) << key << " " << item;
                ASSERT_EQ(LookupReactionByCode(key, item, true), 6) << key << " " << item;
            }
        }
    }
    for (const int32_t item : kItemsWithoutRow) {
        for (const int32_t key : ReactionColumnKeys) {
            ASSERT_EQ(LookupReaction(key, item), 6) << key << " " << item;
        }
    }
}

TEST(ReactionTable, ChildForms)
{
    EXPECT_EQ(LookupReactionByFlag(true, 262), 2);
    EXPECT_EQ(LookupReactionByFlag(false, 262), 5);
    // For these three keys the flag picks the grade, with the same results as
    // LookupReactionByFlag.
    for (const int32_t key : {35, 36, 45}) {
        EXPECT_EQ(LookupReactionByCode(key, 262, false), 5) << key;
        EXPECT_EQ(LookupReactionByCode(key, 262, true), 2) << key;
    }
    for (const int32_t key : ReactionColumnKeys) {
        // For the remaining columns the flag must make no difference; 45 needs no skip because it
        // is not a column key.
        if (key == 35 || key == 36) continue;
        EXPECT_EQ(LookupReactionByCode(key, 262, true), LookupReaction(key, 262)) << key;
        EXPECT_EQ(LookupReactionByCode(key, 262, false), LookupReaction(key, 262)) << key;
    }
}

TEST(ReactionTable, WalkFindsTheStoredRowsAndTheirGrades)
{
    // The stored order is not ascending: 42 to 59 come after 200, and 373 before 372. The ranges
    // make 386 ids, which is 0 to 403 less the 18 gaps listed in kItemsWithoutRow.
    const std::vector<int32_t> order =
        Ids({{0, 14},    {23, 41},   {60, 67},   {69, 73},   {75, 83},   {85, 191},  {193, 200}, {42, 59},
             {21, 22},   {68, 68},   {74, 74},   {201, 245}, {256, 267}, {280, 307}, {396, 400}, {308, 371},
             {374, 395}, {274, 279}, {268, 273}, {373, 373}, {372, 372}, {401, 403}});
    ASSERT_EQ(order.size(), ReactionTable::kRowCount);
    // Items whose row is 6 in every column.
    const std::vector<int32_t> allSix = Ids({{188, 188}, {306, 308}, {328, 361}, {363, 366}, {377, 395}, {402, 403}});
    ASSERT_EQ(allSix.size(), 63u);
    // Pairs of key and item, the complete set of cells with grade 0.
    const std::set<std::pair<int32_t, int32_t>> zeros = {
        {2, 29},   {3, 135},  {3, 136},  {3, 137},  {3, 225},  {3, 228},  {7, 127},  {12, 113}, {12, 116}, {12, 173},
        {19, 122}, {19, 125}, {19, 158}, {19, 222}, {20, 36},  {20, 37},  {20, 38},  {20, 39},  {20, 40},  {20, 41},
        {21, 139}, {21, 178}, {21, 208}, {21, 259}, {21, 261}, {23, 105}, {25, 142}, {25, 148}, {25, 171}, {25, 197},
        {25, 202}, {25, 223}, {26, 9},   {37, 73},  {37, 233}, {38, 238}, {38, 239}, {38, 240}};
    ASSERT_EQ(zeros.size(), 38u);

    std::set<std::pair<int32_t, int32_t>> found;
    std::size_t n = 0;
    for (const ReactionRow& row : ReactionRows()) {
        // Stops at the first row out of place, since each later row would be compared with the
        // wrong id.
        ASSERT_EQ(row.item, order[n]) << "row " << n;
        ++n;
        const bool six = std::find(allSix.begin(), allSix.end(), row.item) != allSix.end();
        for (std::size_t c = 0; c < ReactionTable::kColumnCount; ++c) {
            const int32_t grade = row.grades[c];
            EXPECT_GE(grade, 0);
            EXPECT_LE(grade, 6);
            if (six) {
                EXPECT_EQ(grade, 6) << row.item;
            }
            if (grade == 0) {
                found.insert({ReactionColumnKeys[c], row.item});
            }
            // The lookup must agree with the stored cell, which ties the search to the walk.
            EXPECT_EQ(LookupReaction(ReactionColumnKeys[c], row.item), grade);
        }
    }
    // Comparing whole sets catches a missing zero as well as an extra one.
    EXPECT_EQ(found, zeros);

    const std::set<int32_t> keys(ReactionColumnKeys.begin(), ReactionColumnKeys.end());
    // A set drops repeats, so the size matches only when no two columns share a key; the items are
    // checked likewise below.
    EXPECT_EQ(keys.size(), ReactionTable::kColumnCount);
    const std::set<int32_t> items(order.begin(), order.end());
    EXPECT_EQ(items.size(), ReactionTable::kRowCount);
}

TEST(ReactionTable, TellingRowsInFull)
{
    // Grades stand in the order of ReactionColumnKeys. Rows 29 and 36 each hold a single 0, the
    // pairs {2, 29} and {20, 36} of the zero list above.
    struct Row {
        int32_t item;
        std::array<int32_t, ReactionTable::kColumnCount> grades;
    };
    // clang-format off
    const Row rows[] = {
        {0,   {3, 3, 4, 2, 3, 1, 4, 3, 2, 3, 3, 3, 2, 3, 2, 4, 3, 2, 3, 2, 3, 1, 3, 3, 3, 4, 3, 3, 3, 4, 4,
               2, 3, 2, 2, 3, 2, 3, 2, 3, 2, 3, 3, 2}},
        {29,  {3, 0, 3, 1, 4, 3, 4, 1, 3, 2, 3, 3, 2, 1, 1, 4, 3, 3, 2, 2, 3, 3, 3, 2, 1, 4, 3, 3, 3, 3, 3,
               3, 3, 3, 3, 3, 1, 4, 3, 3, 2, 2, 3, 3}},
        {36,  {1, 3, 2, 2, 2, 2, 3, 3, 1, 3, 1, 3, 2, 3, 1, 2, 2, 2, 3, 0, 1, 1, 2, 1, 2, 2, 2, 3, 3, 2, 2,
               2, 2, 3, 2, 2, 1, 4, 2, 3, 2, 3, 2, 2}},
        {262, {2, 5, 3, 2, 1, 4, 3, 3, 3, 4, 4, 2, 3, 2, 1, 2, 3, 2, 5, 3, 3, 5, 4, 4, 3, 4, 1, 4, 3, 5, 2,
               2, 2, 2, 4, 3, 4, 2, 3, 3, 4, 5, 4, 2}},
    };
    // clang-format on
    for (const Row& r : rows) {
        for (std::size_t c = 0; c < ReactionTable::kColumnCount; ++c) {
            EXPECT_EQ(LookupReaction(ReactionColumnKeys[c], r.item), r.grades[c]) << r.item << " key "
                                                                                  << ReactionColumnKeys[c];
        }
    }
}
