// pel-msg: writes message group files and message archives.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "disc/arcbuilder.h"
#include "game/talk/cmessage.h"
#include "message/msgbuilder.h"
#include "sys/string/strconv.h"

namespace {

int Usage()
{
    std::fputs("usage:\n"
               "  pel-msg group <file> [text...]\n"
               "  pel-msg raw <file> [offset...] [--tail <hex bytes>]\n"
               "  pel-msg archive <archive.lzs> <group>=<file>...\n"
               "Texts are UTF-8 and written as UTF-16LE. A group is its number (0..38) or\n"
               "its name (\"System\"); its file goes into the archive as msg_<name>.bin.\n",
               stderr);
    // Exit status 2 means a bad command line; a file that cannot be read or written gives 1.
    return 2;
}

bool ParseNumber(const std::string& text, unsigned long limit, unsigned long& out)
{
    char* end = nullptr;
    out = std::strtoul(text.c_str(), &end, 0);
    // Base 0 takes decimal, 0x hex and a leading 0 as octal. The minus sign is refused because
    // strtoul would wrap a negative number to a large one, and the test on the end pointer refuses
    // trailing text such as "12a".
    return !text.empty() && text[0] != '-' && *end == '\0' && out <= limit;
}

// Spaces are dropped before the digits are paired, so "0 1 02" reads as 01 02. Bytes are appended
// to what `out` holds, and those parsed before a bad pair stay there.
bool ParseHex(const std::string& text, std::vector<uint8_t>& out)
{
    std::string digits;
    for (const char c : text) {
        if (c != ' ') {
            digits += c;
        }
    }
    if (digits.size() % 2 != 0) {
        return false;
    }
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        unsigned long v = 0;
        // The prefix makes base 0 read the pair as hex: "4F" becomes 0x4F, which is 79.
        if (!ParseNumber("0x" + digits.substr(i, 2), 0xFF, v)) {
            return false;
        }
        out.push_back(static_cast<uint8_t>(v));
    }
    return true;
}

// Tries the text as a number first, then as a group name. Returns -1 when neither fits.
int GroupOfName(const std::string& text)
{
    unsigned long n = 0;
    if (ParseNumber(text, CMessage::kGroupCount - 1, n)) {
        return static_cast<int>(n);
    }
    for (int g = 0; g < CMessage::kGroupCount; ++g) {
        if (CMessage::GroupName(g) == text) {
            return g;
        }
    }
    return -1;
}

int Write(const std::string& path, const std::vector<uint8_t>& bytes)
{
    if (!pel::tools::WriteFile(path, bytes)) {
        std::fprintf(stderr, "pel-msg: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        return Usage();
    }
    const std::string command = argv[1];
    const std::string out = argv[2];
    if (command == "group") {
        std::vector<std::u16string> texts;
        for (int i = 3; i < argc; ++i) {
            texts.push_back(pel::MultiByteToWide(argv[i]));
        }
        return Write(out, pel::tools::BuildGroupFile(texts));
    }
    if (command == "raw") {
        std::vector<uint32_t> offsets;
        std::vector<uint8_t> tail;
        for (int i = 3; i < argc; ++i) {
            const std::string a = argv[i];
            unsigned long v = 0;
            // A "--tail" with nothing after it fails this test, then fails as a number, and so
            // ends in the usage text. Repeated tails are joined in order.
            if (a == "--tail" && i + 1 < argc) {
                if (!ParseHex(argv[++i], tail)) {
                    return Usage();
                }
            } else if (ParseNumber(a, 0xFFFFFFFFul, v)) {
                offsets.push_back(static_cast<uint32_t>(v));
            } else {
                return Usage();
            }
        }
        return Write(out, pel::tools::BuildRawGroupFile(offsets, tail));
    }
    if (command == "archive") {
        std::map<int, std::vector<uint8_t>> groups;
        for (int i = 3; i < argc; ++i) {
            const std::string a = argv[i];
            const std::size_t eq = a.find('=');
            // Splits at the first '=', so the path itself may contain more of them. A missing '='
            // gives -1 and takes the same exit as an unknown group.
            const int group = eq == std::string::npos ? -1 : GroupOfName(a.substr(0, eq));
            if (group < 0) {
                return Usage();
            }
            std::vector<uint8_t> bytes;
            if (!pel::tools::ReadArcFile(a.substr(eq + 1), false, bytes)) {
                std::fprintf(stderr, "pel-msg: cannot read %s\n", a.substr(eq + 1).c_str());
                return 1;
            }
            // A group given twice keeps the last file. The map is ordered by number, so the order
            // of the arguments does not affect the archive.
            groups[group] = std::move(bytes);
        }
        std::vector<uint8_t> lzs;
        if (!pel::tools::BuildMessageArchive(groups, lzs)) {
            return Usage();
        }
        return Write(out, lzs);
    }
    return Usage();
}
