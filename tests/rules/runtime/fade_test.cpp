/*
 * Drives the hardware fade step by step and checks what it writes to the brightness, blend control
 * and mosaic registers. A holder is created with a register block, or with null to use the
 * handheld I/O space, then started, then stepped until Step returns false. A 16-bit progress value
 * moves by the signed speed, up for a fade out and down for a fade in, and the levels are derived
 * from it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "rules/runtime/hardwarefade.h"

namespace {

// BLDY written by each step until the fade reports its end.
std::vector<uint16_t> Levels(HardwareFade::Holder& fade, RegisterBlock& regs, int maxSteps = 100)
{
    // regs must be the block the fade is bound to. The level is stored before the end is tested,
    // so the finishing step is included; maxSteps bounds a fade that does not end.
    std::vector<uint16_t> levels;
    for (int i = 0; i < maxSteps; ++i) {
        const bool running = HardwareFade::Step(fade);
        levels.push_back(regs.Get16(kRegBrightness));
        if (!running) {
            break;
        }
    }
    return levels;
}

} // namespace

TEST(HardwareFadeTest, FadeOutBrightnessRisesOver31Steps)
{
    RegisterBlock regs;
    HardwareFade::Holder fade;
    HardwareFade::Create(fade, &regs);
    EXPECT_EQ(HardwareFade::GetSpeed(fade), 0);
    HardwareFade::StartFadeOut(fade, 2185, HardwareFade::kModeWhite, false);
    const std::vector<uint16_t> levels = Levels(fade, regs);
    // Step 1 writes progress 0 and each later step adds 2185. Step 30 stands at 29 * 2185 = 63365;
    // step 31 would reach 65550, so it is held at 65535 and ends the fade at level 16.
    ASSERT_EQ(levels.size(), 31u);
    EXPECT_EQ(levels.front(), 0);
    EXPECT_EQ(levels[1], 1);
    EXPECT_EQ(levels.back(), 16);
    for (size_t i = 1; i < levels.size(); ++i) {
        EXPECT_GE(levels[i], levels[i - 1]);
    }
    EXPECT_EQ(regs.Get16(kRegBlendControl) & 0xC0, 0x80);
    EXPECT_EQ(HardwareFade::GetSpeed(fade), 0);
    // A 32nd step reports no fade and writes nothing.
    regs.Set16(kRegBrightness, 99);
    EXPECT_FALSE(HardwareFade::Step(fade));
    EXPECT_EQ(regs.Get16(kRegBrightness), 99);
}

TEST(HardwareFadeTest, FadeInBrightnessFallsOver31Steps)
{
    RegisterBlock regs;
    regs.Set16(kRegBlendControl, 0xFF3F);
    HardwareFade::Holder fade;
    HardwareFade::Create(fade, &regs);
    HardwareFade::StartFadeIn(fade, 2185, HardwareFade::kModeBlack, false);
    EXPECT_LT(HardwareFade::GetSpeed(fade), 0);
    const std::vector<uint16_t> levels = Levels(fade, regs);
    // The same count downwards: step 30 stands at 65535 - 63365 = 2170, and step 31 is held at 0.
    ASSERT_EQ(levels.size(), 31u);
    EXPECT_EQ(levels.front(), 16);
    EXPECT_EQ(levels.back(), 0);
    // Only bits 6 and 7 of BLDCNT change.
    EXPECT_EQ(regs.Get16(kRegBlendControl), 0xFFFF);
}

TEST(HardwareFadeTest, MosaicOnlyAndLevels)
{
    RegisterBlock regs;
    HardwareFade::Holder fade;
    HardwareFade::Create(fade, &regs);
    HardwareFade::StartFadeOut(fade, 0x4000, HardwareFade::kModeNone, true);
    fade->progress = 0x8000;
    EXPECT_TRUE(HardwareFade::Step(fade));
    // Progress 0x8000 gives mosaic size 8, repeated in all four nibbles of the register.
    EXPECT_EQ(regs.Get16(kRegMosaic), 0x8888);
    EXPECT_EQ(regs.Get16(kRegBrightness), 0);
    EXPECT_EQ(regs.Get16(kRegBlendControl), 0);

    struct Case {
        uint16_t progress, brightness, mosaic;
    };
    // Both ends are exact: progress 1 already leaves level 0, and 0xFFFE still falls one short of
    // the top values 16 and 15.
    const Case cases[] = {{0, 0, 0}, {1, 1, 1}, {0x8000, 8, 8}, {0xFFFE, 15, 14}, {0xFFFF, 16, 15}};
    for (const Case& c : cases) {
        EXPECT_EQ(HardwareFade::BrightnessLevel(c.progress), c.brightness) << c.progress;
        EXPECT_EQ(HardwareFade::MosaicSize(c.progress), c.mosaic) << c.progress;
    }
}

TEST(HardwareFadeTest, NegativeSpeedStillFadesOutAndOtherModesClearTheKind)
{
    RegisterBlock regs;
    regs.Set16(kRegBlendControl, 0x00C0);
    HardwareFade::Holder fade;
    HardwareFade::Create(fade, &regs);
    HardwareFade::StartFadeOut(fade, -2185, 7, false);
    EXPECT_EQ(HardwareFade::GetSpeed(fade), 2185);
    EXPECT_EQ(Levels(fade, regs).back(), 16);
    EXPECT_EQ(regs.Get16(kRegBlendControl) & 0xC0, 0);
    // Negating INT16_MIN gives 32768, which does not fit in 16 bits, so the speed is held at
    // 32767.
    HardwareFade::StartFadeOut(fade, INT16_MIN, 1, false);
    EXPECT_EQ(HardwareFade::GetSpeed(fade), INT16_MAX);
}

TEST(HardwareFadeTest, UnboundFadeWritesTheIoRegisters)
{
    HandheldWrite16(kHandheldIoBase + kRegBrightness, 0);
    HandheldWrite16(kHandheldIoBase + kRegMosaic, 0);
    HardwareFade::Holder fade;
    HardwareFade::Create(fade, nullptr);
    HardwareFade::StartFadeIn(fade, 2185, HardwareFade::kModeWhite, true);
    EXPECT_TRUE(HardwareFade::Step(fade));
    EXPECT_EQ(HandheldRead16(kHandheldIoBase + kRegBrightness), 16);
    EXPECT_EQ(HandheldRead16(kHandheldIoBase + kRegMosaic), 0xFFFF);
    EXPECT_EQ(HandheldRead16(kHandheldIoBase + kRegBlendControl) & 0xC0, 0x80);

    RegisterBlock regs;
    // Rebind and SetSpeed return the previous value, so each call here also confirms what was set
    // before it. Speed 0 means no fade is running.
    EXPECT_EQ(HardwareFade::Rebind(fade, &regs), nullptr);
    EXPECT_EQ(HardwareFade::Rebind(fade, nullptr), &regs);
    EXPECT_EQ(HardwareFade::SetSpeed(fade, 0), -2185);
    EXPECT_FALSE(HardwareFade::Step(fade));
    HardwareFade::Destroy(fade);
    EXPECT_FALSE(HardwareFade::Step(fade));
}

TEST(HardwareFadeTest, TaskLeavesItsListWhenTheFadeEnds)
{
    RegisterBlock regs;
    cTaskList list;
    auto task = std::make_unique<HardwareFade::Task>(&regs);
    HardwareFade::StartFadeOut(task->GetState(), 0x7FFF, HardwareFade::kModeBlack, false);
    list.Add(task.get());
    int passes = 0;
    while (task->IsLinked() && passes < 10) {
        list.Run();
        ++passes;
    }
    EXPECT_EQ(passes, 4); // progress 0, 0x7FFF, 0xFFFE, 0xFFFF
    EXPECT_EQ(regs.Get16(kRegBrightness), 16);
    list.Add(task.get());
    // Destroying a task that is still linked takes it out of its list, so the list keeps no dead
    // pointer.
    task.reset();
    EXPECT_TRUE(list.IsEmpty());
}
