// pel-disc: packs, lists and unpacks archives and disc images.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "disc/arcbuilder.h"
#include "disc/discimage.h"

namespace {

int Usage()
{
    std::fputs(
        "usage:\n"
        "  pel-disc arc-pack <folder> <archive> [--lzs]\n"
        "  pel-disc arc-list <archive> [--lzs]\n"
        "  pel-disc arc-unpack <archive> <folder> [--lzs]\n"
        "  pel-disc disc-pack <folder> <image> [--index N] [--settings DIR]\n"
        "  pel-disc disc-list <image>\n"
        "  pel-disc disc-unpack <image> <folder> [--index N] [--settings DIR]\n"
        "The archive is taken as an .lzs block with --lzs or when its name contains \".lzs\".\n"
        "The disc password is entry N (default 0) of the disc password setting: the\n"
        "PEL_DISC_PASSWORDS variable, else disc_passwords.cfg in DIR (default: the\n"
        "image's folder). With no setting the image is not encrypted.\n",
        stderr);
    return 2;
}

struct Options {
    std::vector<std::string> args;
    bool lzs = false;
    int index = 0;
    std::string settings;
    bool settingsGiven = false;
};

bool Parse(int argc, char** argv, Options& o)
{
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--lzs") {
            o.lzs = true;
        } else if (a == "--index" && i + 1 < argc) {
            char* end = nullptr;
            const long v = std::strtol(argv[++i], &end, 10);
            if (end == argv[i] || *end != '\0' || v < 0 || v > 1000) {
                return false;
            }
            o.index = static_cast<int>(v);
        } else if (a == "--settings" && i + 1 < argc) {
            o.settings = argv[++i];
            o.settingsGiven = true;
        } else if (a.rfind("--", 0) == 0) {
            return false;
        } else {
            o.args.push_back(a);
        }
    }
    return true;
}

std::string SettingsDir(const Options& o, const std::string& image)
{
    if (o.settingsGiven) {
        return o.settings;
    }
    const std::filesystem::path parent = std::filesystem::path(image).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "pel-disc: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace pel::tools;
    if (argc < 2) {
        return Usage();
    }
    const std::string cmd = argv[1];
    Options o;
    if (!Parse(argc, argv, o)) {
        return Usage();
    }
    std::string error;
    if (cmd == "arc-pack" && o.args.size() == 2) {
        ArcBuilder arc;
        if (!PackFolderToArc(o.args[0], arc, error)) {
            return Fail(error);
        }
        const bool lzs = o.lzs || o.args[1].find(".lzs") != std::string::npos;
        return WriteFile(o.args[1], lzs ? arc.BuildLzs() : arc.Build()) ? 0 : Fail("cannot write " + o.args[1]);
    }
    if ((cmd == "arc-list" && o.args.size() == 1) || (cmd == "arc-unpack" && o.args.size() == 2)) {
        std::vector<uint8_t> block;
        const bool lzs = o.lzs || o.args[0].find(".lzs") != std::string::npos;
        if (!ReadArcFile(o.args[0], lzs, block)) {
            return Fail("cannot read " + o.args[0]);
        }
        if (cmd == "arc-unpack") {
            return UnpackArc(block, o.args[1], error) ? 0 : Fail(error);
        }
        std::vector<std::string> lines;
        if (!ListArc(block, lines)) {
            return Fail("bad entry table in " + o.args[0]);
        }
        for (const std::string& l : lines) {
            std::puts(l.c_str());
        }
        return 0;
    }
    if (cmd == "disc-pack" && o.args.size() == 2) {
        std::vector<DiscItem> items;
        if (!CollectFolder(o.args[0], items, error)) {
            return Fail(error);
        }
        const std::string password = DiscPasswordFromSetting(SettingsDir(o, o.args[1]), o.index);
        return WriteDiscImage(o.args[1], items, password, error) ? 0 : Fail(error);
    }
    if (cmd == "disc-list" && o.args.size() == 1) {
        std::vector<std::string> lines;
        if (!ListDiscImage(o.args[0], lines)) {
            return Fail("cannot open " + o.args[0]);
        }
        for (const std::string& l : lines) {
            std::puts(l.c_str());
        }
        return 0;
    }
    if (cmd == "disc-unpack" && o.args.size() == 2) {
        const std::string password = DiscPasswordFromSetting(SettingsDir(o, o.args[0]), o.index);
        return UnpackDiscImage(o.args[0], password, o.args[1], error) ? 0 : Fail(error);
    }
    return Usage();
}
