/*
 * Pins the resident and dwarf friendship tables row by row, in list order. Each expected row is
 * given by a few numbers, and PicturesOf turns the picture number into the three resource names
 * that ExpectPictures compares. The resident test also gathers ids and picture numbers in sets to
 * show that none is repeated or left out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "data/friendshiptables.h"

namespace {

// The three names that one picture number leads to.
struct Pictures {
    std::string archive;
    std::string bust;
    std::string figure;
};

// Numbers are padded to three digits: 5 gives ui_friendship_005.lzs, fr_bust_ch_005_00 and
// fr_ch_005_00.
Pictures PicturesOf(int number)
{
    char archive[64];
    char bust[32];
    char figure[32];
    std::snprintf(archive, sizeof archive, "resource/ui/friendship/ui_friendship_%03d.lzs", number);
    std::snprintf(bust, sizeof bust, "fr_bust_ch_%03d_00", number);
    std::snprintf(figure, sizeof figure, "fr_ch_%03d_00", number);
    return {archive, bust, figure};
}

// A template because resident and dwarf rows are separate types that share these three field
// names. The index is used only to label a failure.
template <typename Row>
void ExpectPictures(const Row& row, int number, std::size_t index)
{
    const Pictures p = PicturesOf(number);
    EXPECT_EQ(row.pictureArchivePath, p.archive) << index;
    EXPECT_EQ(row.bustPictureName, p.bust) << index;
    EXPECT_EQ(row.figurePictureName, p.figure) << index;
}

} // namespace

TEST(FriendshipTables, ResidentRowsInListOrder)
{
    struct Given {
        int villager;
        int picture;
        int birthday;
        int childForm;
    };
    // In list order, which is not id order: 35 and 36 come first, and 21 stands between 15 and 16.
    // Those first two are the rows with child form mode 1, and the last two, 33 and 34, are the
    // ones that show no birthday.
    const Given given[] = {
        {35, 23, 1, 1}, {36, 24, 1, 1}, {1, 5, 1, 0},   {2, 26, 1, 0},  {3, 37, 1, 0},  {4, 3, 1, 0},   {5, 4, 1, 0},
        {6, 2, 1, 0},   {7, 25, 1, 0},  {8, 6, 1, 0},   {9, 7, 1, 0},   {10, 9, 1, 0},  {11, 10, 1, 0}, {12, 35, 1, 0},
        {13, 13, 1, 0}, {14, 14, 1, 0}, {15, 11, 1, 0}, {21, 33, 1, 0}, {16, 12, 1, 0}, {17, 15, 1, 0}, {18, 16, 1, 0},
        {19, 34, 1, 0}, {20, 27, 1, 0}, {22, 17, 1, 0}, {23, 28, 1, 0}, {24, 8, 1, 0},  {25, 36, 1, 0}, {26, 29, 1, 0},
        {27, 19, 1, 0}, {37, 38, 1, 0}, {38, 39, 1, 0}, {28, 18, 1, 0}, {29, 30, 1, 0}, {30, 32, 1, 0}, {31, 20, 1, 0},
        {32, 31, 1, 0}, {33, 21, 0, 0}, {34, 22, 0, 0},
    };
    ASSERT_EQ(ResidentFriendshipTable.size(), std::size(given));
    std::set<int> villagers;
    std::set<int> pictures;
    for (std::size_t i = 0; i < std::size(given); ++i) {
        const ResidentFriendshipRow& row = ResidentFriendshipTable[i];
        EXPECT_EQ(row.listPosition, static_cast<int32_t>(i));
        EXPECT_EQ(row.villagerId, given[i].villager) << i;
        ExpectPictures(row, given[i].picture, i);
        EXPECT_EQ(row.showBirthday, given[i].birthday) << i;
        EXPECT_EQ(row.childFormMode, given[i].childForm) << i;
        villagers.insert(row.villagerId);
        pictures.insert(given[i].picture);
    }
    // 38 different ids with lowest 1 and highest 38 leave no gap, so each id occurs once. The
    // picture numbers are shown to fill 2 to 39 in the same way.
    EXPECT_EQ(villagers.size(), 38u);
    EXPECT_EQ(*villagers.begin(), 1);
    EXPECT_EQ(*villagers.rbegin(), 38);
    EXPECT_EQ(pictures.size(), 38u);
    EXPECT_EQ(*pictures.begin(), 2);
    EXPECT_EQ(*pictures.rbegin(), 39);
}

TEST(FriendshipTables, DwarfRowsInListOrder)
{
    // The numbers 40 to 46, each once, following on from the residents' 39.
    const int pictures[] = {44, 41, 45, 40, 46, 43, 42};
    ASSERT_EQ(DwarfFriendshipTable.size(), std::size(pictures));
    for (std::size_t i = 0; i < std::size(pictures); ++i) {
        const DwarfFriendshipRow& row = DwarfFriendshipTable[i];
        EXPECT_EQ(row.listPosition, static_cast<int32_t>(i));
        // Ids follow the position without a gap, from 46 to 52.
        EXPECT_EQ(row.villagerId, 46 + static_cast<int32_t>(i));
        ExpectPictures(row, pictures[i], i);
    }
}
