/*
 * Pins the button guide tables by sample rows and by rules that run over whole tables. Layouts
 * hold indices into the item table, and items hold pad glyphs that index the default key table, so
 * a bad number in one table would read outside the next. The tests therefore check ranges as well
 * as values, and the glyph limits for pad and keyboard.
 */
#include <gtest/gtest.h>

#include <vector>

#include "data/buttonguidetables.h"

namespace {

// Expected contents of one item; an empty keys list means that the item names no key icons of its
// own.
struct ItemCase {
    int item;
    int32_t message;
    std::vector<int32_t> pad;
    std::vector<int32_t> keys;
};

TEST(ButtonGuideTables, ItemsHoldTheirCaptionsButtonsAndKeys)
{
    const ItemCase cases[] = {
        {0, 28000106, {1}, {}},
        {2, 28000014, {18}, {44, 56, 57, 58}},
        {7, 28000020, {}, {78}},
        {18, 19000020, {4}, {70}},
        {20, 28000030, {6, 7, 17}, {}},
        {33, 28000039, {6, 7, 0, 1}, {36, 37, 55, 78}},
        {39, 28000014, {18}, {34, 36, 35, 37}},
    };
    for (const ItemCase& c : cases) {
        const ButtonGuideItem& item = ButtonGuideItems[static_cast<size_t>(c.item)];
        EXPECT_EQ(item.labelMessageId, c.message) << c.item;
        EXPECT_EQ(item.padGlyphs, c.pad) << c.item;
        EXPECT_EQ(item.keyIcons, c.keys) << c.item;
    }
    // Every caption but item 18's is of group 28.
    for (size_t i = 0; i < ButtonGuideItems.size(); ++i) {
        // Integer division drops the last six digits: 28000106 gives 28, and item 18's 19000020
        // gives 19.
        EXPECT_EQ(ButtonGuideItems[i].labelMessageId / 1000000, i == 18 ? 19 : 28) << i;
    }
}

TEST(ButtonGuideTables, LayoutsNameItemsAndTheFirstTwoAreEmpty)
{
    EXPECT_TRUE(ButtonGuideLayouts[0].empty());
    EXPECT_TRUE(ButtonGuideLayouts[1].empty());
    EXPECT_EQ(ButtonGuideLayouts[2], (std::vector<int32_t>{1}));
    EXPECT_EQ(ButtonGuideLayouts[27], (std::vector<int32_t>{2, 1, 15}));
    EXPECT_EQ(ButtonGuideLayouts[37], (std::vector<int32_t>{11, 26, 3}));
    EXPECT_EQ(ButtonGuideLayouts[57], (std::vector<int32_t>{18, 35, 2, 36, 37, 15}));
    EXPECT_EQ(ButtonGuideLayouts[63], (std::vector<int32_t>{39, 1, 3}));
    // Starts at 2 because layouts 0 and 1 are the empty ones checked above.
    for (size_t t = 2; t < ButtonGuideLayouts.size(); ++t) {
        const std::vector<int32_t>& items = ButtonGuideLayouts[t];
        EXPECT_FALSE(items.empty()) << t;
        // The bar has six places.
        EXPECT_LE(items.size(), 6u) << t;
        for (int32_t i : items) {
            EXPECT_GE(i, 0) << t;
            EXPECT_LT(i, kButtonGuideItemCount) << t;
        }
    }
}

TEST(ButtonGuideTables, EveryItemFitsFourGlyphsOnEitherDevice)
{
    for (size_t i = 0; i < ButtonGuideItems.size(); ++i) {
        const ButtonGuideItem& item = ButtonGuideItems[i];
        // Counts the icons shown for a keyboard: the item's own when it has some, otherwise the
        // defaults of its pad glyphs added up. Glyph 10 alone brings four, so an item without keys
        // that holds it has no room for another glyph.
        size_t keyboard = item.keyIcons.size();
        for (int32_t g : item.padGlyphs) {
            // ASSERT rather than EXPECT, since g indexes GlyphDefaultKeyIcons two lines down.
            ASSERT_GE(g, 0) << i;
            ASSERT_LT(g, kPadGlyphCount) << i;
            if (item.keyIcons.empty()) keyboard += GlyphDefaultKeyIcons[static_cast<size_t>(g)].size();
        }
        for (int32_t k : item.keyIcons) {
            EXPECT_GE(k, 0) << i;
            // The upper bound is inclusive: 102 is still a valid icon.
            EXPECT_LE(k, 102) << i;
        }
        EXPECT_LE(item.padGlyphs.size(), 4u) << i;
        EXPECT_LE(keyboard, 4u) << i;
    }
}

TEST(ButtonGuideTables, PadGlyphsHaveTheirKeyboardDefaults)
{
    EXPECT_EQ(GlyphDefaultKeyIcons[0], (std::vector<int32_t>{55}));
    EXPECT_EQ(GlyphDefaultKeyIcons[9], (std::vector<int32_t>{77}));
    EXPECT_EQ(GlyphDefaultKeyIcons[10], (std::vector<int32_t>{56, 57, 58, 44}));
    EXPECT_EQ(GlyphDefaultKeyIcons[11], (std::vector<int32_t>{59, 60, 61, 47}));
    EXPECT_EQ(GlyphDefaultKeyIcons[16], (std::vector<int32_t>{35, 34}));
    EXPECT_EQ(GlyphDefaultKeyIcons[18], (std::vector<int32_t>{36, 35, 37, 34}));
    // An empty default would leave a glyph adding nothing to the keyboard count above.
    for (const std::vector<int32_t>& keys : GlyphDefaultKeyIcons) EXPECT_FALSE(keys.empty());
}

} // namespace
