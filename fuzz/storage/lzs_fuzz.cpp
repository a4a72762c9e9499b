// Feeds arbitrary blocks to the ".lzs" decoder; a block that decodes is
// encoded again and must decode to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "storage/lzs/lzs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // An exact-size copy, so a read past the block is caught.
    std::vector<uint8_t> block(data, data + size);
    const uint32_t raw = pel::GetLzsRawSize(block.data(), block.size());
    std::vector<uint8_t> out(raw);
    const int32_t r = pel::LzsDecode(block.data(), block.size(), raw ? out.data() : nullptr);
    if (r < 0 || raw == 0) {
        return 0;
    }
    if (static_cast<uint32_t>(r) != raw) {
        std::abort();
    }
    const std::vector<uint8_t> again = pel::LzsEncode(out.data(), out.size());
    std::vector<uint8_t> back(pel::GetLzsRawSize(again.data(), again.size()));
    if (back.size() != out.size() || pel::LzsDecode(again.data(), again.size(), back.data()) != r || back != out) {
        std::abort();
    }
    return 0;
}
