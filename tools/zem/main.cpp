// pel-zem <out.zem> [legacy | tint]: writes a small sample model image (two
// nodes, a mesh, a material, a palette and an animation), or a legacy static
// mesh; with "tint" the material takes the program "short" and a
// "BaseColor".
#include <cstdio>
#include <cstring>

#include "zem/zemwriter.h"

using namespace pel::zemw;

namespace {

// Builds the whole image from literals, so names and indices must agree by hand: the animation's
// target list repeats the names "arm", "mat" and "g_color" given to the node, material and
// uniform.
Bytes Sample(bool tint)
{
    NodeDesc arm;
    arm.name = "arm";
    arm.flags = 1 | 2;
    arm.translation = {0, 1, 0};
    arm.pivot = {0, 0.5f, 0};
    // The -1 at index 13 cancels arm's own translation of +1 in y.
    arm.inverseBind = std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1};
    NodeDesc body;
    body.name = "body";
    body.children.push_back(arm);
    Chunk modl("MODL");
    for (Chunk& n : Nodes({body})) modl.Add(std::move(n));
    Chunk unif("UNIF", {}, {String("NAME", "g_color"), UniformValue({1, 0.5f, 0.25f, 1})});
    Chunk samp("SAMP", {}, {String("NAME", "g_tex"), String("TXFM", "tofu"), Sampler(1, 1)});
    Chunk matr("MATR", {}, {String("NAME", "mat"), String("SNAM", tint ? "short" : "basic"), unif, samp,
                            RenderStates(true, 0, true, 0, true)});
    // This has to come before matr is moved into modl.
    if (tint) matr.Add(Chunk("UNIF", {}, {String("NAME", "BaseColor"), UniformValue({0.5f, 0.5f, 0.5f, 1})}));
    modl.Add(std::move(matr));
    Record verts;
    for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f}) verts.F32(v);
    // The mesh is placed by index on node 1 with material 0. Its stream is three vertices of 12
    // bytes, one float triple each.
    modl.Add(Chunk("MESH", {}, {String("NAME", "m"), MeshPlacement(1, 0), VertexStream(3, 12, 1, verts.bytes()),
                                Indices16(3, {0, 1, 2}), Box("AABB", {0, 0, 0}, {1, 1, 0})}));
    modl.Add(Palette({0, 1}));
    modl.Add(Box("AABB", {-1, 0, -1}, {1, 2, 1}));
    // Channels pick their targets by position in the name list: 0 is "arm", while 1 and 2 are
    // "mat" and its "g_color".
    Chunk ani = Animation("wave", 0, 30, 0, {"arm", "mat", "g_color"},
                          {Channel(2, true, 0, 0, {{0, 3, {0, 0, 0, 1}}, {30, 3, {0, 0.7f, 0, 0.7f}}}),
                           Channel(4, true, 1, 2, {{0, 1, {1}}, {30, 0, {0}}})});
    return Image({Version(201, 1.0f), modl, ani});
}

// Each vertex is three floats and four 16-bit values, 20 bytes in all. The x values run 0, 1, 2,
// which is why the box ends at x = 2.
Bytes Legacy()
{
    Record packed;
    for (int i = 0; i < 3; ++i) packed.Floats({float(i), 0, 0}).F16(0x3C00).F16(0).F16(0).F16(0);
    Chunk mesh("MESH", {}, {LegacyIndices({0, 1, 2}), Box("BBOX", {0, 0, 0}, {2, 0, 0})});
    Chunk part("PART", {}, {mesh, LegacyArray(2, 3, packed.bytes())});
    return Image({Chunk("MODL", {}, {part})}, ".ZEM");
}

} // namespace

// A missing or unknown second argument gives the plain sample. The image is built before the file
// is opened, so an exception while building leaves an existing file untouched.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: pel-zem <out.zem> [legacy | tint]\n");
        return 2;
    }
    const char* kind = argc > 2 ? argv[2] : "";
    const Bytes image = std::strcmp(kind, "legacy") == 0 ? Legacy() : Sample(std::strcmp(kind, "tint") == 0);
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f) {
        std::fprintf(stderr, "pel-zem: cannot write %s\n", argv[1]);
        return 1;
    }
    const bool ok = std::fwrite(image.data(), 1, image.size(), f) == image.size();
    // Buffered bytes may fail to reach the disk until the close, so its result counts too. It is
    // tested first so that the file is closed even after a short write.
    return std::fclose(f) == 0 && ok ? 0 : 1;
}
