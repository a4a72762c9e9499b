// Event scripts hand the map manager any table index, skip target and
// queue, and saves any clock: the manager must stay inside its table,
// finish every skip and never touch an object it deleted.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "fuzzbytes/fuzzbytes.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/mapscene.h"
#include "rules/scenes/farmmain.h"

namespace {

// Drives a map manager with a random clock, table index, skip target and message, while five table
// entries build plain markers that have no display object. The input first fills the game record
// and picks a map for each marker, then each loop turn reads one byte as an operation and takes
// its arguments from the bytes that follow. The manager lives in an inner scope so that it is
// destroyed before the builders are reset and before the scene and record it points to.
class Marker : public FARMMAIN::MAP::MapObject {
public:
    Marker(FARMMAIN::MAP::MapManager* m, int32_t map) : MapObject(m, MapPosition{map, 0, 0}) {}
    DisplayObject* CreateDisplayObject() override { return nullptr; }
};

using Reader = pel_fuzz::ByteReader;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    using FARMMAIN::MAP::FarmMainMapManager_Implement;
    Reader in{data, size};
    FARMMAIN::FarmMain main{nullptr};
    FARMMAIN::FarmMainData& record = *main.GetFarmMainData();
    record.calendar.hour = in.U8();
    record.calendar.minute = in.U8();
    record.calendar.season = in.I32();
    record.calendar.day = in.I32();
    record.eventLock = in.U8() & 1;
    record.player.location.mapId = in.I32();
    for (int i : {5, 28, 46, 60, 89}) {
        const int32_t map = in.I32();
        // The lambda copies map, because the manager calls the builder after this loop's variable
        // is gone.
        FarmMainMapManager_Implement::SetObjectBuilder(
            i, [map](FarmMainMapManager_Implement& m, FARMMAIN::FarmMainData&) {
                return std::unique_ptr<FARMMAIN::MAP::MapObject>(std::make_unique<Marker>(&m, map));
            });
    }
    FARMMAIN::MAP::MapScene scene{&record};
    {
        auto manager = FarmMainMapManager_Implement::Create(&record, &scene, false);
        const FARMMAIN::MAP::MapObjectContext context{};
        // The cap of 64 operations bounds the run: with at most 255 updates each, one input makes
        // no more than 16320 Update calls.
        for (int ops = 0; in.More() && ops < 64; ++ops) {
            switch (in.U8() % 10) {
            case 0: manager->SpawnObject(in.I32()); break;
            case 1: manager->DeleteObject(in.I32()); break;
            case 2: {
                // Arguments of a call may be evaluated in any order, so reading the hour in its
                // own statement makes it the first value taken; script below is read the same way.
                const int32_t hour = in.I32();
                manager->SkipTime({hour, in.I32()}, (in.U8() & 1) != 0);
                break;
            }
            case 3: {
                const int32_t script = in.I32();
                manager->ShowMessage({script, 0}, in.I32());
                break;
            }
            case 4:
                for (int n = in.U8(); n > 0; --n) {
                    manager->Update(&context);
                }
                break;
            case 5: manager->Freeze(); break;
            case 6: manager->Unfreeze(); break;
            case 7: (void)manager->GetMapData(in.I32()); break;
            case 8: (void)manager->GetMapWidth(in.I32()); break;
            default: manager->RequestBallRemoval(0); break;
            }
        }
    }
    // The builders are set through static calls and outlast the manager, so without this reset
    // they would carry over into the next input.
    FarmMainMapManager_Implement::ResetObjectBuilders();
    return 0;
}
