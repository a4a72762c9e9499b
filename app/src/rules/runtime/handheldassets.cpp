// The built-in data block tables, all placeholder blocks, and the book text source.
#include "rules/runtime/handheldassets.h"

#include <array>

namespace {

const uint8_t kWideFiller[4] = {0x00, 0x30, 0x00, 0x00}; // U+3000, little-endian

// Fixed-size table whose entries hold a pointer and a size, never a copy of the bytes. Whoever
// installs a block must keep its memory alive for as long as the entry can be read.
template <uint32_t N>
struct Table {
    std::array<HandheldAssetBlock, N> entries;

    Table()
    {
        // All entries start out aliasing the one shared placeholder block, so equal data pointers
        // don't mean equal indices.
        entries.fill(HandheldAssetBlock{GraphicsPlaceholder()->bytes, kHandheldAssetBlockSize});
    }
    HandheldAssetBlock Get(uint32_t index) const { return index < N ? entries[index] : HandheldAssetBlock{}; }
    HandheldAssetBlock Set(uint32_t index, HandheldAssetBlock block)
    {
        if (index >= N) {
            return {};
        }
        // The old entry is copied out before the overwrite, so a caller can put it back later with
        // a second Set.
        const HandheldAssetBlock old = entries[index];
        entries[index] = block;
        return old;
    }
};

// Built on first use, so no table depends on the order of start-up.
Table<kHandheldAssetCount>& Assets()
{
    static Table<kHandheldAssetCount> table = [] {
        Table<kHandheldAssetCount> t;
        // This replaces the placeholder before the table is first handed out, so no reader sees
        // entry 5 without its text.
        t.entries[kAssetWideFiller] = {kWideFiller, sizeof(kWideFiller)};
        return t;
    }();
    return table;
}

Table<kHandheldGraphicCount>& Graphics()
{
    static Table<kHandheldGraphicCount> table;
    return table;
}

Table<kHandheldResourceCount>& Resources()
{
    static Table<kHandheldResourceCount> table;
    return table;
}

Table<kHandheldSpriteCount>& Sprites()
{
    static Table<kHandheldSpriteCount> table;
    return table;
}

BookTextSource g_bookSource = nullptr;
void* g_bookUser = nullptr;

} // namespace

HandheldAssetBlock GetHandheldAsset(uint32_t entry) { return Assets().Get(entry); }
HandheldAssetBlock HandheldGraphicTable(uint32_t index) { return Graphics().Get(index); }
HandheldAssetBlock HandheldResourceTable(uint32_t index) { return Resources().Get(index); }
HandheldAssetBlock HandheldSpriteEntry(uint32_t sprite) { return Sprites().Get(sprite); }

HandheldAssetBlock SetHandheldTableEntry(HandheldTable table, uint32_t index, HandheldAssetBlock block)
{
    switch (table) {
    case HandheldTable::kAssets: return Assets().Set(index, block);
    case HandheldTable::kGraphics: return Graphics().Set(index, block);
    case HandheldTable::kResources: return Resources().Set(index, block);
    case HandheldTable::kSprites: return Sprites().Set(index, block);
    }
    // Reached only when the enum holds a value outside its four names, for example after a cast
    // from int.
    return {};
}

const uint8_t* HandheldAssetBytes(const HandheldAssetBlock& block, uint32_t offset, uint32_t bytes)
{
    // Testing offset first keeps the subtraction from wrapping, and no sum is formed that could
    // overflow. With size 128 and offset 120, 8 bytes pass and 9 give null; offset 128 with 0
    // bytes yields the end pointer.
    if (block.data == nullptr || offset > block.size || bytes > block.size - offset) {
        return nullptr;
    }
    return block.data + offset;
}

const HandheldScreenGraphics& GetHandheldScreenGraphics()
{
    static const HandheldScreenGraphics graphics = [] {
        HandheldScreenGraphics g;
        g.tiles = GraphicsPlaceholder();
        g.palette = GraphicsPlaceholder();
        // The twenty row entries all point to the same block.
        g.row.fill(GraphicsPlaceholder());
        return g;
    }();
    return graphics;
}

void SetBookTextSource(BookTextSource source, void* user)
{
    g_bookSource = source;
    g_bookUser = user;
}

// The source is asked again on each call; nothing is cached here.
BookText GetBookText(int32_t id) { return g_bookSource != nullptr ? g_bookSource(id, g_bookUser) : nullptr; }
