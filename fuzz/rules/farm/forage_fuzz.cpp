// Spawn-point records as they come from an area's scene data, and mine
// cells as the map manager hands them in: every rule that reads them must
// stay in bounds whatever they hold.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "rules/state/farmmaindata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    auto game = std::make_unique<FARMMAIN::FarmMainData>();
    FARMMAIN::ForageSpawns& forage = game->forage;
    if (size > 0) {
        game->farm.honeyTrees[data[0] % 5].SetKind(data[0] % 4);
    }
    // The first byte also picks the record length, so short records come too.
    std::size_t at = 1;
    while (at < size) {
        const std::size_t want = size > 0 ? 24 + data[0] % 8 : 30;
        const std::size_t len = want < size - at ? want : size - at;
        forage.AddSpawnPoint(data + at, len);
        at += len;
    }
    const int32_t season = size > 1 ? data[1] % 5 - 1 : 0;
    for (int32_t row = -1; row <= FARMMAIN::ForageSpawns::kRowCount; ++row) {
        forage.SpawnArea(row, season, game->farm);
        while (const FARMMAIN::ForageEntry* e = forage.FindAt(row, {-40000, -40000, 40000, 40000})) {
            (void)FARMMAIN::ForageSpawns::ItemOf(*e);
            forage.Remove(row, *e);
        }
    }
    FARMMAIN::MineFloor& mine = game->mine;
    game->player.location.mapId = 61 + (size > 2 ? data[2] : 0);
    mine.GenerateFloor(size > 3 ? data[3] % 2 : 0, size > 2 ? data[2] : 0, nullptr, 0);
    for (std::size_t i = 4; i + 1 < size; i += 2) {
        const int32_t column = static_cast<int8_t>(data[i]);
        const int32_t row = static_cast<int8_t>(data[i + 1]);
        mine.Dig(column, row, *game);
        mine.BreakRock(column, row, *game);
    }
    return 0;
}
