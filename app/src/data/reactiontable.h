#pragma once

#include <cstdint>

// How a character takes an item: a grade 0..5 by character key and item
// id, 6 where no reaction is defined. The rows are not filled in yet, so
// every lookup gives 6.
namespace ReactionTable {
constexpr int32_t kNoReaction = 6;
// The two keys of the player's child, first and second form.
constexpr int32_t kChildKey = 35;
constexpr int32_t kChildKeyB = 36;
} // namespace ReactionTable

int32_t LookupReaction(int32_t key, int32_t item);
// The keys 35, 36 and 45 ('#', '$', '-') stand for the child in its
// current form: `childSecondForm` is the child's variant, which the table
// cannot read itself.
int32_t LookupReactionByCode(int32_t key, int32_t item, bool childSecondForm);
// Key 36 when `secondForm` is set, else 35.
int32_t LookupReactionByFlag(bool secondForm, int32_t item);
// Trace hook after each lookup of the scripts; does nothing.
void LogReactionLookup(int32_t key, int32_t item, int32_t result);
