#pragma once

#include "rules/state/rucksack.h"

namespace FARMMAIN {

// The player with the rucksack. Its other fields come with the player rules.
struct PlayerRecord {
    Rucksack rucksack;
    HeldObject held;
};

} // namespace FARMMAIN
