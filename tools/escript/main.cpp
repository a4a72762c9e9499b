// escript OUT.bin SOURCE...: assembles each source text (one script each,
// numbered in the order given) into an event-script data file.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "escript/escript.h"

int main(int argc, char** argv)
{
    // An output name with no sources passes this check; the loop then never runs and a data file
    // holding zero images is written.
    if (argc < 2) {
        std::cerr << "usage: escript OUT.bin SOURCE...\n";
        return 2;
    }
    std::vector<std::vector<uint8_t>> images;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::cerr << "escript: cannot read " << argv[i] << "\n";
            return 1;
        }
        std::stringstream text;
        text << in.rdbuf();
        try {
            images.push_back(escript::AssembleImage(text.str()));
        } catch (const std::exception& e) {
            std::cerr << argv[i] << ": " << e.what() << "\n";
            return 1;
        }
    }
    // Nothing is opened for writing until every source has assembled, so an unreadable or faulty
    // script leaves an existing output file as it was.
    const std::vector<uint8_t> file = escript::BuildDataFile(images);
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    // A failed open is caught here too: writing to a stream that never opened leaves it failed.
    if (!out) {
        std::cerr << "escript: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
