// Any bytes as the hour-animation file of both skies, then the animation
// applied over a day: the walk stays inside the file and inside every
// chunk, and a file without a good "ANI3" leaves no animation.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/field/skymodels.h"
#include "sys/base/log.h"
#include "zem/zemwriter.h"

namespace {

namespace zw = pel::zemw;

zw::Bytes SkyModel()
{
    zw::NodeDesc root;
    root.name = "root";
    for (const char* n : {"body", "arm", "starlight1__NSC", "moon1__BBNSC", "moonlight1__BBNSC", "cloud_summer__NSC"}) {
        zw::NodeDesc d;
        d.name = n;
        root.children.push_back(d);
    }
    zw::Chunk modl("MODL");
    for (zw::Chunk& c : zw::Nodes({root})) modl.Add(std::move(c));
    return zw::Image({zw::Version(3, 1.0f), modl});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const bool quiet = (pel::log::SetCapture([](const char*, const char*) {}), true);
    (void)quiet;
    static const zw::Bytes model = SkyModel();
    // The animations point into the file, which outlives both skies.
    const std::vector<uint8_t> file(data, data + size);
    CTopHill_Sky hill(model);
    hill.UpdateByGameState();
    hill.LoadTimeAnimation(file);
    CBeachFireWorks_Sky fireworks(model);
    fireworks.LoadTimeAnimation(file);
    for (int hour = 0; hour < 24; hour += 5) {
        for (int minute : {0, 30, 59}) {
            hill.ApplyTimeAnimation(hour, minute);
            fireworks.ApplyTimeAnimation(hour, minute);
        }
    }
    hill.ShowNightNodes(int(size % 24));
    hill.ShowSeasonNodes(int(size % 6) - 1);
    return 0;
}
