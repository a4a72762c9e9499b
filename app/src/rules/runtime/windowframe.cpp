// The one-shot copy task and the nine-tile window frame drawn into a layer map.
#include "rules/runtime/windowframe.h"

#include "rules/runtime/handhelddma.h"

bool DmaCopyTask::Run()
{
    if (sourceData != nullptr) {
        DmaCopyFrom(sourceData, destination, static_cast<uint32_t>(count));
    } else {
        DmaCopy(source, destination, static_cast<uint32_t>(count));
    }
    return false;
}

void DrawWindowFrame(uint16_t* map, int32_t column, int32_t row, int32_t width, int32_t height, int32_t firstTile,
                     int32_t paletteBank)
{
    constexpr int32_t kMapSize = 32;
    if (map == nullptr) {
        return;
    }
    const int32_t c = ((column % kMapSize) + kMapSize) % kMapSize;
    const int32_t r = ((row % kMapSize) + kMapSize) % kMapSize;
    if (width > kMapSize - c) {
        width = kMapSize - c;
    }
    if (height > kMapSize - r) {
        height = kMapSize - r;
    }
    // A frame needs a first and a last row and column; anything smaller is
    // not drawn rather than drawn with overlapping corners.
    if (width < 2 || height < 2) {
        return;
    }
    const auto put = [&](int32_t x, int32_t y, int32_t tile) {
        map[y * kMapSize + x] = static_cast<uint16_t>((paletteBank << 12) | ((firstTile + tile) & 0x3FF));
    };
    const auto drawRow = [&](int32_t y, int32_t left, int32_t middle, int32_t right) {
        put(c, y, left);
        for (int32_t x = c + 1; x < c + width - 1; ++x) {
            put(x, y, middle);
        }
        put(c + width - 1, y, right);
    };
    drawRow(r, 0, 1, 4);
    for (int32_t y = r + 1; y < r + height - 1; ++y) {
        drawRow(y, 2, 3, 8);
    }
    drawRow(r + height - 1, 5, 7, 6);
}
