/*
 * Checks the game's sound helpers: volume tables, the hold on repeated interface sounds, the
 * remembered music and its replay. Most tests install a RecordingSound as the sound system and
 * compare the calls that reach it, while the last one runs the helpers through the real back end
 * over the fake kit. The helpers keep their state outside any object, so the fixture resets it
 * before and after each test; otherwise a held sound or remembered music would carry over into the
 * next.
 */
#include "sys/sound/gamesound.h"

#include <string>
#include <vector>

#include "sys/sound/soundfixture.h"

namespace {

// Records what the helpers ask of the sound system.
class RecordingSound : public pel::CCrossSound {
public:
    uint32_t Play(uint32_t soundId, int category, uint8_t flags) override
    {
        plays.push_back({soundId, category, flags});
        // Play and PlayBgm draw from one counter, so every call gets its own nonzero handle and a
        // recorded volume can be matched to its sound.
        return next++;
    }
    uint32_t PlayBgm(int bankId) override
    {
        bgms.push_back(bankId);
        return next++;
    }
    bool SetVolume(uint32_t handle, float volume) override
    {
        volumes.push_back({handle, volume});
        return true;
    }
    bool StopByHandle(uint32_t handle, float seconds) override
    {
        stops.push_back({handle, seconds});
        // Just the first handle counts as playing, which gives StopSound one success and one
        // failure to pass on.
        return handle == 0x10001;
    }
    struct PlayCall {
        uint32_t id;
        int category;
        uint8_t flags;
    };
    std::vector<PlayCall> plays;
    std::vector<int> bgms;
    std::vector<std::pair<uint32_t, float>> volumes;
    std::vector<std::pair<uint32_t, float>> stops;
    uint32_t next = 0x10001;
};

class GameSoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGameSoundState();
        SetMainGameBgmHook(nullptr);
        // The two volumes differ so that a recorded value shows which one a helper chose.
        sound.m_volume1 = 0.7f;
        sound.m_volume2 = 0.4f;
        pel::SetSoundSystem(&sound);
    }
    void TearDown() override
    {
        // Detached while `sound` still exists: it is a member of the fixture and is destroyed soon
        // after, which would leave the global pointer dangling.
        pel::SetSoundSystem(nullptr);
        SetMainGameBgmHook(nullptr);
        ResetGameSoundState();
        ClearSoundVolumeTables();
    }
    RecordingSound sound;
};

TEST(GameSoundNames, BankNameTable)
{
    struct Case {
        int bank;
        const char* name;
    };
    // In the rows from bank 2 to 72 the file number is the bank less 2, so 13 gives BGM11. Banks
    // 73 and 101 share BGM01, and 0, 102 and -1 have no name.
    const Case cases[] = {
        {0, nullptr}, {1, "sound/win/SE.xwb"}, {2, "sound/win/BGM00.xwb"}, {13, "sound/win/BGM11.xwb"},
        {72, "sound/win/BGM70.xwb"}, {73, "sound/win/BGM01.xwb"}, {101, "sound/win/BGM01.xwb"}, {102, nullptr},
        {-1, nullptr},
    };
    for (const Case& c : cases) {
        const char* name = GetWaveBankName(c.bank);
        if (c.name == nullptr) {
            EXPECT_EQ(name, nullptr) << c.bank;
        } else {
            ASSERT_NE(name, nullptr) << c.bank;
            EXPECT_STREQ(name, c.name);
        }
    }
}

TEST(GameSoundFactors, TablesAnswerTheirFactorsAndOneElsewhere)
{
    EXPECT_FLOAT_EQ(GetSoundVolumeFactor(0x40085), 1.0f); // not built yet
    BuildSoundVolumeTables();
    struct Case {
        bool bank;
        int key;
        float factor;
    };
    // `bank` chooses which table is asked. The rows around the upper ends show the fallback: bank
    // 101 gives 0.125 but 102 gives 1.0, and sound 0x400A6 gives 0.8 but 0x400A7 gives 1.0.
    const Case cases[] = {
        {true, 0, 0.5f},       {true, 1, 0.8f},        {true, 6, 0.3f},         {true, 15, 0.55f},
        {true, 37, 0.7f},      {true, 55, 0.75f},      {true, 101, 0.125f},     {true, 102, 1.0f},
        {false, 0x40000, 0.9f}, {false, 0x40004, 0.5f}, {false, 0x40026, 1.0f}, {false, 0x40060, 1.0f},
        {false, 0x40068, 0.65f}, {false, 0x40085, 0.25f}, {false, 0x40090, 1.0f}, {false, 0x400A6, 0.8f},
        {false, 0x400A7, 1.0f},
    };
    for (const Case& c : cases) {
        const float f = c.bank ? GetBankVolumeFactor(c.key) : GetSoundVolumeFactor(c.key);
        EXPECT_FLOAT_EQ(f, c.factor) << c.bank << " " << std::hex << c.key;
    }
    SetSoundVolumeFactor(0x40060, 0.5f);
    EXPECT_FLOAT_EQ(GetSoundVolumeFactor(0x40060), 0.5f);
    SetBankVolumeFactor(1, 0.1f);
    EXPECT_FLOAT_EQ(GetBankVolumeFactor(1), 0.1f);
    ClearSoundVolumeTables();
    EXPECT_FLOAT_EQ(GetBankVolumeFactor(1), 1.0f);
    SetBankVolumeFactor(1, 0.1f); // no table: nothing
    EXPECT_FLOAT_EQ(GetBankVolumeFactor(1), 1.0f);
}

