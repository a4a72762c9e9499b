// pel-fxo <folder> <name>: writes <name>_vs.fxo and <name>_ps.fxo of a
// textured program (POSITION, TEXCOORD; "UniformBuffer" at b2 with the
// world-view-projection matrix and a colour; "texture0" and "sampler0").
#include <cstdio>
#include <string>

#include "fxo/fxowriter.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: pel-fxo <folder> <name>\n");
        return 2;
    }
    using namespace pel;
    const std::string base = std::string(argv[1]) + "/" + argv[2];
    const gfx::ReflectedBlock block = fxo::Block("UniformBuffer", {{"uWorldViewProjection", 0, 64, 0}, {"uColor", 64, 16, 0}});
    fxo::Object vs;
    vs.blocks = {block};
    vs.bindings = {fxo::BlockBinding("UniformBuffer", 2)};
    vs.inputs = {fxo::Input("POSITION", 0, 0x7), fxo::Input("TEXCOORD", 0, 0x3)};
    fxo::Object ps;
    ps.stage = gfx::ShaderStage::Pixel;
    ps.blocks = {block};
    ps.bindings = {fxo::Sampler("sampler0", 0), fxo::Texture("texture0", 0), fxo::BlockBinding("UniformBuffer", 2)};
    if (!fxo::WriteFile(base + "_vs.fxo", fxo::Build(vs)) || !fxo::WriteFile(base + "_ps.fxo", fxo::Build(ps))) {
        std::fprintf(stderr, "pel-fxo: cannot write %s\n", base.c_str());
        return 1;
    }
    return 0;
}
