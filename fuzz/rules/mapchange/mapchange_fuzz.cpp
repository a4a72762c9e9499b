// Saves hand the spawner any animal home, egg place, ball and basket
// position, held object and clock, and scripts any map change: the
// spawner, the map change and the town animals must stay inside their
// tables and never touch an object that was deleted.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "fuzzbytes/fuzzbytes.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/mapscene.h"
#include "rules/runtime/crand.h"
#include "rules/scenes/farmmain.h"
#include "rules/state/farmmaindata.h"

namespace {

using Input = pel_fuzz::ByteReader;

} // namespace

// Fills a record with raw values, then drives one map manager through up to 32 operations in
// whatever order the input gives.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    using FARMMAIN::MAP::FarmMainMapManager_Implement;
    Input in{data, size};
    // Restarts the random sequence for each input, so a run doesn't depend on the ones before it.
    SeedRuntimeRand(1);
    FARMMAIN::FarmMain main{nullptr};
    FARMMAIN::FarmMainData& record = *main.GetFarmMainData();
    record.calendar.hour = static_cast<uint8_t>(in.U8() % 24);
    record.calendar.minute = static_cast<uint8_t>(in.U8() % 60);
    record.calendar.yearLow = in.I32();
    record.calendar.day = in.I32();
    record.weatherToday = in.I32();
    record.player.location.mapId = in.I32();
    record.player.basketOwned = in.U8() & 1;
    record.player.ballFlag = in.U8() & 1;
    record.player.ballMissing = in.U8() & 1;
    record.player.held.kind = in.I32();
    // Keeps the low 16 bits, so 0x18000 becomes -32768 and a held animal can have a negative
    // number.
    record.player.held.animal = static_cast<int16_t>(in.I32());
    record.basket.position = {in.I32(), in.I32(), in.I32()};
    record.ball = {in.I32(), in.I32(), in.I32()};
    for (FARMMAIN::MapLocation& home : record.villagers.animalHomes) {
        home = {in.I32(), in.F32(), in.F32(), in.I32()};
    }
    for (FARMMAIN::LaidEgg& egg : record.farm.coop.eggs) {
        egg = {in.I32(), in.F32(), in.F32(), in.I32()};
    }
    record.farm.coop.level = in.U8() & 1;
    FARMMAIN::MAP::MapScene scene{&record};
    {
        // Lives in its own scope, so it is destroyed before the scene and the record it was given.
        auto manager = FarmMainMapManager_Implement::Create(&record, &scene, false);
        const FARMMAIN::MAP::MapObjectContext context{};
        for (int ops = 0; in.More() && ops < 32; ++ops) {
            switch (in.U8() % 6) {
            // The index is unchecked, and nothing ties spawns to deletes: one index can be spawned
            // twice, or deleted without ever being spawned.
            case 0: manager->SpawnObject(in.I32()); break;
            case 1: manager->DeleteObject(in.I32()); break;
            case 2: {
                const int32_t map = in.I32();
                const float x = in.F32();
                manager->ChangeMap({map, x, in.F32(), 0}, (in.U8() & 1) != 0);
                break;
            }
            case 3:
                // Runs 0 to 15 updates. With 0, the operations before and after follow each other
                // with no update between them.
                for (int n = in.U8() % 16; n > 0; --n) {
                    manager->Update(&context);
                }
                break;
            case 4: manager->ReplacePlayer(); break;
            default: manager->ReplaceHorse(); break;
            }
        }
    }
    return 0;
}
