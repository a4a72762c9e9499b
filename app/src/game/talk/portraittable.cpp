// The conversation's portrait pictures by index, and where an emotion overlay sits on each.
#include "game/talk/portraittable.h"

#include <array>
#include <cstdio>
#include <initializer_list>
#include <string_view>

namespace {

// Consecutive entries of one character, one letter per expression.
struct PortraitRun {
    int32_t character;
    const char* expressions;
};

constexpr const char* kUsually = "usually";
constexpr const char* kJoy = "joy";
constexpr const char* kAngry = "angry";
constexpr const char* kException = "exception";

// The returned pointers refer to string literals, so table entries can keep them without owning
// anything. An unlisted letter gives an empty expression.
const char* ExpressionOf(char letter)
{
    switch (letter) {
    case 'U': return kUsually;
    case 'J': return kJoy;
    case 'A': return kAngry;
    case 'S': return "sad";
    case 'T': return "trouble";
    case 'Y': return "shy";
    case 'E': return kException;
    case 'M': return "marriage";
    default: return "";
    }
}

// The order is the index: an entry's number is the count of letters before it. The first run fills
// 0..6, so index 7 is character 37 with "usually". A character may return in a later run, so its
// entries need not be adjacent. A letter inserted anywhere but the end shifts the indices after
// it; the letters now add up to kPortraitCount.
constexpr PortraitRun kRuns[] = {
    {26, "UJASTEM"}, {37, "UJASTYM"}, {5, "UJAS"}, {23, "UJAST"}, {28, "UJASTYME"}, {18, "UJAS"},
    {27, "UJASTEM"}, {41, "US"}, {44, "US"}, {43, "US"}, {40, "US"}, {46, "US"}, {42, "US"}, {45, "US"},
    {20, "UJA"}, {32, "UJAS"}, {11, "UJAS"}, {15, "UJASE"}, {34, "UJASTYM"}, {16, "UJAS"}, {8, "UJAS"},
    {36, "UJASTYM"}, {22, "UJAS"}, {31, "U"}, {9, "UJAS"}, {35, "UJASTYM"}, {10, "UJAS"}, {30, "UJT"},
    {13, "UJAS"}, {33, "UJASTYM"}, {12, "UJASE"}, {6, "UJAS"}, {7, "UJAS"}, {21, "UJAS"}, {14, "UJAS"},
    {17, "UJAS"}, {29, "UJASTEM"}, {25, "UJASTYEM"}, {2, "UJAS"}, {19, "UJAS"}, {4, "UJAS"}, {3, "UJAS"},
    {38, "UJASTEM"}, {39, "UJASTEM"}, {26, "Y"}, {29, "Y"}, {27, "Y"}, {34, "E"}, {36, "E"}, {37, "E"},
    {35, "E"}, {33, "E"}, {38, "Y"}, {39, "Y"}, {20, "SYTM"}, {30, "ASYM"}, {31, "JASYEM"}, {32, "EM"},
    {40, "J"}, {41, "J"}, {44, "J"}, {43, "J"}, {46, "J"}, {42, "J"}, {45, "J"}, {24, "UJST"},
};

struct PortraitEntry {
    int32_t character = -1;
    const char* expression = "";
};

// Expands the runs once, on the first call; later calls share the same array.
const std::array<PortraitEntry, kPortraitCount>& Entries()
{
    static const std::array<PortraitEntry, kPortraitCount> entries = [] {
        std::array<PortraitEntry, kPortraitCount> out{};
        size_t at = 0;
        for (const PortraitRun& run : kRuns) {
            for (const char* letter = run.expressions; *letter != '\0'; ++letter) {
                // Letters past the end of the array are dropped instead of written; slots no
                // letter reaches would keep character -1 and an empty expression.
                if (at < out.size()) out[at] = {run.character, ExpressionOf(*letter)};
                ++at;
            }
        }
        return out;
    }();
    return entries;
}

// kNoPortrait equals the count, so it fails this test like any other index outside the table.
bool InTable(int32_t index) { return index >= 0 && index < kPortraitCount; }

bool IsOneOf(int32_t character, std::initializer_list<int32_t> characters)
{
    for (int32_t c : characters) {
        if (c == character) return true;
    }
    return false;
}

} // namespace

std::string GetPortraitName(int32_t index)
{
    if (!InTable(index)) return {};
    const PortraitEntry& entry = Entries()[size_t(index)];
    char number[8];
    // Pads to three digits, so index 7 gives "adv_037_00_usually".
    std::snprintf(number, sizeof number, "%03d", int(entry.character));
    return std::string("adv_") + number + "_00_" + entry.expression;
}

int32_t GetPortraitCharacter(int32_t index) { return InTable(index) ? Entries()[size_t(index)].character : -1; }

// The first matching test wins, so special cases must stay above the groups that hold the same
// character.
CAdvScene::EmotionOffset GetEmotionOffsetRow(int32_t index)
{
    if (!InTable(index)) return {};
    const PortraitEntry& entry = Entries()[size_t(index)];
    const int32_t c = entry.character;
    // A string_view compares characters; comparing the raw pointers would test addresses instead.
    const std::string_view expression = entry.expression;
    if (IsOneOf(c, {26, 27, 28, 30})) return {0, -30, 0};
    if (IsOneOf(c, {6, 8, 14, 18, 19})) return {0, -150, 110};
    // Must come before the next test, which takes character 31 for its remaining expressions.
    if (c == 31 && expression == kException) return {-60, -80, 0};
    if (IsOneOf(c, {9, 15, 17, 31, 38})) return {0, -80, 0};
    if (c == 20) return {0, -50, 0};
    // The angry picture lifts the y offset from -80 to -160; x and scale stay the same.
    if (c == 21) return {0, expression == kAngry ? -160.0f : -80.0f, 110};
    if (c == 22) return {90, 0, 0};
    if (c == 32) return {0, 0, 110};
    if (c == 39) return {0, -20, 0};
    if (IsOneOf(c, {4, 12, 23, 24})) return {10, 100, 95};
    if (c >= 40 && c <= 46) {
        return expression == kJoy ? CAdvScene::EmotionOffset{0, 40, 95} : CAdvScene::EmotionOffset{10, 100, 95};
    }
    return {};
}

CAdvScene::EmotionOffset ApplyEmotionOffsetRow(int32_t index, const CAdvScene::EmotionOffset& offset)
{
    if (!InTable(index)) return offset;
    const CAdvScene::EmotionOffset row = GetEmotionOffsetRow(index);
    CAdvScene::EmotionOffset out = offset;
    out.x += row.x;
    out.y += row.y;
    // A row of 0 scales nothing: the caller's percent stands.
    if (offset.scale == 0.0f) {
        out.scale = row.scale;
    } else if (row.scale != 0.0f) {
        // Both are percents, so one factor of 100 is divided out: 50 on a row of 110 gives 55.
        out.scale = offset.scale * row.scale / 100.0f;
    }
    return out;
}
