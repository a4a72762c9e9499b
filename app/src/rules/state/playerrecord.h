#pragma once

namespace FARMMAIN {

// The player with the rucksack. Its fields come with the player rules.
struct PlayerRecord {};

} // namespace FARMMAIN
