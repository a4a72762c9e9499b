// The background's tile frame sources, animation sequencers and composite animations.
#include "rules/map/bgtransferrecords.h"

#include <array>

#include "data/graphicsplaceholderblock.h"

namespace FARMMAIN::MAP {

namespace {

// Builds three fixed tables of graphics-moving records and hands them out as read-only spans. Each
// accessor fills a local array by index on its first call and keeps it in a function-local static,
// so later calls cost nothing and the spans stay valid until static destruction. The numbers come
// from the small constant tables here, while the graphics references all come from
// GraphicsPlaceholder, apart from a null second palette reference in the leading composites.
constexpr std::array<uint16_t, BgTransferRecords::kTileFrameSourceCount> kFirstTiles{153, 159, 171, 153, 159,
                                                                                   171, 144, 144, 0,   0};

constexpr std::array<int64_t, BgTransferRecords::kSequencerCount> kFramesPerStep{
    16, 8, 16, 8, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 30, 30, 10, 7, 12, 8};

constexpr std::array<int64_t, 2> kMainTileAnimationFirstTiles{512, 530};

struct PaletteRange {
    uint8_t first;
    uint8_t count;
};

constexpr std::array<PaletteRange, BgTransferRecords::kWrittenRangeCount> kWrittenRanges{{
    {10, 1},
    {7, 4},
    {7, 1},
    {7, 3},
}};

} // namespace

std::span<const TileFrameSource, BgTransferRecords::kTileFrameSourceCount> BgTransferRecords::TileFrameSources()
{
    static const auto records = [] {
        std::array<TileFrameSource, kTileFrameSourceCount> r{};
        for (std::size_t i = 0; i < r.size(); ++i) {
            r[i] = {kFirstTiles[i], GraphicsPlaceholder()};
        }
        return r;
    }();
    return records;
}

std::span<const AnimationSequencer, BgTransferRecords::kSequencerCount> BgTransferRecords::Sequencers()
{
    static const auto records = [] {
        std::array<AnimationSequencer, kSequencerCount> r{};
        for (std::size_t i = 0; i < r.size(); ++i) {
            r[i].graphics = GraphicsPlaceholder();
            r[i].framesPerStep = kFramesPerStep[i];
        }
        // Runs after the general loop because it only adds the value: records 18 and 19 get 512
        // and 530, while the other sequencers keep the default 0.
        for (std::size_t i = 0; i < kMainTileAnimationFirstTiles.size(); ++i) {
            r[kMainTileAnimation + i].value = kMainTileAnimationFirstTiles[i];
        }
        return r;
    }();
    return records;
}

// The patches' cells, the tile numbers and the other three palette ranges
// are content; what start-up gives is the references and four ranges.
std::span<const CompositeAnimation, BgTransferRecords::kCompositeCount> BgTransferRecords::Composites()
{
    static const auto records = [] {
        std::array<CompositeAnimation, kCompositeCount> r{};
        for (std::size_t i = 0; i < r.size(); ++i) {
            CompositeAnimation& c = r[i];
            c.patch.graphics[0] = GraphicsPlaceholder();
            c.patch.graphics[1] = GraphicsPlaceholder();
            c.tiles.graphics = GraphicsPlaceholder();
            c.palettes.graphics = GraphicsPlaceholder();
            // Records 0 to 3 take a written range, so record 1 covers palettes 7 to 10. Records 4
            // to 6 keep the default first palette and count of 0 and get a second reference
            // instead.
            if (i < kWrittenRangeCount) {
                c.palettes.second = nullptr;
                c.palettes.firstPalette = kWrittenRanges[i].first;
                c.palettes.paletteCount = kWrittenRanges[i].count;
            } else {
                c.palettes.second = GraphicsPlaceholder();
            }
        }
        return r;
    }();
    return records;
}

} // namespace FARMMAIN::MAP
