#pragma once

#include <map>
#include <memory>

#include "rules/runtime/objfile.h"
#include "rules/runtime/slotpool.h"
#include "rules/runtime/spritelist.h"

namespace ObjFrameUtil {

// Loads the tiles and palettes of frames into shared sprite slots and adds
// frames' cells with those slots. Frees its slots and releases both pools
// when destroyed.
class FrameMapper {
public:
    FrameMapper();
    virtual ~FrameMapper();
    FrameMapper(const FrameMapper&) = delete;
    FrameMapper& operator=(const FrameMapper&) = delete;

    void AddFrame(const ObjClasses::FrameRef& frame);
    // -1 when the address is not mapped.
    int GetTileIndex(const void* tileData) const;
    int GetPaletteIndex(const void* paletteData) const;
    // Appends the frame's cells whose tile and palette are both mapped and
    // which lie on screen, while the list holds fewer than 128 entries.
    void DrawFrame(SpriteList& list, const ObjClasses::FrameRef& frame, int x, int y) const;

private:
    struct TileEntry {
        TileSlotHandle handle;
        int sizeClass = 0;
    };
    struct Body {
        TileSlotPool* tilePool = nullptr;
        std::map<const void*, TileEntry> tiles;
        PaletteSlotPool* palettePool = nullptr;
        std::map<const void*, PaletteSlotHandle> palettes;
    };
    std::unique_ptr<Body> m_body;
};

// log2 of the tile count of a cell of this shape and size; -1 when invalid.
int CellSizeClass(int32_t shape, int32_t size);

} // namespace ObjFrameUtil
