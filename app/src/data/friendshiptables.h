/*
 * Two constant tables, one for residents and one for dwarfs, turn a place in a list into a
 * villager id and the names of that villager's pictures. Nothing is computed or loaded here: a row
 * gives the archive to open and the two pictures to look for inside it. The tables are built at
 * compile time and shared by every file that includes them, so even a static initialiser can read
 * them. No villager id occurs twice, within a table or across both, so a search by id can stop at
 * its first match.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// Who the field menu's friendship pages list, in display order, and the
// pictures that show them. The three names of a row always carry the same
// three-digit picture number.

struct ResidentFriendshipRow {
    // Has to equal the row's index, so inserting or moving a row means renumbering those after it.
    // The place does not give the id: places 2 to 16 hold villagers 1 to 15, but place 17 holds 21
    // and place 18 goes on with 16.
    int32_t listPosition; // the place in the default order, the row index
    // The ids 1 to 38 each occur once in the table, out of order. The child's two rows at the top
    // hold 35 and 36.
    int32_t villagerId;
    // The picture number follows neither from the id nor from the place: villager 1 has 005 and
    // villager 6 has 002, so each row spells it out. The views point at string literals, so they
    // stay valid for the whole run and in copies of a row.
    std::string_view pictureArchivePath;
    std::string_view bustPictureName;   // inside that archive
    // Differs from the bust name only in lacking "bust_": place 2 has fr_bust_ch_005_00 and
    // fr_ch_005_00.
    std::string_view figurePictureName; // inside that archive
    // 0 only on the last two rows, villagers 33 and 34.
    uint8_t showBirthday;
    // 1 on the child's two rows, of which the child's form lists one.
    int32_t childFormMode;
};

// The resident row without its birthday and child fields. It is a type of its own, so code for
// both lists has to be a template or be written twice.
struct DwarfFriendshipRow {
    int32_t listPosition;
    int32_t villagerId;
    std::string_view pictureArchivePath;
    std::string_view bustPictureName;
    std::string_view figurePictureName;
};

// clang-format off
inline constexpr std::array<ResidentFriendshipRow, 38> ResidentFriendshipTable{{
    {0, 35, "resource/ui/friendship/ui_friendship_023.lzs", "fr_bust_ch_023_00", "fr_ch_023_00", 1, 1},
    {1, 36, "resource/ui/friendship/ui_friendship_024.lzs", "fr_bust_ch_024_00", "fr_ch_024_00", 1, 1},
    {2, 1, "resource/ui/friendship/ui_friendship_005.lzs", "fr_bust_ch_005_00", "fr_ch_005_00", 1, 0},
    {3, 2, "resource/ui/friendship/ui_friendship_026.lzs", "fr_bust_ch_026_00", "fr_ch_026_00", 1, 0},
    {4, 3, "resource/ui/friendship/ui_friendship_037.lzs", "fr_bust_ch_037_00", "fr_ch_037_00", 1, 0},
    {5, 4, "resource/ui/friendship/ui_friendship_003.lzs", "fr_bust_ch_003_00", "fr_ch_003_00", 1, 0},
    {6, 5, "resource/ui/friendship/ui_friendship_004.lzs", "fr_bust_ch_004_00", "fr_ch_004_00", 1, 0},
    {7, 6, "resource/ui/friendship/ui_friendship_002.lzs", "fr_bust_ch_002_00", "fr_ch_002_00", 1, 0},
    {8, 7, "resource/ui/friendship/ui_friendship_025.lzs", "fr_bust_ch_025_00", "fr_ch_025_00", 1, 0},
    {9, 8, "resource/ui/friendship/ui_friendship_006.lzs", "fr_bust_ch_006_00", "fr_ch_006_00", 1, 0},
    {10, 9, "resource/ui/friendship/ui_friendship_007.lzs", "fr_bust_ch_007_00", "fr_ch_007_00", 1, 0},
    {11, 10, "resource/ui/friendship/ui_friendship_009.lzs", "fr_bust_ch_009_00", "fr_ch_009_00", 1, 0},
    {12, 11, "resource/ui/friendship/ui_friendship_010.lzs", "fr_bust_ch_010_00", "fr_ch_010_00", 1, 0},
    {13, 12, "resource/ui/friendship/ui_friendship_035.lzs", "fr_bust_ch_035_00", "fr_ch_035_00", 1, 0},
    {14, 13, "resource/ui/friendship/ui_friendship_013.lzs", "fr_bust_ch_013_00", "fr_ch_013_00", 1, 0},
    {15, 14, "resource/ui/friendship/ui_friendship_014.lzs", "fr_bust_ch_014_00", "fr_ch_014_00", 1, 0},
    {16, 15, "resource/ui/friendship/ui_friendship_011.lzs", "fr_bust_ch_011_00", "fr_ch_011_00", 1, 0},
    {17, 21, "resource/ui/friendship/ui_friendship_033.lzs", "fr_bust_ch_033_00", "fr_ch_033_00", 1, 0},
    {18, 16, "resource/ui/friendship/ui_friendship_012.lzs", "fr_bust_ch_012_00", "fr_ch_012_00", 1, 0},
    {19, 17, "resource/ui/friendship/ui_friendship_015.lzs", "fr_bust_ch_015_00", "fr_ch_015_00", 1, 0},
    {20, 18, "resource/ui/friendship/ui_friendship_016.lzs", "fr_bust_ch_016_00", "fr_ch_016_00", 1, 0},
    {21, 19, "resource/ui/friendship/ui_friendship_034.lzs", "fr_bust_ch_034_00", "fr_ch_034_00", 1, 0},
    {22, 20, "resource/ui/friendship/ui_friendship_027.lzs", "fr_bust_ch_027_00", "fr_ch_027_00", 1, 0},
    {23, 22, "resource/ui/friendship/ui_friendship_017.lzs", "fr_bust_ch_017_00", "fr_ch_017_00", 1, 0},
    {24, 23, "resource/ui/friendship/ui_friendship_028.lzs", "fr_bust_ch_028_00", "fr_ch_028_00", 1, 0},
    {25, 24, "resource/ui/friendship/ui_friendship_008.lzs", "fr_bust_ch_008_00", "fr_ch_008_00", 1, 0},
    {26, 25, "resource/ui/friendship/ui_friendship_036.lzs", "fr_bust_ch_036_00", "fr_ch_036_00", 1, 0},
    {27, 26, "resource/ui/friendship/ui_friendship_029.lzs", "fr_bust_ch_029_00", "fr_ch_029_00", 1, 0},
    {28, 27, "resource/ui/friendship/ui_friendship_019.lzs", "fr_bust_ch_019_00", "fr_ch_019_00", 1, 0},
    {29, 37, "resource/ui/friendship/ui_friendship_038.lzs", "fr_bust_ch_038_00", "fr_ch_038_00", 1, 0},
    {30, 38, "resource/ui/friendship/ui_friendship_039.lzs", "fr_bust_ch_039_00", "fr_ch_039_00", 1, 0},
    {31, 28, "resource/ui/friendship/ui_friendship_018.lzs", "fr_bust_ch_018_00", "fr_ch_018_00", 1, 0},
    {32, 29, "resource/ui/friendship/ui_friendship_030.lzs", "fr_bust_ch_030_00", "fr_ch_030_00", 1, 0},
    {33, 30, "resource/ui/friendship/ui_friendship_032.lzs", "fr_bust_ch_032_00", "fr_ch_032_00", 1, 0},
    {34, 31, "resource/ui/friendship/ui_friendship_020.lzs", "fr_bust_ch_020_00", "fr_ch_020_00", 1, 0},
    {35, 32, "resource/ui/friendship/ui_friendship_031.lzs", "fr_bust_ch_031_00", "fr_ch_031_00", 1, 0},
    {36, 33, "resource/ui/friendship/ui_friendship_021.lzs", "fr_bust_ch_021_00", "fr_ch_021_00", 0, 0},
    {37, 34, "resource/ui/friendship/ui_friendship_022.lzs", "fr_bust_ch_022_00", "fr_ch_022_00", 0, 0},
}};

// Here the id does follow from the place, as 46 plus the index: place 3 is villager 49. The
// picture numbers 040 to 046 still come in an order of their own. With the size fixed at seven, an
// extra row fails to compile, while a missing one would leave a last row of zeros and empty names.
inline constexpr std::array<DwarfFriendshipRow, 7> DwarfFriendshipTable{{
    {0, 46, "resource/ui/friendship/ui_friendship_044.lzs", "fr_bust_ch_044_00", "fr_ch_044_00"},
    {1, 47, "resource/ui/friendship/ui_friendship_041.lzs", "fr_bust_ch_041_00", "fr_ch_041_00"},
    {2, 48, "resource/ui/friendship/ui_friendship_045.lzs", "fr_bust_ch_045_00", "fr_ch_045_00"},
    {3, 49, "resource/ui/friendship/ui_friendship_040.lzs", "fr_bust_ch_040_00", "fr_ch_040_00"},
    {4, 50, "resource/ui/friendship/ui_friendship_046.lzs", "fr_bust_ch_046_00", "fr_ch_046_00"},
    {5, 51, "resource/ui/friendship/ui_friendship_043.lzs", "fr_bust_ch_043_00", "fr_ch_043_00"},
    {6, 52, "resource/ui/friendship/ui_friendship_042.lzs", "fr_bust_ch_042_00", "fr_ch_042_00"},
}};
// clang-format on
