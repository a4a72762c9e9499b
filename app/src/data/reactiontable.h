#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// How a character takes an item: a grade 0..5 by character key and item
// id, 6 where no reaction is defined. A key without a column and an item
// without a row read as 6 too.
namespace ReactionTable {
constexpr int32_t kNoReaction = 6;
// The two keys of the player's child, first and second form.
constexpr int32_t kChildKey = 35;
constexpr int32_t kChildKeyB = 36;
constexpr std::size_t kColumnCount = 44;
constexpr std::size_t kRowCount = 386;
} // namespace ReactionTable

// The character key of each grade column, villager ids.
constexpr std::array<int32_t, ReactionTable::kColumnCount> ReactionColumnKeys{
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
    23, 24, 25, 26, 27, 28, 29, 35, 36, 46, 47, 48, 49, 50, 51, 52, 31, 33, 34, 30, 37, 38};

struct ReactionRow {
    int32_t item = 0;
    std::array<int32_t, ReactionTable::kColumnCount> grades{};
};

// Every row in storage order. Lookups walk them from the first.
std::span<const ReactionRow, ReactionTable::kRowCount> ReactionRows();

int32_t LookupReaction(int32_t key, int32_t item);
// The keys 35, 36 and 45 ('#', '$', '-') stand for the child in its
// current form: `childSecondForm` is the child's variant, which the table
// cannot read itself.
int32_t LookupReactionByCode(int32_t key, int32_t item, bool childSecondForm);
// Whether `key` is one of those three: only for them the child's variant
// matters (and is read).
bool IsChildReactionKey(int32_t key);
// Key 36 when `secondForm` is set, else 35.
int32_t LookupReactionByFlag(bool secondForm, int32_t item);
// Trace hook after each lookup of the scripts; does nothing.
void LogReactionLookup(int32_t key, int32_t item, int32_t result);
