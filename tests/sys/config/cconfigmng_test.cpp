/*
 * Tests how CConfigMng reads, applies and writes the JSON options file, with FakeTarget in the
 * place of the game's options. Load sets the language at once and holds the other options back
 * until Apply passes them to the target's setters; Save asks the target for its values and writes
 * them out. Load and Save return true on failure, so EXPECT_FALSE marks success here. The fixture
 * registers the target globally before a test and clears it afterwards.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "sys/config/cconfigmng.h"

using namespace pel;

namespace {

// Options as plain values, with the play data's range rules.
class FakeTarget : public CConfigTarget {
public:
    int GetLanguage() override { return language; }
    // Leaves no entry in calls, so a test can see that Load alone sets no other option.
    void SetLanguage(int i) override { if (i >= 0 && i < 20) language = i; }
    int GetRubi() override { return rubi; }
    void SetRubi(int v) override { if (v == 0 || v == 1) rubi = v; calls.push_back("Rubi"); }
    // Copies the window's mode into screenMode as it returns it, so a Save changes the target as
    // well.
    int StoreDisplayMode() override { return screenMode = windowScreenMode; }
    // -1 is accepted and recorded but changes nothing; a mode outside -1 to 2 is not even
    // recorded, unlike in the range-checked setters below.
    void SetScreenMode(int m) override { if (m >= -1 && m <= 2) { if (m >= 0) screenMode = m; calls.push_back("ScreenMode"); } }
    int GetResolution() override { return resolution; }
    void SetResolution(int i) override { if (i >= 0 && i < 5) resolution = i; calls.push_back("Resolution"); }
    int GetAniso() override { return aniso; }
    void SetAniso(int v) override { if (v == 0 || v == 1) aniso = v; calls.push_back("Aniso"); }
    int GetAntiAlias() override { return antiAlias; }
    void SetAntiAlias(int v) override { if (v >= 0 && v <= 2) antiAlias = v; calls.push_back("AntiAlias"); }
    int GetShadow() override { return shadow; }
    void SetShadow(int v) override { if (v >= 0 && v <= 2) shadow = v; calls.push_back("Shadow"); }
    int GetDof() override { return dof; }
    void SetDof(int v) override { if (v == 0 || v == 1) dof = v; calls.push_back("Dof"); }
    bool GetVsync() override { return vsync; }
    void SetVsync(bool on) override { vsync = on; calls.push_back("Vsync"); }

    int language = 1, rubi = 0, screenMode = 2, windowScreenMode = 0, resolution = 4, aniso = 0, antiAlias = 1,
        shadow = 1, dof = 1;
    bool vsync = false;
    // Setter names in the order of their calls, to check the order Apply uses.
    std::vector<std::string> calls;
};

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetConfigTarget(&target);
        // The test's name is part of the path, so the tests of this fixture do not share a file.
        path = ::testing::TempDir() + "config_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
               ".cfg";
        std::remove(path.c_str());
    }
    void TearDown() override
    {
        SetConfigTarget(nullptr);
        std::remove(path.c_str());
    }
    void Write(const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string ReadBack()
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    FakeTarget target;
    std::string path;
};

} // namespace

TEST_F(ConfigTest, LanguageNumbers)
{
    // indexes[n] is the option index for file number n: 3 in the file means index 4, and back. The
    // unknown values tried below fall back to 0 both ways.
    const int indexes[] = {0, 1, 2, 4, 3, 10, 11, 9};
    for (int n = 0; n < 8; ++n) {
        EXPECT_EQ(ConfigLanguageToIndex(n), indexes[n]);
        EXPECT_EQ(IndexToConfigLanguage(indexes[n]), n);
    }
    EXPECT_EQ(ConfigLanguageToIndex(9), 0);
    EXPECT_EQ(ConfigLanguageToIndex(-1), 0);
    EXPECT_EQ(IndexToConfigLanguage(5), 0);
}

TEST_F(ConfigTest, LanguageOnlyFile)
{
    Write("{\"Language\":3}");
    CConfigMng config;
    EXPECT_FALSE(config.Load(path));
    EXPECT_EQ(target.language, 4);
    config.Apply();
    EXPECT_TRUE(target.calls.empty());
    EXPECT_EQ(target.rubi, 0);
    EXPECT_EQ(target.screenMode, 2);

    // 9 is not in the language table, so it sets index 0 rather than leaving the earlier 4 in
    // place.
    Write("{\"Language\":9}");
    EXPECT_FALSE(config.Load(path));
    EXPECT_EQ(target.language, 0);
}

TEST_F(ConfigTest, ApplyOrderAndRanges)
{
    // The file's key order differs from the expected call order, which is alphabetical. Rubi 1.9
    // is cut to 1, and the unknown Extra does no harm.
    Write("{\"Vsync\":true,\"Shadow\":2,\"ScreenMode\":5,\"Rubi\":1.9,\"Resolution\":2,\"Dof\":0,"
          "\"AntiAlias\":-0.5,\"Aniso\":1,\"Extra\":[1,2]}");
    CConfigMng config;
    EXPECT_FALSE(config.Load(path));
    EXPECT_TRUE(target.calls.empty());
    config.Apply();
    // "ScreenMode":5 is out of range; the fake's setter records only calls in range.
    EXPECT_EQ(target.calls, (std::vector<std::string>{"Aniso", "AntiAlias", "Dof", "Resolution", "Rubi", "Shadow",
                                                      "Vsync"}));
    EXPECT_EQ(target.rubi, 1);
    EXPECT_EQ(target.antiAlias, 0); // -0.5 truncates to 0
    EXPECT_EQ(target.screenMode, 2);
    EXPECT_EQ(target.shadow, 2);
    EXPECT_TRUE(target.vsync);
}

TEST_F(ConfigTest, WrongTypesAreSkipped)
{
    // Strings, null and a number for Vsync are of the wrong type and do not reach a setter. 1e300
    // is a number, so it does reach SetResolution, as a value out of range.
    Write("{\"Language\":\"3\",\"Rubi\":\"1\",\"Vsync\":1,\"Shadow\":null,\"Dof\":0,\"Resolution\":1e300}");
    CConfigMng config;
    EXPECT_FALSE(config.Load(path));
    EXPECT_EQ(target.language, 1);
    config.Apply();
    EXPECT_EQ(target.calls, (std::vector<std::string>{"Dof", "Resolution"}));
    EXPECT_EQ(target.resolution, 4); // far out of range: ignored by the setter
    EXPECT_FALSE(target.vsync);
}

TEST_F(ConfigTest, FilesThatCountAsMissing)
{
    CConfigMng config;
    EXPECT_TRUE(config.Load(path)); // no file
    // Each text is either no object at all or breaks off before its first member is complete.
    const char* texts[] = {"", "[1,2]", "3", "\"text\"", "{x", "{,", "nonsense"};
    for (const char* t : texts) {
        Write(t);
        EXPECT_TRUE(config.Load(path)) << t;
        EXPECT_FALSE(config.HasConfig()) << t;
    }
    // A syntax error after the first member keeps what was read.
    Write("{\"Language\":4,\"Rubi\":1,\"Shadow\":");
    EXPECT_FALSE(config.Load(path));
    EXPECT_EQ(target.language, 3);
    config.Apply();
    EXPECT_EQ(target.rubi, 1);
    EXPECT_TRUE(config.HasConfig());
    // A later load of a broken file keeps the object of the last good one.
    Write("[");
    EXPECT_TRUE(config.Load(path));
    EXPECT_TRUE(config.HasConfig());
}

TEST_F(ConfigTest, SaveIsCompactAndStable)
{
    // Index 9 is written as file number 7, the reverse of the mapping used on load.
    target.language = 9;
    target.windowScreenMode = 1;
    target.vsync = true;
    CConfigMng config;
    EXPECT_FALSE(config.Save(path));
    const std::string first = ReadBack();
    EXPECT_EQ(first, "{\"Aniso\":0,\"AntiAlias\":1,\"Dof\":1,\"Language\":7,\"Resolution\":4,\"Rubi\":0,"
                     "\"ScreenMode\":1,\"Shadow\":1,\"Vsync\":true}");
    EXPECT_EQ(target.screenMode, 1);
    EXPECT_FALSE(config.Save(path));
    EXPECT_EQ(ReadBack(), first);

    // Extra keys of the loaded file are not written back.
    Write("{\"Zoom\":2,\"Language\":0}");
    EXPECT_FALSE(config.Load(path));
    EXPECT_FALSE(config.Save(path));
    EXPECT_EQ(ReadBack().find("Zoom"), std::string::npos);

    // Save reports failure when the folder does not exist, and below also when no target is
    // registered.
    EXPECT_TRUE(config.Save(::testing::TempDir() + "no/such/folder/SystemConfig.cfg"));
    SetConfigTarget(nullptr);
    EXPECT_TRUE(config.Save(path));
}

TEST_F(ConfigTest, WriteKilledMidwayLeavesTheOldFile)
{
    const std::string old = "{\"Language\":0,\"Resolution\":2}";
    Write(old);
    CConfigMng config;
    // The write runs in a child process, so its death by signal leaves the test itself alive to
    // look at the file.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The kernel kills the writer once the file passes 8 bytes.
        const rlimit limit{8, 8};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // If SIGXFSZ were ignored, the write would fail with an error instead of killing the
        // process midway.
        std::signal(SIGXFSZ, SIG_DFL);
        config.Save(path);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    // The old text is still whole, so the cut-off write did not go into this file itself.
    EXPECT_EQ(ReadBack(), old);

    // The next whole write replaces it.
    EXPECT_FALSE(config.Save(path));
    EXPECT_NE(ReadBack().find("\"Vsync\""), std::string::npos);
    std::remove((path + ".tmp").c_str());
}

TEST(ConfigPath, BesideTheExecutable)
{
    const std::string path = GetConfigPath();
    const std::string tail = "/Config/SystemConfig.cfg";
    ASSERT_GT(path.size(), tail.size());
    EXPECT_EQ(path.substr(path.size() - tail.size()), tail);
    struct stat st{};
    // 17 is the length of "/SystemConfig.cfg", so what is left is the Config folder, which must
    // already exist.
    EXPECT_EQ(::stat(path.substr(0, path.size() - 17).c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}
