#include "data/reactiontable.h"

namespace {

constexpr int32_t kChildKeyAlias = 45;

} // namespace

int32_t LookupReaction(int32_t /*key*/, int32_t /*item*/) { return ReactionTable::kNoReaction; }

int32_t LookupReactionByCode(int32_t key, int32_t item, bool childSecondForm)
{
    if (key == ReactionTable::kChildKey || key == ReactionTable::kChildKeyB || key == kChildKeyAlias) {
        key = childSecondForm ? ReactionTable::kChildKeyB : ReactionTable::kChildKey;
    }
    return LookupReaction(key, item);
}

int32_t LookupReactionByFlag(bool secondForm, int32_t item)
{
    return LookupReaction(secondForm ? ReactionTable::kChildKeyB : ReactionTable::kChildKey, item);
}

void LogReactionLookup(int32_t /*key*/, int32_t /*item*/, int32_t /*result*/) {}
