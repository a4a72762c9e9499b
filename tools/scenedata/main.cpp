// pel-scenedata <out> [table]: writes a sample scene data file (a named
// trigger, an action area, points, a sound area, a decoration, a camera
// area and a spawn), or a sample scene table of two rows.
#include <cstdio>
#include <cstring>

#include "scenedata/scenedatawriter.h"

using namespace pel::scenew;

namespace {

Bytes Sample()
{
    Trigger door;
    door.shape = 2;
    door.eventId = 7;
    door.arrivalYawDegrees = 90;
    door.scriptIndex = 3;
    ActionArea bed;
    bed.kind = 5;
    bed.shape = 2;
    Decoration honey;
    honey.season = 1;
    honey.size = 8;
    honey.flags = 1 << 4;
    Spawn spawn;
    spawn.kinds = {2, 0, 0, 0};
    return SceneData({{"AREA", {Name("Door"), Value(AreaPayload(door))}, std::nullopt},
                      {"ARFL", {Name("Bed"), Value(ActionPayload(bed))}, std::nullopt},
                      {"POIR", {Name("GetUpPos0"), Value(PointPayload(1, 0, 2, 90))}, std::nullopt},
                      {"POIN", {Value(PointPayload(3, 0, 4, 0))}, std::nullopt},
                      {"EVSD", {Value(SoundPayload({}))}, std::nullopt},
                      {"MMOB", {Value(MobPayload({})), Value(MobPayload(honey))}, std::nullopt},
                      {"CAMA", {Value(CameraPayload({1, 2, 3, 4}, 50, 50, 1))}, std::nullopt},
                      {"WILD", {Value(WildPayload(spawn))}, std::nullopt}});
}

Bytes SampleTable()
{
    return SceneTable({{"Farm", "farm.bin", "farm3", "farm", 0}, {"Town", "town.bin", "t", "town", 1}});
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: pel-scenedata <out> [table]\n");
        return 2;
    }
    const bool table = argc > 2 && std::strcmp(argv[2], "table") == 0;
    const Bytes bytes = table ? SampleTable() : Sample();
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok ? 0 : 1;
}
