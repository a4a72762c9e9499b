/*
 * Checks the lookup tables for graphics, resources, sprites, screen graphics and book texts. Table
 * entries start out pointing at one shared placeholder block, and an index past the end gives a
 * null block of size 0. Tests can swap in their own entry or text source; these overrides are
 * process-wide and hold plain pointers, so each test puts the old state back while its data is
 * still alive.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "rules/runtime/handheldassets.h"
#include "rules/runtime/objfile.h"
#include "objfile/objfilebuilder.h"

namespace {

bool AllZero(const HandheldAssetBlock& block)
{
    for (uint32_t i = 0; i < block.size; ++i) {
        if (block.data[i] != 0) return false;
    }
    return true;
}

} // namespace

TEST(HandheldTables, EveryEntryIsAZeroBlockAndPastTheEndIsNone)
{
    struct Case {
        HandheldAssetBlock (*get)(uint32_t);
        uint32_t count;
    };
    for (const Case& c : {Case{&HandheldGraphicTable, 194}, Case{&HandheldResourceTable, 116},
                          Case{&HandheldSpriteEntry, kHandheldSpriteCount}}) {
        for (uint32_t i = 0; i < c.count; ++i) {
            const HandheldAssetBlock block = c.get(i);
            ASSERT_EQ(block.data, GraphicsPlaceholder()->bytes) << i;
            ASSERT_EQ(block.size, 128u) << i;
        }
        // The loop has shown that the entries share one pointer and size, so reading the bytes of
        // a single entry covers the table.
        EXPECT_TRUE(AllZero(c.get(c.count - 1)));
        const HandheldAssetBlock past = c.get(c.count);
        EXPECT_EQ(past.data, nullptr);
        EXPECT_EQ(past.size, 0u);
    }
    EXPECT_EQ(HandheldResourceTable(115).size, 128u);
    EXPECT_EQ(HandheldGraphicTable(193).size, 128u);
    EXPECT_EQ(HandheldResourceTable(116).data, nullptr);
    EXPECT_EQ(HandheldGraphicTable(194).data, nullptr);

    // The window graphics too; entry 5 stays the one text.
    EXPECT_EQ(GetHandheldAsset(kAssetWindowFrameTiles).data, GraphicsPlaceholder()->bytes);
    EXPECT_EQ(GetHandheldAsset(kAssetWindowPalette).data, GraphicsPlaceholder()->bytes);
    EXPECT_EQ(GetHandheldAsset(kAssetWideFiller).size, 4u);
    EXPECT_EQ(GetHandheldAsset(kHandheldAssetCount).data, nullptr);
}

TEST(HandheldTables, AnEntryCanPointAtAFixtureFile)
{
    const std::vector<uint8_t> file = objfile::TwoStepFile(4, 2);
    const HandheldAssetBlock fixture{file.data(), static_cast<uint32_t>(file.size())};
    // The setter returns the entry it replaces, which is kept for the restore below. Without that
    // restore, entry 51 would point into file after the vector is gone.
    const HandheldAssetBlock old = SetHandheldTableEntry(HandheldTable::kResources, 51, fixture);
    const HandheldAssetBlock got = HandheldResourceTable(51);
    const AOBCONV::cObjFile view(got.data, got.size);
    EXPECT_EQ(view.GetAnimation(0).stepCount, 2);
    SetHandheldTableEntry(HandheldTable::kResources, 51, old);
    EXPECT_EQ(HandheldResourceTable(51).data, GraphicsPlaceholder()->bytes);

    // Graphics indices run from 0 to 193, so 194 is refused: the call returns an empty block and
    // stores nothing.
    const HandheldAssetBlock outside = SetHandheldTableEntry(HandheldTable::kGraphics, 194, fixture);
    EXPECT_EQ(outside.data, nullptr);
    EXPECT_EQ(HandheldGraphicTable(194).data, nullptr);
}

TEST(HandheldTables, ScreenGraphicsAreFilledAndNoBookHasAText)
{
    const HandheldScreenGraphics& g = GetHandheldScreenGraphics();
    EXPECT_NE(g.tiles, nullptr);
    EXPECT_NE(g.palette, nullptr);
    for (const GraphicsPlaceholderBlock* block : g.row) {
        ASSERT_NE(block, nullptr);
        for (uint8_t byte : block->bytes) ASSERT_EQ(byte, 0);
    }
    for (int32_t id : {0, 1, 200, -1}) {
        EXPECT_EQ(GetBookText(id), nullptr) << id;
    }

    // Being static, the array can be used by the lambda without a capture, which lets the lambda
    // convert to a plain function pointer. It also keeps the returned lines valid after the call.
    static const char* const kLines[] = {"title", "body", nullptr};
    SetBookTextSource([](int32_t id, void*) -> BookText { return id == 3 ? kLines : nullptr; }, nullptr);
    EXPECT_EQ(GetBookText(3), kLines);
    EXPECT_EQ(GetBookText(4), nullptr);
    SetBookTextSource(nullptr, nullptr);
    EXPECT_EQ(GetBookText(3), nullptr);
}
