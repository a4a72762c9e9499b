#include "game/talk/portraittable.h"

#include <array>
#include <cstdio>
#include <initializer_list>
#include <string_view>

namespace {

// Consecutive entries of one character.
struct PortraitRun {
    int32_t character;
    std::initializer_list<const char*> expressions;
};

constexpr const char* U = "usually";
constexpr const char* J = "joy";
constexpr const char* A = "angry";
constexpr const char* S = "sad";
constexpr const char* T = "trouble";
constexpr const char* Y = "shy";
constexpr const char* E = "exception";
constexpr const char* M = "marriage";

const std::initializer_list<PortraitRun> kRuns = {
    {26, {U, J, A, S, T, E, M}}, {37, {U, J, A, S, T, Y, M}}, {5, {U, J, A, S}},
    {23, {U, J, A, S, T}},       {28, {U, J, A, S, T, Y, M, E}}, {18, {U, J, A, S}},
    {27, {U, J, A, S, T, E, M}}, {41, {U, S}},                 {44, {U, S}},
    {43, {U, S}},                {40, {U, S}},                 {46, {U, S}},
    {42, {U, S}},                {45, {U, S}},                 {20, {U, J, A}},
    {32, {U, J, A, S}},          {11, {U, J, A, S}},           {15, {U, J, A, S, E}},
    {34, {U, J, A, S, T, Y, M}}, {16, {U, J, A, S}},           {8, {U, J, A, S}},
    {36, {U, J, A, S, T, Y, M}}, {22, {U, J, A, S}},           {31, {U}},
    {9, {U, J, A, S}},           {35, {U, J, A, S, T, Y, M}}, {10, {U, J, A, S}},
    {30, {U, J, T}},             {13, {U, J, A, S}},           {33, {U, J, A, S, T, Y, M}},
    {12, {U, J, A, S, E}},       {6, {U, J, A, S}},            {7, {U, J, A, S}},
    {21, {U, J, A, S}},          {14, {U, J, A, S}},           {17, {U, J, A, S}},
    {29, {U, J, A, S, T, E, M}}, {25, {U, J, A, S, T, Y, E, M}}, {2, {U, J, A, S}},
    {19, {U, J, A, S}},          {4, {U, J, A, S}},            {3, {U, J, A, S}},
    {38, {U, J, A, S, T, E, M}}, {39, {U, J, A, S, T, E, M}}, {26, {Y}},
    {29, {Y}},                   {27, {Y}},                    {34, {E}},
    {36, {E}},                   {37, {E}},                    {35, {E}},
    {33, {E}},                   {38, {Y}},                    {39, {Y}},
    {20, {S, Y, T, M}},          {30, {A, S, Y, M}},           {31, {J, A, S, Y, E, M}},
    {32, {E, M}},                {40, {J}},                    {41, {J}},
    {44, {J}},                   {43, {J}},                    {46, {J}},
    {42, {J}},                   {45, {J}},                    {24, {U, J, S, T}},
};

struct PortraitEntry {
    int32_t character = -1;
    const char* expression = "";
};

const std::array<PortraitEntry, kPortraitCount>& Entries()
{
    static const std::array<PortraitEntry, kPortraitCount> entries = [] {
        std::array<PortraitEntry, kPortraitCount> out{};
        size_t at = 0;
        for (const PortraitRun& run : kRuns) {
            for (const char* expression : run.expressions) {
                if (at < out.size()) out[at] = {run.character, expression};
                ++at;
            }
        }
        return out;
    }();
    return entries;
}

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
    std::snprintf(number, sizeof number, "%03d", int(entry.character));
    return std::string("adv_") + number + "_00_" + entry.expression;
}

int32_t GetPortraitCharacter(int32_t index) { return InTable(index) ? Entries()[size_t(index)].character : -1; }

CAdvScene::EmotionOffset GetEmotionOffsetRow(int32_t index)
{
    if (!InTable(index)) return {};
    const PortraitEntry& entry = Entries()[size_t(index)];
    const int32_t c = entry.character;
    const std::string_view expression = entry.expression;
    if (IsOneOf(c, {26, 27, 28, 30})) return {0, -30, 0};
    if (IsOneOf(c, {6, 8, 14, 18, 19})) return {0, -150, 110};
    if (c == 31 && expression == E) return {-60, -80, 0};
    if (IsOneOf(c, {9, 15, 17, 31, 38})) return {0, -80, 0};
    if (c == 20) return {0, -50, 0};
    if (c == 21) return expression == A ? CAdvScene::EmotionOffset{0, -160, 110} : CAdvScene::EmotionOffset{0, -80, 110};
    if (c == 22) return {90, 0, 0};
    if (c == 32) return {0, 0, 110};
    if (c == 39) return {0, -20, 0};
    if (IsOneOf(c, {4, 12, 23, 24})) return {10, 100, 95};
    if (c >= 40 && c <= 46) return expression == J ? CAdvScene::EmotionOffset{0, 40, 95} : CAdvScene::EmotionOffset{10, 100, 95};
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
        out.scale = offset.scale * row.scale / 100.0f;
    }
    return out;
}
