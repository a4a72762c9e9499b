/*
 * Checks the lookup from scan codes to key icons: twenty known codes leave the map at 90 entries,
 * while a code it lacks is inserted with icon zero.
 */
#include <gtest/gtest.h>

#include "data/buttonguidetables.h"

namespace {

TEST(ScanCodeKeyIcons, CodesMapToTheirKeyIconsAndAnUnknownCodeIsAddedAsIconZero)
{
    EXPECT_EQ(ScanCodeKeyIcons.size(), 90u);
    const struct {
        uint8_t code;
        int32_t icon;
    } cases[] = {{0x01, 78}, {0x02, 13}, {0x0B, 22}, {0x10, 43}, {0x19, 52}, {0x1C, 55}, {0x1E, 56},
                 {0x27, 65}, {0x2C, 67}, {0x34, 75}, {0x39, 77}, {0x3B, 0},  {0x44, 9},  {0x52, 81},
                 {0x58, 11}, {0x9D, 42}, {0xC8, 34}, {0xD3, 79}, {0xFA, 99}, {0xFB, 100}};
    for (const auto& c : cases) EXPECT_EQ(FindOrAddScanCodeKeyIcon(c.code), c.icon) << int(c.code);
    EXPECT_EQ(ScanCodeKeyIcons.size(), 90u);

    ASSERT_EQ(ScanCodeKeyIcons.count(0x3A), 0u);
    EXPECT_EQ(FindOrAddScanCodeKeyIcon(0x3A), 0);
    EXPECT_EQ(ScanCodeKeyIcons.at(0x3A), 0);
    EXPECT_EQ(ScanCodeKeyIcons.size(), 91u);
    // The map outlives this test, so the added entry is taken out again to bring the size back to
    // 90.
    ScanCodeKeyIcons.erase(0x3A);
}

} // namespace