TEST_F(GameSoundTest, EffectsPlayAtTheFirstVolumeAndInterfaceSoundsAtTheSecond)
{
    const uint32_t se = PlaySe(0x40100, 1, 2);
    ASSERT_EQ(sound.plays.size(), 1u);
    EXPECT_EQ(sound.plays[0].id, 0x40100u);
    EXPECT_EQ(sound.plays[0].category, 1);
    EXPECT_EQ(sound.plays[0].flags, 2);
    EXPECT_EQ(sound.volumes.back(), std::make_pair(se, 0.7f));
    // The category is 1 as before, so it is the id that moves this sound to m_volume2.
    const uint32_t ui = PlaySe(0x40080, 1, 0);
    EXPECT_EQ(sound.volumes.back(), std::make_pair(ui, 0.4f));
}

TEST_F(GameSoundTest, GuardedInterfaceSoundIsHeldBackForItsFrames)
{
    struct Case {
        uint32_t id;
        int playsAgainAfter; // frames
    };
    // The number counts UpdateUiSeHistory calls. With 4, the sound is refused in the same frame
    // and after updates 1, 2 and 3, and plays after the fourth. The refused calls in between must
    // not start the hold anew, or it would not end on time.
    for (const Case c : {Case{0x4005D, 4}, Case{0x40085, 13}, Case{0x40091, 4}, Case{0x4009E, 13}}) {
        ResetGameSoundState();
        EXPECT_NE(PlaySe(c.id, 1, 0), 0u);
        EXPECT_EQ(PlaySe(c.id, 1, 0), 0u) << std::hex << c.id; // same frame
        for (int frame = 1; frame < c.playsAgainAfter; ++frame) {
            UpdateUiSeHistory();
            EXPECT_EQ(PlaySe(c.id, 1, 0), 0u) << std::hex << c.id << " frame " << frame;
        }
        UpdateUiSeHistory();
        EXPECT_NE(PlaySe(c.id, 1, 0), 0u) << std::hex << c.id;
    }
}

TEST_F(GameSoundTest, UnguardedInterfaceSoundPlaysEveryTime)
{
    // No UpdateUiSeHistory runs between these calls, so a guarded id would be refused from the
    // second one on.
    for (int i = 0; i < 3; ++i) EXPECT_NE(PlaySe(0x40080, 1, 0), 0u);
    EXPECT_EQ(sound.plays.size(), 3u);
}

TEST_F(GameSoundTest, MusicVolumeFollowsItsKind)
{
    const uint32_t weather = PlayBgm(13);
    EXPECT_EQ(sound.bgms.back(), 13);
    EXPECT_EQ(sound.volumes.back(), std::make_pair(weather, 0.4f));
    const uint32_t field = PlayBgm(14);
    EXPECT_EQ(sound.volumes.back(), std::make_pair(field, 0.7f));
    EXPECT_EQ(GetRememberedBgm(), 14);
    // Both take m_volume2 as 13 did, while 14 between them takes m_volume1, so a single range test
    // on the id could not give these results.
    for (int id : {12, 16}) {
        PlayBgm(id);
        EXPECT_FLOAT_EQ(sound.volumes.back().second, 0.4f);
    }
    EXPECT_TRUE(IsWeatherOrNightBgm(12));
    EXPECT_FALSE(IsWeatherOrNightBgm(14));
}

