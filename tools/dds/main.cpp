// pel-dds FOLDER: writes sample DDS files (BC1 with mips and an odd height,
// 32-bit RGBA, an extended-header array and a cube map) into FOLDER.
#include <cstdio>
#include <string>

#include "dds/ddswriter.h"

namespace {

bool Write(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    const bool ok = f != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f != nullptr) std::fclose(f);
    if (!ok) std::fprintf(stderr, "pel-dds: cannot write %s\n", path.c_str());
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: pel-dds FOLDER\n");
        return 2;
    }
    const std::string dir = argv[1];
    dds::Surface array = dds::Extended(98, 8, 8, 16, 0);
    array.arraySize = 2;
    dds::Surface cube = dds::Extended(28, 4, 4, 0, 4);
    cube.cube = true;
    bool ok = Write(dir + "/bc1_mips", dds::Build(dds::Dxt1(8, 6, 3)));
    ok = Write(dir + "/rgba", dds::Build(dds::Rgba32(3, 2))) && ok;
    ok = Write(dir + "/bc7_array", dds::Build(array)) && ok;
    ok = Write(dir + "/cube", dds::Build(cube)) && ok;
    return ok ? 0 : 1;
}
