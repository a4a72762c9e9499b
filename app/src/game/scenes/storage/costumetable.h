#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "game/scenes/menu/crmenuchara.h"

// The wardrobe's offers and the player's look as the wardrobe reads it.
namespace costume {

constexpr size_t kEntryCount = 19;
constexpr size_t kCostumeCount = 9;

// Every entry, in the order the list offers them.
const std::array<SCostumeEntry, kEntryCount>& Table();
// The costume numbers with a preview character each, in order.
const std::array<int32_t, kCostumeCount>& Numbers();

// The player's look read from the game-state view.
struct Look {
    // 0 to 3.
    int32_t index = 0;
    // The player's character id, 1 to 4.
    int32_t charaId = 1;
    // The three digits of the look's model name.
    int32_t baseModel = 0;
    // Where the look's names of costumes 0 and 10 start.
    int32_t nameBase = 0;
};
Look LookOf(int32_t firstField, int32_t lookBit);
Look PlayerLook();

// The entry the player wears: same costume number and colour variant.
bool IsWorn(const SCostumeEntry& entry, int32_t costume, int32_t colour);
std::optional<size_t> FindWorn(int32_t costume, int32_t colour);
// The message id of an entry's name for a look.
int32_t NameMessageOf(const SCostumeEntry& entry, const Look& look);

} // namespace costume