TEST_F(GameSoundTest, MusicCallWithAnInterfaceIdPlaysItAsAnInterfaceSound)
{
    PlayBgm(20);
    // An interface id is passed on to Play with category 0 and must leave the remembered music at
    // 20, or a later replay would ask for the wrong sound.
    PlayBgm(0x4005D);
    EXPECT_EQ(sound.bgms.size(), 1u);
    ASSERT_EQ(sound.plays.size(), 1u);
    EXPECT_EQ(sound.plays[0].id, 0x4005Du);
    EXPECT_EQ(sound.plays[0].category, 0);
    EXPECT_EQ(GetRememberedBgm(), 20);
}

TEST_F(GameSoundTest, ReplayGoesToTheMainGameWhenItRuns)
{
    // The hook lambda captures nothing, so what it shares with the test is static. A static
    // outlives the test body, hence the clear before use.
    static std::vector<int> asked;
    static bool running = false;
    asked.clear();
    PlayBgm(30);
    SetMainGameBgmHook([](int id) {
        asked.push_back(id);
        return running;
    });
    running = true;
    // A true answer from the hook ends the replay there, so bgms keeps its one entry from
    // PlayBgm(30). On false the helper plays the music itself, which makes it {30, 30}.
    ReplayBgm();
    EXPECT_EQ(asked, std::vector<int>{30});
    EXPECT_EQ(sound.bgms.size(), 1u);
    running = false;
    ReplayBgm();
    EXPECT_EQ(sound.bgms, (std::vector<int>{30, 30}));
    EXPECT_EQ(GetRememberedBgm(), 30);
}

TEST_F(GameSoundTest, StopSoundStopsByHandle)
{
    EXPECT_TRUE(StopSound(0x10001, 0.5f));
    EXPECT_FALSE(StopSound(0x10002, 0.5f));
    EXPECT_EQ(sound.stops[0], std::make_pair(0x10001u, 0.5f));
}

TEST(GameSoundNoSystem, HelpersWithoutASoundSystemReturnNoHandle)
{
    pel::SetSoundSystem(nullptr);
    ResetGameSoundState();
    EXPECT_EQ(PlaySe(0x40200, 1, 0), pel::kNoSoundHandle);
    EXPECT_EQ(PlayBgm(3), pel::kNoSoundHandle);
    EXPECT_FALSE(StopSound(1, 0.0f));
    // Gives no result to compare; the check is that it returns without a sound system.
    ReplayBgm();
}

// The game's hooks and helpers over the real back end and the fake kit.
TEST_F(SoundTest, GameHooksDriveTheBackEnd)
{
    Start(GetGameSoundHooks());
    ResetGameSoundState();
    // 0xA7 entries cover the ids 0x40000 to 0x400A6, so 0x40085 below is entry 0x85 of bank 1.
    kit.files["sound/win/SE.xwb"] = fake::Bank(0xA7);
    kit.files["sound/win/BGM11.xwb"] = fake::Bank(1, {0});
    pel::CCrossSound::LoadBank(audio, "sound/win/SE.xwb", 1);
    Cycle();
    audio->m_volume2 = 0.5f;
    PlaySe(0x40085, 1, 0);
    // The test does not load bank 13 itself; asking for the music brings its bank in from the
    // kit's files.
    const uint32_t music = PlayBgm(13);
    Cycle(2);
    ASSERT_EQ(kit.instances.size(), 2u);
    // bank 1 factor 0.8, volume 0.5, sound factor 0.25
    EXPECT_FLOAT_EQ(kit.instances[0]->volume, 0.8f * 0.5f * 0.25f);
    // bank 13 factor 0.45 at the second volume
    EXPECT_FLOAT_EQ(kit.instances[1]->volume, 0.45f * 0.5f);
    EXPECT_TRUE(audio->IsStarted(music));

    // After a device reset the music plays again, from the frame update.
    audio->SetResetCallback(&ReplayBgm);
    kit.updateFailures = 1;
    // The failed Update makes this cycle handle a lost device, but the callback waits for
    // UpdateFrame. The count therefore stays at 2 here and reaches 3 only after the frame update
    // and one more cycle.
    Cycle();
    EXPECT_EQ(kit.instances.size(), 2u);
    pel::CCrossSound::UpdateFrame();
    Cycle();
    EXPECT_EQ(kit.instances.size(), 3u);
    EXPECT_EQ(kit.instances[2]->index, 0u);
    pel::CCrossSound::Shutdown();
    EXPECT_FLOAT_EQ(GetBankVolumeFactor(1), 1.0f); // freed by the shutdown hook
}

} // namespace
