// FNV-1a hashing in 64 bits.
#include "sys/base/hash.h"

namespace pel {

uint64_t HashFnv1a64(const void* data, std::size_t length)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    // With length 0 this start value is the result and data is never read, so it may be null.
    uint64_t hash = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i < length; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001b3ull;
    }
    return hash;
}

} // namespace pel
