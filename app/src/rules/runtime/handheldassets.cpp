#include "rules/runtime/handheldassets.h"

#include "data/graphicsplaceholderblock.h"

namespace {

static_assert(kHandheldAssetBlockSize == GraphicsPlaceholderBlock::kSize);
const uint8_t kWideFiller[4] = {0x00, 0x30, 0x00, 0x00}; // U+3000, little-endian

} // namespace

HandheldAssetBlock GetHandheldAsset(uint32_t entry)
{
    if (entry >= kHandheldAssetCount) {
        return {};
    }
    if (entry == kAssetWideFiller) {
        return {kWideFiller, sizeof(kWideFiller)};
    }
    return {GraphicsPlaceholder()->bytes, kHandheldAssetBlockSize};
}

const uint8_t* HandheldAssetBytes(const HandheldAssetBlock& block, uint32_t offset, uint32_t bytes)
{
    if (block.data == nullptr || offset > block.size || bytes > block.size - offset) {
        return nullptr;
    }
    return block.data + offset;
}
