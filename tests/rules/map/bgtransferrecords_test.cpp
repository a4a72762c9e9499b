/*
 * Walks the tables of background transfer records and compares their tile numbers, frame counts
 * and palette ranges with fixed lists. The graphics they refer to must be present and filled with
 * zero bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "data/graphicsplaceholderblock.h"
#include "rules/map/bgtransferrecords.h"

using FARMMAIN::MAP::BgTransferRecords;

namespace {

// A null pointer fails the check, so a record without graphics is not taken for one with an empty
// block.
bool IsZeroBlock(const GraphicsPlaceholderBlock* block)
{
    return block != nullptr &&
           std::all_of(std::begin(block->bytes), std::end(block->bytes), [](uint8_t b) { return b == 0; });
}

} // namespace

TEST(BgTransferRecords, FrameSourcesAndSequencersHoldZeroBlocks)
{
    // One entry for each record in table order. The loop indexes this list by position, so a
    // record added to the table needs its entry here too.
    const uint16_t firstTiles[] = {153, 159, 171, 153, 159, 171, 144, 144, 0, 0};
    std::size_t i = 0;
    for (const auto& source : BgTransferRecords::TileFrameSources()) {
        EXPECT_EQ(source.firstTile, firstTiles[i]) << i;
        EXPECT_TRUE(IsZeroBlock(source.graphics)) << i;
        ++i;
    }
    const int64_t frames[] = {16, 8, 16, 8, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 30, 30, 10, 7, 12, 8};
    i = 0;
    for (const auto& sequencer : BgTransferRecords::Sequencers()) {
        EXPECT_EQ(sequencer.framesPerStep, frames[i]) << i;
        EXPECT_TRUE(IsZeroBlock(sequencer.graphics)) << i;
        ++i;
    }
    EXPECT_EQ(BgTransferRecords::Sequencers()[BgTransferRecords::kMainTileAnimation].value, 512);
    EXPECT_EQ(BgTransferRecords::Sequencers()[BgTransferRecords::kMainTileAnimation + 1].value, 530);
}

TEST(BgTransferRecords, CompositesWithAWrittenRangeHaveNoSecondPalette)
{
    // The palettes each written range covers: a first palette of 7 with a count of 4 gives 7, 8, 9
    // and 10.
    const std::vector<std::vector<int>> covered = {{10}, {7, 8, 9, 10}, {7}, {7, 8, 9}};
    std::size_t i = 0;
    for (const auto& c : BgTransferRecords::Composites()) {
        EXPECT_TRUE(IsZeroBlock(c.tiles.graphics)) << i;
        EXPECT_TRUE(IsZeroBlock(c.palettes.graphics)) << i;
        // The 2 counts the tile and palette blocks checked just above. Totals of 4 without a
        // second palette block and 5 with one both leave two blocks for the patch.
        const std::size_t references =
            static_cast<std::size_t>(std::count_if(c.patch.graphics.begin(), c.patch.graphics.end(), IsZeroBlock)) + 2 +
            (c.palettes.second != nullptr ? 1 : 0);
        if (i < BgTransferRecords::kWrittenRangeCount) {
            EXPECT_EQ(c.palettes.second, nullptr) << i;
            EXPECT_EQ(references, 4u) << i;
            std::vector<int> palettes;
            for (int p = c.palettes.firstPalette; p < c.palettes.firstPalette + c.palettes.paletteCount; ++p) {
                palettes.push_back(p);
            }
            EXPECT_EQ(palettes, covered[i]) << i;
        } else {
            EXPECT_TRUE(IsZeroBlock(c.palettes.second)) << i;
            EXPECT_EQ(references, 5u) << i;
        }
        ++i;
    }
    // Makes sure the loop really saw the full table, since an empty one would pass the checks
    // above.
    EXPECT_EQ(i, BgTransferRecords::kCompositeCount);
}
