// farmlife-translate <vertex|pixel|geometry>: reads one compiled shader
// object on standard input and writes its SPIR-V to standard output (exit
// status 0), or why it cannot be translated (kTranslatorRefused).
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx/shadertranslator.h"
#include "platform/gfx/vulkanparts.h"

namespace {

bool WriteOut(const void* data, std::size_t size)
{
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(1, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace pel::gfx;
    if (argc != 2) {
        const char usage[] = "usage: farmlife-translate vertex|pixel|geometry < object > spirv\n";
        return ::write(2, usage, sizeof usage - 1) < 0 ? 74 : 64;
    }
    const std::string name = argv[1];
    ShaderStage stage;
    if (name == "vertex") {
        stage = ShaderStage::Vertex;
    } else if (name == "pixel") {
        stage = ShaderStage::Pixel;
    } else if (name == "geometry") {
        stage = ShaderStage::Geometry;
    } else {
        return 64;
    }
    std::vector<uint8_t> object;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(0, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return 66;
        if (n == 0) break;
        object.insert(object.end(), buf, buf + n);
        if (object.size() > vulkan::kMaxTranslatorOutput) return 66;
    }
    std::vector<uint32_t> spirv;
    std::string error;
    const bool ok = vulkan::TranslateObject(object.data(), object.size(), stage, &spirv, &error);
    const bool written = ok ? WriteOut(spirv.data(), spirv.size() * 4) : WriteOut(error.data(), error.size());
    // What the translator keeps is the process's to drop: no exit handlers.
    ::_exit(!written ? 74 : ok ? 0 : vulkan::kTranslatorRefused);
}
