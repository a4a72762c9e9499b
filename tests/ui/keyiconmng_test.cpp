#include <gtest/gtest.h>

#include <vector>

#include "ui/ckeyiconmng.h"

namespace {

TEST(KeyIconMng, BoundKeysAreTheGlyphDefaultsWithTheGlyphClamped)
{
    const CKeyIconMng icons;
    const struct {
        int glyph;
        std::vector<int32_t> keys;
    } cases[] = {
        {0, {55}}, {-3, {55}}, {1, {25}}, {17, {36, 37}}, {18, {36, 35, 37, 34}}, {25, {36, 35, 37, 34}},
    };
    for (const auto& c : cases) EXPECT_EQ(icons.GetBoundKeys(c.glyph), c.keys) << c.glyph;
}

TEST(KeyIconMng, WithoutAtlasesEveryOffsetIsZero)
{
    const CKeyIconMng icons;
    EXPECT_EQ(icons.GetPadAtlas(), nullptr);
    EXPECT_EQ(icons.GetKeyAtlas(), nullptr);
    for (int n : {-1, 0, 7, 18, 102, 200}) {
        EXPECT_EQ(icons.GetButtonUV(n).u, 0.0f);
        EXPECT_EQ(icons.GetButtonUV(n).v, 0.0f);
        EXPECT_EQ(icons.GetKeyUV(n).u, 0.0f);
        EXPECT_EQ(icons.GetKeyUV(n).v, 0.0f);
    }
    EXPECT_EQ(icons.GetDeviceKind(), CKeyIconMng::kKeyboard);
    EXPECT_FALSE(icons.IsGamePad());
}

} // namespace
