// The characters' motion file names by index, and the motion list each character code loads.
#include "game/chara/npcmotiontable.h"

#include <array>
#include <iterator>
#include <utility>

namespace {

// The index is stored with each name because the known rows have gaps: the row after 97 is 99, so
// a row's position in the array can't stand in for its file index.
struct KnownName {
    int16_t index;
    const char* name;
};

// The names known to this build. The files of the other indexes (the
// character-specific ones, the animals' and the later rows) are content
// the table does not name yet; a list that asks for one finds no file.
constexpr KnownName kKnownNames[] = {
    {1, "mo_medium_taiki_loop"},
    {2, "mo_medium_aruki_loop"},
    {3, "mo_medium_hasiri_loop"},
    {4, "mo_medium_jamp"},
    {5, "mo_medium_jamp_A"},
    {6, "mo_medium_jamp_start"},
    {7, "mo_medium_jamp_loop"},
    {8, "mo_medium_jamp_end"},
    {9, "mo_medium_jampA_start"},
    {10, "mo_medium_jampA_loop"},
    {11, "mo_medium_jampA_end"},
    {12, "mo_medium_motiage"},
    {13, "mo_medium_nage"},
    {14, "mo_medium_ireru"},
    {15, "mo_medium_dasu"},
    {16, "mo_medium_motiage_loop"},
    {17, "mo_medium_motiagearuki_loop"},
    {18, "mo_medium_motiagehasiri_loop"},
    {19, "mo_medium_motiagejamp"},
    {20, "mo_medium_motiagejamp_start"},
    {21, "mo_medium_motiagejamp_loop"},
    {22, "mo_medium_motiagejamp_end"},
    {23, "mo_medium_kirikae"},
    {24, "mo_medium_kirikae_a"},
    {25, "mo_medium_unazuki"},
    {26, "mo_medium_kubiyokohuri"},
    {27, "mo_medium_osiaruki_loop"},
    {28, "mo_medium_taberu"},
    {29, "mo_medium_nomu"},
    {30, "mo_medium_yopparau"},
    {31, "mo_medium_rakka"},
    {32, "mo_medium_hpdown_01"},
    {33, "mo_medium_hpdown_02"},
    {34, "mo_medium_hpdown_03"},
    {35, "mo_medium_hpdown_04"},
    {36, "mo_medium_hirou_01"},
    {37, "mo_medium_hirou_02"},
    {38, "mo_medium_hirou_03"},
    {39, "mo_medium_kamahuri"},
    {40, "mo_medium_kamahuri_modoru"},
    {41, "mo_medium_kamahuriLV1_start"},
    {42, "mo_medium_kamahuriLV1_loop"},
    {43, "mo_medium_kamahuriLV1_end"},
    {44, "mo_medium_kamahuriLV1_modoru"},
    {45, "mo_medium_kamahuriLV2_start"},
    {46, "mo_medium_kamahuriLV2_loop"},
    {47, "mo_medium_kamahuriLV2_end"},
    {48, "mo_medium_kamahuriLV2_modoru"},
    {49, "mo_medium_kamahuriLV3_start"},
    {50, "mo_medium_kamahuriLV3_loop"},
    {51, "mo_medium_kamahuriLV3_end"},
    {52, "mo_medium_kamahuriLV3_modoru"},
    {53, "mo_medium_kamahuriLV4_start"},
    {54, "mo_medium_kamahuriLV4_loop"},
    {55, "mo_medium_kamahuriLV4_end"},
    {56, "mo_medium_kamahuriLV4_modoru"},
    {57, "mo_medium_kuwahuri"},
    {58, "mo_medium_kuwahuriLV1_start"},
    {59, "mo_medium_kuwahuriLV1_loop"},
    {60, "mo_medium_kuwahuriLV1_end"},
    {61, "mo_medium_kuwahuriLV2_start"},
    {62, "mo_medium_kuwahuriLV2_loop"},
    {63, "mo_medium_kuwahuriLV2_end"},
    {64, "mo_medium_kuwahuriLV3_start"},
    {65, "mo_medium_kuwahuriLV3_loop"},
    {66, "mo_medium_kuwahuriLV3_end"},
    {67, "mo_medium_hammer"},
    {68, "mo_medium_hammerLV1_start"},
    {69, "mo_medium_hammerLV1_loop"},
    {70, "mo_medium_hammerLV1_end"},
    {71, "mo_medium_hammerLV2_start"},
    {72, "mo_medium_hammerLV2_loop"},
    {73, "mo_medium_hammerLV2_end"},
    {74, "mo_medium_hammerLV3_start"},
    {75, "mo_medium_hammerLV3_loop"},
    {76, "mo_medium_hammerLV3_end"},
    {77, "mo_medium_onohuri"},
    {78, "mo_medium_onohuriLV1_start"},
    {79, "mo_medium_onohuriLV1_loop"},
    {80, "mo_medium_onohuriLV1_end"},
    {81, "mo_medium_onohuriLV2_start"},
    {82, "mo_medium_onohuriLV2_loop"},
    {83, "mo_medium_onohuriLV2_end"},
    {84, "mo_medium_onohuriLV3_start"},
    {85, "mo_medium_onohuriLV3_loop"},
    {86, "mo_medium_onohuriLV3_end"},
    {87, "mo_medium_jouromaki"},
    {88, "mo_medium_jouromakiLV1_start"},
    {89, "mo_medium_jouromakiLV1_loop"},
    {90, "mo_medium_jouromakiLV1_end"},
    {91, "mo_medium_jouromakiLV2_start"},
    {92, "mo_medium_jouromakiLV2_loop"},
    {93, "mo_medium_jouromakiLV2_end"},
    {94, "mo_medium_jouromakiLV3_start"},
    {95, "mo_medium_jouromakiLV3_loop"},
    {96, "mo_medium_jouromakiLV3_end"},
    {97, "mo_medium_jouroire"},
    {99, "mo_medium_turi_loop"},
    {100, "mo_medium_turiLV1_start"},
    {101, "mo_medium_turiLV1_loop"},
    {102, "mo_medium_turiLV1_end"},
    {103, "mo_medium_turiLV2_start"},
    {104, "mo_medium_turiLV2_loop"},
    {105, "mo_medium_turiLV2_end"},
    {106, "mo_medium_turiLV3_start"},
    {107, "mo_medium_turiLV3_loop"},
    {108, "mo_medium_turiLV3_end"},
    {109, "mo_medium_turi_action"},
    {110, "mo_medium_turi_end"},
    {111, "mo_medium_tanemaki"},
    {112, "mo_medium_burasi"},
    {113, "mo_medium_yubibue"},
    {114, "mo_medium_titisibori"},
    {115, "mo_medium_kegari_loop"},
    {116, "mo_medium_jouba"},
    {117, "mo_medium_jouba_oriru"},
    {118, "mo_medium_jouba_taiki_loop"},
    {119, "mo_medium_jouba_aruki_loop"},
    {120, "mo_medium_jouba_hasiri_loop"},
    {121, "mo_medium_jouba_jamp"},
    {122, "mo_medium_frisbee_taiki_loop"},
    {123, "mo_medium_frisbee_kamae_loop"},
    {124, "mo_medium_frisbee_huri_loop"},
    {125, "mo_medium_frisbee_end"},
    {126, "mo_medium_touch"},
    {127, "mo_medium_utau_start"},
    {128, "mo_medium_utau_loop"},
    {129, "mo_medium_utau_end"},
    {130, "mo_medium_miageru"},
    {131, "mo_medium_sasidasu"},
    {132, "mo_medium_ouen"},
    {133, "mo_medium_mimamoru"},
    {134, "mo_medium_win"},
    {135, "mo_medium_inemuri"},
    {136, "mo_medium_inemuri_start"},
    {137, "mo_medium_inemuri_loop"},
    {138, "mo_medium_inemuri_end"},
    {139, "mo_medium_nemuri_loop"},
    {140, "mo_medium_okiru"},
    {141, "mo_medium_nemuru_again"},
    {142, "mo_medium_onsen_iikibun"},
    {143, "mo_medium_okarina_start"},
    {144, "mo_medium_okarina_loop"},
    {145, "mo_medium_okarina_end"},
    {146, "mo_medium_orugan_start"},
    {147, "mo_medium_orugan_loop"},
    {148, "mo_medium_orugan_end"},
    {149, "mo_medium_orugan_taiki_loop"},
    {150, "mo_medium_fulut_start"},
    {151, "mo_medium_fulut_loop"},
    {152, "mo_medium_fulut_end"},
    {153, "mo_small_taiki_loop"},
    {154, "mo_small_aruki_loop"},
    {157, "mo_lage_taiki_loop"},
    {158, "mo_lage_aruki_loop"},
    {159, "mo_lage_motiage"},
    {160, "mo_lage_motu"},
    {162, "mo_lage_zoutiku"},
    {163, "mo_lage_yopparau"},
    {177, "mo_medium_taiki_megami"},
    {180, "mo_medium_toujou_megami"},
    {183, "mo_lage_sasidasu"},
    {185, "mo_lage_taberu"},
    {186, "mo_baby_taiki_loop_okurumi"},
    {187, "mo_baby_taiki_loop_lumo"},
    {188, "mo_baby_aruki_loop"},
    {189, "mo_baby_haihai_loop"},
    {190, "mo_baby_suwari_loop"},
    {191, "mo_baby_nemuri_loop"},
    {192, "mo_baby_taiki_loop_lumo"},
    {193, "mo_baby_aruki_loop_lumo"},
    {194, "mo_baby_inemuri_start"},
    {195, "mo_baby_inemuri_loop"},
    {196, "mo_baby_inemuri_end"},
    {197, "mo_baby_motiage_aruki_loop"},
    {198, "mo_baby_saboru"},
    {199, "mo_baby_suwari_loop_lumo"},
    {200, "mo_baby_tekazasi"},
    {201, "mo_baby_tukamu"},
    {202, "mo_baby_hipparu"},
    {203, "mo_baby_hipparu_seikou"},
    {204, "mo_baby_hipparu_sippai"},
    {205, "mo_baby_motiage_loop"},
    {206, "mo_baby_nageru"},
    {301, "mo_medium_judge"},
};

// Starts from kSize empty strings and fills in the known ones, so an index without a row, such as
// 98 or 155, reads as an empty name.
std::vector<std::string> BuiltInNames()
{
    std::vector<std::string> names(MotionFileTable::kSize);
    // The write is unchecked, so each index in kKnownNames has to stay from 0 to kSize - 1, which
    // is 565. The highest one used now is 301.
    for (const KnownName& k : kKnownNames) names[static_cast<size_t>(k.index)] = k.name;
    return names;
}

// Holds the one table that lookups and replacements share. It is built on first use, and the
// language makes that first construction thread-safe. Later access takes no lock, so a replacement
// must not overlap with a reader on another thread.
std::vector<std::string>& Names()
{
    static std::vector<std::string> names = BuiltInNames();
    return names;
}

// The lists, by motion-file index.
constexpr int16_t kPlayer[] = {
    1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  23,  24,  14,  15,  12,  13,  16,  17,  18,  19,
    20,  21,  22,  25,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  36,  37,  38,  39,  40,  41,  42,
    43,  44,  45,  46,  47,  48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  63,
    64,  65,  66,  77,  78,  79,  80,  81,  82,  83,  84,  85,  86,  67,  68,  69,  70,  71,  72,  73,  74,
    75,  76,  87,  88,  89,  90,  91,  92,  93,  94,  95,  96,  97,  100, 101, 102, 103, 104, 105, 106, 107,
    108, 99,  109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127,
    128, 129, 130, 131, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 145,
};
// Position, not file index, is what counts here: motion 11 is file 23 and motion 15 is file 12, so
// sorting the list would give motions other files. The list covers files 1 to 145 without 98, 132,
// 133 and 134, which makes the 141 checked here.
static_assert(std::size(kPlayer) == 141);
// Motion 0 is file 1 and motion 1 is file 2. The longer townsperson and musician lists open with
// the same pair.
constexpr int16_t kIdleWalk[] = {1, 2};
// Repeated files are deliberate places, not duplicates to remove: motions 2 and 3 use files 1 and
// 2 again, and motions 9 and 10 repeat 7 and 8. Dropping a repeat would shift file 38 away from
// motion 11 and file 301 away from motion 12.
constexpr int16_t kTownsperson[] = {1, 2, 1, 2, 131, 130, 139, 140, 141, 140, 141, 38, 301};
// Shares its first nine entries with kTownsperson, then goes its own way. Motions 9 and 10 are
// files 168 and 169, which have no built-in name and so read as empty.
constexpr int16_t kMusician[] = {1,   2,   1,   2,   131, 130, 139, 140, 141, 168, 169,
                                 146, 147, 148, 149, 127, 128, 129, 150, 151, 152};
// Keeps the layout of kMusician: motions 6 to 8 and 11 to 20 use the same files, while 0 to 5 and
// 9 to 10 use others. An entry added to one musician list needs a matching place in the other two
// to keep them aligned.
constexpr int16_t kMusician7[] = {164, 165, 164, 165, 167, 166, 139, 140, 141, 170, 171,
                                  146, 147, 148, 149, 127, 128, 129, 150, 151, 152};
// Differs from kMusician7 only in the first four places, where files 172 and 173 stand in for 164
// and 165.
constexpr int16_t kMusician16[] = {172, 173, 172, 173, 167, 166, 139, 140, 141, 170, 171,
                                   146, 147, 148, 149, 127, 128, 129, 150, 151, 152};
constexpr int16_t kOwn8[] = {174, 175};
// The same file fills both places, so motions 0 and 1 both exist and show the same data.
constexpr int16_t kOwn19[] = {176, 176};
constexpr int16_t kSmall[] = {153, 154};
constexpr int16_t kLarge[] = {157, 158, 159, 160, 163};
// Follows kLarge place by place, with file 161 instead of 158 at motion 1 and file 162 instead of
// 163 at motion 4.
constexpr int16_t kCarpenter[] = {157, 161, 159, 160, 162};
// With the built-in names only motions 4, 5 and 7 (files 131, 183 and 185) have a name; files 181,
// 182 and 184 read as empty.
constexpr int16_t kLarge34[] = {181, 182, 181, 182, 131, 183, 184, 185};
// File 177 fills the first four places, so motions 4 and 5 keep their numbers for files 179 and
// 180.
constexpr int16_t kGoddess[] = {177, 177, 177, 177, 179, 180};
// File 186 has the lowest index but comes last, as motion 5; motion 0 is file 187.
constexpr int16_t kChild[] = {187, 188, 189, 190, 191, 186};
// The files run without a gap, so motion p is file 192 + p: motion 5 is file 197. Files 187 and
// 192 carry the same built-in name, so this list and kChild start with the same motion.
constexpr int16_t kDwarf[] = {192, 193, 194, 195, 196, 197, 198, 199, 200, 201, 202, 203, 204, 205, 206};
// These sizes are fixed at compile time, so an entry added or lost by accident stops the build
// instead of quietly renumbering motions.
static_assert(std::size(kTownsperson) == 13 && std::size(kMusician) == 21 && std::size(kDwarf) == 15);

// Takes the array by reference so that its length is deduced, which keeps count in step with the
// list. The row stores only a pointer, so the array must outlive it; the lists above have static
// storage and do.
template <size_t N>
constexpr CharaMotionRow Row(int32_t code, const int16_t (&files)[N])
{
    return {code, files, static_cast<int16_t>(N)};
}

// Codes that share a list point at the same array, so editing a list changes each code that names
// it: a change to kPlayer reaches codes 1 to 4.
constexpr CharaMotionRow kRows[] = {
    Row(1, kPlayer),        Row(2, kPlayer),        Row(3, kPlayer),      Row(4, kPlayer),
    Row(5, kIdleWalk),      Row(6, kTownsperson),   Row(7, kMusician7),   Row(8, kOwn8),
    Row(9, kSmall),         Row(10, kSmall),        Row(11, kTownsperson), Row(12, kLarge),
    Row(13, kIdleWalk),     Row(14, kIdleWalk),     Row(15, kIdleWalk),   Row(16, kMusician16),
    Row(17, kSmall),        Row(18, kLarge),        Row(19, kOwn19),      Row(20, kSmall),
    Row(21, kIdleWalk),     Row(22, kIdleWalk),     Row(23, kMusician),   Row(24, kTownsperson),
    Row(25, kMusician),     Row(26, kIdleWalk),     Row(27, kTownsperson), Row(28, kLarge),
    Row(29, kMusician16),   Row(30, kTownsperson),  Row(31, kCarpenter),  Row(32, kLarge),
    Row(33, kTownsperson),  Row(34, kLarge34),      Row(35, kGoddess),    Row(36, kTownsperson),
    Row(37, kLarge),        Row(38, kIdleWalk),     Row(39, kChild),      Row(40, kChild),
    Row(41, kTownsperson),  Row(42, kMusician),     Row(43, kIdleWalk),   Row(44, kSmall),
    Row(45, kSmall),        Row(46, kSmall),        Row(47, kSmall),      Row(48, kSmall),
    Row(49, kChild),        Row(50, kDwarf),        Row(51, kDwarf),      Row(52, kDwarf),
    Row(53, kDwarf),        Row(54, kDwarf),        Row(55, kDwarf),      Row(56, kDwarf),
};
// Checks the number of rows only. A code entered twice in place of another would still build.
static_assert(std::size(kRows) == CharaMotionTable::kRowCount);

} // namespace

