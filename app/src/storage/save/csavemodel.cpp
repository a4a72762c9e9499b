// The save model's 13 flag arrays: their bytes and sizes.
#include "storage/save/csavemodel.h"

// Maps an array number to its bytes and its length, so callers can walk the differently sized flag
// arrays by index.
uint8_t* FlagArrays::Array(int a)
{
    switch (a) {
    case 0: return a0.data.data();
    case 1: return a1.data.data();
    case 2: return a2.data.data();
    case 3: return a3.data.data();
    case 4: return a4.data.data();
    case 5: return a5.data.data();
    case 6: return a6.data.data();
    case 7: return a7.data.data();
    case 8: return a8.data.data();
    case 9: return a9.data.data();
    case 10: return a10.data.data();
    case 11: return a11.data.data();
    case 12: return a12.data.data();
    default: return nullptr;
    }
}

std::size_t FlagArrays::ArraySize(int a)
{
    // Must match the Bytes sizes declared in FlagArrays, in order; array 1 has 28 bytes, so its
    // last bit is 223.
    static constexpr std::size_t kSizes[kCount] = {32, 28, 32, 32, 64, 64, 32, 32, 32, 4, 64, 64, 32};
    return (a >= 0 && a < kCount) ? kSizes[a] : 0;
}
