/*
 * Tests the Steam layer over a client that keeps achievements in a file and takes its language and
 * its failures from TestControls. Achievements move in frames: Update sends a request or a store,
 * and RunSteamCallbacks then delivers the stats. A test therefore has to run the right number of
 * frames before it looks at a result. The remaining tests cover the key and language tables,
 * controller vibration and the save folder, whose path ends in the user id.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "storage/savefile/savefolder.h"
#include "sys/steam/csteamachieve.h"
#include "sys/steam/steamclient.h"
#include "sys/steam/steamservices.h"
#include "support/envvar.h"

namespace {

namespace fs = std::filesystem;
namespace sc = pel::steamclient;

// Starts the services over a fresh achievement file and stops them after.
class SteamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name together keep tests from sharing a folder, and a folder left by
        // an earlier run is removed first.
        m_dir = fs::temp_directory_path() / ("pel_steam_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_file = (m_dir / "Achievements").string();
        // The controls outlive a test, so they go back to their defaults before the services start
        // and again in TearDown.
        sc::GetTestControls() = sc::TestControls{};
        sc::SetStatsFile(m_file);
        pel::StartSteam("KVELDAR");
    }
    void TearDown() override
    {
        // The achievement object goes before the services it calls.
        pel::DestroySteamAchieve();
        pel::ShutdownSteam();
        sc::SetStatsFile("");
        sc::GetTestControls() = sc::TestControls{};
        fs::remove_all(m_dir);
    }

    // The object belongs to the Steam layer, so the pointer must not be used after
    // DestroySteamAchieve.
    pel::CSteamAchieve* Make()
    {
        pel::CreateSteamAchieve(pel::AchievementKeyTable.data(), pel::kAchievementCount);
        return pel::GetSteamAchieve();
    }
    // One game frame as the game thread runs it.
    static void Frame(pel::CSteamAchieve* a)
    {
        // With this order, stats requested by Update arrive within the same frame, but an unlock
        // waiting for them is stored by the Update of the next one.
        a->Update();
        pel::RunSteamCallbacks();
    }
    std::string ReadFile() const
    {
        std::ifstream in(m_file);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    fs::path m_dir;
    std::string m_file;
};

TEST(AchievementKeys, EveryRowNamesItsNumberAndOnlyRowZeroIsSkipped)
{
    ASSERT_EQ(pel::AchievementKeyTable.size(), 36u);
    for (std::size_t i = 0; i < pel::AchievementKeyTable.size(); ++i) {
        char key[32];
        // The number is padded to three digits, so row 7 must read E_ACHIEVE_INDEX_007. This match
        // is what lets a row's index serve as the achievement number.
        std::snprintf(key, sizeof key, "E_ACHIEVE_INDEX_%03zu", i);
        EXPECT_STREQ(pel::AchievementKeyTable[i].apiName, key) << i;
        EXPECT_EQ(pel::AchievementKeyTable[i].skip, i == 0) << i;
    }
}

TEST(SteamLanguage, ClientNamesMapToTheLanguageList)
{
    struct Case {
        const char* name;
        int index;
    };
    // Names match exactly, case included: "english" gives 1 but "English" gives -1. Japanese is 0,
    // so 0 is a real language and -1 alone means none.
    const Case cases[] = {
        {"english", 1},   {"japanese", 0}, {"german", 4},    {"french", 2},     {"italian", 5},
        {"spanish", 3},   {"tchinese", 10}, {"schinese", 11}, {"portuguese", 7}, {"russian", 8},
        {"koreana", 9},   {"danish", 14},  {"dutch", 6},     {"finnish", 12},   {"norwegian", 15},
        {"polish", 16},   {"brazilian", 17}, {"swedish", 13}, {"turkish", 19},   {"klingon", -1},
        {"English", -1},  {"", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(pel::SteamLanguageIndex(c.name), c.index) << c.name;
    EXPECT_EQ(pel::SteamLanguageIndex(nullptr), -1);
}

TEST(SteamLanguage, LocaleNamesGiveTheClientLanguage)
{
    struct Case {
        const char* locale;
        const char* language;
    };
    // Text after '.' or '@' does not count. The region decides where one language code has two
    // client names, as with zh_TW and zh_CN or pt_BR and pt_PT. Unknown locales fall back to
    // English.
    const Case cases[] = {
        {"de_DE.UTF-8", "german"}, {"ja_JP.UTF-8", "japanese"}, {"zh_TW.UTF-8", "tchinese"},
        {"zh_CN.UTF-8", "schinese"}, {"pt_BR.UTF-8", "brazilian"}, {"pt_PT", "portuguese"},
        {"ko_KR.UTF-8", "koreana"}, {"nb_NO.UTF-8", "norwegian"}, {"fr_FR@euro", "french"},
        {"C", "english"}, {"POSIX", "english"}, {"", "english"}, {"xx_YY", "english"},
    };
    for (const Case& c : cases) EXPECT_EQ(sc::LanguageForLocale(c.locale), c.language) << c.locale;
}

TEST_F(SteamTest, LanguageIsOffUntilStartedAndUnknownNamesGiveNone)
{
    sc::GetTestControls().language = "german";
    EXPECT_EQ(pel::GetSteamLanguage(), 4);
    sc::GetTestControls().language = "klingon";
    EXPECT_EQ(pel::GetSteamLanguage(), -1);
    pel::ShutdownSteam();
    // A known name, which gave 4 above, so the -1 now comes from the stopped services and not from
    // the name.
    sc::GetTestControls().language = "german";
    EXPECT_EQ(pel::GetSteamLanguage(), -1);
}

TEST_F(SteamTest, UserIdIsZeroAndInputTypeIsZero)
{
    EXPECT_TRUE(pel::IsSteamStarted());
    EXPECT_EQ(pel::GetSteamUserId(), 0u);
    EXPECT_EQ(pel::GetSteamInputType(0), 0);
    EXPECT_EQ(pel::GetSteamProductName(), "KVELDAR");
}

TEST_F(SteamTest, UnlockOutsideTheEarnableRangeIsRefused)
{
    pel::CSteamAchieve* a = Make();
    // Brings the stats in first, so the refusals below come from the index alone.
    for (int i = 0; i < 3; ++i) Frame(a);
    // Row 0 is the skipped one and 36 is one past the end, which leaves 1 to 35 to earn.
    for (int index : {0, 36, -1, 1000}) {
        EXPECT_FALSE(a->Unlock(index)) << index;
        EXPECT_FALSE(a->IsUnlocked(index)) << index;
    }
    // A refused unlock must not leave a store waiting either.
    EXPECT_FALSE(a->IsStorePending());
    EXPECT_TRUE(a->Unlock(35));
    EXPECT_TRUE(a->IsUnlocked(35));
    EXPECT_EQ(pel::GetAchieveInstance(), a);
}

TEST_F(SteamTest, UnlockBeforeTheStatsIsStoredAfterTheirCallback)
{
    pel::CSteamAchieve* a = Make();
    ASSERT_TRUE(a->Unlock(7));
    EXPECT_TRUE(a->IsUnlocked(7));
    a->Update(); // requests the stats
    EXPECT_TRUE(a->IsStatsRequested());
    a->Update(); // not received yet: nothing is stored
    EXPECT_TRUE(a->IsStorePending());
    EXPECT_FALSE(fs::exists(m_file));
    pel::RunSteamCallbacks(); // stats arrive
    EXPECT_TRUE(a->IsStatsReceived());
    // The file does not exist yet, so the arriving stats lack achievement 7. They must not wipe
    // out the unlock made before them.
    EXPECT_TRUE(a->IsUnlocked(7));
    a->Update();
    EXPECT_FALSE(a->IsStorePending());
    EXPECT_NE(ReadFile().find("E_ACHIEVE_INDEX_007\n"), std::string::npos);
}

TEST_F(SteamTest, RefusedStoresAndRequestsAreRetriedEachFrame)
{
    // The first two requests are refused, so frames 1 and 2 leave the stats unrequested and frame
    // 3 gets them. The stores below follow the same count.
    sc::GetTestControls().failStatsRequests = 2;
    pel::CSteamAchieve* a = Make();
    Frame(a);
    Frame(a);
    EXPECT_FALSE(a->IsStatsRequested());
    Frame(a);
    EXPECT_TRUE(a->IsStatsRequested());
    EXPECT_TRUE(a->IsStatsReceived());

    sc::GetTestControls().failStores = 2;
    ASSERT_TRUE(a->Unlock(3));
    Frame(a);
    Frame(a);
    EXPECT_TRUE(a->IsStorePending());
    EXPECT_FALSE(fs::exists(m_file));
    Frame(a);
    EXPECT_FALSE(a->IsStorePending());
    EXPECT_NE(ReadFile().find("E_ACHIEVE_INDEX_003"), std::string::npos);
}

TEST_F(SteamTest, UnlocksSurviveARestartAndShowOnceTheStatsArrive)
{
    pel::CSteamAchieve* a = Make();
    Frame(a);
    ASSERT_TRUE(a->Unlock(12));
    ASSERT_TRUE(a->Unlock(1));
    Frame(a);
    // With both the object and the services gone, the file is the one place the unlocks can come
    // back from.
    pel::DestroySteamAchieve();
    pel::ShutdownSteam();
    EXPECT_EQ(pel::GetAchieveInstance(), nullptr);

    pel::StartSteam("KVELDAR");
    a = Make();
    EXPECT_FALSE(a->IsUnlocked(12)); // not before the stats
    Frame(a);
    EXPECT_TRUE(a->IsUnlocked(12));
    EXPECT_TRUE(a->IsUnlocked(1));
    EXPECT_FALSE(a->IsUnlocked(2));
}

TEST_F(SteamTest, ABadAchievementFileCountsAsEmpty)
{
    // One defect empties the whole file: the fourth and fifth cases hold a good line for 004 that
    // must not be kept. The last case passes its length because the text contains a NUL: 23 bytes
    // of header, 19 of name, the NUL and a newline make 44.
    const std::string cases[] = {
        "",
        "garbage",
        "KVELDAR achievements 2\nE_ACHIEVE_INDEX_004\n",
        "KVELDAR achievements 1\nE_ACHIEVE_INDEX_004\nbad name!\n",
        std::string("KVELDAR achievements 1\nE_ACHIEVE_INDEX_004\n") + std::string(70 * 1024, 'A'),
        std::string("KVELDAR achievements 1\nE_ACHIEVE_INDEX_004\0\n", 44),
    };
    for (const std::string& bytes : cases) {
        EXPECT_TRUE(sc::ParseStatsFile(bytes).empty());
        {
            // The inner scope closes the stream, so the bytes are in the file before the stats are
            // read.
            std::ofstream out(m_file, std::ios::binary | std::ios::trunc);
            out << bytes;
        }
        pel::CSteamAchieve* a = Make();
        Frame(a);
        Frame(a);
        EXPECT_TRUE(a->IsStatsReceived());
        EXPECT_FALSE(a->IsUnlocked(4));
        pel::DestroySteamAchieve();
        pel::ShutdownSteam();
        pel::StartSteam("KVELDAR");
    }
    // A well-formed file gets through the same parser, which shows that the empty results above
    // come from the defects.
    EXPECT_EQ(sc::ParseStatsFile(sc::FormatStatsFile({"E_ACHIEVE_INDEX_004"})),
              std::vector<std::string>{"E_ACHIEVE_INDEX_004"});
}

TEST_F(SteamTest, AchievementCallsDoNothingWhileOff)
{
    pel::ShutdownSteam();
    pel::CSteamAchieve* a = Make();
    Frame(a);
    EXPECT_FALSE(a->IsStatsRequested());
    // Unlike an unlock made before the stats arrive, one made while the services are off is
    // refused and does not show.
    EXPECT_FALSE(a->Unlock(5));
    EXPECT_FALSE(a->IsUnlocked(5));
}

TEST_F(SteamTest, VibrationStopsOnTheFrameItsDurationEnds)
{
    pel::VibrateSteamController(0, 30000, 20000, 30);
    EXPECT_EQ(sc::GetTestControls().lastLeft, 30000);
    EXPECT_TRUE(pel::IsSteamVibrationActive());
    // Each RunSteamCallbacks counts as one frame: after 29 the motors still run, and the 30th
    // stops them.
    for (int i = 1; i < 30; ++i) {
        pel::RunSteamCallbacks();
        ASSERT_TRUE(pel::IsSteamVibrationActive()) << i;
    }
    pel::RunSteamCallbacks();
    EXPECT_FALSE(pel::IsSteamVibrationActive());
    EXPECT_EQ(sc::GetTestControls().lastLeft, 0);
    // One call starts the motors and one sets them to zero; the frames in between send nothing.
    EXPECT_EQ(sc::GetTestControls().vibrationCalls, 2);

    pel::VibrateSteamController(0, 1, 1, 1);
    pel::RunSteamCallbacks();
    EXPECT_FALSE(pel::IsSteamVibrationActive());
}

using pel_test::EnvVar;

TEST_F(SteamTest, SaveFolderEndsInTheUserIdAndAnOverlongOneIsRefused)
{
    // An empty override leaves the folder to be worked out from XDG_DATA_HOME.
    pel::SetSaveFolderOverride("");
    {
        EnvVar xdg("XDG_DATA_HOME", "/data/x");
        EXPECT_EQ(pel::GetSaveFolder(), "/data/x/KVELDAR/0000000000000000/");
    }
    {
        // 259 characters fit exactly; one more would be cut, so it is refused.
        const std::string tail = "/KVELDAR/0000000000000000/";
        // The tail has 26 characters, so the slash and 232 letters make 233 + 26 = 259. The second
        // value has one letter more and comes to 260.
        EnvVar fits("XDG_DATA_HOME", "/" + std::string(259 - tail.size() - 1, 'a'));
        EXPECT_EQ(pel::GetSaveFolder().size(), 259u);
        EnvVar over("XDG_DATA_HOME", "/" + std::string(259 - tail.size(), 'a'));
        EXPECT_EQ(pel::GetSaveFolder(), "");
        // Empty as well, and not the bare file name, which would point into the current directory.
        EXPECT_EQ(pel::GetSaveFilePath("SystemSave"), "");
    }
}

} // namespace
