// pelscript asm SRC OUT.bin | disasm IN.bin | embed SRC OUT.cpp SYMBOL NAME
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "pelscript/pelscript.h"

namespace {

bool ReadFile(const char* path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

int Usage()
{
    std::fprintf(stderr, "usage: pelscript asm SRC OUT.bin\n"
                         "       pelscript disasm IN.bin\n"
                         "       pelscript embed SRC OUT.cpp SYMBOL\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) return Usage();
    const std::string cmd = argv[1];
    std::string text, error;
    if (!ReadFile(argv[2], text)) {
        std::fprintf(stderr, "pelscript: cannot read %s\n", argv[2]);
        return 1;
    }
    if (cmd == "disasm" && argc == 3) {
        std::string listing;
        if (!pelscript::Disassemble(std::vector<uint8_t>(text.begin(), text.end()), listing, error)) {
            std::fprintf(stderr, "pelscript: %s: %s\n", argv[2], error.c_str());
            return 1;
        }
        std::fputs(listing.c_str(), stdout);
        return 0;
    }
    std::vector<uint8_t> image;
    if ((cmd == "asm" && argc == 4) || (cmd == "embed" && argc == 5)) {
        if (!pelscript::Assemble(text, image, error)) {
            std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
            return 1;
        }
    } else {
        return Usage();
    }
    std::ofstream out(argv[3], std::ios::binary);
    if (cmd == "asm") {
        out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    } else {
        const std::string sym = argv[4];
        std::ostringstream s;
        s << "// Generated from " << argv[2] << " by pelscript; do not edit.\n"
          << "#include <cstddef>\n\nextern const unsigned char " << sym << "[];\n"
          << "extern const std::size_t " << sym << "_size;\n"
          << "alignas(4) const unsigned char " << sym << "[] = {";
        for (std::size_t i = 0; i < image.size(); ++i) {
            s << (i % 16 ? " " : "\n    ") << unsigned(image[i]) << ",";
        }
        s << "\n};\nconst std::size_t " << sym << "_size = sizeof " << sym << ";\n";
        out << s.str();
    }
    if (!out) {
        std::fprintf(stderr, "pelscript: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
