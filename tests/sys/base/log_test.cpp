/*
 * Tests the line logger through its capture hook, which receives the tag and the text of a line
 * apart. LogTest puts in a hook that appends to one shared list and puts the previous hook back
 * afterwards. The tests cover formatting, keys that log once, and runs in which a missing name is
 * logged at first use while its repeats are only counted. EndMissingRun writes that count, so the
 * calls under test stand between it and BeginMissingRun.
 */
#include "sys/base/log.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The hook's lambda captures nothing, so it reaches the list through this function. The list
// outlives each test, which is why SetUp clears it.
std::vector<std::pair<std::string, std::string>>& Captured()
{
    static std::vector<std::pair<std::string, std::string>> lines;
    return lines;
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Captured().clear();
        previous = pel::log::SetCapture([](const char* tag, const char* text) { Captured().emplace_back(tag, text); });
    }
    void TearDown() override { pel::log::SetCapture(previous); }

    pel::log::Capture previous = nullptr;
};

TEST_F(LogTest, TheHookGetsTagAndTextApart)
{
    pel::log::Line("sound", "bank %d %s", 3, "is missing");
    // A null tag must reach the hook as an empty string, since the hook builds a std::string from
    // it.
    pel::log::Line(nullptr, "plain %u", 7u);
    ASSERT_EQ(Captured().size(), 2u);
    EXPECT_EQ(Captured()[0], (std::pair<std::string, std::string>("sound", "bank 3 is missing")));
    EXPECT_EQ(Captured()[1], (std::pair<std::string, std::string>("", "plain 7")));
}

TEST_F(LogTest, ALongLineIsKeptWhole)
{
    // At 2000 characters a small fixed buffer would cut the line; the brackets show that both ends
    // survive.
    const std::string name(2000, 'x');
    pel::log::Line("t", "[%s]", name.c_str());
    ASSERT_EQ(Captured().size(), 1u);
    EXPECT_EQ(Captured()[0].second, "[" + name + "]");
}

TEST_F(LogTest, OnceWritesAKeyUntilItIsReset)
{
    pel::log::Once once;
    for (int i = 0; i < 3; ++i) {
        pel::log::OnceLine(once, 1, "q", "one");
        pel::log::OnceLine(once, 2, "q", "two");
    }
    EXPECT_EQ(Captured().size(), 2u);
    // Resetting key 1 lets just that key through again: 2 lines become 3, while key 2 stays
    // silent.
    once.Reset(1);
    pel::log::OnceLine(once, 1, "q", "one");
    pel::log::OnceLine(once, 2, "q", "two");
    EXPECT_EQ(Captured().size(), 3u);
    once.ResetAll();
    EXPECT_TRUE(once.First(2));
    EXPECT_FALSE(once.First(2));
}

TEST_F(LogTest, InARunAMissingNameIsSaidOnceAndTheRepeatsAreCountedAtItsEnd)
{
    // Outside a run every line is written.
    for (int i = 0; i < 2; ++i) pel::log::MissingLine("a.zem", "t", "no %s", "a.zem");
    EXPECT_EQ(Captured().size(), 2u);
    pel::log::EndMissingRun();
    EXPECT_EQ(Captured().size(), 2u);

    Captured().clear();
    pel::log::BeginMissingRun();
    pel::log::MissingLine("dir/A.zem", "t", "no %s", "first");
    pel::log::MissingLine("DIR\\a.ZEM", "u", "no %s", "second"); // the same file in another spelling
    pel::log::MissingLine("b.zem", "t", "no %s", "b");
    // These three repeats and the respelled a.zem make the 4 further uses in the closing line,
    // against 2 distinct names.
    for (int i = 0; i < 3; ++i) pel::log::MissingLine("b.zem", "t", "no %s", "b");
    ASSERT_EQ(Captured().size(), 2u);
    EXPECT_EQ(Captured()[0], (std::pair<std::string, std::string>("t", "no first")));
    EXPECT_EQ(Captured()[1], (std::pair<std::string, std::string>("t", "no b")));
    pel::log::EndMissingRun();
    ASSERT_EQ(Captured().size(), 3u);
    EXPECT_EQ(Captured()[2], (std::pair<std::string, std::string>(
                                 "missing content", "4 further uses of the 2 missing names above were not logged")));

    // A new run starts with nothing said; one without a missing name ends
    // without a line.
    Captured().clear();
    pel::log::BeginMissingRun();
    pel::log::MissingLine("b.zem", "t", "no %s", "b");
    EXPECT_EQ(Captured().size(), 1u);
    pel::log::BeginMissingRun();
    pel::log::EndMissingRun();
    EXPECT_EQ(Captured().size(), 1u);
}

TEST_F(LogTest, AnItemOfAContainerAlreadySaidMissingIsOnlyCounted)
{
    pel::log::BeginMissingRun();
    pel::log::MissingLine("resource/chara/ch_1.lzs", nullptr, "archive %s missing", "ch_1");
    pel::log::MissingItemLine("Resource\\Chara\\CH_1.lzs", "ch_1.zem", "t", "no %s", "ch_1.zem");
    // An item of a container that was not said missing is said, once.
    pel::log::MissingItemLine("resource/chara/ch_2.lzs", "ch_2.zem", "t", "no %s", "ch_2.zem");
    // The item was already logged under ch_2.lzs, so naming another container does not make it
    // new.
    pel::log::MissingItemLine("resource/chara/ch_3.lzs", "ch_2.zem", "t", "no %s", "ch_2.zem");
    // A fault said in two lines: the first time only.
    for (int i = 0; i < 3; ++i) {
        if (pel::log::FirstMissing("E::F nullptr")) pel::log::Line("t", "what\nE::F nullptr");
    }
    ASSERT_EQ(Captured().size(), 3u);
    EXPECT_EQ(Captured()[1], (std::pair<std::string, std::string>("t", "no ch_2.zem")));
    EXPECT_EQ(Captured()[2], (std::pair<std::string, std::string>("t", "what\nE::F nullptr")));
    pel::log::EndMissingRun();
    ASSERT_EQ(Captured().size(), 4u);
    // The 4 are the item of the missing ch_1 archive, one repeat of ch_2.zem and two repeats of
    // the E::F fault; the 3 names are the archive, ch_2.zem and the fault.
    EXPECT_EQ(Captured()[3].second, "4 further uses of the 3 missing names above were not logged");
    // Outside a run each is written.
    EXPECT_TRUE(pel::log::FirstMissing("E::F nullptr"));
}

TEST(LogStderr, WithoutAHookLinesGoToStandardErrorAsTheyStand)
{
    const pel::log::Capture previous = pel::log::SetCapture(nullptr);
    testing::internal::CaptureStderr();
    pel::log::Line("CDevice Error", "%s: %s (0x%08X)", "Present", "fault", 0x887A0005u);
    pel::log::Line("", "CScript %s: division by zero gives 0", "boot");
    const std::string err = testing::internal::GetCapturedStderr();
    pel::log::SetCapture(previous);
    EXPECT_EQ(err, "CDevice Error: Present: fault (0x887A0005)\nCScript boot: division by zero gives 0\n");
}

} // namespace
