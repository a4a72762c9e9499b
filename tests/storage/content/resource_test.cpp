/*
 * Tests how resource names become paths and how those paths are read, listed and checked, from an
 * open disc image or from loose files. Which store is used depends on program-wide state: the
 * roots, the password list and index, and whether an image is open. So tests set the roots and
 * passwords first, call OpenDiscImage and then read. The last group runs FindContent, which walks
 * the possible places in order and picks the first usable one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "content_fixture.h"
#include "disc/discimage.h"
#include "storage/resource/loosefile.h"
#include "storage/resource/resbuffer.h"

using namespace content_test;

namespace {

// Reads an already resolved path and copies the text out, so the buffer can be freed here. The
// size starts at 7 to show whether a failed read resets it.
std::string ReadText(const std::string& path, uint32_t* sizeOut = nullptr)
{
    uint32_t size = 7;
    uint8_t* p = pel::ReadResourceFile(path, &size, true);
    if (sizeOut) {
        *sizeOut = size;
    }
    if (p == nullptr) {
        return "<null>";
    }
    std::string s(reinterpret_cast<const char*>(p), size);
    pel::FreeResourceBuffer(p);
    return s;
}

// Adds disc images to the fixture. Both target paths match the roots that ContentTest::SetUp has
// set, so OpenDiscImage finds what is built here.
class DiscImageTest : public ContentTest {
protected:
    // Builds the image beside the "executable" with the password of
    // entry 0 and opens it.
    void BuildImage(const std::vector<pel::tools::DiscItem>& items, const std::string& password, bool development = false)
    {
        // Only the file is written here; each test sets its passwords and calls OpenDiscImage
        // afterwards.
        const fs::path image = development ? m_dir / "dev_disc" : m_dir / "bin" / "disc";
        fs::create_directories(image.parent_path());
        std::string error;
        ASSERT_TRUE(pel::tools::WriteDiscImage(image.string(), items, password, error)) << error;
    }

    // Capitals in some stored names test the case rules, and the file under sub must stay out of a
    // listing of its parent folder.
    static std::vector<pel::tools::DiscItem> Items()
    {
        return {
            {"resource/ui/font_data.lzs", Bytes("font")},
            {"Resource/UI/Other.lzs", Bytes("other")},
            {"resource/shader/basic_vs.fxo", Bytes("vs1")},
            {"resource/shader/Sky_VS.fxo", Bytes("vs2")},
            {"resource/shader/basic_ps.fxo", Bytes("ps1")},
            {"resource/shader/sub/deep_vs.fxo", Bytes("vs3")},
            {"common/common.lzs", Bytes("common")},
        };
    }
};

TEST_F(DiscImageTest, PasswordImageIsReadThroughDiscPathsInAnyCaseAndSeparator)
{
    BuildImage(Items(), "s3cret-Pw");
    pel::SetDiscPasswords({"s3cret-Pw"});
    pel::OpenDiscImage();
    ASSERT_TRUE(pel::IsDiscImageOpen());

    // The index ignores case and takes either slash, even mixed in one path.
    const char* paths[] = {
        "DISC::resource\\ui\\font_data.lzs",
        "DISC::resource/UI/Font_Data.lzs",
        "DISC::RESOURCE/ui/FONT_DATA.LZS",
    };
    for (const char* p : paths) {
        uint32_t size = 0;
        EXPECT_EQ(ReadText(p, &size), "font") << p;
        EXPECT_EQ(size, 4u);
        EXPECT_TRUE(pel::ResourceFileExists(p, true)) << p;
    }
    // Stored with capitals: the index keys are lower-cased too.
    EXPECT_EQ(ReadText("DISC::resource/ui/other.lzs"), "other");
    EXPECT_EQ(ReadText("DISC::resource/ui/missing.lzs"), "<null>");
    EXPECT_FALSE(pel::ResourceFileExists("DISC::resource/ui/missing.lzs", true));
    // Names resolve to the image once it is open.
    EXPECT_EQ(ReadText(pel::GetResourcePath("common/common.lzs", true)), "common");
}

TEST_F(DiscImageTest, WrongPasswordReadsAsMissing)
{
    BuildImage(Items(), "right");
    pel::SetDiscPasswords({"wrong"});
    pel::OpenDiscImage();
    // The password isn't checked on opening, because the index is readable without it. It first
    // matters when an item is read.
    ASSERT_TRUE(pel::IsDiscImageOpen());
    uint32_t size = 99;
    EXPECT_EQ(ReadText("DISC::common/common.lzs", &size), "<null>");
    EXPECT_EQ(size, 0u);
    // The item is still listed in the index.
    EXPECT_TRUE(pel::ResourceFileExists("DISC::common/common.lzs", true));
}

TEST_F(DiscImageTest, PasswordIndexSelectsTheEntryAndThirtyMeansEmpty)
{
    BuildImage(Items(), "third");
    pel::SetDiscPasswords({"first", "second", "third"});
    pel::SetDiscPasswordIndex(2);
    pel::OpenDiscImage();
    EXPECT_EQ(ReadText("DISC::common/common.lzs"), "common");

    // Index 30 stands for the empty password whatever the list holds, so the image locked with the
    // third entry can't be read.
    pel::SetDiscPasswordIndex(30);
    pel::OpenDiscImage();
    ASSERT_TRUE(pel::IsDiscImageOpen());
    EXPECT_EQ(ReadText("DISC::common/common.lzs"), "<null>");

    // The index is still 30, so an image without a password now opens and reads.
    BuildImage(Items(), "");
    pel::OpenDiscImage();
    EXPECT_EQ(ReadText("DISC::common/common.lzs"), "common");
}

TEST_F(DiscImageTest, NoSettingOpensWithTheEmptyPassword)
{
    // SetUp has cleared the passwords and chosen index 0, an entry that doesn't exist and so
    // counts as empty.
    BuildImage(Items(), "");
    pel::OpenDiscImage();
    EXPECT_EQ(ReadText("DISC::common/common.lzs"), "common");
}

TEST_F(DiscImageTest, DevelopmentImageIsTheFallback)
{
    BuildImage({{"a.txt", Bytes("dev")}}, "", true);
    pel::OpenDiscImage();
    ASSERT_TRUE(pel::IsDiscImageOpen());
    EXPECT_EQ(ReadText("DISC::a.txt"), "dev");
    // Both images now exist, and opening again must prefer the one beside the executable.
    BuildImage({{"a.txt", Bytes("exe")}}, "");
    pel::OpenDiscImage();
    EXPECT_EQ(ReadText("DISC::a.txt"), "exe");
}

TEST_F(DiscImageTest, ListingTakesOnlyItemsDirectlyInTheFolder)
{
    BuildImage(Items(), "pw");
    pel::SetDiscPasswords({"pw"});
    pel::OpenDiscImage();
    const std::string dir = pel::GetResourcePath("resource/shader/", true);
    // The true argument asks for backslashes; the reader accepts them for items stored with
    // forward slashes.
    EXPECT_EQ(dir, "DISC::resource\\shader\\");
    std::vector<std::string> names;
    pel::ListResourceFiles(names, dir, "_vs.fxo");
    // In an image the filter is compared with the name as stored, so Sky_VS.fxo doesn't match.
    // Loose listings lower-case the name first.
    EXPECT_EQ(names, (std::vector<std::string>{"basic_vs.fxo"}));
    pel::ListResourceFiles(names, "DISC::resource/shader", nullptr);
    // A null filter takes everything in the folder. The order ignores case, since by byte value
    // Sky_VS.fxo would come first. The earlier result is replaced, not added to.
    EXPECT_EQ(names, (std::vector<std::string>{"basic_ps.fxo", "basic_vs.fxo", "Sky_VS.fxo"}));
    pel::ListResourceFiles(names, "DISC::resource/shader", "");
    EXPECT_EQ(names.size(), 3u);
}

TEST_F(DiscImageTest, OverlongItemPathsAreRefusedNotCut)
{
    // 255 characters is the longest item path accepted. Cutting the 256-character one to fit would
    // wrongly find this item.
    const std::string longName(255, 'x');
    BuildImage({{longName, Bytes("cut")}}, "");
    pel::OpenDiscImage();
    EXPECT_EQ(ReadText("DISC::" + longName), "cut");
    EXPECT_EQ(ReadText("DISC::" + longName + "y"), "<null>");
    EXPECT_FALSE(pel::ResourceFileExists("DISC::" + longName + "y", true));
}

// Taken while the program starts, before any test opens an image.
const bool g_discOpenAtStart = pel::IsDiscImageOpen();

TEST_F(ContentTest, UntilAnImageIsOpenedLookupsUseTheLooseFiles)
{
    EXPECT_FALSE(g_discOpenAtStart);
    // SetUp has already tried to open an image, so this goes back to the state before the first
    // attempt.
    pel::CloseDiscImage();
    ASSERT_EQ(pel::GetDiscSlot().handle, nullptr);
    WriteText(m_loose / "common" / "first.txt", "loose");
    const std::string path = pel::GetResourcePath("common/first.txt", false);
    EXPECT_EQ(path, m_loose.string() + "/common/first.txt");
    EXPECT_EQ(ReadText(path), "loose");
    uint32_t size = 0;
    // With false the argument is a resource name that is resolved first; with true, as in
    // ReadText, it is taken as a finished path.
    uint8_t* byName = pel::ReadResourceFile("common/first.txt", &size, false);
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(byName), size), "loose");
    pel::FreeResourceBuffer(byName);
}

TEST_F(ContentTest, PathsAreBuiltFromTheOpenStore)
{
    const std::string root = m_loose.string() + "/";
    std::string expect = root + "debug/debug_data.lzs";
    // The backslash option changes the whole path, root included.
    for (char& c : expect) {
        if (c == '/') c = '\\';
    }
    EXPECT_EQ(pel::GetResourcePath("debug/debug_data.lzs", true), expect);
    EXPECT_EQ(pel::GetResourcePath("common/common.lzs", false), root + "common/common.lzs");
    EXPECT_STREQ(pel::GetResourcePathCStr("a", false), (root + "a").c_str());

    std::string error;
    fs::create_directories(m_dir / "bin");
    ASSERT_TRUE(pel::tools::WriteDiscImage((m_dir / "bin" / "disc").string(), {{"x", Bytes("x")}}, "", error));
    pel::OpenDiscImage();
    // Once an image is open the DISC:: prefix takes the place of the loose root, and the slash
    // option works as before.
    EXPECT_EQ(pel::GetResourcePath("debug/debug_data.lzs", true), "DISC::debug\\debug_data.lzs");
    EXPECT_EQ(pel::GetResourcePath("common/common.lzs", false), "DISC::common/common.lzs");
}

TEST_F(ContentTest, UnsafeNamesResolveToNothing)
{
    // This file exists one level above the loose root, so a failed read below shows a refusal and
    // not just a missing file.
    WriteText(m_dir / "secret.txt", "secret");
    WriteText(m_loose / "ok.txt", "ok");
    // Parent steps with either slash, absolute paths, a drive letter and the empty name.
    const char* bad[] = {"../secret.txt", "a/../../secret.txt", "..\\secret.txt", "/etc/passwd", "\\x", "C:\\x", ""};
    for (const char* name : bad) {
        EXPECT_FALSE(pel::IsSafeResourceName(name)) << name;
        EXPECT_EQ(pel::GetResourcePath(name, false), "") << name;
        EXPECT_EQ(pel::ReadResourceFile(name, nullptr, false), nullptr) << name;
    }
    // Two dots inside a longer name are not a parent step.
    EXPECT_TRUE(pel::IsSafeResourceName("a..b/c.lzs"));
    // Resolved paths must lie under a root, with a safe rest.
    EXPECT_EQ(ReadText(m_loose.string() + "/../secret.txt"), "<null>");
    EXPECT_EQ(ReadText((m_dir / "secret.txt").string()), "<null>");
    EXPECT_EQ(ReadText(m_loose.string() + "/ok.txt"), "ok");
    EXPECT_FALSE(pel::ResourceFileExists(m_loose.string() + "/../secret.txt", true));
}

TEST_F(ContentTest, LooseFilesAreFoundWhateverTheCase)
{
    WriteText(m_loose / "Resource" / "UI" / "Font_Data.lzs", "font");
    uint32_t size = 0;
    // The path keeps the case it was asked for; the match with the stored names happens when the
    // file is read.
    EXPECT_EQ(ReadText(pel::GetResourcePath("resource/ui/font_data.lzs", true), &size), "font");
    EXPECT_EQ(size, 4u);
    EXPECT_TRUE(pel::ResourceFileExists("resource\\UI\\FONT_DATA.lzs", false));
    EXPECT_FALSE(pel::ResourceFileExists("resource/ui/other.lzs", false));
    // A "DISC::" path while no image is open is a plain path, not found.
    EXPECT_EQ(ReadText("DISC::resource/ui/font_data.lzs"), "<null>");
}

TEST_F(ContentTest, EmptyLooseFileReadsLikeAMissingOne)
{
    WriteText(m_loose / "empty.bin", "");
    uint32_t size = 5;
    EXPECT_EQ(pel::ReadResourceFile("empty.bin", &size, false), nullptr);
    // Through ReadResourceFile an empty file gives null and size 0, so the caller can't tell it
    // from a missing one.
    EXPECT_EQ(size, 0u);
    uint64_t size64 = 5;
    EXPECT_EQ(pel::ReadLooseFile((m_loose / "empty.bin").string(), &size64), nullptr);
    EXPECT_EQ(size64, 0u);
    size64 = 5;
    // One level lower the two differ: an empty file sets the size to 0, while a missing one leaves
    // the caller's value alone.
    EXPECT_EQ(pel::ReadLooseFile((m_loose / "none.bin").string(), &size64), nullptr);
    EXPECT_EQ(size64, 5u);
    EXPECT_EQ(pel::StatLooseFile((m_loose / "empty.bin").string()), 0);
    EXPECT_EQ(pel::StatLooseFile((m_loose / "none.bin").string()), -1);
    // A size of 0 can therefore mean empty or missing; StatLooseFile tells them apart.
    EXPECT_EQ(pel::GetLooseFileSize((m_loose / "none.bin").string()), 0u);
}

TEST_F(ContentTest, ReadIntoADestinationChecksItsCapacity)
{
    WriteText(m_loose / "five.bin", "12345");
    uint8_t dest[8] = {};
    uint32_t size = 0;
    // Success returns the destination itself, so the result can be tested like that of the
    // allocating read.
    EXPECT_EQ(pel::ReadResourceFileInto("five.bin", dest, sizeof dest, &size, false), dest);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(dest), 5), "12345");
    // Five bytes don't fit into four: the read is refused with size 0 instead of being cut.
    EXPECT_EQ(pel::ReadResourceFileInto("five.bin", dest, 4, &size, false), nullptr);
    EXPECT_EQ(size, 0u);
}

TEST_F(ContentTest, LooseListingKeepsEveryEntryAndFiltersLowerCased)
{
    WriteText(m_loose / "shader" / "Basic_VS.fxo", "a");
    WriteText(m_loose / "shader" / "basic_ps.fxo", "b");
    // A folder whose name holds the filter text in the middle shows that folders are listed and
    // that the match isn't tied to the end.
    fs::create_directories(m_loose / "shader" / "sub_vs.fxo.d");
    std::vector<std::string> names;
    const std::string dir = pel::GetResourcePath("shader", true);
    pel::ListResourceFiles(names, dir, nullptr);
    // Loose entries come in byte order, capitals first, and include the two dot entries. Listings
    // of an image ignore case when sorting.
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "Basic_VS.fxo", "basic_ps.fxo", "sub_vs.fxo.d"}));
    pel::ListResourceFiles(names, dir, "_vs.fxo");
    EXPECT_EQ(names, (std::vector<std::string>{"Basic_VS.fxo", "sub_vs.fxo.d"}));
}

TEST(DiscPasswordSetting, ReadFromTheFileOrTheEnvironment)
{
    char pattern[] = "/tmp/pel_pw_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    unsetenv(pel::kDiscPasswordEnv);
    // With neither a file nor the variable there is no setting, and the call says so.
    EXPECT_FALSE(pel::LoadDiscPasswordSetting(dir.string()));
    // Covers a Windows line end, a line that is too long and a last line without an end.
    WriteText(dir / pel::kDiscPasswordFile, "zero\r\none\n" + std::string(255, 'L') + "\nthree");
    EXPECT_TRUE(pel::LoadDiscPasswordSetting(dir.string()));
    char buf[pel::kDiscPasswordMax + 1];
    // The overlong line becomes an empty entry but keeps its place, so three is still index 3.
    // Index 4 is past the end and gives an empty string.
    const char* expect[] = {"zero", "one", "", "three", ""};
    for (int i = 0; i < 5; ++i) {
        pel::UnmaskDiscPassword(i, buf);
        EXPECT_STREQ(buf, expect[i]) << i;
    }
    pel::UnmaskDiscPassword(30, buf);
    EXPECT_STREQ(buf, "");

    // The password file is still there, so this also shows that the variable wins. It uses the
    // same form of one entry per line.
    setenv(pel::kDiscPasswordEnv, "fromenv\nsecond", 1);
    EXPECT_TRUE(pel::LoadDiscPasswordSetting(dir.string()));
    pel::UnmaskDiscPassword(0, buf);
    EXPECT_STREQ(buf, "fromenv");
    pel::UnmaskDiscPassword(1, buf);
    EXPECT_STREQ(buf, "second");
    // The variable and the password list outlive this test, so both are cleared for those that
    // follow.
    unsetenv(pel::kDiscPasswordEnv);
    pel::ClearDiscPasswords();
    std::error_code ec;
    fs::remove_all(dir, ec);
}

} // namespace

namespace {

// The content search as start-up runs it: a damaged image is named as
// damaged and passed over, and the user content folder comes last.
class ContentSearchTest : public DiscImageTest {
protected:
    // Points the loose root at a folder that doesn't exist, so that place counts as empty until a
    // case creates it.
    void SetUp() override
    {
        DiscImageTest::SetUp();
        pel::ResourceRoots roots = pel::GetResourceRoots();
        roots.looseRoot = (m_dir / "nowhere").string() + "/";
        roots.userContentFolder = (m_dir / "user").string() + "/";
        pel::SetResourceRoots(roots);
    }

    // Writes one letter per visited place: U for used, D for damaged, a dash for nothing there.
    // The search stops at the first used place, so the length shows how far it went.
    static std::string States(const std::vector<pel::ContentPlace>& places)
    {
        std::string out;
        for (const pel::ContentPlace& p : places) {
            out += p.state == pel::ContentPlace::State::Used      ? 'U'
                   : p.state == pel::ContentPlace::State::Damaged ? 'D'
                                                                  : '-';
        }
        return out;
    }

    void WriteFile(const fs::path& file, const std::string& text)
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
};

TEST_F(ContentSearchTest, EachPlaceIsNamedInOrderWithWhatWasFoundThere)
{
    const fs::path user = m_dir / "user";
    struct Case {
        const char* what;
        std::function<void()> lay;
        std::string states;
    };
    // Each case adds to what the earlier ones left on disk, so their order matters. The places are
    // the image beside the executable, the development image, the loose root, the user's image and
    // the user's loose folder. In DDU both images are damaged and the loose root ends the search
    // at the third place.
    const std::vector<Case> cases = {
        {"nothing anywhere", [] {}, "-----"},
        {"a damaged image beside the executable",
         [&] { WriteFile(m_dir / "bin" / "disc", "this is not a zip archive"); }, "D----"},
        {"then the user's image",
         [&] {
             std::string error;
             fs::create_directories(user);
             ASSERT_TRUE(pel::tools::WriteDiscImage((user / "disc").string(), {{"a.txt", Bytes("user")}}, "", error));
         },
         "D--U"},
        {"a damaged development image too", [&] { WriteFile(m_dir / "dev_disc", ""); }, "DD-U"},
        {"the loose root comes before the user's image", [&] { fs::create_directories(m_dir / "nowhere"); }, "DDU"},
    };
    for (const Case& c : cases) {
        c.lay();
        const std::vector<pel::ContentPlace> places = pel::FindContent();
        EXPECT_EQ(States(places), c.states) << c.what;
        ASSERT_FALSE(places.empty());
        // SetUp gave this path as bin/./disc, and the report must come without the dot step.
        EXPECT_EQ(places[0].path, (m_dir / "bin" / "disc").string()) << "absolute and normalised";
        // The fifth place is reported only when nothing before it could be used.
        if (places.size() == 5) EXPECT_EQ(places[4].path, (user / "disc_test").string() + "/");
    }
    // The user's image was used while nothing came before it.
    fs::remove_all(m_dir / "nowhere");
    // The last case settled on the loose root, so the search is run again to open the user's
    // image.
    ASSERT_EQ(States(pel::FindContent()), "DD-U");
    EXPECT_TRUE(pel::IsDiscImageOpen());
    EXPECT_EQ(ReadText("DISC::a.txt"), "user");
}

TEST_F(ContentSearchTest, TheUserLooseFolderBecomesTheLooseRoot)
{
    WriteFile(m_dir / "user" / "disc_test" / "resource" / "a.txt", "loose");
    // No image is found on the way, so FindContent makes the user's folder the loose root, and the
    // path built below must lie under it.
    ASSERT_EQ(States(pel::FindContent()), "----U");
    EXPECT_FALSE(pel::IsDiscImageOpen());
    std::string path;
    pel::MakeResourcePath("resource/a.txt", path, false);
    EXPECT_EQ(ReadText(path), "loose");
    // The way back from path to name: the root or the DISC:: prefix is removed and backslashes
    // become forward slashes. The second call works although no image is open.
    EXPECT_EQ(pel::ResourceNameOf(path), "resource/a.txt");
    EXPECT_EQ(pel::ResourceNameOf("DISC::resource\\b.lzs"), "resource/b.lzs");
}

} // namespace
