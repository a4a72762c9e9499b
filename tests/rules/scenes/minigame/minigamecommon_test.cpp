/*
 * Checks the helpers the minigame scenes share: bounded lookups by kind, scaled random draws, the
 * screen fade, sprite slots, pooled tile slots and the player table. Each test builds its own
 * objects and calls the helpers directly; only the fade has to see frames pass, so only its test
 * runs a body on a scene driver. The random source and the tile pool outlive a test, which is why
 * the source is set through a scope that clears it and the pool's user count is checked on the way
 * in and out.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "objfile/objfilebuilder.h"
#include "rules/runtime/objfile.h"
#include "rules/scenes/minigame/minigamecommon.h"
#include "rules/scenes/minigame/minigamefixture.h"
#include "rules/scenes/scenedriver.h"

using minigametest::RandSourceScope;

TEST(MinigameCommon, KindsOutsideTheTablesPlayAsZero)
{
    const uint32_t faces[] = {48, 42, 54, 52, 46, 44, 50};
    for (int32_t kind = 0; kind < Minigame::kKindCount; ++kind) {
        EXPECT_EQ(Minigame::FaceOf(Minigame::FaceIndexOf(kind)), faces[kind]) << kind;
    }
    // A kind outside 0 to 6 is played as kind 0, whose face index is 4 and whose face is 48. A bad
    // face index falls back differently: 99 gives 42, the face of kind 1.
    for (int32_t kind : {-1, 7, 9, 1 << 30}) {
        EXPECT_EQ(Minigame::CheckedKind(kind), 0);
        EXPECT_EQ(Minigame::FaceIndexOf(kind), 4);
    }
    EXPECT_EQ(Minigame::FaceOf(99), 42u);
}

TEST(MinigameCommon, DrawsScaleTheSixteenBitValue)
{
    {
        std::vector<uint16_t> values = {0xFFFF, 0x8000, 0x0000, 0xFFFF, 0xFFFF};
        std::size_t next = 0;
        // Five values serve five draws, so a helper that took two values for one draw would shift
        // every later result and run past the vector. RandBelow multiplies and keeps the high
        // half: 180 * 0x8000 / 0x10000 = 90, and 0xFFFF gives 179, so the bound itself is not
        // reached.
        RandSourceScope scope([&] { return values[next++]; });
        EXPECT_EQ(Minigame::RandBelow(180), 179u);
        EXPECT_EQ(Minigame::RandBelow(180), 90u);
        EXPECT_EQ(Minigame::RandBelow(180), 0u);
        EXPECT_EQ(Minigame::Rand8(), 0xFF);
        EXPECT_EQ(Minigame::Rand7(), 0x7F);
    }
    // Seeded, the generator repeats itself.
    Minigame::SeedRand(7);
    const uint16_t first = Minigame::Rand16();
    const uint16_t second = Minigame::Rand16();
    Minigame::SeedRand(7);
    EXPECT_EQ(Minigame::Rand16(), first);
    EXPECT_EQ(Minigame::Rand16(), second);
}

TEST(MinigameCommon, AFadeStartsOnlyWhenItsTaskIsInNoList)
{
    scenetest::SceneDriver driver;
    GeneralEnvironment env;
    Minigame::SceneFade fade(env);
    EXPECT_TRUE(fade.StartIn());
    EXPECT_FALSE(fade.StartOut()) << "the fade-in still runs";
    EXPECT_EQ(std::abs(fade.GetTask().GetState()->speed), 0x889);
    EXPECT_EQ(fade.GetTask().GetState()->mode, HardwareFade::kModeWhite);
    EXPECT_TRUE(fade.GetTask().GetState()->mosaic);
    int frames = 0;
    driver.Run([&] {
        while (fade.IsRunning()) {
            env.WaitFrame();
            ++frames;
        }
        return nullptr;
    });
    EXPECT_EQ(frames, 31);
    EXPECT_TRUE(fade.StartOut());
    EXPECT_EQ(fade.GetTask().GetState()->progress, 0);
}

TEST(MinigameCommon, ASpriteSlotRedrawsStepsAndAppends)
{
    const std::vector<uint8_t> file = objfile::TwoStepFile(2, 2);
    const AOBCONV::cObjFile view(file.data(), file.size());
    Minigame::SpriteSlot sprite;
    TransferQueue queue;
    SpriteList list;
    InitSpriteList(list, 0, 0);
    uint8_t redraw = 1;
    // No cursor: nothing happens.
    sprite.Draw(redraw, 0, queue, 0, 0, list);
    // The redraw request is used up even though the slot had nothing to draw.
    EXPECT_EQ(redraw, 0);
    EXPECT_EQ(list.nextSprite, 0);

    sprite.Init(&view, 0, 256);
    sprite.Place({10, 20, 5, 0, 1, 1});
    redraw = 1;
    sprite.Draw(redraw, 0, queue, 0, 0, list);
    EXPECT_EQ(redraw, 0);
    EXPECT_EQ(sprite.GetCursor()->step, 0) << "a new animation waits on its first step";
    EXPECT_EQ(sprite.GetPlacement()->palette, 5);
    sprite.Clear();
    EXPECT_FALSE(sprite.HasCursor());
    EXPECT_EQ(sprite.GetPlacement(), nullptr);
}

TEST(MinigameCommon, ASpriteSlotsFramesAndWrapsShowInTheSpriteList)
{
    const std::vector<uint8_t> file = minigametest::FixtureSpriteFile(3, 10, 2);
    const AOBCONV::cObjFile view(file.data(), file.size());
    Minigame::SpriteSlot sprite;
    sprite.Init(&view, 2, 256);
    sprite.Place({0, 20, 5, 0, 1, 1});
    TransferQueue queue;
    SpriteList list;
    std::vector<int> lines;
    std::vector<bool> wraps;
    for (int frame = 0; frame < 6; ++frame) {
        InitSpriteList(list, 0, 0);
        const SpriteAnim::StepReport report = sprite.Step();
        // The frame is looked up and its copies queued only on a change; on the frames between,
        // AppendCells works from the last lookup. The list starts afresh each frame, while the
        // queue is left to grow so that its total can be counted.
        if (report.frameChanged) {
            sprite.LookUpFrame();
            sprite.QueueFrameCopies(queue, 0, 4);
        }
        wraps.push_back(report.wrapped);
        sprite.AppendCells(list);
        ASSERT_EQ(list.nextSprite, 1);
        lines.push_back(list.entries[0].attr0 & 0xFF);
    }
    // Animation 2 shows frames 2 and 3 (cells on lines 32 and 33) two frames
    // each; a new cursor leaves its first step on the first step.
    EXPECT_EQ(lines, (std::vector<int>{33, 33, 32, 32, 33, 33}));
    EXPECT_EQ(wraps, (std::vector<bool>{false, false, true, false, false, false}));
    EXPECT_EQ(queue.Size(), 6u) << "tiles and palette on each of the three frame changes";
}

TEST(MinigameCommon, SceneTileSlotsHoldThePoolUntilTheLastGoes)
{
    ASSERT_EQ(TileSlotPool::GetUserCount(), 0);
    {
        Minigame::SceneTileSlots<10> slots;
        EXPECT_EQ(TileSlotPool::GetUserCount(), 10);
        slots.Allocate(3, 5);
        // The ten users come from constructing the handles; allocating tiles for one of them adds
        // none.
        EXPECT_EQ(TileSlotPool::GetUserCount(), 10);
        EXPECT_EQ(slots.TileIndex(3), 0u);
    }
    EXPECT_EQ(TileSlotPool::GetUserCount(), 0);
}

TEST(MinigameCommon, TheFivePlayersAreTaken)
{
    const Minigame::ScenePlayers players;
    for (int i = 0; i < Minigame::ScenePlayers::kCount; ++i) {
        EXPECT_EQ(players.Get(i), nullptr);
    }
    // An index past kCount also answers null.
    EXPECT_EQ(players.Get(9), nullptr);
}
