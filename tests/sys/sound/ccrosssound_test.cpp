/*
 * Checks what a sound handle is made of, how the request table and the bank layers fill up and
 * empty, and what hooks and shutdown change. Play enters a request and LoadBank reserves a layer
 * at once, but loading and starting happen only when a test runs Cycle. Assertions before a Cycle
 * therefore see waiting requests, and those after it see voices and the fake instances in kit.
 * Start has to come first, and a fake bank file has to be in kit.files before the cycle that loads
 * it.
 */
#include "sys/sound/soundfixture.h"

namespace {

using pel::CCrossSound;

TEST_F(SoundTest, HandleSerialsStartAt0x10001AndWrap)
{
    Start();
    EXPECT_EQ(audio->Play(kOneShotCue, 0, 0), 0x10001u);
    EXPECT_EQ(audio->Play(kOneShotCue, 0, 0), 0x10002u);
    // The serial is the low 27 bits. From 0x7FFFFFE the next play takes the last value, 0x7FFFFFF,
    // and the one after wraps to 0x10000, one below the very first serial of a fresh system.
    audio->SetLastSerial(0x7FFFFFE);
    EXPECT_EQ(audio->Play(kOneShotCue, 0, 0) & 0x7FFFFFFu, 0x7FFFFFFu);
    EXPECT_EQ(audio->Play(kOneShotCue, 0, 0) & 0x7FFFFFFu, 0x10000u);
    EXPECT_EQ(audio->Play(kOneShotCue, 0, 0) & 0x7FFFFFFu, 0x10001u);
}

TEST_F(SoundTest, HandleCarriesFlagsAndCategory)
{
    Start();
    struct Case {
        int category;
        uint8_t flags;
        uint32_t high; // bits 27-31
    };
    // The flags land from bit 27 up and the category from bit 28 up, so they overlap and are
    // combined by OR. Category 1 with flag 0x04 sets bits 28 and 29, which gives 0x3 << 28, the
    // same bits as category 3.
    const Case cases[] = {
        {0, 0, 0x0}, {1, 0, 0x1u << 28}, {7, 0, 0x7u << 28}, {0, 1, 1u << 27},
        {1, 0x04, 0x3u << 28}, {0, 0x10, 0x80000000u}, {2, 0x1F, 0xF8000000u},
    };
    for (const Case& c : cases) {
        const uint32_t h = audio->Play(kOneShotCue, c.category, c.flags);
        EXPECT_EQ(h & 0xF8000000u, c.high) << c.category << " " << int(c.flags);
    }
    EXPECT_EQ(audio->Play(0xFFFFFFFFu, 0, 0), pel::kNoSoundHandle);
}

TEST_F(SoundTest, FullRequestTableRefusesAndEntersNothing)
{
    Start();
    for (int i = 0; i < pel::CXTKAudio::kRequestCount; ++i) {
        ASSERT_NE(audio->Play(kOneShotCue, 1, 0), pel::kNoSoundHandle) << i;
    }
    // No cycle runs in this test, so the table stays full. Commands such as SetVolume need a free
    // entry as well, and a refused play must not use up a serial.
    const uint32_t serial = audio->GetLastSerial();
    EXPECT_EQ(audio->Play(kOneShotCue, 1, 0), pel::kNoSoundHandle);
    EXPECT_EQ(audio->PlayBgm(5), pel::kNoSoundHandle);
    EXPECT_FALSE(audio->SetVolume(0x10001, 0.5f));
    EXPECT_EQ(audio->GetLastSerial(), serial);
    EXPECT_EQ(UsedRequests(), pel::CXTKAudio::kRequestCount);
}

TEST_F(SoundTest, BankAskedTwiceTakesOneLayer)
{
    Start();
    CCrossSound::LoadBank(audio, "se", 1);
    CCrossSound::LoadBank(audio, "se", 1);
    EXPECT_EQ(UsedLayers(), 1);
    Cycle();
    // The first repeat meets a layer that is only reserved, this one a layer that is loaded;
    // neither may take a second layer or build the bank again.
    CCrossSound::LoadBank(audio, "se", 1);
    EXPECT_EQ(UsedLayers(), 1);
    EXPECT_TRUE(CCrossSound::IsBankLoaded(audio, 1));
    EXPECT_EQ(kit.banksMade, 1);
}

TEST_F(SoundTest, LongNamesAreCut)
{
    Start();
    const std::string name(300, 'x');
    CCrossSound::LoadBank(audio, name.c_str(), 9);
    EXPECT_EQ(std::string(pel::GetSoundLayer(0)->m_bankName), std::string(127, 'x'));
}

TEST_F(SoundTest, MissingBankNameHookGivesDeadbeafWhichFailsOnceAndRetriesWhenAsked)
{
    Start();
    CCrossSound::LoadBankById(audio, 7);
    ASSERT_TRUE(pel::GetSoundLayer(0)->m_reserved);
    EXPECT_STREQ(pel::GetSoundLayer(0)->m_bankName, "deadbeaf");
    EXPECT_EQ(pel::GetSoundLayer(0)->m_bankId, 7);
    // The file does not exist yet. Three cycles leave a single log line, so a failed load is not
    // repeated by cycles; only the new LoadBankById below starts another attempt.
    Cycle(3);
    EXPECT_FALSE(CCrossSound::IsBankLoaded(audio, 7));
    EXPECT_TRUE(pel::GetSoundLayer(0)->m_loadFailed);
    EXPECT_EQ(Logs().size(), 1u);

    kit.files["deadbeaf"] = fake::Bank(1);
    CCrossSound::LoadBankById(audio, 7);
    Cycle();
    EXPECT_TRUE(CCrossSound::IsBankLoaded(audio, 7));
}

TEST_F(SoundTest, HookWithoutNameLoadsNothing)
{
    pel::SoundHooks hooks;
    // A hook that returns null differs from having no hook: no substitute name is used and no
    // layer is reserved.
    hooks.bankName = [](int) -> const char* { return nullptr; };
    Start(hooks);
    CCrossSound::LoadBankById(audio, 0);
    EXPECT_EQ(UsedLayers(), 0);
}

// 32 music banks each with a looping voice; the 33rd bank finds no layer.
TEST_F(SoundTest, ThirtyThirdBankDoesNotLoadWhileAllLayersPlay)
{
    Start();
    std::vector<uint32_t> handles;
    for (int bank = 2; bank < 2 + pel::kSoundLayerCount; ++bank) {
        const std::string name = "bgm" + std::to_string(bank);
        kit.files[name] = fake::Bank(1, {0});
        CCrossSound::LoadBank(audio, name.c_str(), bank);
        // A bank's first sound id is its number times kSoundIdsPerBank. The play is accepted
        // before the bank has loaded and waits for it.
        handles.push_back(audio->Play(static_cast<uint32_t>(bank) * pel::kSoundIdsPerBank, 0, 0));
    }
    Cycle(2);
    for (uint32_t h : handles) ASSERT_TRUE(audio->IsStarted(h));
    kit.files["late"] = fake::Bank(1, {0});
    CCrossSound::LoadBank(audio, "late", 40);
    EXPECT_EQ(pel::FindSoundLayer(40), nullptr);
    const uint32_t late = audio->Play(40 * pel::kSoundIdsPerBank, 0, 0);
    Cycle(2);
    EXPECT_FALSE(audio->IsStarted(late));
    EXPECT_FALSE(audio->IsPlayingHandle(late)); // dropped, not left waiting
    EXPECT_EQ(Logs().size(), 1u);
}

// When every layer is taken, the least recently used idle music bank makes
// room; banks with sound playing and the effects bank keep theirs.
TEST_F(SoundTest, IdleMusicBankGivesItsLayerUpLeastRecentlyUsedFirst)
{
    Start();
    LoadEffects();
    // Banks 2 to 32 are 31 music banks, which with the effects bank fill the 32 layers.
    for (int bank = 2; bank < 1 + pel::kSoundLayerCount; ++bank) {
        const std::string name = "bgm" + std::to_string(bank);
        kit.files[name] = fake::Bank(1, {0});
        CCrossSound::LoadBank(audio, name.c_str(), bank);
    }
    Cycle();
    ASSERT_EQ(UsedLayers(), 32);
    // Banks 2 and 3 are idle; 3 was used more recently, the rest play.
    for (int bank = 4; bank < 1 + pel::kSoundLayerCount; ++bank) {
        audio->Play(static_cast<uint32_t>(bank) * pel::kSoundIdsPerBank, 0, 0);
    }
    // Asking again for a loaded bank counts as a use, which leaves bank 2 as the oldest idle one.
    CCrossSound::LoadBank(audio, "bgm3", 3);
    Cycle();
    kit.files["new"] = fake::Bank(1, {0});
    CCrossSound::LoadBank(audio, "new", 50);
    ASSERT_NE(pel::FindSoundLayer(50), nullptr);
    EXPECT_EQ(pel::FindSoundLayer(2), nullptr);
    EXPECT_NE(pel::FindSoundLayer(3), nullptr);
    // Bank 1 is idle too, but as the effects bank it is passed over.
    EXPECT_NE(pel::FindSoundLayer(1), nullptr);
    const uint32_t h = audio->Play(50 * pel::kSoundIdsPerBank, 0, 0);
    Cycle(2);
    EXPECT_TRUE(audio->IsStarted(h));
}

TEST_F(SoundTest, QueuedRequestIsCancelledByItsHandle)
{
    Start();
    LoadEffects();
    const uint32_t h = audio->Play(kLoopCue, 1, 0);
    EXPECT_TRUE(audio->IsPending(h));
    EXPECT_TRUE(audio->IsPlayingHandle(h & ~0x70000000u)); // category masked
    // Clearing bits 28 to 30 removes the category, and the handle must still find its request.
    EXPECT_TRUE(audio->StopByHandle(h & ~0x70000000u, 0.0f));
    EXPECT_FALSE(audio->StopByHandle(0x12345, 0.0f));
    Cycle();
    EXPECT_FALSE(audio->IsPlayingHandle(h));
    EXPECT_TRUE(kit.instances.empty());
}

TEST_F(SoundTest, StopByIdAndCategoryCancelQueuedRequests)
{
    Start();
    LoadEffects();
    const uint32_t a = audio->Play(kLoopCue, 1, 0);
    const uint32_t b = audio->Play(kLoopCue, 2, 0);
    const uint32_t c = audio->Play(0x40002, 2, 0);
    // The id matches a and b, and the category then catches c, which has another id. The requests
    // are gone before any cycle runs.
    audio->StopById(kLoopCue, 0.0f);
    audio->StopByCategory(2, 0.0f);
    EXPECT_FALSE(audio->IsPending(a));
    EXPECT_FALSE(audio->IsPending(b));
    EXPECT_FALSE(audio->IsPending(c));
    Cycle();
    EXPECT_TRUE(kit.instances.empty());
}

TEST_F(SoundTest, ComputeVolumeMultipliesBankFactorVolumeAndSoundFactor)
{
    pel::SoundHooks hooks;
    hooks.getBankFactor = [](int bank) { return bank == 1 ? 0.5f : 1.0f; };
    hooks.getSoundFactor = [](int id) { return id == 0x40002 ? 0.25f : 1.0f; };
    Start(hooks);
    // 0x40002 belongs to bank 1, so the result is 0.5 * 0.8 * 0.25 = 0.1. The second id gets a
    // factor of 1 from both hooks and keeps 0.8, as does any id once the hooks are removed.
    EXPECT_FLOAT_EQ(CCrossSound::ComputeVolume(audio, 0x40002, 0.8f), 0.1f);
    EXPECT_FLOAT_EQ(CCrossSound::ComputeVolume(audio, 0x80000, 0.8f), 0.8f);
    pel::SetSoundHooks({});
    EXPECT_FLOAT_EQ(CCrossSound::ComputeVolume(audio, 0x40002, 0.8f), 0.8f);
}

TEST_F(SoundTest, ShutdownRunsHooksAndClearsTheModule)
{
    // Static, because a lambda that captures may not convert to a plain function pointer; reset
    // below so that a repeated run counts from zero.
    static int started = 0;
    static int stopped = 0;
    started = stopped = 0;
    pel::SoundHooks hooks;
    hooks.startup = [] { ++started; };
    hooks.shutdown = [] { ++stopped; };
    Start(hooks);
    EXPECT_EQ(started, 1);
    ASSERT_NE(pel::GetSoundLock(), nullptr);
    LoadEffects();
    audio->Play(kLoopCue, 1, 0);
    Cycle();
    // After this the module's pointers are null, so the remaining checks go through the accessors
    // and kit and leave audio alone.
    CCrossSound::Shutdown();
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(pel::GetSoundSystem(), nullptr);
    EXPECT_EQ(pel::GetSoundLock(), nullptr);
    EXPECT_EQ(pel::GetSoundLayer(0), nullptr);
    EXPECT_TRUE(kit.Alive().empty());
    CCrossSound::UpdateFrame(); // nothing to update
}

} // namespace
