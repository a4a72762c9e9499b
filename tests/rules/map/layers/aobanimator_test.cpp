/*
 * Checks how an animator takes sprite palette slots from the map manager, hands them back on
 * destruction and sets up its animation cursor. The recording manager answers kind + 100 for a
 * slot, so each expected slot shows which kind was asked for. Releases are read after an inner
 * scope closes, because the destructor does the handing back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "layerfixture.h"
#include "rules/map/aobanimator.h"

using FARMMAIN::MAP::AOBAnimator;
using FARMMAIN::MAP::AOBAnimatorBase;
using layertest::RecordingManager;

TEST(AOBAnimatorTest, OneKindHoldsOneSlotAndHandsItBack)
{
    const std::vector<uint8_t> bytes = layertest::ThreeFrameFile(2, 3, 5);
    const AOBCONV::cObjFile file(bytes.data(), bytes.size());
    RecordingManager manager;
    {
        AOBAnimator a(&file, 0, &manager, 3, 14, true);
        EXPECT_EQ(a.GetPaletteSlots(), std::vector<uint8_t>{114});
        EXPECT_EQ(manager.askedKinds, std::vector<int32_t>{14});
        EXPECT_EQ(a.GetSpriteLayer(), 3);
        EXPECT_EQ(a.GetManager(), &manager);
        EXPECT_TRUE(manager.releasedSlots.empty());
    }
    EXPECT_EQ(manager.releasedSlots, std::vector<uint8_t>{114});
}

TEST(AOBAnimatorTest, CursorStartsOnTheAnimationAtOneFrameAFrame)
{
    const std::vector<uint8_t> bytes = layertest::ThreeFrameFile(2, 3, 5);
    const AOBCONV::cObjFile file(bytes.data(), bytes.size());
    RecordingManager manager;
    // Both passes expect the same starting cursor; the flag shows up just in the repeat field.
    for (const bool repeat : {false, true}) {
        AOBAnimator a(&file, 0, &manager, 0, 1, repeat);
        EXPECT_EQ(a.GetFile(), &file);
        EXPECT_EQ(a.GetAnimation(), 0u);
        EXPECT_EQ(a.cursor.animation.steps, file.GetAnimation(0).steps);
        EXPECT_EQ(a.cursor.animation.stepCount, 3);
        EXPECT_EQ(a.cursor.rate, 256);
        EXPECT_EQ(a.cursor.step, 0);
        EXPECT_EQ(a.running, 1);
        EXPECT_EQ(a.repeat, repeat ? 1 : 0);
        EXPECT_EQ(a.spare, 0);
    }
    // An animation the file lacks gives a cursor over nothing.
    AOBAnimator missing(&file, 7, &manager, 0, 1, false);
    EXPECT_EQ(missing.cursor.animation.steps, nullptr);
    EXPECT_FALSE(SpriteAnim::Step(missing.cursor).frameChanged);
}

TEST(AOBAnimatorTest, KindListsKeepTheirOrderUpToSixteen)
{
    RecordingManager manager;
    std::vector<uint8_t> kinds;
    for (uint8_t k = 0; k < 20; ++k) {
        kinds.push_back(k);
    }
    {
        AOBAnimatorBase three(&manager, 1, std::span<const uint8_t>(kinds.data(), 3));
        EXPECT_EQ(three.GetPaletteSlots(), (std::vector<uint8_t>{100, 101, 102}));
        // The list holds kinds 0 to 19, but only the first 16 get a slot, so the last slot is 15 +
        // 100 = 115.
        AOBAnimator many(nullptr, 0, &manager, 1, kinds, false);
        EXPECT_EQ(many.GetPaletteSlots().size(), AOBAnimatorBase::kMaxPaletteSlots);
        EXPECT_EQ(many.GetPaletteSlots().back(), 115);
        AOBAnimatorBase none(&manager, 1, std::span<const uint8_t>());
        EXPECT_TRUE(none.GetPaletteSlots().empty());
    }
    // Three slots from the short list and 16 from the cut one make 19; the empty list adds none.
    EXPECT_EQ(manager.releasedSlots.size(), 19u);
}

TEST(AOBAnimatorTest, WithoutAManagerSlotsAreZeroAndNothingIsHandedBack)
{
    // With a manager kind 17 would answer 117; without one the slot is still listed, as 0.
    AOBAnimatorBase a(nullptr, 0, uint8_t{17});
    EXPECT_EQ(a.GetPaletteSlots(), std::vector<uint8_t>{0});
}
