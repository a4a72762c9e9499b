// Loads frames' tiles and palettes into shared sprite slots and adds their cells.
#include "rules/runtime/framemapper.h"

#include "rules/runtime/handheld.h"

namespace ObjFrameUtil {

namespace {

// Copies the tile and palette bytes that sprite cells refer to into slots from two shared pools,
// then emits cells rewritten to use those slots. AddFrame records each loaded block in a map keyed
// by the address of its bytes in the frame, and DrawFrame looks the same addresses up without
// loading anything. A frame therefore has to be added before it can be drawn, and its data must
// stay at the same address. CellTiles and CellPalette compute the address for both passes, which
// keeps the keys in agreement.
constexpr uint32_t kSpriteTileBase = kHandheldVideoBase + 0x10000;
constexpr uint32_t kSpritePaletteBase = kHandheldPaletteBase + 0x200;

// Where a cell's tile and palette data sit in the frame; null when the
// cell names data outside it.
const uint8_t* CellTiles(const ObjClasses::FrameRef& frame, const SpriteEntry& cell, int sizeClass)
{
    // Worked in 64 bits so the sum below cannot wrap. Tile 10 with size class 2 starts at byte 320
    // and takes 128 bytes, so tileBytes must be at least 448.
    const uint64_t offset = uint64_t{cell.tile} * 32;
    const uint64_t bytes = uint64_t{32} << sizeClass;
    if (frame.tiles == nullptr || offset + bytes > frame.tileBytes) {
        return nullptr;
    }
    return frame.tiles + offset;
}

const uint8_t* CellPalette(const ObjClasses::FrameRef& frame, const SpriteEntry& cell)
{
    const uint64_t offset = uint64_t{cell.palette} * 32;
    if (frame.palettes == nullptr || offset + 32 > frame.paletteBytes) {
        return nullptr;
    }
    return frame.palettes + offset;
}

} // namespace

int CellSizeClass(int32_t shape, int32_t size)
{
    static constexpr int kSquare[4] = {0, 2, 4, 6};
    // Wide and tall cells of one size have equal tile counts, so shapes 1 and 2 share this table.
    // Size 3 gives 5, meaning 32 tiles or 1024 bytes.
    static constexpr int kOblong[4] = {1, 2, 3, 5};
    if (size < 0 || size > 3) {
        return -1;
    }
    if (shape == 0) {
        return kSquare[size];
    }
    if (shape == 1 || shape == 2) {
        return kOblong[size];
    }
    return -1;
}

FrameMapper::FrameMapper() : m_body(std::make_unique<Body>())
{
    m_body->tilePool = TileSlotPool::AddRef();
    m_body->palettePool = PaletteSlotPool::AddRef();
}

FrameMapper::~FrameMapper()
{
    // Handles are cleared before the pool references are dropped, so no clear works on a pool this
    // mapper has already released.
    for (auto& [key, entry] : m_body->tiles) {
        ClearTileSlotHandle(entry.handle);
    }
    for (auto& [key, handle] : m_body->palettes) {
        ClearPaletteSlotHandle(handle);
    }
    TileSlotPool::Release(m_body->tilePool);
    PaletteSlotPool::Release(m_body->palettePool);
}

// Adding a frame again is cheap: blocks already mapped are not copied a second time, so bytes
// changed in place are not picked up either. A block that got no slot stays unmapped and is tried
// again on the next call.
void FrameMapper::AddFrame(const ObjClasses::FrameRef& frame)
{
    if (frame.cells == nullptr) {
        return;
    }
    for (uint32_t i = 0; i < frame.cellCount; ++i) {
        const SpriteEntry cell = ReadSpriteCell(frame.cells + i * sizeof(SpriteEntry));
        const int sizeClass = CellSizeClass(cell.shape, cell.size);
        if (sizeClass < 0) {
            continue;
        }
        // Slots are filled by a plain copy into sprite memory.
        if (const uint8_t* tiles = CellTiles(frame, cell, sizeClass)) {
            auto it = m_body->tiles.find(tiles);
            // Cells of different sizes can start at the same tile. If a class 0 cell loaded 32
            // bytes and a class 2 cell now needs 128, the small slot is given up and the block
            // loaded anew; a larger slot already there serves the smaller cell as it is.
            if (it != m_body->tiles.end() && it->second.sizeClass < sizeClass) {
                ClearTileSlotHandle(it->second.handle);
                m_body->tiles.erase(it);
                it = m_body->tiles.end();
            }
            if (it == m_body->tiles.end()) {
                TileEntry entry{m_body->tilePool->Alloc(sizeClass), sizeClass};
                if (entry.handle.slot != nullptr) {
                    const int index = m_body->tilePool->GetIndex(entry.handle);
                    HandheldWrite(kSpriteTileBase + static_cast<uint32_t>(index) * 32, tiles, 32u << sizeClass);
                    m_body->tiles.emplace(tiles, entry);
                }
            }
        }
        if (const uint8_t* palette = CellPalette(frame, cell)) {
            if (m_body->palettes.find(palette) == m_body->palettes.end()) {
                PaletteSlotHandle handle = m_body->palettePool->Alloc();
                if (handle.slot != nullptr) {
                    const int index = m_body->palettePool->GetIndex(handle);
                    HandheldWrite(kSpritePaletteBase + static_cast<uint32_t>(index) * 32, palette, 32);
                    m_body->palettes.emplace(palette, handle);
                }
            }
        }
    }
}

int FrameMapper::GetTileIndex(const void* tileData) const
{
    const auto it = m_body->tiles.find(tileData);
    return it == m_body->tiles.end() ? -1 : m_body->tilePool->GetIndex(it->second.handle);
}

int FrameMapper::GetPaletteIndex(const void* paletteData) const
{
    const auto it = m_body->palettes.find(paletteData);
    return it == m_body->palettes.end() ? -1 : m_body->palettePool->GetIndex(it->second);
}

void FrameMapper::DrawFrame(SpriteList& list, const ObjClasses::FrameRef& frame, int x, int y) const
{
    if (frame.cells == nullptr) {
        return;
    }
    for (uint32_t i = 0; i < frame.cellCount && list.nextSprite < SpriteList::kEntryCount; ++i) {
        SpriteEntry cell = ReadSpriteCell(frame.cells + i * sizeof(SpriteEntry));
        const int sizeClass = CellSizeClass(cell.shape, cell.size);
        if (sizeClass < 0) {
            continue;
        }
        const uint8_t* tiles = CellTiles(frame, cell, sizeClass);
        const uint8_t* palette = CellPalette(frame, cell);
        const int tile = tiles != nullptr ? GetTileIndex(tiles) : -1;
        const int pal = palette != nullptr ? GetPaletteIndex(palette) : -1;
        if (tile < 0 || pal < 0) {
            continue;
        }
        const SpriteSize sz = SpriteCellSize(cell.shape, cell.size);
        // Sign-extends the 9-bit x: 0x1F8 becomes 0xF8 after the XOR, then -8. The 8-bit y below
        // works alike, 0xF0 giving -16.
        const int cx = x + (((cell.x & 0x1FF) ^ 0x100) - 0x100);
        const int cy = y + (((cell.attr0 & 0xFF) ^ 0x80) - 0x80);
        // Partly visible cells stay: at cx = -8 a 16-pixel-wide cell is kept and an 8-pixel one
        // dropped.
        if (cx >= 240 || cy >= 160 || cx + sz.width <= 0 || cy + sz.height <= 0) {
            continue;
        }
        // Positions wrap back into their bit fields, -16 to 0xF0 and -8 to 0x1F8, while the other
        // attribute bits survive.
        cell.attr0 = (cell.attr0 & ~0xFF & ~kSpriteHidden) | (cy & 0xFF);
        cell.x = (cell.x & ~0x1FF) | (cx & 0x1FF);
        cell.tile = static_cast<uint16_t>(tile);
        cell.palette = static_cast<uint16_t>(pal);
        list.entries[list.nextSprite++] = cell;
    }
}

} // namespace ObjFrameUtil
