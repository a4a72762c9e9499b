/*
 * Exercises the per-scene environment: key repeat, the register block, the sprite list, task lists
 * and the transfer queue. Key tests install a fake source through a scope object, set its key word
 * and call UpdateRepeatKeys once per simulated frame; held, triggered and repeated keys then
 * describe that last update. The key source and the handheld I/O space are shared by the whole
 * process, so tests reset what they rely on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rules/runtime/generalenvironment.h"
#include "sys/base/logcapture.h"

namespace {

// A key source the test drives: reports `keys` on every read.
struct TestKeys {
    uint16_t keys = 0;
    static uint16_t Read(void* user) { return static_cast<TestKeys*>(user)->keys; }
};

// The installed source keeps a pointer to k, so k must be declared before this object and outlive
// it. Resetting the source to null on exit stops later tests from reading through a dead pointer.
class KeySourceScope {
public:
    explicit KeySourceScope(TestKeys& k) { SetHandheldKeySource(&TestKeys::Read, &k); }
    ~KeySourceScope() { SetHandheldKeySource(nullptr, nullptr); }
};

// Frames (counted from the press) on which `key` repeats while it is held
// for `held` frames.
std::vector<int> RepeatFrames(GeneralEnvironment& env, TestKeys& keys, uint16_t key, int held)
{
    // Frame 0 is the press only if env has seen no held key before. The source still reports the
    // key as down on return.
    std::vector<int> frames;
    keys.keys = key;
    for (int f = 0; f < held; ++f) {
        if (env.UpdateRepeatKeys().Packed() & key) {
            frames.push_back(f);
        }
    }
    return frames;
}

} // namespace

TEST(GeneralEnvironmentTest, FreshEnvironmentHasNoKeysAndDefaults)
{
    GeneralEnvironment env;
    EXPECT_EQ(env.GetHeldKeys().Packed(), 0);
    EXPECT_EQ(env.GetTriggeredKeys().Packed(), 0);
    EXPECT_EQ(env.GetRepeatedKeys().Packed(), 0);
    EXPECT_EQ(env.GetRepeatDelay(), 30);
    EXPECT_EQ(env.GetRepeatInterval(), 4);
    // The key read of this system yields nothing.
    EXPECT_EQ(env.UpdateRepeatKeys().Packed(), 0);
    EXPECT_EQ(env.GetHeldKeys().Packed(), 0);

    GeneralEnvironment custom(KeyRepeat{30, 1});
    EXPECT_EQ(custom.GetRepeatInterval(), 1);
}

TEST(GeneralEnvironmentTest, KeyRepeatFrames)
{
    struct Case {
        KeyRepeat repeat;
        int held;
        std::vector<int> frames;
    };
    // Gaps are one frame longer than the settings. With {30, 4} the press reports at 0, the first
    // repeat comes 31 frames later and the rest 5 apart: 36, 41, 46. With {30, 1} they come 2
    // apart: 31, 33, 35.
    const Case cases[] = {
        {{30, 4}, 40, {0, 31, 36}},
        {{30, 4}, 47, {0, 31, 36, 41, 46}},
        {{30, 1}, 36, {0, 31, 33, 35}},
    };
    for (const Case& c : cases) {
        TestKeys keys;
        KeySourceScope scope(keys);
        GeneralEnvironment env(c.repeat);
        EXPECT_EQ(RepeatFrames(env, keys, kKeyA, c.held), c.frames) << c.repeat.interval << " " << c.held;
    }
}

TEST(GeneralEnvironmentTest, HeldTriggeredAndRepressRepeatsAtOnce)
{
    TestKeys keys;
    KeySourceScope scope(keys);
    GeneralEnvironment env;
    keys.keys = kKeyA | kKeyDown;
    env.UpdateRepeatKeys();
    EXPECT_EQ(env.GetTriggeredKeys().a, 1);
    EXPECT_EQ(env.GetTriggeredKeys().down, 1);
    EXPECT_EQ(env.GetHeldKeys().Packed(), kKeyA | kKeyDown);
    env.UpdateRepeatKeys();
    EXPECT_EQ(env.GetTriggeredKeys().Packed(), 0);
    EXPECT_EQ(env.GetHeldKeys().a, 1);
    keys.keys = 0;
    env.UpdateRepeatKeys();
    EXPECT_EQ(env.GetHeldKeys().Packed(), 0);
    // The update with no keys ended the hold, so this press reports at once instead of waiting out
    // the 30-frame delay.
    keys.keys = kKeyA;
    EXPECT_EQ(env.UpdateRepeatKeys().a, 1);
    EXPECT_EQ(env.GetTriggeredKeys().a, 1);
}

TEST(GeneralEnvironmentTest, ChangingTheDelayShiftsHeldCounters)
{
    KeyRecord rec;
    for (int f = 0; f < 26; ++f) {
        rec.Update(kKeyA);
    }
    EXPECT_EQ(rec.GetCounter(0), 25);
    EXPECT_EQ(rec.GetCounter(1), 0);
    // The press set the counter to 0 and 25 further updates raised it to 25. It now moves by the
    // change in delay, 25 + (20 - 30) = 15, so the same 5 counts remain before the delay is
    // reached.
    rec.SetRepeatDelay(20);
    EXPECT_EQ(rec.GetCounter(0), 15);
    EXPECT_EQ(rec.GetRepeatDelay(), 20);
}

TEST(GeneralEnvironmentTest, KeyRecordFromKeySet)
{
    KeySet set = KeySet::FromWord(kKeyB | kKeyL);
    EXPECT_EQ(set.b, 1);
    EXPECT_EQ(set.l, 1);
    EXPECT_EQ(set.a, 0);
    // Building from a set counts its keys as just pressed, so held, triggered and repeated agree
    // without an Update.
    KeyRecord rec(set);
    EXPECT_EQ(rec.Held(), kKeyB | kKeyL);
    EXPECT_EQ(rec.Triggered(), kKeyB | kKeyL);
    EXPECT_EQ(rec.Repeated(), kKeyB | kKeyL);
    EXPECT_EQ(rec.GetRepeatDelay(), 30);
    EXPECT_EQ(rec.GetRepeatInterval(), 4);
    KeyRecord given(set, KeyRepeat{10, 2});
    EXPECT_EQ(given.GetRepeatDelay(), 10);
    EXPECT_EQ(given.GetRepeatInterval(), 2);
    // The upper six bits of the word go to rest: 0xFC00 >> 10 = 0x3F. Packed puts them back, so
    // they survive a round trip.
    EXPECT_EQ(KeySet::FromWord(0xFC00).rest, 0x3F);
    EXPECT_EQ(KeySet::FromWord(0xFC01).Packed(), 0xFC01);
}

TEST(GeneralEnvironmentTest, RegisterBlockAndSpriteListSetUp)
{
    // This register outlives each environment; zeroing it first proves that the 0x0008 read back
    // below came from the constructor.
    HandheldWrite16(kHandheldIoBase + kRegDisplayStatus, 0);
    GeneralEnvironment env;
    const RegisterBlock& r = env.GetIoRegisters();
    EXPECT_EQ(r.Get16(kRegDisplayControl), 0x0080);
    EXPECT_EQ(r.Get16(kRegDisplayStatus), 0x0008);
    EXPECT_EQ(HandheldRead16(kHandheldIoBase + kRegDisplayStatus), 0x0008);
    for (uint32_t base : {0x20u, 0x30u}) {
        EXPECT_EQ(r.Get16(base + 0), 0x0100);
        EXPECT_EQ(r.Get16(base + 2), 0);
        EXPECT_EQ(r.Get16(base + 4), 0);
        EXPECT_EQ(r.Get16(base + 6), 0x0100);
    }
    EXPECT_EQ(r.Get16(kRegMosaic), 0);
    EXPECT_EQ(r.Get16(kRegBrightness), 0);

    const SpriteList& s = env.GetSpriteList();
    EXPECT_EQ(s.firstSprite, 0);
    EXPECT_EQ(s.firstAffine, 0); // 32 masked to five bits
    for (const SpriteEntry& e : s.entries) {
        EXPECT_NE(e.attr0 & kSpriteHidden, 0);
    }
    GeneralEnvironment diary(SpriteRange{7, 0});
    EXPECT_EQ(diary.GetSpriteList().firstSprite, 7);
    EXPECT_EQ(diary.GetSpriteList().nextSprite, 7);
    // Out-of-range starts wrap instead of being refused: 200 & 0x7F = 72 and 40 & 0x1F = 8.
    GeneralEnvironment masked(SpriteRange{200, 40});
    EXPECT_EQ(masked.GetSpriteList().firstSprite, 200 & 0x7F);
    EXPECT_EQ(masked.GetSpriteList().firstAffine, 40 & 0x1F);
}

TEST(GeneralEnvironmentTest, ForcedBlank)
{
    GeneralEnvironment env;
    EXPECT_EQ(env.EndForcedBlank(), 0xFF7F);
    EXPECT_EQ(env.GetIoRegisters().Get16(kRegDisplayControl) & 0x80, 0);
    EXPECT_EQ(env.BeginForcedBlank(), 0x80);
    EXPECT_EQ(env.GetIoRegisters().Get16(kRegDisplayControl) & 0x80, 0x80);
}

namespace {
class CountTask : public cTask {
public:
    bool Run() override
    {
        ++runs;
        return true;
    }
    int runs = 0;
};
} // namespace

TEST(GeneralEnvironmentTest, WaitFrameRunsNothingAndDetachesTheTaskList)
{
    GeneralEnvironment env;
    CountTask a, b;
    env.GetTaskList().Add(&a);
    env.GetTaskList().Add(&b);
    for (int i = 0; i < 3; ++i) {
        env.WaitFrame();
    }
    EXPECT_EQ(a.runs, 0);
    // The list itself is unlinked, but its members stay chained in the order they were added.
    EXPECT_FALSE(env.GetTaskList().IsLinked());
    EXPECT_EQ(env.GetTaskList().Begin(), &a);
    EXPECT_EQ(a.GetNext(), &b);
    EXPECT_TRUE(env.GetVSyncTaskList().IsEmpty());
    EXPECT_EQ(&env.GetHardware().tasks, &env.GetTaskList());
}

TEST(GeneralEnvironmentTest, DestroyingDetachesTheScenesTasks)
{
    CountTask a;
    {
        GeneralEnvironment env;
        env.GetTaskList().Add(&a);
        EXPECT_TRUE(a.IsLinked());
    }
    EXPECT_FALSE(a.IsLinked());
}

TEST(GeneralEnvironmentTest, TransferQueueIsBounded)
{
    GeneralEnvironment env;
    TransferQueue& q = env.GetTransferQueue();
    DmaRequest r;
    logtest::LogCapture capture;
    for (size_t i = 0; i < kTransferQueueCapacity + 10; ++i) {
        // The same r is refilled on each turn, so Push has to store a copy. Destinations grow by
        // 4, which lets an entry's position be told from its address.
        MakeDmaCopy(r, kHandheldVideoBase, kHandheldVideoBase + 4 * static_cast<uint32_t>(i), 4);
        q.Push(r);
    }
    const std::string err = capture.Take();
    EXPECT_EQ(q.Size(), kTransferQueueCapacity);
    EXPECT_EQ(q.DroppedCount(), 10u);
    // One line per queue, however many are dropped.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    EXPECT_NE(err.find("scene transfer queue"), std::string::npos);
    // Order and content are kept.
    EXPECT_EQ(q[0].destination, kHandheldVideoBase);
    EXPECT_EQ(q[kTransferQueueCapacity - 1].destination,
              kHandheldVideoBase + 4 * static_cast<uint32_t>(kTransferQueueCapacity - 1));
}

TEST(GeneralEnvironmentTest, HostCopiesAndFillsAreQueuedAsTheCopyEngineSeesThem)
{
    GeneralEnvironment env;
    TransferQueue& q = env.GetTransferQueue();
    alignas(4) static const uint8_t kData[8] = {};
    EXPECT_TRUE(q.PushHostCopy(kData, kHandheldVideoBase + 0x40, 8));
    EXPECT_TRUE(q.PushHostCopy(kData + 2, kHandheldVideoBase + 0x40, 8));
    // A null source still takes a slot and returns true; its control word of 0 marks it as no
    // transfer.
    EXPECT_TRUE(q.PushHostCopy(nullptr, kHandheldVideoBase + 0x40, 8));
    EXPECT_TRUE(q.PushFill(0x10661066, kHandheldVideoBase + 0xE000, 0x800));
    ASSERT_EQ(q.Size(), 4u);
    EXPECT_EQ(q[0].kind, kDmaKindCopy);
    EXPECT_EQ(q[0].source, 0u);
    // The count is in units of the transfer: 8 bytes are 2 words or 4 half-words, and the fill's
    // 0x800 bytes are 0x200 words.
    EXPECT_EQ(q[0].control, kDmaEnable | kDmaWords | 2u);
    EXPECT_EQ(q[1].control, kDmaEnable | 4u) << "a source on a half-word moves half-words";
    EXPECT_EQ(q[2].control, 0u) << "no data, no transfer";
    EXPECT_EQ(q[3].kind, kDmaKindFill);
    EXPECT_EQ(q[3].source, 0x10661066u);
    EXPECT_EQ(q[3].destination, kHandheldVideoBase + 0xE000);
    EXPECT_EQ(q[3].control, kDmaEnable | kDmaWords | kDmaFixedSource | 0x200u);
}
