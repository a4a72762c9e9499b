/*
 * Checks how a weather layer builds its frames, palette slot and particles, and how an overlay
 * list sets up its entries. A scripted random source feeds the layer constructor known values, so
 * each particle field can be worked out from the draws that made it. The tile slot pool's user
 * count is shared by the tests, so they look for it to return to 0 once layers and lists are
 * destroyed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "layerfixture.h"
#include "rules/map/weatherlayer.h"

using FARMMAIN::MAP::OverlayList;
using FARMMAIN::MAP::WeatherLayer;
using layertest::RecordingManager;
using layertest::ScriptedRand;

namespace {

// One particle's four random draws, in the order the layer constructor takes them: cursor skip, x,
// y, sprite flags.
struct Draws {
    int skip;
    int x;
    int y;
    int flags;
};

// A cursor on animation 0 advanced `frames` steps of one frame.
SpriteAnim Advanced(const AOBCONV::cObjFile& file, int frames)
{
    SpriteAnim c;
    SpriteAnim::Init(c, &file, 0, 256);
    // This replays a skip by hand, one step per frame skipped, to give the cursor a particle
    // should hold.
    for (int i = 0; i < frames; ++i) {
        SpriteAnim::Step(c);
    }
    return c;
}

} // namespace

TEST(WeatherLayerTest, RainLayerHoldsFramesSlotAndParticlesFromTheDraws)
{
    const std::vector<uint8_t> bytes = layertest::ThreeFrameFile(2, 3, 5);
    const AOBCONV::cObjFile file(bytes.data(), bytes.size());
    RecordingManager manager;
    manager.scrollX = 100;
    manager.scrollY = 40;
    // The rows sit on the wrap points: x 239 stays but 240 becomes 0, y 159 stays but 160 becomes
    // 0. The durations 2 + 3 + 5 add up to 10, so a skip of 10 becomes 0 and 19 becomes 9.
    const Draws draws[5] = {
        {0, 0, 0, 0}, {3, 239, 159, 0x7FFF}, {10, 240, 160, 0x10}, {19, 1000, 7, 0x80}, {7, 5, 6, 0x0F},
    };
    // The count outlives a single test, so the later checks mean something only from a baseline of
    // 0.
    ASSERT_EQ(TileSlotPool::GetUserCount(), 0);
    {
        ScriptedRand rand({draws[0].skip, draws[0].x, draws[0].y, draws[0].flags, //
                           draws[1].skip, draws[1].x, draws[1].y, draws[1].flags, //
                           draws[2].skip, draws[2].x, draws[2].y, draws[2].flags, //
                           draws[3].skip, draws[3].x, draws[3].y, draws[3].flags, //
                           draws[4].skip, draws[4].x, draws[4].y, draws[4].flags});
        WeatherLayer layer(&manager, &file, WeatherLayer::kRain, 5);
        // Five particles take four draws each.
        EXPECT_EQ(rand.Drawn(), 20);

        ASSERT_EQ(layer.frames.size(), 3u);
        EXPECT_EQ(layer.frames[1].frame.tileBytes, 4u * 32);
        for (const auto& f : layer.frames) {
            EXPECT_NE(f.tiles.GetPool(), nullptr);
        }
        // Each of the three frames counts as one user of the tile slot pool.
        EXPECT_EQ(TileSlotPool::GetUserCount(), 3);
        EXPECT_EQ(manager.askedKinds, std::vector<int32_t>{WeatherLayer::kRainSpriteKind});
        EXPECT_EQ(layer.paletteSlots, std::vector<uint8_t>{117});
        EXPECT_EQ(layer.kind, WeatherLayer::kRain);
        EXPECT_EQ(layer.counter, 0u);
        EXPECT_EQ(layer.enabled, 1);
        EXPECT_EQ(layer.value, 0);
        EXPECT_EQ(layer.tail, 0);

        ASSERT_EQ(layer.particles.size(), 5u);
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            const auto& p = layer.particles[i];
            // Positions are fixed point with 65536 to the pixel, and the scroll is added after the
            // wrap. Row 2 draws x 240, which wraps to 0 and gives (100 + 0) * 65536.
            EXPECT_EQ(p.x, (100 + draws[i].x % 240) * 65536);
            EXPECT_EQ(p.y, (40 + draws[i].y % 160) * 65536);
            // Only bits 0x10 and 0x80 of the draw survive, and 0x60 is set on every particle.
            // 0x7FFF gives 0xF0, 0x10 gives 0x70 and 0x0F gives 0x60.
            EXPECT_EQ(p.spriteFlags, (draws[i].flags & 0x90) | 0x60);
            const SpriteAnim expected = Advanced(file, draws[i].skip % 10);
            EXPECT_EQ(p.cursor.step, expected.step);
            EXPECT_EQ(p.cursor.timeLeft, expected.timeLeft);
            EXPECT_EQ(p.cursor.rate, 256);
        }
        // Frame 0 lasts two frames, so a skip of 3 lands in step 1.
        EXPECT_EQ(layer.particles[1].cursor.step, 1);
        layer.Step();
        EXPECT_EQ(layer.particles[1].x, (100 + 239) * 65536);
        EXPECT_TRUE(manager.releasedSlots.empty());
    }
    EXPECT_EQ(TileSlotPool::GetUserCount(), 0);
    EXPECT_EQ(manager.releasedSlots, std::vector<uint8_t>{117});
}

TEST(WeatherLayerTest, SnowLayerAsksForTheSnowKind)
{
    const std::vector<uint8_t> bytes = layertest::ThreeFrameFile(1, 1, 1);
    const AOBCONV::cObjFile file(bytes.data(), bytes.size());
    RecordingManager manager;
    WeatherLayer layer(&manager, &file, WeatherLayer::kSnow, 0);
    // Slot 116 means kind 16 was asked for, where rain asks for 17. With a count of 0 the layer
    // still takes its slot.
    EXPECT_EQ(layer.paletteSlots, std::vector<uint8_t>{116});
    EXPECT_TRUE(layer.particles.empty());
}

TEST(WeatherLayerTest, WithoutDurationsNoSkipIsDrawn)
{
    const std::vector<uint8_t> bytes = layertest::ThreeFrameFile(0, 0, 0);
    const AOBCONV::cObjFile file(bytes.data(), bytes.size());
    RecordingManager manager;
    // All durations are 0, so there is no length to take a skip from and that draw is left out.
    // Each particle then uses three values, x, y and flags: 12, 34, 0x90 and 56, 78, 0.
    ScriptedRand rand({12, 34, 0x90, 56, 78, 0});
    WeatherLayer layer(&manager, &file, WeatherLayer::kRain, 2);
    EXPECT_EQ(rand.Drawn(), 6);
    ASSERT_EQ(layer.particles.size(), 2u);
    EXPECT_EQ(layer.particles[0].x, 12 * 65536);
    EXPECT_EQ(layer.particles[0].y, 34 * 65536);
    EXPECT_EQ(layer.particles[0].spriteFlags, 0xF0);
    EXPECT_EQ(layer.particles[1].x, 56 * 65536);
    EXPECT_EQ(layer.particles[1].y, 78 * 65536);
    EXPECT_EQ(layer.particles[1].spriteFlags, 0x60);
}

TEST(WeatherLayerTest, MalformedOrMissingFilesGiveNoFrames)
{
    std::vector<uint8_t> bytes = layertest::ThreeFrameFile(2, 3, 5);
    bytes.resize(bytes.size() - 3); // the step table runs past the end
    const AOBCONV::cObjFile truncated(bytes.data(), bytes.size());
    RecordingManager manager;
    // An empty script answers 0 to each draw, so a particle's x is the scroll alone; the negative
    // value shows the sign is kept.
    manager.scrollX = -8;
    ScriptedRand rand({});
    for (const ObjClasses::cObjFileAbstract* file : {static_cast<const ObjClasses::cObjFileAbstract*>(&truncated),
                                                    static_cast<const ObjClasses::cObjFileAbstract*>(nullptr)}) {
        WeatherLayer layer(&manager, file, WeatherLayer::kSnow, 3);
        EXPECT_TRUE(layer.frames.empty());
        // Particles are made even when there are no frames for them to show.
        ASSERT_EQ(layer.particles.size(), 3u);
        EXPECT_EQ(layer.particles[0].x, -8 * 65536);
    }
    EXPECT_EQ(TileSlotPool::GetUserCount(), 0);
}

TEST(OverlayListTest, HoldsThreeReferencedEntriesAndAnEmptyList)
{
    RecordingManager manager;
    {
        OverlayList list(&manager);
        EXPECT_EQ(list.GetManager(), &manager);
        // Each entry counts as a pool user from construction, although it holds no tile slot and
        // no frame data yet.
        EXPECT_EQ(TileSlotPool::GetUserCount(), OverlayList::kEntryCount);
        for (const auto& e : list.entries) {
            EXPECT_NE(e.tiles.GetPool(), nullptr);
            EXPECT_EQ(e.tiles.GetHandle().slot, nullptr);
            EXPECT_EQ(e.frame.cells, nullptr);
            EXPECT_EQ(e.frame.tileBytes, 0u);
        }
        EXPECT_TRUE(list.sprites.empty());
        EXPECT_EQ(list.value, 0);
        EXPECT_EQ(list.enabled, 1);
    }
    EXPECT_EQ(TileSlotPool::GetUserCount(), 0);
    EXPECT_TRUE(manager.releasedSlots.empty());
}
