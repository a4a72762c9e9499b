/*
 * Runs the message store against archives built in a temporary folder, then tests the two string
 * helpers, which need no store. The usual path is to write an archive, call SetLanguage, and then
 * alternate CArcMng::Update with IsReady until the texts can be read. A text id is the group times
 * 1000000 plus the index in the group, so 28000001 is text 1 of group 28. An id without a text
 * reads as "...?", which differs from a text that exists but is empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "messagefixture.h"
#include "storage/playdata/cplaydata.h"
#include "storage/resource/resourcepath.h"

namespace {

using talktest::HiGroupFile;
using talktest::MessageArchiveTest;
using pel::tools::BuildGroupFile;
using pel::tools::BuildRawGroupFile;

constexpr int kUs = 1;
constexpr int kFrench = 2;
constexpr int kGerman = 4;

TEST_F(MessageArchiveTest, GroupFileReadsAfterTheFirstReadyCheck)
{
    WriteArchive(kUs, {{28, HiGroupFile()}});
    EXPECT_EQ(CMessage::ArchiveName(kUs), "resource/message/vessik_message_all_US.lzs");
    CMessage store;
    store.SetLanguage(kUs);
    // Pumps the manager without calling IsReady. That separates the end of the load from the
    // moment the store takes the texts over, and GetText alone must not cause the second.
    PumpLoaders();
    // Loaded, but nobody asked the store yet.
    EXPECT_EQ(store.GetText(28000000), u"...?");

    // This call makes the loaded texts readable; the same GetText gave the missing text just
    // before it.
    ASSERT_TRUE(store.IsReady());
    EXPECT_EQ(store.GetText(28000000), u"Hi");
    // The first offset, 8, is also the size of the offset table, so 8 / 4 gives 2 texts. Index 1
    // is a real empty text, while index 2 is past the count and gets the missing text.
    EXPECT_EQ(store.GetText(28000001), u"");
    EXPECT_EQ(store.GetText(28000002), u"...?");
    EXPECT_TRUE(store.IsGroupReady(28));
    // The unsigned overload takes a text id, not a group number: 28000001 asks about group 28.
    EXPECT_TRUE(store.IsReady(28000001u));
    EXPECT_TRUE(StoreLines().empty());
}

TEST_F(MessageArchiveTest, IdsReadTheirGroupOrTheMissingText)
{
    // Item group: text 0 empty at 8, text 1 at the odd offset 11.
    const std::vector<uint8_t> odd = BuildRawGroupFile({8, 11}, {0x00, 0x00, 0xAA, 'O', 0x00, 'd', 0x00, 0x00, 0x00});
    WriteArchive(kUs, {{0, BuildGroupFile({u"year zero", u"year one"})},
                       {28, HiGroupFile()},
                       {29, odd},
                       {38, BuildGroupFile({u"test zero"})}});
    CMessage store;
    store.SetLanguage(kUs);
    ASSERT_TRUE(WaitReady(store));

    struct Case {
        int64_t id;
        const char16_t* text;
    };
    // Groups above 38 read group 38: 45000000 and 39000000 both give its text 0. INT32_MAX has
    // group 2147, which also becomes 38, but index 483647 does not exist there. The negative ids
    // wrap in the cast to uint32_t and must end at the missing text. 999999 is still group 0, and
    // 1000000 is the first id of group 1, which the archive lacks.
    const Case cases[] = {
        {45000000, u"test zero"},  {38000000, u"test zero"}, {39000000, u"test zero"}, {38000001, u"...?"},
        {-1, u"...?"},             {-1000000, u"...?"},      {-38000000, u"...?"},     {INT32_MIN, u"...?"},
        {0, u"year zero"},         {1, u"year one"},         {2, u"...?"},             {999999, u"...?"},
        {1000000, u"...?"},        {2000000, u"...?"},       {29000000, u""},          {29000001, u"Od"},
        {INT32_MAX, u"...?"},      {28000000, u"Hi"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(store.GetText(static_cast<uint32_t>(c.id)), c.text) << c.id;
    }
    // Group 1 is not in the archive: empty, the others answer.
    EXPECT_FALSE(store.IsGroupReady(1));
    EXPECT_TRUE(store.IsGroupReady(0));
    EXPECT_TRUE(store.IsGroupReady(38));
    // Group numbers are not clamped here as they are for text ids: 39 is simply not ready,
    // although id 39000000 has a text.
    EXPECT_FALSE(store.IsGroupReady(-1));
    EXPECT_FALSE(store.IsGroupReady(39));
    EXPECT_TRUE(StoreLines().empty());
}

TEST_F(MessageArchiveTest, AMalformedGroupFileLeavesOnlyItsGroupEmpty)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    };
    // One bad offset or text refuses the whole group. In the {8, 12} case the file is 12 bytes
    // long and text 0 is a complete "A", yet it must read as missing because text 1 starts right
    // at the end. The last two cases end before a full two-byte zero, so a reader that trusted the
    // offsets would run past the file.
    const Case cases[] = {
        {"3 bytes long", {0x08, 0x00, 0x00}},
        {"first offset past the end", BuildRawGroupFile({0x40}, {0x41, 0x00, 0x00, 0x00})},
        {"text offset past the end", BuildRawGroupFile({8, 100}, {0x00, 0x00, 0x00, 0x00})},
        {"text offset at the end", BuildRawGroupFile({8, 12}, {0x41, 0x00, 0x00, 0x00})},
        {"no terminator", BuildRawGroupFile({4}, {0x41, 0x00, 0x42, 0x00})},
        {"half a terminator", BuildRawGroupFile({4}, {0x41, 0x00, 0x00})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s_lines.clear();
        // The good groups on both sides of the broken one show that reading goes on after the
        // refusal.
        WriteArchive(kUs, {{0, BuildGroupFile({u"year zero"})}, {28, c.file}, {38, BuildGroupFile({u"test"})}});
        CMessage store;
        store.SetLanguage(kUs);
        ASSERT_TRUE(WaitReady(store));
        EXPECT_EQ(store.GetText(28000000), u"...?");
        EXPECT_FALSE(store.IsGroupReady(28));
        EXPECT_EQ(store.GetText(0), u"year zero");
        EXPECT_EQ(store.GetText(38000000), u"test");
        const std::vector<std::string> lines = StoreLines();
        // Exactly one line for each broken group, and it names the group's file, so that the bad
        // file can be found from the log.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("msg_System.bin"), std::string::npos) << lines[0];
    }
}

TEST_F(MessageArchiveTest, AMissingArchiveLeavesEveryGroupEmpty)
{
    CMessage store;
    store.SetLanguage(kFrench);
    // A missing archive still ends the wait. If the store never became ready here, a start-up loop
    // that waits for IsReady would hang.
    ASSERT_TRUE(WaitReady(store));
    for (int g = 0; g < CMessage::kGroupCount; ++g) {
        EXPECT_FALSE(store.IsGroupReady(g));
    }
    EXPECT_EQ(store.GetText(28000000), u"...?");
    EXPECT_TRUE(StoreLines().empty());
}

TEST_F(MessageArchiveTest, LanguageChangeDuringALoadDropsTheOldArchive)
{
    WriteArchive(kUs, {{28, HiGroupFile()}});
    WriteArchive(kGerman, {{28, BuildGroupFile({u"Hallo"})}});
    WriteArchive(kFrench, {{28, BuildGroupFile({u"Salut"})}});
    pel::CArcMng* mng = pel::CArcMng::GetInstance();
    // The manager registers archives under their resource path, so the mapped path is needed to
    // ask for them.
    const std::string us = pel::GetResourcePath(CMessage::ArchiveName(kUs), false);
    const std::string german = pel::GetResourcePath(CMessage::ArchiveName(kGerman), false);
    CMessage store;
    store.SetLanguage(kUs);
    ASSERT_TRUE(WaitReady(store));
    ASSERT_EQ(store.GetText(28000000), u"Hi");

    // Ready clears at once and the US archive is gone.
    store.SetLanguage(kGerman);
    EXPECT_FALSE(store.IsReady());
    EXPECT_EQ(store.GetLanguage(), kGerman);
    EXPECT_EQ(store.GetText(28000000), u"...?");
    EXPECT_FALSE(mng->IsRegistered(us));
    // SetLanguage alone does not start the loader. This update does, so that the next language
    // change meets a load that has begun.
    mng->Update(); // starts the German loader
    ASSERT_TRUE(mng->IsRegistered(german));

    // French while the German load runs: its loader is joined and released.
    store.SetLanguage(kFrench);
    EXPECT_FALSE(store.IsReady());
    EXPECT_EQ(store.GetLanguage(), kFrench);
    EXPECT_FALSE(mng->IsRegistered(german));
    // These checks come before any further Update, so the old load must have been ended inside
    // SetLanguage itself. A German entry left behind could otherwise be found under the same file
    // name, msg_System.bin, as the French one.
    EXPECT_EQ(mng->CountRunningLoaders(), 0);
    EXPECT_TRUE(mng->FindEntry("msg_System.bin").empty());
    EXPECT_EQ(store.GetText(28000000), u"...?");

    bool ready = false;
    // Written out instead of calling WaitReady, to check in every round that neither "Hi" nor
    // "Hallo" shows up before the French texts are ready. The 10000 rounds of at least 1 ms keep a
    // stuck load from hanging the test.
    for (int i = 0; i < 10000 && !ready; ++i) {
        ready = store.IsReady();
        if (!ready) {
            EXPECT_EQ(store.GetText(28000000), u"...?");
            mng->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ASSERT_TRUE(ready);
    EXPECT_EQ(store.GetText(28000000), u"Salut");
}

TEST_F(MessageArchiveTest, LanguageMinusOneIsThePlayDataLanguage)
{
    WriteArchive(kFrench, {{28, BuildGroupFile({u"Salut"})}});
    CPlaydata playdata;
    playdata.SetLanguage(kFrench);
    CMessage store;
    EXPECT_EQ(store.GetLanguage(), -1);
    // -1 is resolved at this call: GetLanguage then returns the play data's language and not -1.
    // The -1 before it means that no language has been set.
    store.SetLanguage(-1);
    EXPECT_EQ(store.GetLanguage(), kFrench);
    ASSERT_TRUE(WaitReady(store));
    EXPECT_EQ(store.GetText(28000000), u"Salut");
}

TEST_F(MessageArchiveTest, FontGroupFollowsTheLanguage)
{
    struct Case {
        int language;
        int group;
    };
    // The font group depends on the language number alone, so no archive is written and nothing
    // waits for the store. Languages 0, 9, 10 and 11 have groups of their own; the others tried
    // here give 0.
    const Case cases[] = {{10, 3}, {0, 1}, {9, 2}, {11, 4}, {1, 0}, {2, 0}, {19, 0}};
    CMessage store;
    EXPECT_EQ(store.GetFontGroup(), 0); // no language yet
    for (const Case& c : cases) {
        store.SetLanguage(c.language);
        EXPECT_EQ(store.GetFontGroup(-1), c.group) << c.language;
        EXPECT_EQ(store.GetFontGroup(), c.group) << c.language;
        EXPECT_EQ(store.GetLanguage(), c.language);
    }
    store.SetLanguage(1);
    // An explicit language wins over the store's own, which is 1 at this point and would give 0.
    EXPECT_EQ(store.GetFontGroup(10), 3);
    EXPECT_EQ(store.GetFontGroup(0), 1);
}

TEST(MessageHelpers, SplitLinesDropsCarriageReturnsAndAnEmptyLastPiece)
{
    using Lines = std::vector<std::u16string>;
    struct Case {
        std::u16string text;
        Lines lines;
    };
    // Only an empty last piece is dropped: "\n" keeps the empty line before the break, and
    // "a\n\nb" keeps the one in the middle. In "a\n\r" the last piece is "\r", which becomes empty
    // once its carriage return is removed and then goes too. With the flag set below it stays as
    // "\r".
    const Case cases[] = {
        {u"a\r\nb\n", {u"a", u"b"}}, {u"a\nb", {u"a", u"b"}},    {u"", {}},
        {u"\n", {u""}},              {u"a\n\nb", {u"a", u"", u"b"}}, {u"a\r", {u"a"}},
        {u"\r", {}},                 {u"a\n\r", {u"a"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitLines(c.text), c.lines);
    }
    // Keeping the last piece's carriage returns; the lines before still
    // lose theirs.
    const Case kept[] = {{u"a\r\nc\r", {u"a", u"c\r"}}, {u"a\n\r", {u"a", u"\r"}}, {u"a\r\nb\n", {u"a", u"b"}}};
    for (const Case& c : kept) {
        EXPECT_EQ(SplitLines(c.text, true), c.lines);
    }
}

TEST(MessageHelpers, Utf8ToUtf16DecodesOrFailsWhole)
{
    struct Case {
        std::string text;
        std::size_t capacity;
        bool ok;
        std::u16string out;
    };
    // Sequences of one to three bytes decode normally; a longer one becomes a single U+FF1F. A
    // stray continuation byte, 0xFE, 0xFF or a cut sequence fails the whole text, with no partial
    // result. The capacity counts output units, not bytes: "a" plus a four-byte sequence is 5
    // bytes but fits in 2. Capacity 0 means no limit. A zero byte ends the text, so the bad byte
    // after "ab\0" is not seen, but a zero inside a sequence is an error.
    const Case cases[] = {
        {"a\xF0\x9F\x98\x80"
         "b",
         8192, true, u"a\uFF1Fb"},
        {"\xF8\x88\x80\x80\x80", 8192, true, u"\uFF1F"},
        {"\xFC\x84\x80\x80\x80\x80", 8192, true, u"\uFF1F"},
        {"\xC3\xA9\xE3\x81\x82", 8192, true, u"\u00E9\u3042"},
        {"\x80"
         "abc",
         8192, false, u""},
        {"\xFE"
         "ab",
         8192, false, u""},
        {"\xFF", 8192, false, u""},
        {"ab\xE3", 8192, false, u""},
        {"ab\xE3\x81", 8192, false, u""},
        {"\xF0\x9F\x98", 8192, false, u""},
        {"", 8192, false, u""},
        {"abc", 3, true, u"abc"},
        {"abcd", 3, false, u""},
        {"a\xF0\x9F\x98\x80", 2, true, u"a\uFF1F"},
        {std::string(8192, 'x'), 8192, true, std::u16string(8192, u'x')},
        {std::string(8193, 'x'), 8192, false, u""},
        {std::string(20000, 'x'), 0, true, std::u16string(20000, u'x')},
        {std::string("ab\0\x80", 4), 8192, true, u"ab"},
        {std::string("\xE3\0\x82", 3), 8192, false, u""},
    };
    for (const Case& c : cases) {
        const auto out = Utf8ToUtf16(std::string_view(c.text), c.capacity);
        EXPECT_EQ(out.has_value(), c.ok) << c.text.substr(0, 16);
        // Reading an empty optional would be undefined, so the text is compared only when there is
        // one.
        if (out && c.ok) {
            EXPECT_EQ(*out, c.out);
        }
    }
    EXPECT_FALSE(Utf8ToUtf16(static_cast<const char*>(nullptr)).has_value());
    EXPECT_FALSE(Utf8ToUtf16("").has_value());
    EXPECT_EQ(Utf8ToUtf16("name").value_or(u""), u"name");
    // Without a capacity argument the limit is 8192 units: exactly that many pass, and one more
    // fails.
    EXPECT_EQ(Utf8ToUtf16(std::string(8192, 'y').c_str()).value_or(u"").size(), 8192u);
    EXPECT_FALSE(Utf8ToUtf16(std::string(8193, 'y').c_str()).has_value());
}

} // namespace
