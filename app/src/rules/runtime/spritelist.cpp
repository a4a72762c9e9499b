// The sprite list: reading 52-byte sprite cells and appending their entries.
#include "rules/runtime/spritelist.h"

#include <cstring>

// Only the hidden bit is set; all other fields, matrix values included, keep what they held.
void InitSpriteList(SpriteList& list, uint8_t firstSprite, uint8_t firstAffine)
{
    list.nextSprite = list.firstSprite = firstSprite & 0x7F;
    list.nextAffine = list.firstAffine = firstAffine & 0x1F;
    for (SpriteEntry& e : list.entries) {
        e.attr0 |= kSpriteHidden;
    }
}

SpriteSize SpriteCellSize(int32_t shape, int32_t size)
{
    static constexpr SpriteSize kSquare[4] = {{8, 8}, {16, 16}, {32, 32}, {64, 64}};
    static constexpr SpriteSize kWide[4] = {{16, 8}, {32, 8}, {32, 16}, {64, 32}};
    // The size is checked before the shape because it indexes both tables.
    if (size < 0 || size > 3) {
        return {};
    }
    switch (shape) {
    case 0: return kSquare[size];
    case 1: return kWide[size];
    // Tall sprites are the wide ones turned: shape 2, size 1 is 8 by 32.
    case 2: return {kWide[size].height, kWide[size].width};
    default: return {};
    }
}

SpriteEntry ReadSpriteCell(const uint8_t* cell)
{
    SpriteEntry e;
    // The copy lets the cell lie at any alignment; 52 bytes must be readable there.
    std::memcpy(&e, cell, sizeof e);
    return e;
}

namespace {

// Reads the low `bits` bits as a signed number. For 9 bits, 0x1F0 is 496; the exclusive-or with
// 256 gives 240, and taking off 256 gives -16.
int SignExtend(int32_t value, int bits)
{
    const int32_t m = 1 << (bits - 1);
    const int32_t v = value & ((1 << bits) - 1);
    return (v ^ m) - m;
}

} // namespace

void SpriteList::AddCells(SpriteList& list, const uint8_t* cells, uint32_t count, const Placement& placement)
{
    if (cells == nullptr) {
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const SpriteEntry cell = ReadSpriteCell(cells + i * sizeof(SpriteEntry));
        const SpriteSize sz = SpriteCellSize(cell.shape, cell.size);
        int x = SignExtend(cell.x, 9);
        int y = SignExtend(cell.attr0, 8);
        if (placement.affineMode == 0) {
            if (placement.flip & 1) {
                // Mirrors the cell about the frame's origin, not about its own middle: a 16-pixel
                // cell at 0 goes to -16. Flips apply only without a matrix.
                x = -sz.width - x;
            }
            if (placement.flip & 2) {
                y = -sz.height - y;
            }
        } else {
            // The mask keeps the last of the four entries read at 127 or below.
            const int base = (placement.affineIndex & 0x1F) * 4;
            // Products of two parameters pass the int range: taken in 64 bits.
            int64_t m[4];
            for (int k = 0; k < 4; ++k) {
                m[k] = static_cast<int16_t>(list.entries[base + k].affineParam) * 272 / 256;
            }
            const int64_t det = (m[0] * m[3] - m[1] * m[2]) / 256;
            // The matrix moves the cell's centre, and the corner then shifts by the same amount,
            // since the cell's size does not change.
            const int cx = x + sz.width / 2;
            const int cy = y + sz.height / 2;
            int nx = cx;
            int ny = cy;
            // The inverse through the adjugate; a determinant of +-1.0 divides
            // exactly, a singular matrix leaves the cell where it is.
            if (det != 0) {
                nx = static_cast<int>((m[3] * cx - m[1] * cy) / det);
                ny = static_cast<int>((m[0] * cy - m[2] * cx) / det);
            }
            x += nx - cx;
            y += ny - cy;
            // At double size the sprite is drawn in a box twice as large, so the corner moves back
            // by half the size: 16 pixels for a 32-pixel cell.
            if (placement.affineMode == 3) {
                x -= sz.width / 2;
                y -= sz.height / 2;
            }
        }
        x += placement.x;
        y += placement.y;
        // The screen is 240 by 160. A 16-pixel cell at x -16 ends just left of it and is dropped;
        // at -15 one column shows. Cells with an affine mode skip this test.
        const bool onScreen = x + sz.width > 0 && x < 240 && y + sz.height > 0 && y < 160;
        if ((placement.affineMode != 0 || onScreen) && list.nextSprite < kEntryCount) {
            SpriteEntry& e = list.entries[list.nextSprite];
            // Replacing the whole word also clears the hidden bit set by InitSpriteList. A y of -8
            // is stored as 248.
            e.attr0 = y & 0xFF;
            e.affineMode = placement.affineMode;
            ++list.nextSprite;
        }
    }
}

SpriteEntry& SpriteEntry::Init(SpriteEntry& cell, int32_t x, int32_t y, uint16_t tile, uint16_t palette,
                               uint16_t value, int32_t size, int32_t shape)
{
    // The reset comes first, so nothing of the old cell survives. Position values are stored
    // unmasked; AddCells takes back the low 9 bits of x and 8 of y.
    cell = SpriteEntry{};
    cell.attr0 = y;
    cell.x = x;
    cell.tile = tile;
    cell.palette = palette;
    cell.tileExtra = value;
    cell.size = size;
    cell.shape = shape;
    cell.field12 = 1;
    return cell;
}

// Only attribute 0 and the mode are written. The plain assignment clears the hidden bit, which is
// what makes the entry show.
void AppendSpriteEntry(SpriteList& list, int32_t y, int32_t mode)
{
    if (list.nextSprite >= SpriteList::kEntryCount) {
        return;
    }
    SpriteEntry& e = list.entries[list.nextSprite++];
    e.attr0 = y & 0xFF;
    e.affineMode = mode;
}
