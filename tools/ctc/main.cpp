// pel-ctc OUT [EXTRA]: writes a sample collision mesh, a 10 x 10 room with a floor
// and four walls facing inwards, for seed corpora and manual checks; EXTRA
// is the length of the extra head before every payload (0 by default).
#include <cstdio>
#include <cstdlib>

#include "ctc/ctcwriter.h"

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: pel-ctc OUT [EXTRA]\n");
        return 2;
    }
    using Eigen::Vector3f;
    pel::ctc::Part room;
    pel::ctc::AddQuad(room, {0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}, 0);
    pel::ctc::AddQuad(room, {0, 0, 0}, {10, 0, 0}, {10, 3, 0}, {0, 3, 0}, 1);
    pel::ctc::AddQuad(room, {0, 0, 10}, {0, 3, 10}, {10, 3, 10}, {10, 0, 10}, 1);
    pel::ctc::AddQuad(room, {0, 0, 0}, {0, 3, 0}, {0, 3, 10}, {0, 0, 10}, 1);
    pel::ctc::AddQuad(room, {10, 0, 0}, {10, 0, 10}, {10, 3, 10}, {10, 3, 0}, 1);
    room.leafSize = 2;
    pel::ctc::Writer w;
    w.extraHead = argc == 3 ? static_cast<uint8_t>(std::atoi(argv[2]) & 0xFF) : 0;
    w.AddAttr("COL_FLOOR_GROUND");
    w.AddAttr("COL_WALL_NORMAL");
    w.AddPart(room);
    w.AddLight({1, 2, 3, 4, 5});
    const auto bytes = w.Build();
    std::FILE* f = std::fopen(argv[1], "wb");
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        std::fprintf(stderr, "pel-ctc: cannot write %s\n", argv[1]);
        return 1;
    }
    std::fclose(f);
    return 0;
}
