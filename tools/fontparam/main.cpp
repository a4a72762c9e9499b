// pel-fontparam <out> <kind>: writes a full-form font parameter file:
// "sample" (a few Latin and Japanese glyphs), "past" (the sample with one
// index past the records), "cut" (the sample cut inside its last record),
// "short" (a table cut short) or "compact" (the compact form).
#include <cstdio>
#include <string>

#include "fontparam/fontparamwriter.h"

using namespace pel::fontw;

namespace {

std::vector<Glyph> SampleGlyphs()
{
    return {
        {u'A', 0, 0, 10, 20, 0, -2, 12 << 4},  {u'b', 12, 0, 8, 20, 1, 0, 9 << 4},
        {u'c', 24, 0, 8, 14, 0, 6, 0x00A8},    {u' ', 0, 0, 0, 0, 0, 0, 6 << 4},
        {u'\u3042', 40, 0, 24, 24, 0, 0, 24 << 4}, {u'\u573A', 64, 0, 24, 24, 0, 0, 24 << 4},
        {u'<', 90, 0, 8, 20, 0, 0, 8 << 4},   {u'C', 100, 0, 10, 20, 0, 0, 11 << 4},
    };
}

Bytes Sample(const std::string& kind)
{
    if (kind == "compact") return BuildFontParams(true, SampleGlyphs(), 18);
    Bytes b = BuildFontParams(false, SampleGlyphs());
    if (kind == "sample") return b;
    if (kind == "past") {
        SetIndex(b, false, u'x', 500);
        return b;
    }
    if (kind == "cut") {
        b.resize(b.size() - 5);
        return b;
    }
    if (kind == "short") {
        b.resize(kFullTableBytes - 2);
        return b;
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    const Bytes bytes = argc > 2 ? Sample(argv[2]) : Bytes();
    if (bytes.empty()) {
        std::fprintf(stderr, "usage: pel-fontparam <out> sample|past|cut|short|compact\n");
        return 2;
    }
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok ? 0 : 1;
}
