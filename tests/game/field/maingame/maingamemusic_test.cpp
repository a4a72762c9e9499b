/*
 * Checks which music the main game selects for stage, weather, hour and date, how it starts and
 * stops tracks, and how it computes light direction, shadow level and light tables. The music
 * tests write into the game's live record and ask for the selection, while a recording sound
 * system notes starts and stops. The light table tests need no game: they sample colour files from
 * an archive through a static method, with a stage and main model installed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../archivefixture.h"
#include "../bgfixture.h"
#include "escript/escript.h"
#include "game/chara/ccharamng.h"
#include "game/field/cbgmodel.h"
#include "game/field/ctaskbg.h"
#include "game/field/maingame/cmaingametask.h"
#include "render/manager/crendermanager.h"
#include "render/post/cshadowmap.h"
#include "rules/script/scripttable.h"
#include "rules/state/calendar.h"
#include "storage/playdata/cplaydata.h"
#include "storage/playdata/playdatalinks.h"
#include "storage/script/scriptglobals.h"
#include "sys/base/log.h"
#include "sys/sound/ccrosssound.h"
#include "sys/sound/gamesound.h"
#include "zem/zemwriter.h"

namespace {

// Counts the music starts and stops.
class MusicSound : public pel::CCrossSound {
public:
    // Handles count up from 0x20001, so none is 0, the value the game reports when no music plays.
    // The latest one is next - 1.
    uint32_t PlayBgm(int bankId) override
    {
        starts.push_back(bankId);
        return next++;
    }
    bool SetVolume(uint32_t, float) override { return true; }
    // Keeps the fade time with the handle, so a test can tell a faded stop from an abrupt one.
    bool StopByHandle(uint32_t handle, float seconds) override
    {
        stops.push_back({handle, seconds});
        return true;
    }
    std::vector<int> starts;
    std::vector<std::pair<uint32_t, float>> stops;
    uint32_t next = 0x20001;
};

// At namespace scope because the lambda given to SetCapture captures nothing and so needs a place
// outside itself to write to.
std::vector<std::string> g_lightLog;

class AreaMusicTest : public ::testing::Test {
protected:
    AreaMusicTest()
    {
        const std::vector<uint8_t> empty = escript::BuildDataFile({});
        ScriptTable::Load(empty.data(), empty.size());
        // Sound state is global, so it is reset before the recorder goes in and again after it is
        // taken out.
        ResetGameSoundState();
        pel::SetSoundSystem(&sound);
        CCharaMng::Create();
        CreateRenderManager();
        playdata.Profile().newGame = 1;
        game = std::make_unique<CMainGameTask>();
        state = game->GetFarmMainData();
        // Noon is the default hour; tests that depend on the time set another.
        state->calendar.hour = 12;
    }
    ~AreaMusicTest() override
    {
        // The game goes while the recorder is still installed, so a stop sent during its
        // destruction still finds a sound system. The pointer state leads into the game and is
        // invalid from here on.
        game.reset();
        delete CCharaMng::GetInstance();
        delete CRenderManager::GetInstance();
        pel::SetSoundSystem(nullptr);
        ResetGameSoundState();
    }
    // Only asks for the selection; nothing is started, so these calls leave the recorder's lists
    // alone.
    int32_t MusicAt(int32_t stage)
    {
        pel::ScriptGlobalVars[2] = stage;
        return game->SelectAreaBgm();
    }
    // Flag 3 gives the house its record shelf, without which there is nothing to play on. The
    // assertion leaves only this helper, so a failure here does not stop the test that called it.
    void SetRecord(int32_t record)
    {
        FARMMAIN::HouseState& house = state->farm.house;
        house.flags[3] = 1;
        ASSERT_NE(house.GetRecordShelf(), nullptr);
        house.records.Play(record);
    }

    MusicSound sound;
    CPlaydata playdata;
    std::unique_ptr<CMainGameTask> game;
    FARMMAIN::FarmMainData* state = nullptr;
};

// In rain tune 12 plays until a record is put on; record 0 then gives 20 on stages 0 and 88, while
// stage 2 keeps 12 and the cave stage 57 has 45.
TEST_F(AreaMusicTest, RainPlaysTheRecordOnTheFarmSideOnly)
{
    state->weatherToday = 1;
    EXPECT_EQ(MusicAt(0), 12);
    SetRecord(0);
    EXPECT_EQ(MusicAt(0), 20) << "farm side with a record";
    EXPECT_EQ(MusicAt(88), 20);
    EXPECT_EQ(MusicAt(2), 12) << "elsewhere";
    EXPECT_EQ(MusicAt(57), 45) << "caves";
}

// Weather 3 and 4 both give 13 on every stage tried outside the caves, and cave stages keep 45, so
// the cave rule is stronger than the storm rule.
TEST_F(AreaMusicTest, StormAndBlizzardEverywhereButCaves)
{
    for (int weather : {3, 4}) {
        state->weatherToday = weather;
        for (int stage : {0, 2, 8, 40, 90}) EXPECT_EQ(MusicAt(stage), 13) << weather << " " << stage;
        for (int stage : {56, 61, 67, 70}) EXPECT_EQ(MusicAt(stage), 45) << stage;
    }
}

// At noon stage 8 has 14 and stage 2 has 15. At 20 o'clock stages 0 and 2 share 16, so the evening
// tune replaces the separate day tunes.
TEST_F(AreaMusicTest, TownTunesByHourAndOwnTune)
{
    state->weatherToday = 0;
    EXPECT_EQ(MusicAt(8), 14);
    EXPECT_EQ(MusicAt(2), 15);
    state->calendar.hour = 20;
    EXPECT_EQ(MusicAt(2), 16);
    EXPECT_EQ(MusicAt(0), 16);
}

TEST_F(AreaMusicTest, WeekendsAndEventDaysPlayTheHolidayTunes)
{
    state->weatherToday = 0;
    FARMMAIN::CalendarRecord& c = state->calendar;
    c.yearLow = 1;
    // Spring of year 1: w = 840 + day, so day 0 and day 6 are the weekend.
    c.season = FARMMAIN::kSpring;
    for (int day : {0, 6}) {
        c.day = day;
        // The hours 6 and 19 both lie in the daytime span; at 20 the evening tune 16 wins even on
        // a weekend.
        for (int hour : {6, 19}) {
            c.hour = static_cast<uint8_t>(hour);
            EXPECT_EQ(MusicAt(0), 52) << day << " " << hour;
        }
        c.hour = 20;
        EXPECT_EQ(MusicAt(0), 16);
    }
    int ordinary = -1;
    int eventDay = -1;
    for (int day = 1; day < 30; ++day) {
        // 840 is a multiple of 7, so in this season day % 7 alone gives the weekday. Weekends are
        // skipped, because they would play the holiday tune with or without an event.
        if (day % 7 == 0 || day % 7 == 6) continue;
        (FARMMAIN::SeasonDay{FARMMAIN::kSpring, day}.HasCalendarEvent() ? eventDay : ordinary) = day;
    }
    ASSERT_GE(ordinary, 0);
    c.hour = 10;
    c.day = ordinary;
    EXPECT_EQ(MusicAt(0), 3);
    // The calendar may have no event on a weekday, in which case there is nothing to compare and
    // the check is left out.
    if (eventDay >= 0) {
        c.day = eventDay;
        EXPECT_EQ(MusicAt(0), 52);
    }
    // Summer: w = (870 + day) mod 7, day 5 a weekend.
    c.season = 1;
    // 870 + 5 = 875 and 875 mod 7 = 0, the first of the two weekend values.
    c.day = 5;
    EXPECT_EQ(MusicAt(0), 53);
    c.season = 2;
    c.day = 2; // 900 + 2 = 902, 902 mod 7 = 6
    EXPECT_EQ(MusicAt(0), 54);
    c.season = 3;
    c.day = 6; // 930 + 6 = 936, 936 mod 7 = 5: an ordinary day
    if (!FARMMAIN::SeasonDay{3, 6}.HasCalendarEvent()) {
        EXPECT_EQ(MusicAt(0), 6);
    }
}

// A repeated id is ignored, and a new id stops the old track over half a second before the next
// one counts. FadeOutBgm clears both id and handle, so the same id 4 is new again and makes the
// third start.
TEST_F(AreaMusicTest, SetBgmKeepsThePlayingTrackUntilFadedOut)
{
    game->SetBgm(3);
    ASSERT_EQ(sound.starts.size(), 1u);
    game->SetBgm(3);
    EXPECT_EQ(sound.starts.size(), 1u) << "no restart";
    game->SetBgm(4);
    ASSERT_EQ(sound.starts.size(), 2u);
    ASSERT_EQ(sound.stops.size(), 1u);
    EXPECT_FLOAT_EQ(sound.stops[0].second, 0.5f);
    game->FadeOutBgm(1.0f);
    EXPECT_EQ(game->GetMusicId(), 0);
    EXPECT_EQ(game->GetMusicHandle(), 0u);
    game->SetBgm(4);
    EXPECT_EQ(sound.starts.size(), 3u) << "a fade-out forgets the id";
}

TEST_F(AreaMusicTest, PlayDataSeesTheAreaMusicWhileTheTaskLives)
{
    game->SetBgm(13);
    const pel::PlaydataLinks& links = pel::GetPlaydataLinks();
    ASSERT_NE(links.getAreaMusic, nullptr);
    uint32_t handle = 0;
    bool weather = false;
    // The weather flag is true for tune 13, the storm's, and false for tune 3 below, so it follows
    // the current track and not the record.
    EXPECT_TRUE(links.getAreaMusic(&handle, &weather));
    EXPECT_EQ(handle, game->GetMusicHandle());
    EXPECT_TRUE(weather);
    game->SetBgm(3);
    EXPECT_TRUE(links.getAreaMusic(&handle, &weather));
    EXPECT_FALSE(weather);

    // The sound restart replays through the task and keeps its handle.
    ReplayBgm();
    EXPECT_EQ(sound.starts.back(), 3);
    EXPECT_EQ(game->GetMusicHandle(), sound.next - 1);

    game.reset();
    // Either the link has been withdrawn or it answers false. The null test comes first, so a
    // withdrawn link is not called.
    EXPECT_TRUE(links.getAreaMusic == nullptr || !links.getAreaMusic(&handle, &weather));
}

TEST_F(AreaMusicTest, ShadowLevelByHourInClearWeather)
{
    pel::ScriptGlobalVars[2] = 0;
    state->weatherToday = 0;
    // The task may have made the shadow map already.
    std::unique_ptr<CShadowMap> made;
    // Makes a map only if none exists, and the unique_ptr then frees just that one.
    if (CShadowMap::GetInstance() == nullptr) made = std::make_unique<CShadowMap>();
    CShadowMap* shadow = CShadowMap::GetInstance();
    ASSERT_NE(shadow, nullptr);
    game->UpdateLightDirection(17, 0.0f);
    EXPECT_FLOAT_EQ(game->GetShadowLevel(), 0.0f);
    EXPECT_FLOAT_EQ(shadow->m_strength, 0.0f);
    game->UpdateLightDirection(18, 0.0f);
    EXPECT_FLOAT_EQ(game->GetShadowLevel(), 0.3f);
    // Half past 17 lies midway between 0 at 17 and 0.3 at 18: 0 + 0.5 * 0.3 = 0.15.
    game->UpdateLightDirection(17, 0.5f);
    EXPECT_FLOAT_EQ(game->GetShadowLevel(), 0.15f);
    state->weatherToday = 1;
    game->UpdateLightDirection(12, 0.0f);
    EXPECT_FLOAT_EQ(game->GetShadowLevel(), 0.7f);
}

// Hour 3 is halfway from hour 0 at (200, 500, 0) to hour 6 at (200, 500, 300), which gives z =
// 150. The expected vectors are normalized before comparing, since the game keeps a unit
// direction.
TEST_F(AreaMusicTest, LightDirectionBlendsLinearlyBetweenQuarterPoints)
{
    pel::ScriptGlobalVars[2] = 0;
    struct Case {
        int hour;
        float fraction;
        Eigen::Vector3f expected;
    };
    for (const Case& c : {Case{6, 0.0f, {200, 500, 300}}, Case{9, 0.0f, {150, 500, 300}},
                          Case{0, 0.0f, {200, 500, 0}}, Case{3, 0.0f, {200, 500, 150}},
                          Case{21, 0.0f, {-100, 500, 150}}}) {
        game->UpdateLightDirection(c.hour, c.fraction);
        EXPECT_TRUE(game->GetLightDirection().isApprox(c.expected.normalized(), 1e-5f)) << c.hour;
    }
    // Stage 30 has a fixed direction and shadow level 0.5, whatever the hour.
    pel::ScriptGlobalVars[2] = 30; // indoors
    game->UpdateLightDirection(9, 0.0f);
    EXPECT_TRUE(game->GetLightDirection().isApprox(Eigen::Vector3f(0, 500, 100).normalized(), 1e-5f));
    EXPECT_FLOAT_EQ(game->GetShadowLevel(), 0.5f);
}

class LightTableTest : public scenetest::ArchiveTest {
protected:
    void TearDown() override
    {
        // Each test installs a CTaskBG that is a local variable, so the global pointer has to be
        // cleared along with the log capture.
        CTaskBG::SetInstance(nullptr);
        pel::log::SetCapture(nullptr);
        ArchiveTest::TearDown();
    }
    std::vector<uint8_t> model = pel::zemw::Image({});
};

TEST_F(LightTableTest, SamplesTheColourChannelsPerFrame)
{
    Load({{"map_Base_color.zem", scenetest::ColourTableImage(60)}});
    CBgModel main(model, false);
    CTaskBG bg;
    bg.SetMainModel(&main);
    CTaskBG::SetInstance(&bg);
    CMainGameTask::ColorTable table;
    // Both ends count: frames 30 to 53 are 53 - 30 + 1 = 24 entries. In the test file the channels
    // are one, two and three times the frame, so entry 0 is (30, 60, 90) and entry 23 is (53, 106,
    // 159).
    ASSERT_TRUE(CMainGameTask::SampleLightTable(table, "map_Base_color.zem", 30, 53));
    ASSERT_EQ(table.size(), 24u);
    EXPECT_TRUE(table[0].isApprox(Eigen::Vector4f(30, 60, 90, 0)));
    EXPECT_TRUE(table[23].isApprox(Eigen::Vector4f(53, 106, 159, 0)));
}

TEST_F(LightTableTest, MissingOrBrokenFilesLeaveZeroTables)
{
    pel::log::SetCapture([](const char* tag, const char* text) {
        if (std::string(tag) == "light") g_lightLog.push_back(text);
    });
    std::vector<uint8_t> longChunk = scenetest::ColourTableImage(10);
    // The first chunk claims more than the file holds.
    longChunk[12] = 0xFF;
    longChunk[13] = 0xFF;
    std::vector<uint8_t> shortChunk = scenetest::ColourTableImage(10);
    // All four size bytes are written, so the size is exactly 4, too small for the table's
    // contents.
    shortChunk[12] = 4;
    shortChunk[13] = shortChunk[14] = shortChunk[15] = 0;
    // The last file is a bare eight byte header with no chunk after it.
    Load({{"long.zem", longChunk}, {"short.zem", shortChunk}, {"plain.zem", {'Z', 'E', 'M', '3', 8, 0, 0, 0}}});
    CBgModel main(model, false);
    CTaskBG bg;
    bg.SetMainModel(&main);
    CTaskBG::SetInstance(&bg);
    for (const char* file : {"missing.zem", "long.zem", "short.zem", "plain.zem"}) {
        g_lightLog.clear();
        // Starts with three entries of ones, so the size and zero checks also show that old
        // contents are replaced. Frames 0 to 1200 must give 1201 entries even on failure, so a
        // caller can still index the table by frame.
        CMainGameTask::ColorTable table(3, Eigen::Vector4f::Ones());
        EXPECT_FALSE(CMainGameTask::SampleLightTable(table, file, 0, 1200)) << file;
        ASSERT_EQ(table.size(), 1201u);
        EXPECT_TRUE(table[0].isZero() && table[1200].isZero()) << file;
        EXPECT_EQ(g_lightLog.size(), 1u) << file;
    }
    // Without a stage there is no main model; the table is still sized, here 24 entries for 0 to
    // 23, and one line is logged.
    CTaskBG::SetInstance(nullptr);
    g_lightLog.clear();
    CMainGameTask::ColorTable table;
    EXPECT_FALSE(CMainGameTask::SampleLightTable(table, "long.zem", 0, 23)) << "no main model";
    EXPECT_EQ(table.size(), 24u);
    EXPECT_EQ(g_lightLog.size(), 1u);
}

} // namespace
