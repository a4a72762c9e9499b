#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ctc/ctcwriter.h"
#include "zem/zemwriter.h"

namespace scenetest {

namespace zw = pel::zemw;

// A square of ground over x and z in -1..1.
inline std::vector<uint8_t> GroundMesh()
{
    pel::ctc::Writer w;
    w.AddAttr("COL_FLOOR_GROUND");
    pel::ctc::Part floor;
    pel::ctc::AddQuad(floor, {-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}, 0);
    w.AddPart(floor);
    return w.Build();
}

// A model of the given nodes under "root", with no meshes unless `more`
// brings them.
inline zw::Bytes NodeModelImage(const std::vector<std::string>& names, std::vector<zw::Chunk> more = {})
{
    zw::NodeDesc root;
    root.name = "root";
    for (const std::string& n : names) {
        zw::NodeDesc d;
        d.name = n;
        d.rotation = {0.1f, 0.2f, 0.3f, 0.9f};
        root.children.push_back(d);
    }
    zw::Chunk modl("MODL");
    modl.Add(zw::Box("AABB", {-1, -1, -1}, {1, 1, 1}));
    for (zw::Chunk& c : zw::Nodes({root})) modl.Add(std::move(c));
    for (zw::Chunk& c : more) modl.Add(std::move(c));
    return zw::Image({zw::Version(3, 1.0f), modl});
}

// An animation file: "root" moved along x over first..last.
inline zw::Bytes PropImage(int32_t first, int32_t last, uint16_t rateCode = 0)
{
    const zw::Chunk channel = zw::Channel(0, true, 0, 0, {zw::Key{0, 1, {0, 0, 0}}, zw::Key{last, 1, {1, 0, 0}}});
    return zw::Image({zw::Animation("prop", first, last, rateCode, {"root"}, {channel})});
}

// An hour colour table: channel c of frame f is f x (c + 1), frames 0..frames.
inline zw::Bytes ColourTableImage(int frames)
{
    std::vector<zw::Chunk> channels;
    for (int c = 0; c < 3; ++c) {
        channels.push_back(
            zw::Channel(4, true, 0, 0, {zw::Key{0, 1, {0.0f}}, zw::Key{frames, 1, {float(frames) * float(c + 1)}}}));
    }
    return zw::Image({zw::Animation("colour", 0, frames, 0, {}, channels)});
}

} // namespace scenetest
