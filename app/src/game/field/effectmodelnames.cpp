#include "game/field/effectmodelnames.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kHead = 8;
constexpr std::size_t kMaxName = 1023;

uint32_t ReadU32(std::span<const uint8_t> bytes, std::size_t at)
{
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

bool HasTag(std::span<const uint8_t> bytes, std::size_t at, const char (&tag)[5])
{
    return std::memcmp(bytes.data() + at, tag, 4) == 0;
}

// Calls `visit(offset, size)` for each whole chunk of [begin, end).
template <class Visit>
void WalkChunks(std::span<const uint8_t> bytes, std::size_t begin, std::size_t end, Visit visit)
{
    std::size_t at = begin;
    while (at <= end && end - at >= kHead) {
        const uint32_t size = ReadU32(bytes, at + 4);
        if (size < kHead || size > end - at) {
            return;
        }
        visit(at, static_cast<std::size_t>(size));
        at += size;
    }
}

} // namespace

std::vector<std::string> ReadEffectModelNames(std::span<const uint8_t> image)
{
    std::vector<std::string> names;
    if (image.size() < kHead) {
        return names;
    }
    const std::size_t total = std::min<std::size_t>(ReadU32(image, 4), image.size());
    WalkChunks(image, kHead, total, [&](std::size_t chunk, std::size_t size) {
        if (!HasTag(image, chunk, "MDLL")) {
            return;
        }
        WalkChunks(image, chunk + kHead, chunk + size, [&](std::size_t sub, std::size_t subSize) {
            if (!HasTag(image, sub, "NAME")) {
                return;
            }
            const std::size_t limit = std::min(subSize - kHead, kMaxName);
            const char* text = reinterpret_cast<const char*>(image.data() + sub + kHead);
            const std::size_t length = static_cast<std::size_t>(std::find(text, text + limit, '\0') - text);
            names.emplace_back(text, length);
            names.back() += ".zem";
        });
    });
    return names;
}
