#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "platform/gfx/headless.h"
#include "render/post/cpostrenderbase.h"
#include "render/post/postfixture.h"
#include "render/texture/ctexture.h"
#include "smaalut/smaalut.h"

namespace {

using namespace smaalut;

constexpr double kAreaEps = 1e-9;

void ExpectArea(const Area& got, double below, double above, const char* what)
{
    EXPECT_NEAR(got.below, below, kAreaEps) << what;
    EXPECT_NEAR(got.above, above, kAreaEps) << what;
}

int FlipOrtho(int e) { return e == 1 ? 3 : e == 3 ? 1 : e; }
int FlipDiag(int e) { return e == 1 ? 2 : e == 2 ? 1 : e; }

// Calls fn(offset index, e1, e2, left, right) over every orthogonal entry.
template <typename Fn>
void ForEachOrtho(Fn fn)
{
    for (int o = 0; o < kOrthoOffsetCount; ++o) {
        for (int e1 : {0, 1, 3, 4}) {
            for (int e2 : {0, 1, 3, 4}) {
                for (int l = 0; l < kOrthoDistance; ++l) {
                    for (int r = 0; r < kOrthoDistance; ++r) {
                        fn(o, e1, e2, l, r);
                    }
                }
            }
        }
    }
}

// Likewise over every diagonal entry.
template <typename Fn>
void ForEachDiag(Fn fn)
{
    for (int o = 0; o < kDiagOffsetCount; ++o) {
        for (int e1 = 0; e1 < 4; ++e1) {
            for (int e2 = 0; e2 < 4; ++e2) {
                for (int l = 0; l < kDiagDistance; ++l) {
                    for (int r = 0; r < kDiagDistance; ++r) {
                        fn(o, e1, e2, l, r);
                    }
                }
            }
        }
    }
}

TEST(SmaaLookup, SizesAndUnusedRegions)
{
    const auto area = BuildAreaTexture();
    const auto search = BuildSearchTexture();
    ASSERT_EQ(area.size(), 179200u);
    ASSERT_EQ(search.size(), 1024u);
    EXPECT_EQ(kAreaPitch, 320);
    for (int y = 0; y < kAreaHeight; ++y) {
        for (int x = 0; x < kAreaWidth; ++x) {
            const bool orthoUnused = x < 80 && ((x / 16) == 2 || ((y % 80) / 16) == 2);
            const bool diagUnused = x >= 80 && y >= 400;
            if (orthoUnused || diagUnused) {
                const std::size_t at = static_cast<std::size_t>(y) * kAreaPitch + static_cast<std::size_t>(x) * 2;
                ASSERT_EQ(area[at] | area[at + 1], 0) << x << "," << y;
            }
        }
    }
    std::set<int> values(search.begin(), search.end());
    EXPECT_EQ(values, (std::set<int>{0, 127, 254}));
}

TEST(SmaaLookup, AreasStayWithinOnePixel)
{
    ForEachOrtho([](int o, int e1, int e2, int l, int r) {
        const Area a = OrthoArea(e1, e2, l, r, kOrthoOffsets[o]);
        ASSERT_GE(a.below, 0.0);
        ASSERT_GE(a.above, 0.0);
        ASSERT_LE(a.below + a.above, 1.0);
    });
    ForEachDiag([](int o, int e1, int e2, int l, int r) {
        const Area a = DiagArea(e1, e2, l, r, kDiagOffsets[o][0], kDiagOffsets[o][1]);
        ASSERT_GE(a.below, 0.0);
        ASSERT_LE(a.below, 1.0);
        ASSERT_GE(a.above, 0.0);
        ASSERT_LE(a.above, 1.0);
    });
}

TEST(SmaaLookup, MirroredPatternsGiveMirroredAreas)
{
    // Offsets 1/2, 3/4 and 5/6 are each other's mirror.
    const int mirrorOffset[kOrthoOffsetCount] = {0, 2, 1, 4, 3, 6, 5};
    ForEachOrtho([&](int o, int e1, int e2, int l, int r) {
        const Area a = OrthoArea(e1, e2, l, r, kOrthoOffsets[o]);
        const Area h = OrthoArea(e2, e1, r, l, kOrthoOffsets[o]);
        ASSERT_NEAR(a.below, h.below, kAreaEps) << e1 << e2 << " " << l << "," << r;
        ASSERT_NEAR(a.above, h.above, kAreaEps);
        const Area v = OrthoArea(FlipOrtho(e1), FlipOrtho(e2), l, r, kOrthoOffsets[mirrorOffset[o]]);
        ASSERT_NEAR(a.below, v.above, kAreaEps) << e1 << e2 << " " << l << "," << r << " " << o;
        ASSERT_NEAR(a.above, v.below, kAreaEps);
    });
    // A diagonal line turned half round: ends swap and change corner, the
    // lower and the upper pixel swap.
    ForEachDiag([](int o, int e1, int e2, int l, int r) {
        const double o1 = kDiagOffsets[o][0], o2 = kDiagOffsets[o][1];
        const Area a = DiagArea(e1, e2, l, r, o1, o2);
        const Area m = DiagArea(FlipDiag(e2), FlipDiag(e1), r, l, -o2, -o1);
        ASSERT_NEAR(a.below, m.above, kAreaEps) << e1 << e2 << " " << l << "," << r << " " << o;
        ASSERT_NEAR(a.above, m.below, kAreaEps);
    });
}

TEST(SmaaLookup, ClosedFormAreas)
{
    // An L of one pixel: a triangle of half a pixel's width and height.
    ExpectArea(OrthoArea(3, 0, 0, 0, 0.0), 0.125, 0.0, "L, d=1");
    // The first pixel of an L of d pixels: 1/2 - 1/(2d).
    for (int d : {2, 5, 16}) {
        ExpectArea(OrthoArea(3, 0, 0, d - 1, 0.0), 0.5 - 1.0 / (2.0 * d), 0.0, "L first pixel");
        ExpectArea(OrthoArea(1, 0, 0, d - 1, 0.0), 0.0, 0.5 - 1.0 / (2.0 * d), "L above");
    }
    // Past the middle an L gives nothing.
    ExpectArea(OrthoArea(3, 0, 3, 0, 0.0), 0.0, 0.0, "L far half");
    // A one-pixel Z crosses the edge at the centre: a triangle each side.
    ExpectArea(OrthoArea(1, 3, 0, 0, 0.0), 0.125, 0.125, "Z, d=1");
    // No crossing edges, or both at each end: nothing to blend.
    ExpectArea(OrthoArea(0, 0, 4, 7, 0.0), 0.0, 0.0, "none");
    ExpectArea(OrthoArea(4, 4, 4, 7, 0.25), 0.0, 0.0, "both");
    ExpectArea(OrthoArea(2, 1, 0, 0, 0.0), 0.0, 0.0, "unused code");
    // A diagonal through the stair's lower corners halves the lower pixel;
    // through the upper corners, the upper one.
    for (int l : {0, 7, 19}) {
        ExpectArea(DiagArea(1, 1, l, 19 - l, 0.0, 0.0), 0.5, 0.0, "diag lower");
        ExpectArea(DiagArea(2, 2, l, 3, 0.0, 0.0), 0.0, 0.5, "diag upper");
    }
    // Unknown ends blend both corners: the mean of the four known lines.
    for (int l : {0, 5, 19}) {
        const int r = 19 - l;
        Area mean;
        for (int e1 : {1, 2}) {
            for (int e2 : {1, 2}) {
                const Area a = DiagArea(e1, e2, l, r, 0.125, -0.125);
                mean.below += a.below / 4.0;
                mean.above += a.above / 4.0;
            }
        }
        ExpectArea(DiagArea(0, 0, l, r, 0.125, -0.125), mean.below, mean.above, "diag unknown");
        ExpectArea(DiagArea(3, 0, l, r, 0.125, -0.125), mean.below, mean.above, "diag both");
    }
    ExpectArea(DiagArea(0, 0, 0, 0, 0.0, 0.0), 0.1875, 0.1875, "diag unknown, d=1");
}

TEST(SmaaLookup, TheTextureHoldsTheAreasAsBytes)
{
    const auto area = BuildAreaTexture();
    auto at = [&](int x, int y) { return static_cast<std::size_t>(y) * kAreaPitch + static_cast<std::size_t>(x) * 2; };
    // Orthogonal: x = 16 e1 + left, y = 16 e2 + right (+ 80 per offset).
    EXPECT_EQ(area[at(3 * 16 + 0, 0 * 16 + 15)], std::lround(255 * (0.5 - 1.0 / 32.0)));
    EXPECT_EQ(area[at(1 * 16 + 0, 3 * 16 + 0) + 1], std::lround(255 * 0.125));
    EXPECT_EQ(area[at(1 * 16 + 0, 3 * 16 + 0)], std::lround(255 * 0.125));
    // Diagonal: x = 80 + 20 e1 + left, y = 20 e2 + right.
    EXPECT_EQ(area[at(80 + 20 + 4, 20 + 9)], 128);
    EXPECT_EQ(area[at(80 + 20 + 4, 20 + 9) + 1], 0);
    EXPECT_EQ(area[at(80 + 40 + 4, 40 + 9) + 1], 128);
    // The second offset's block starts 80 rows down.
    const Area shifted = OrthoArea(3, 0, 0, 4, kOrthoOffsets[1]);
    EXPECT_EQ(area[at(48, 80 + 4)], std::lround(255 * shifted.below));
}

TEST(SmaaLookup, SearchDistancesFromTheFetchedEdges)
{
    for (int bits = 0; bits < 16; ++bits) {
        const int packed = (bits & 1) + 3 * ((bits >> 1) & 1) + 7 * ((bits >> 2) & 1) + 21 * ((bits >> 3) & 1);
        EXPECT_EQ(UnpackEdges(packed), bits);
    }
    EXPECT_EQ(UnpackEdges(2), -1);
    EXPECT_EQ(UnpackEdges(33), -1);
    struct Row {
        int left, top, deltaLeft, deltaRight;
    };
    const Row rows[] = {
        {0, 0b1100, 2, 2}, {0, 0b1000, 1, 1}, {0, 0b0100, 0, 0},
        {0b0010, 0b1100, 1, 0}, {0b0001, 0b1100, 2, 1}, {0b1000, 0b1100, 1, 0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(SearchDeltaLeft(r.left, r.top), r.deltaLeft) << r.left << " " << r.top;
        EXPECT_EQ(SearchDeltaRight(r.left, r.top), r.deltaRight) << r.left << " " << r.top;
    }
    // Row 32 - packed top, column packed left (+ 33 searching right).
    const auto search = BuildSearchTexture();
    EXPECT_EQ(search[4 * 64 + 0], 254);       // top 28, no crossing
    EXPECT_EQ(search[4 * 64 + 33], 254);
    EXPECT_EQ(search[11 * 64 + 0], 127);      // top 21
    EXPECT_EQ(search[4 * 64 + 3], 127);       // left 3 stops the second step
    EXPECT_EQ(search[4 * 64 + 33 + 3], 0);
    for (int x = 0; x < 64; ++x) {
        EXPECT_EQ(search[15 * 64 + x], 0) << x; // top 17 is no fetch
    }
}

class SmaaLookupDevice : public posttest::PostTest {};

TEST_F(SmaaLookupDevice, ThePassCarriesTheGeneratedBytes)
{
    pel::CSMAARender smaa;
    struct Row {
        pel::CTexture* texture;
        std::vector<uint8_t> bytes;
        uint32_t width, height, format, pitch;
        const char* name;
    };
    const Row rows[] = {
        {smaa.GetAreaTexture(), BuildAreaTexture(), 160, 560, 49, 320, "areaTex"},
        {smaa.GetSearchTexture(), BuildSearchTexture(), 64, 16, 61, 64, "searchTex"},
    };
    for (const Row& r : rows) {
        ASSERT_NE(r.texture, nullptr) << r.name;
        EXPECT_EQ(r.texture->m_width, r.width);
        EXPECT_EQ(r.texture->m_height, r.height);
        EXPECT_EQ(r.texture->m_format, r.format);
        EXPECT_EQ(r.texture->GetName(), r.name);
        std::vector<uint8_t> bytes;
        uint32_t pitch = 0;
        ASSERT_TRUE(pel::gfx::headless::ReadSubresource(r.texture->m_texture, 0, &bytes, &pitch)) << r.name;
        ASSERT_EQ(pitch, r.pitch);
        EXPECT_EQ(bytes, r.bytes) << r.name;
    }
}

} // namespace
