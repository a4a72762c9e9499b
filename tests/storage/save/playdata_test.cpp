/*
 * Checks CPlaydata's flags, save slots, system save, option setters and configuration file through
 * its public methods. The fixture fills the global PlaydataLinks with lambdas that capture nothing
 * and reach the running test's Pushed record through g_pushed, so what a setter does outside the
 * option record can be read back there. Broken saves are fed in as bytes to see which values fall
 * back and which stay.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "storage/playdata/cplaydata.h"
#include "storage/playdata/playdatalinks.h"
#include "storage/save/msgbytes.h"
#include "storage/save/msgfields.h"
#include "sys/config/cconfigmng.h"
#include "sys/sound/ccrosssound.h"

namespace {

// What the option setters pushed into their targets.
struct Pushed {
    std::vector<std::vector<int>> requests;
    std::vector<pel::DisplaySize> modes{{1280, 720}, {1600, 900}, {1920, 1080}};
    int displayMode = 0;
    int vsync = -1;
    int antiAliasMode = -1;
    bool antiAliasEnabled = false;
    uint32_t musicHandle = 0;
    bool musicSpecial = false;
    bool mainGame = false;
    std::vector<int> recipeSecond;
};
// Points at the running test's record from SetUp to TearDown and is null otherwise. The link
// lambdas dereference it unchecked, so no link may be called outside that span.
Pushed* g_pushed = nullptr;

// Records volumes sent to a handle and the master volume. The two group volumes are not
// intercepted; the tests read them from the base class as m_volume1 and m_volume2.
class FakeSound : public pel::CCrossSound {
public:
    bool SetVolume(uint32_t handle, float volume) override
    {
        calls.push_back({handle, volume});
        return true;
    }
    void SetMasterVolume(float v) override { master = v; }
    std::vector<std::pair<uint32_t, float>> calls;
    float master = -1;
};

class PlaydataTest : public ::testing::Test {
protected:
    // g_pushed and the links come before CPlaydata, so its constructor already finds working
    // links. TearDown goes the other way round and destroys CPlaydata first.
    void SetUp() override
    {
        g_pushed = &pushed;
        pel::PlaydataLinks& l = pel::GetPlaydataLinks();
        l = {};
        l.getDisplayMode = [] { return g_pushed->displayMode; };
        l.getDisplayModes = [] { return g_pushed->modes; };
        l.requestDisplayMode = [](int kind, int w, int h) { g_pushed->requests.push_back({kind, w, h}); };
        l.setDeviceVsync = [](int on) { g_pushed->vsync = on; };
        l.setAntiAlias = [](bool enabled, int mode, bool) {
            g_pushed->antiAliasEnabled = enabled;
            g_pushed->antiAliasMode = mode;
        };
        l.getAreaMusic = [](uint32_t* handle, bool* special) {
            *handle = g_pushed->musicHandle;
            *special = g_pushed->musicSpecial;
            return g_pushed->mainGame;
        };
        l.recipeRowCount = [] { return static_cast<int>(g_pushed->recipeSecond.size()); };
        l.recipeSecondValue = [](int row) { return g_pushed->recipeSecond[static_cast<std::size_t>(row)]; };
        pd = std::make_unique<CPlaydata>();
    }
    void TearDown() override
    {
        pd.reset();
        pel::GetPlaydataLinks() = {};
        // A FakeSound is a local of the test body and is gone by now, so the global pointer to it
        // must not stay.
        pel::SetSoundSystem(nullptr);
        g_pushed = nullptr;
    }

    Pushed pushed;
    std::unique_ptr<CPlaydata> pd;
};

// Copies the bytes, so one pack can be compared with the next. A null result becomes an empty
// string.
std::string Packed(const pel::PackResult* r) { return r ? std::string(r->data, r->length) : std::string(); }

} // namespace

TEST_F(PlaydataTest, ConstructionAndLanguage)
{
    EXPECT_EQ(GetPlaydata(), pd.get());
    // The Steam services are off, so the default language is 1.
    EXPECT_EQ(pd->DefaultLanguage(), 1);
    EXPECT_EQ(pd->GetLanguage(), 1);
    EXPECT_EQ(pd->Profile().newGame, 1);
    EXPECT_EQ(pd->Profile().playerName.Get(), u"Robin");
    for (int bad : {20, -1, 100}) {
        pd->SetLanguage(bad);
        EXPECT_EQ(pd->GetLanguage(), 1) << bad;
    }
    pd->SetLanguage(19);
    EXPECT_EQ(pd->GetLanguage(), 19);
    EXPECT_EQ(GetTimeFormatKind(), 4);
    pd->SetLanguage(1);
    EXPECT_EQ(GetNumberFormatKind(), 2);
    EXPECT_EQ(GetTimeFormatKind(), 3);
    // Written straight into the field, past SetLanguage's range check, so the format functions
    // themselves have to answer for 25.
    pd->Options().language = 25;
    EXPECT_EQ(GetNumberFormatKind(), 1);
    EXPECT_EQ(GetTimeFormatKind(), 3);
}

TEST_F(PlaydataTest, NewGameResetPattern)
{
    uint8_t* a4 = pd->GetFlagArray(4);
    ASSERT_NE(a4, nullptr);
    // A fresh play data was reset once: bits outside the three ranges are set.
    for (int bit = 0; bit < 512; ++bit) {
        const bool kept = (bit >= 45 && bit <= 56) || (bit >= 211 && bit <= 225) || (bit >= 238 && bit <= 267);
        EXPECT_EQ(pd->TestFlag(4, bit), !kept) << bit;
    }
    // Bit 50 lies in the kept range 45 to 56, bit 0 outside all three ranges. After the reset 50
    // is still set, its neighbour 51 still clear, and 0 is set again.
    pd->SetFlag(4, 50, true);
    pd->SetFlag(4, 0, false);
    pd->Profile().newGame = 0;
    pd->ResetForNewGame();
    EXPECT_TRUE(pd->TestFlag(4, 50));
    EXPECT_FALSE(pd->TestFlag(4, 51));
    EXPECT_TRUE(pd->TestFlag(4, 0));
    EXPECT_EQ(pd->Profile().newGame, 1);
    EXPECT_EQ(pd->Profile().secondFlag, 1);
    EXPECT_TRUE(pd->TestFlag(2, 74));
    EXPECT_TRUE(pd->TestFlag(3, 74));
}

TEST_F(PlaydataTest, Flags)
{
    // SetFlag answers whether the bit changed: setting a set bit gives false, and so does an array
    // or bit out of range.
    EXPECT_TRUE(pd->SetFlag(2, 5, true));
    EXPECT_FALSE(pd->SetFlag(2, 5, true));
    EXPECT_TRUE(pd->SetFlag(2, 5, false));
    EXPECT_FALSE(pd->SetFlag(2, 5, false));
    EXPECT_EQ(pd->GetFlagArray(13), nullptr);
    EXPECT_EQ(pd->GetFlagArray(-1), nullptr);
    EXPECT_FALSE(pd->SetFlag(13, 0, true));
    EXPECT_FALSE(pd->TestFlag(13, 0));
    EXPECT_FALSE(pd->SetFlag(9, 32, true)); // array 9 has 4 bytes
    EXPECT_FALSE(pd->SetFlag(0, -1, true));

    // The first call sets bit 100 of array 2 and marks it in array 3. Once the mark is cleared,
    // the second call finds array 2 already set and adds no new mark.
    pd->SetFlagMarkNew(100, true);
    EXPECT_TRUE(pd->TestFlag(3, 100));
    pd->SetFlag(3, 100, false);
    pd->SetFlagMarkNew(100, true);
    EXPECT_FALSE(pd->TestFlag(3, 100));
    EXPECT_TRUE(pd->TestFlag(2, 100));

    pd->Work().flags.a6[0] = 0x0f; // rows 0-3 learned
    // Four bits are set, but row 1 has second value 1 and is left out of the count: 4 - 1 = 3.
    pushed.recipeSecond = {0, 1, 0, 0};
    EXPECT_EQ(pd->CountLearnedRecipes(), 3);
    // With second value 0 in all 110 rows, rows 0 to 3, 105 and 108 count, which makes six. The
    // count for the record is one lower on the same bits.
    pushed.recipeSecond.assign(110, 0);
    pd->SetFlag(6, 105, true);
    pd->SetFlag(6, 108, true);
    EXPECT_EQ(pd->CountLearnedRecipes(), 6);
    EXPECT_EQ(pd->CountLearnedRecipesForRecord(), 5);

    pd->StoreWorkToSlot(4);
    EXPECT_EQ(pd->Slot(4)->m_flags, pd->Work());
    pd->Work() = FlagBlock{};
    pd->LoadSlotToWork(4);
    EXPECT_TRUE(pd->TestFlag(6, 108));
    pd->StoreWorkToSlot(9); // no such slot: nothing
}

TEST_F(PlaydataTest, EventStamps)
{
    // There are 40 stamps, 0 to 39, so 40 and -1 are just outside and must leave mask and times
    // untouched.
    pd->StampEvent(40);
    pd->StampEvent(-1);
    EXPECT_EQ(pd->SystemModel().m_stamps, EventStamps{});
    // Event 9 is bit 9 % 8 = 1 of mask byte 9 / 8 = 1, hence 0x02.
    pd->StampEvent(9);
    EXPECT_EQ(pd->SystemModel().m_stamps.mask[1], 0x02);
    EXPECT_GT(pd->SystemModel().m_stamps.times[9], 0);
}

TEST_F(PlaydataTest, SlotUse)
{
    EXPECT_EQ(CountUsedSaveSlots(true), 0);
    // PackSlot does more than serialize: it writes the slot number into the model and raises its
    // save count, which makes the slot count as used. Slot 0 is counted only when the argument is
    // true.
    ASSERT_NE(pd->PackSlot(0), nullptr);
    EXPECT_EQ(CountUsedSaveSlots(false), 0);
    EXPECT_EQ(CountUsedSaveSlots(true), 1);
    pd->Slot(5)->m_saveTime = 100; // a time without a save count is empty
    EXPECT_EQ(CountUsedSaveSlots(false), 0);
    pd->PackSlot(5);
    EXPECT_EQ(CountUsedSaveSlots(false), 1);
    EXPECT_EQ(pd->Slot(5)->m_slot, 5u);
    EXPECT_EQ(pd->Slot(5)->m_saveCount, 1u);
    EXPECT_FALSE(IsSaveSlotUsed(nullptr));
    EXPECT_EQ(pd->PackSlot(9), nullptr);
    EXPECT_EQ(pd->Slot(-1), nullptr);
}

TEST_F(PlaydataTest, PackAndUnpackSystem)
{
    pd->Options().SetRubi(1);
    pd->SystemModel().m_reserved[1] = 8;
    const std::string bytes = Packed(pd->PackSystem());
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(Packed(pd->PackSystem()), bytes);

    CPlaydata* p = pd.get();
    pd->Options().SetDefaults();
    EXPECT_TRUE(p->UnpackSystem(bytes.data(), bytes.size()));
    EXPECT_EQ(pd->Options().rubi, 1);
    EXPECT_EQ(pd->GetLanguage(), 1);
}

TEST_F(PlaydataTest, BrokenSystemSaveFallsBack)
{
    // A system save that unpacks but holds language 25.
    CSystemSaveModel other;
    other.m_option.language = 25;
    other.m_option.seVolume = 5;
    other.m_stamps.times[0] = 77;
    other.m_reserved[0] = 99;
    msgpack::sbuffer buf;
    pel::save::Packer pk(buf);
    other.Pack(pk);
    EXPECT_FALSE(pd->UnpackSystem(buf.data(), buf.size()));
    // Options and stamps are reset as a whole, so the readable volume 5 gives way to the default
    // 70 as well, and the language comes from the profile.
    EXPECT_EQ(pd->GetLanguage(), pd->Profile().language);
    EXPECT_EQ(pd->Options().seVolume, 70);
    EXPECT_EQ(pd->SystemModel().m_stamps, EventStamps{});
    EXPECT_EQ(pd->SystemModel().m_reserved[0], 99u); // the unpack's values stay

    // Bytes that do not unpack: defaults, and nothing half-read.
    pd->Options().seVolume = 12;
    pd->StampEvent(1);
    // The options array holds 3 and then nil. The 3 alone would be a readable language, but the
    // nil fails where a number belongs, so the language must end as 1.
    const std::string bad = MsgBytes().Array(3).Array(2).Raw({3, 0xc0});
    EXPECT_FALSE(pd->UnpackSystem(bad.data(), bad.size()));
    EXPECT_EQ(pd->Options(), [] { SystemOption o; o.language = 1; return o; }());
    EXPECT_EQ(pd->SystemModel().m_stamps, EventStamps{});
    EXPECT_FALSE(pd->UnpackSystem(nullptr, 5));
}

TEST_F(PlaydataTest, BrokenSlotReadsAsUnused)
{
    pd->Slot(2)->FarmMain().money.balance = 7;
    pd->Slot(2)->m_flags.rulesMode = 3;
    ASSERT_NE(pd->PackSlot(2), nullptr);
    const std::string good = Packed(pd->PackSlot(2));
    EXPECT_TRUE(pd->UnpackSlot(3, good.data(), good.size()));
    EXPECT_EQ(pd->Slot(3)->m_saveCount, 2u);
    EXPECT_TRUE(IsSaveSlotUsed(pd->Slot(3)));

    // The cut falls in the last element, the reserved values. Even so the slot number, save count
    // and farm record read before it are reset.
    const std::string bad = good.substr(0, good.size() - 3);
    EXPECT_FALSE(pd->UnpackSlot(3, bad.data(), bad.size()));
    const CSaveModel* s = pd->Slot(3);
    EXPECT_FALSE(IsSaveSlotUsed(s));
    EXPECT_EQ(s->m_saveCount, 0u);
    EXPECT_EQ(s->m_slot, 0u);
    EXPECT_EQ(pel::save::PackToBytes(s->FarmMain()), pel::save::PackToBytes(FARMMAIN::FarmMainData::FromSave()));
    EXPECT_EQ(s->m_flags.rulesMode, 3); // the rest keeps what it had
    EXPECT_FALSE(pd->UnpackSlot(9, good.data(), good.size()));
}

TEST_F(PlaydataTest, OptionSetters)
{
    SystemOption& o = pd->Options();
    pd->SnapshotOptions();
    EXPECT_TRUE(pd->OptionsUnchanged());

    o.SetScreenMode(3);
    o.SetAntiAlias(3);
    o.SetShadow(-1);
    o.SetDof(2);
    o.SetAniso(5);
    o.SetRubi(2);
    EXPECT_TRUE(pd->OptionsUnchanged());
    EXPECT_TRUE(pushed.requests.empty());
    EXPECT_EQ(pushed.antiAliasMode, -1);

    // Vsync is kept twice, as bit 0 of displayFlags and inverted in vsyncInverse; the setter must
    // move both.
    o.SetVsync(1);
    EXPECT_EQ(o.displayFlags & 1, 1);
    EXPECT_EQ(o.vsyncInverse, 0);
    EXPECT_EQ(pushed.vsync, 1);
    EXPECT_FALSE(pd->OptionsUnchanged());

    o.SetAntiAlias(2);
    EXPECT_TRUE(pushed.antiAliasEnabled);
    EXPECT_EQ(pushed.antiAliasMode, 3);

    // An index beyond the list shows the last resolution and keeps the index.
    o.resolution = 1;
    o.SetResolution(99);
    ASSERT_EQ(pushed.requests.size(), 1u);
    // The request's first number is a window kind, not the option's value: screen mode 2, the
    // default, goes out as kind 3.
    EXPECT_EQ(pushed.requests.back(), (std::vector<int>{3, 1920, 1080}));
    EXPECT_EQ(o.resolution, 1);
    o.SetScreenMode(0);
    EXPECT_EQ(pushed.requests.back(), (std::vector<int>{0, 1600, 900}));
    EXPECT_EQ(o.screenMode, 0);
    o.SetResolution(0);
    EXPECT_EQ(pushed.requests.back(), (std::vector<int>{0, 1280, 720}));
    EXPECT_EQ(o.resolution, 0);

    // The mapping back from the display: kind 3 is stored as 2, kind 1 as 1, and kind 4 as 0.
    pushed.displayMode = 3;
    EXPECT_EQ(o.StoreDisplayMode(), 2);
    pushed.displayMode = 1;
    EXPECT_EQ(o.StoreDisplayMode(), 1);
    pushed.displayMode = 4;
    EXPECT_EQ(o.StoreDisplayMode(), 0);

    EXPECT_EQ(o.GetPadBinding(14), 0u);
    EXPECT_EQ(o.GetPadBinding(3), 0x40000000u);
    EXPECT_EQ(o.GetKeyBinding(34), 0);
    o.SetKeyBinding(33, 0x1c);
    EXPECT_EQ(o.GetKeyBinding(33), 0x1c);
}

TEST_F(PlaydataTest, VolumesReachTheSoundSystem)
{
    FakeSound sound;
    pel::SetSoundSystem(&sound);
    SystemOption& o = pd->Options();
    // Volumes are percentages, so 50 becomes 0.5. The group volume is set at once, while the
    // playing music's handle is touched only with a main game running.
    o.SetSeVolume(50);
    EXPECT_FLOAT_EQ(sound.m_volume1, 0.5f);
    EXPECT_TRUE(sound.calls.empty()); // no main game

    pushed.mainGame = true;
    pushed.musicHandle = 0x10001;
    o.SetSeVolume(40);
    ASSERT_EQ(sound.calls.size(), 1u);
    EXPECT_EQ(sound.calls[0].first, 0x10001u);
    EXPECT_FLOAT_EQ(sound.calls[0].second, 0.4f);
    // The playing music follows one of the two settings: ordinary music the first volume, special
    // music the second. So 30 adds no call here, and 20 adds one once the music is special.
    o.SetBgmVolume(30); // ordinary music is not the second volume's
    EXPECT_FLOAT_EQ(sound.m_volume2, 0.3f);
    EXPECT_EQ(sound.calls.size(), 1u);
    pushed.musicSpecial = true;
    o.SetBgmVolume(20);
    ASSERT_EQ(sound.calls.size(), 2u);
    EXPECT_FLOAT_EQ(sound.calls[1].second, 0.2f);
    o.SetMasterVolume(90);
    EXPECT_FLOAT_EQ(sound.master, 0.9f);
    EXPECT_FLOAT_EQ(o.GetMasterVolume(), 0.9f);
}

TEST_F(PlaydataTest, ApplyAll)
{
    SystemOption& o = pd->Options();
    o.displayFlags = 1;
    o.resolution = 7; // outside the list
    o.ApplyAll();
    EXPECT_EQ(pushed.vsync, 1);
    EXPECT_EQ(o.vsyncInverse, 0);
    ASSERT_EQ(pushed.requests.size(), 1u);
    EXPECT_EQ(pushed.requests[0], (std::vector<int>{3, 1920, 1080}));
    EXPECT_TRUE(pushed.antiAliasEnabled);
    EXPECT_EQ(pushed.antiAliasMode, 0);
}

TEST_F(PlaydataTest, ConfigurationFileReachesTheOptions)
{
    const std::string path = ::testing::TempDir() + "playdata_config_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".cfg";
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("{\"Language\":3,\"Rubi\":1,\"ScreenMode\":0}", f);
        std::fclose(f);
    }
    pel::CConfigMng config;
    EXPECT_FALSE(config.Load(path));
    // The language takes effect on Load, one higher than in the file (3 gives 4), while Rubi waits
    // for Apply.
    EXPECT_EQ(pd->GetLanguage(), 4);
    EXPECT_EQ(pd->Options().rubi, 0);
    config.Apply();
    EXPECT_EQ(pd->Options().rubi, 1);
    EXPECT_EQ(pd->Options().screenMode, 0);
    EXPECT_FALSE(config.Save(path));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char text[256] = {};
    std::fread(text, 1, sizeof(text) - 1, f);
    std::fclose(f);
    std::remove(path.c_str());
    // The language goes back out as the file's 3, not the option's 4, and settings absent from the
    // loaded file are written as well.
    EXPECT_STREQ(text, "{\"Aniso\":0,\"AntiAlias\":1,\"Dof\":1,\"Language\":3,\"Resolution\":4,\"Rubi\":1,"
                       "\"ScreenMode\":0,\"Shadow\":1,\"Vsync\":false}");
}