namespace MotionFileTable {

// The upper limit is the current table's size, not kSize: after a replacement with ten names,
// index 9 is the last that can answer. The returned view points into the table's own string, so it
// must not be kept across Replace or Restore.
std::string_view Name(int32_t index)
{
    const std::vector<std::string>& names = Names();
    // Index 0 is the table's "NONE".
    if (index <= 0 || static_cast<size_t>(index) >= names.size()) return {};
    return names[static_cast<size_t>(index)];
}

// Swaps the whole table instead of merging into it, so built-in names do not show through the
// gaps. Entry 0 of the new names takes up a place but can't be read, because Name rejects index 0.
void Replace(std::vector<std::string> names) { Names() = std::move(names); }

// Builds the table afresh from kKnownNames, so nothing from an earlier replacement survives.
void Restore() { Names() = BuiltInNames(); }

// Counts the built-in rows, whatever table is in use at the time. Two rows with the same name,
// such as 187 and 192, count as two.
int32_t KnownCount() { return static_cast<int32_t>(std::size(kKnownNames)); }

} // namespace MotionFileTable

namespace CharaMotionTable {

// Compares codes one by one and doesn't use the code as a position, so the rows may be reordered.
// The pointer leads into the constant table and stays valid for the whole run; callers must handle
// null, for example for code 0 or 57.
const CharaMotionRow* Find(int32_t code)
{
    for (const CharaMotionRow& row : kRows) {
        if (row.code == code) return &row;
    }
    return nullptr;
}

std::span<const CharaMotionRow> Rows() { return kRows; }

} // namespace CharaMotionTable

// This is the same array that the rows for codes 50 to 56 use, so a change to it reaches both ways
// of asking.
std::span<const int16_t> DwarfMotionFiles() { return kDwarf; }
