// Our own programs as SPIR-V, compiled from the GLSL in programs/ at build
// time. The compile stand-in names a program by target, entry and a hash
// of its source text; this table gives the code for each such name. A
// program whose source changes gets a new hash and must be added here (the
// back end's program test compiles every source of ours and checks it).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/vulkanparts.h"

namespace pel::gfx::vulkan {

namespace {

#include "kFontVert.h"
#include "kLineGeom.h"
#include "kLineVert.h"
#include "kMovieQuadFrag.h"
#include "kMovieSpriteFrag.h"
#include "kPlainFrag.h"
#include "kPlainVert.h"
#include "kPolygonFrag.h"
#include "kPolygonVert.h"
#include "kShapeFrag.h"
#include "kShapeVert.h"
#include "kSpriteFrag.h"
#include "kSpriteVert.h"

struct Code {
    const uint32_t* words;
    std::size_t count;
};
template <std::size_t N>
constexpr Code Of(const uint32_t (&a)[N])
{
    return {a, N};
}

struct OwnProgram {
    uint64_t sourceHash;
    Code vertex;
    Code pixel;
    Code geometry{nullptr, 0};
};

// Sources by hash: the sprite program and its two movie variants (the
// sprite renderer's three-texel movie and the shell's alpha-cut one), the
// plain colour program, the textured polygon program, the font program
// (the polygon's pixel stage), the line program with its widening
// geometry stage, and the debug shapes' one-colour program.
const OwnProgram kPrograms[] = {
    {0xca6fe774bd60aff9ull, Of(kSpriteVert), Of(kSpriteFrag)},
    {0x28a562aec6ddfba9ull, Of(kSpriteVert), Of(kMovieSpriteFrag)},
    {0xf7c67c6d0da9758cull, Of(kSpriteVert), Of(kMovieQuadFrag)},
    {0xc14141b216a0fc7cull, Of(kPlainVert), Of(kPlainFrag)},
    {0x7de7cc2a356a471full, Of(kPolygonVert), Of(kPolygonFrag)},
    {0x77deb10eee215745ull, Of(kFontVert), Of(kPolygonFrag)},
    {0x5c4fabda9ea63540ull, Of(kLineVert), Of(kPlainFrag), Of(kLineGeom)},
    {0x587f6845732b86c0ull, Of(kShapeVert), Of(kShapeFrag)},
};

} // namespace

std::vector<uint32_t> OwnProgramCode(const std::string& target, const std::string& entry, uint64_t sourceHash)
{
    for (const OwnProgram& p : kPrograms) {
        if (p.sourceHash != sourceHash) continue;
        const Code* c = nullptr;
        if (target == "vs_5_0" && entry == "vs_main") c = &p.vertex;
        if (target == "ps_5_0" && entry == "ps_main") c = &p.pixel;
        if (target == "gs_5_0" && entry == "gs_main") c = &p.geometry;
        if (c && c->words) return std::vector<uint32_t>(c->words, c->words + c->count);
    }
    return {};
}

} // namespace pel::gfx::vulkan
