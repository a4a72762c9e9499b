// pel-peb <out.peb> [small|drawn|ladder]: writes a sample effect file (two
// textures, two model names, an effect with every node kind, a schedule, a
// curve, a primitive and a belt); "small" writes one named effect alone,
// "drawn" a sprite and a belt that live and draw for a few frames, "ladder"
// 64 bindings over a fanning-out ladder of 64 nodes.
#include <cstdio>
#include <cstring>

#include "peb/pebwriter.h"

using namespace pel::pebw;

namespace {

Bytes Sample()
{
    Effect fx;
    fx.name = "sample\nnote";
    fx.region = 3;
    fx.schedule = {MakeCommand(0, 0, 1, 5, {Register(0), Literal(1.5f)}),
                   MakeCommand(-1, -1, 20, 0, {Attribute(10, 0x7), Literal(0.5f)})};
    fx.schedule[1].absolute = true;
    Curve ramp;
    ramp.scaledTime = true;
    ramp.loopStart = 10.0f;
    ramp.loopEnd = 20.0f;
    Key first;
    first.time = 0.0f;
    first.value = 0.0f;
    Key last;
    last.time = 30.0f;
    last.value = 30.0f;
    ramp.keys = {first, last};
    Node curve = MakeNode(1, 0, 0, {{0, 99, 0, 2.0f}});
    curve.name = "ramp";
    curve.curve = ramp;
    fx.nodes = {curve,
                MakeNode(2, 1, 3, {{1, 0, 0, 0.0f}, {0, 1, 0, 4.0f}}),
                MakeNode(3, 2, 0, {{2, 12, 2, 0.0f}}),
                MakeNode(4, 6, 0, {{0, 81, 0, 1.0f}, {0, 82, 0, 0.5f}}),
                MakeNode(5, 10, 0, {{0, 110, 0, 1.0f}}),
                MakeNode(6, 11, 0, {{0, 44, 0, 4.0f}}),
                MakeNode(7, 12, 0, {{0, 99, 0, 1.0f}}),
                MakeNode(8, 8, 31, {})};
    Primitive prim;
    prim.vertexCount = 3;
    prim.vertices.assign(3 * 28, 0);
    Belt belt;
    belt.mode = 1;
    belt.points = 8;
    belt.spacing = 0.5f;
    belt.width = 2.0f;
    fx.geometry = {PrimitiveChunk(prim), BeltChunk(belt)};
    Effect child;
    child.name = "child";
    return File({Texture("fx_tex_0", 0, true, true), Texture("fx_tex_1", 1, false, true),
                 ModelList({"fx_model_a", "fx_model_b"}), EffectChunk(fx), EffectChunk(child)});
}

Bytes Small()
{
    Effect fx;
    fx.name = "fx_smoke";
    return File({EffectChunk(fx)});
}

// Bindings of constants: life 30 frames (78), drawable kind (35), texture
// 0 (36).
Bytes Drawn()
{
    Effect sprite;
    sprite.name = "fx_sprite";
    sprite.nodes = {MakeNode(1, 2, 0, {{0, 78, 0, 30.0f}, {0, 35, 0, 0.0f}, {0, 36, 0, 0.0f}})};
    Effect belt;
    belt.name = "fx_belt";
    belt.nodes = {MakeNode(1, 2, 0, {{0, 78, 0, 30.0f}, {0, 35, 0, 10.0f}, {0, 36, 0, 1.0f}})};
    Belt points;
    points.mode = 0;
    points.points = 8;
    points.spacing = 1.0f;
    points.width = 2.0f;
    belt.geometry = {BeltChunk(points)};
    return File({Texture("fx_tex_0", 0, true, true), Texture("fx_tex_1", 1, false, true), EffectChunk(sprite),
                 EffectChunk(belt)});
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: pel-peb <out.peb> [small|drawn|ladder]\n");
        return 2;
    }
    const char* kind = argc > 2 ? argv[2] : "";
    const Bytes image = std::strcmp(kind, "small") == 0    ? Small()
                        : std::strcmp(kind, "drawn") == 0  ? Drawn()
                        : std::strcmp(kind, "ladder") == 0 ? File({EffectChunk(FanOutLadder("ladder", 64, 64))})
                                                           : Sample();
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f) {
        std::fprintf(stderr, "pel-peb: cannot write %s\n", argv[1]);
        return 1;
    }
    const bool ok = std::fwrite(image.data(), 1, image.size(), f) == image.size();
    return std::fclose(f) == 0 && ok ? 0 : 1;
}
