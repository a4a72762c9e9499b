// The wardrobe's offers and the player's look as the wardrobe reads it.
#include "game/scenes/storage/costumetable.h"

#include "ui/gamestate/playerview.h"

namespace costume {

namespace {

// An entry's position and its first number part ways after the sixth entry, because the first
// column skips 6: {7, 10, 0} stands at position 6.
constexpr std::array<SCostumeEntry, kEntryCount> kTable{{
    {0, 0, 0},   {1, 0, 1},   {2, 0, 2},   {3, 0, 3},   {4, 0, 4},   {5, 0, 5},   {7, 10, 0},
    {8, 10, 1},  {9, 10, 2},  {10, 10, 3}, {11, 10, 4}, {12, 10, 5}, {13, 3, 0},  {14, 11, 0},
    {15, 12, 0}, {16, 13, 0}, {17, 14, 0}, {18, 15, 0}, {19, 4, 0},
}};

constexpr std::array<int32_t, kCostumeCount> kNumbers{0, 10, 3, 4, 11, 12, 13, 14, 15};
// Both tables are indexed by Look::index, so their four values must stay in the same order. The
// name bases lie 19 apart, which equals kEntryCount.
constexpr std::array<int32_t, 4> kBaseModels{0, 47, 1, 48};
constexpr std::array<int32_t, 4> kNameBases{26000010, 26000029, 26000048, 26000067};

} // namespace

const std::array<SCostumeEntry, kEntryCount>& Table() { return kTable; }
const std::array<int32_t, kCostumeCount>& Numbers() { return kNumbers; }

// The result is one of four looks: firstField equal to 1 adds 2, and the lowest bit of lookBit
// adds 1. With firstField 1 and lookBit 3, index is 2 + 1 = 3, charaId 4, baseModel 48 and
// nameBase 26000067. The mask also keeps the index inside the tables.
Look LookOf(int32_t firstField, int32_t lookBit)
{
    Look look;
    // The bit is a byte of the record: only its lowest bit names a look.
    look.index = (firstField == 1 ? 2 : 0) + (lookBit & 1);
    look.charaId = look.index + 1;
    look.baseModel = kBaseModels[static_cast<size_t>(look.index)];
    look.nameBase = kNameBases[static_cast<size_t>(look.index)];
    return look;
}

Look PlayerLook()
{
    const PlayerView::PlayerCostume player = GetPlayerView()->GetPlayerCostume();
    return LookOf(player.firstField, player.lookBit);
}

bool IsWorn(const SCostumeEntry& entry, int32_t costume, int32_t colour)
{
    return entry.costume == costume && entry.variant == colour;
}

// Returns a position in Table(), or nullopt when no entry has both numbers. Costume 10 with colour
// 0 gives 6.
std::optional<size_t> FindWorn(int32_t costume, int32_t colour)
{
    for (size_t i = 0; i < kTable.size(); ++i) {
        if (IsWorn(kTable[i], costume, colour)) return i;
    }
    return std::nullopt;
}

// Costumes 3, 4 and 11 upwards have one name for all looks: 11 gives 26000086 and 15 gives
// 26000090, just below the two fixed ids. The rest, 0 and 10, count from the look's own base.
int32_t NameMessageOf(const SCostumeEntry& entry, const Look& look)
{
    if (entry.costume == 3) return 26000091;
    if (entry.costume == 4) return 26000092;
    if (entry.costume >= 11) return 26000075 + entry.costume;
    return look.nameBase + entry.nameIndex;
}

} // namespace costume
