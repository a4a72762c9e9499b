#pragma once

#include <cstdint>

#include "rules/runtime/ctasklist.h"

// A one-shot copy task: the owner fills the three fields before queuing it.
// Data outside the emulated space (built-in assets, sprite files, pages in
// host memory) is named by `sourceData`, which then stands for `source`.
class DmaCopyTask : public cTask {
public:
    uint32_t source = 0;      // emulated address
    const uint8_t* sourceData = nullptr;
    uint32_t destination = 0; // emulated address
    int32_t count = 0;        // bytes

    // Hands the copy to the copy engine and leaves the list.
    bool Run() override;
};

// Draws a nine-tile window frame into a 32 x 32 tile map (entries bank << 12
// | tile): column and row wrap at 32, the size is cut at the map's edge.
// Frame tiles from `firstTile`: 0 top-left, 1 top edge, 2 left edge, 3 fill,
// 4 top-right, 5 bottom-left, 6 bottom-right, 7 bottom edge, 8 right edge.
void DrawWindowFrame(uint16_t* map, int32_t column, int32_t row, int32_t width, int32_t height, int32_t firstTile,
                     int32_t paletteBank);
