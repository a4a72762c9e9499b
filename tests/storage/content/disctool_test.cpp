/*
 * Runs the archive and disc image tools in round trips: a source folder is packed, listed and
 * unpacked, and the results are compared with what went in. The disc image test then hands the
 * same file and password setting to the game's own reader, so both sides must agree on the format.
 * The last test works on ZipReader directly, without the fixture, and damages an image on purpose.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content_fixture.h"
#include "disc/arcbuilder.h"
#include "disc/discimage.h"
#include "platform/zip/zipkit.h"
#include "storage/arc/arctable.h"
#include "storage/resource/resbuffer.h"

using namespace content_test;
using pel::tools::ArcBuilder;

namespace {

// Returns a marker for a failed read, so a missing file can't pass for an empty one.
std::string ReadAll(const fs::path& p)
{
    std::vector<uint8_t> b;
    return pel::tools::ReadArcFile(p.string(), false, b) ? std::string(b.begin(), b.end()) : "<missing>";
}

TEST_F(ContentTest, ArchivePackListUnpackRoundTrip)
{
    const fs::path src = m_dir / "src";
    WriteText(src / "a.txt", "alpha");
    WriteText(src / "pic.PNG", "png");
    WriteText(src / "sub" / "b.dds", "dds");
    // 5000 equal bytes make sure that the compressed archive comes out smaller than the plain
    // block, as checked below.
    WriteText(src / "sub" / "deeper" / "c.bin", std::string(5000, 'c'));
    ArcBuilder arc;
    std::string error;
    ASSERT_TRUE(pel::tools::PackFolderToArc(src.string(), arc, error)) << error;
    const auto lzs = arc.BuildLzs();
    pel::tools::WriteFile((m_dir / "x.lzs").string(), lzs);
    std::vector<uint8_t> block;
    // The true flag undoes the compression, so the block must equal the uncompressed Build result
    // byte for byte.
    ASSERT_TRUE(pel::tools::ReadArcFile((m_dir / "x.lzs").string(), true, block));
    EXPECT_EQ(block, arc.Build());
    EXPECT_LT(lzs.size(), block.size());

    std::vector<std::string> lines;
    ASSERT_TRUE(pel::tools::ListArc(block, lines));
    // Each line is type, size and name, with two more spaces per folder level. The type follows
    // the extension whatever its case, so pic.PNG gets 4; folders are type 120 with size 0 and
    // their entries come right after them.
    EXPECT_EQ(lines, (std::vector<std::string>{"0 5 a.txt", "4 3 pic.PNG", "120 0 sub", "  30 3 b.dds",
                                               "  120 0 deeper", "    0 5000 c.bin"}));
    ASSERT_TRUE(pel::tools::UnpackArc(block, (m_dir / "out").string(), error)) << error;
    EXPECT_EQ(ReadAll(m_dir / "out" / "a.txt"), "alpha");
    EXPECT_EQ(ReadAll(m_dir / "out" / "sub" / "deeper" / "c.bin"), std::string(5000, 'c'));
}

TEST_F(ContentTest, BuilderRefusesLongNamesAndUnpackRefusesUnsafeOnes)
{
    ArcBuilder arc;
    // 47 characters is the longest name the builder takes.
    EXPECT_FALSE(arc.AddData(std::string(48, 'n'), 0, Bytes("x")));
    EXPECT_TRUE(arc.AddData(std::string(47, 'n'), 0, Bytes("x")));
    // The builder accepts a name with a parent step; the refusal comes at unpacking.
    EXPECT_TRUE(arc.AddData("../evil", 0, Bytes("x")));
    std::string error;
    EXPECT_FALSE(pel::tools::UnpackArc(arc.Build(), (m_dir / "out").string(), error));
    // From m_dir/out, ../evil would land at m_dir/evil, so that is the place to look.
    EXPECT_FALSE(fs::exists(m_dir / "evil"));

    const std::string image = (m_dir / "evil.zip").string();
    ASSERT_TRUE(pel::tools::WriteDiscImage(image, {{"../evil", Bytes("x")}}, "", error));
    EXPECT_FALSE(pel::tools::UnpackDiscImage(image, "", (m_dir / "out").string(), error));
    EXPECT_FALSE(fs::exists(m_dir / "evil"));
}

TEST_F(ContentTest, DiscImagePackUnpackWithThePasswordSetting)
{
    const fs::path src = m_dir / "content";
    WriteText(src / "common" / "common.lzs", "common");
    WriteText(src / "resource" / "ui" / "a.lzs", "ui");
    WriteText(m_dir / "bin" / pel::kDiscPasswordFile, "first\nsecond\n");
    // A value in the environment takes precedence over the password file, so it is removed first.
    unsetenv(pel::kDiscPasswordEnv);
    // Entries are counted from 0, one per line, so index 1 gives the second line.
    const std::string password = pel::tools::DiscPasswordFromSetting((m_dir / "bin").string(), 1);
    EXPECT_EQ(password, "second");

    std::vector<pel::tools::DiscItem> items;
    std::string error;
    ASSERT_TRUE(pel::tools::CollectFolder(src.string(), items, error)) << error;
    ASSERT_EQ(items.size(), 2u);
    // Item paths are relative to the packed folder and use forward slashes.
    EXPECT_EQ(items[0].path, "common/common.lzs");
    const std::string image = (m_dir / "bin" / "disc").string();
    ASSERT_TRUE(pel::tools::WriteDiscImage(image, items, password, error)) << error;

    std::vector<std::string> lines;
    // Listing takes no password: names and sizes can be read without one, and only unpacking needs
    // it.
    ASSERT_TRUE(pel::tools::ListDiscImage(image, lines));
    EXPECT_EQ(lines, (std::vector<std::string>{"6 common/common.lzs", "2 resource/ui/a.lzs"}));
    ASSERT_TRUE(pel::tools::UnpackDiscImage(image, password, (m_dir / "out").string(), error)) << error;
    EXPECT_EQ(ReadAll(m_dir / "out" / "resource" / "ui" / "a.lzs"), "ui");
    EXPECT_FALSE(pel::tools::UnpackDiscImage(image, "first", (m_dir / "out2").string(), error));

    // The game reads the same setting and opens the image with entry 1.
    pel::InitResourceRoots((m_dir / "bin").string());
    pel::ResourceRoots roots = pel::GetResourceRoots();
    EXPECT_EQ(roots.discImagePath, (m_dir / "bin").string() + "/./disc");
    // Only the loose root is set back to the test folder; the image path stays as
    // InitResourceRoots built it.
    roots.looseRoot = m_loose.string() + "/";
    pel::SetResourceRoots(roots);
    pel::SetDiscPasswordIndex(1);
    pel::OpenDiscImage();
    ASSERT_TRUE(pel::IsDiscImageOpen());
    uint32_t size = 0;
    uint8_t* p = pel::ReadResourceFile("DISC::common/common.lzs", &size, true);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(p), size), "common");
    pel::FreeResourceBuffer(p);
}

TEST(ZipKit, ReadsStoredAndDeflatedItemsAndRefusesCorruptOnes)
{
    char pattern[] = "/tmp/pel_zip_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    const std::string image = (dir / "z.zip").string();
    std::string error;
    const std::string big(100000, 'q');
    ASSERT_TRUE(pel::tools::WriteDiscImage(image, {{"Big.bin", Bytes(big)}, {"e.bin", {}}}, "pw", error));
    auto zip = pel::platform::ZipReader::Open(image, "pw");
    ASSERT_NE(zip, nullptr);
    // Inflate looks names up in this index, so it is built before the first read.
    zip->BuildIndex();
    std::vector<uint8_t> out;
    EXPECT_EQ(zip->Inflate("big.bin", out), 0);
    EXPECT_EQ(out.size(), big.size());
    EXPECT_EQ(zip->Inflate("e.bin", out), 0);
    EXPECT_TRUE(out.empty());
    EXPECT_NE(zip->Inflate("Big.bin", out), 0); // keys are lower-cased
    // Lets go of the image before the file is rewritten below.
    zip.reset();

    // Flip a byte inside the item data: the read fails, never crashes.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(pel::tools::ReadArcFile(image, false, bytes));
    // The local zip header takes 30 bytes and the name Big.bin 7, so offset 60 lies past both.
    bytes[60] ^= 0x55;
    pel::tools::WriteFile(image, bytes);
    zip = pel::platform::ZipReader::Open(image, "pw");
    // Opening still succeeds, because the damage sits in one item and not in the directory of the
    // image.
    ASSERT_NE(zip, nullptr);
    zip->BuildIndex();
    EXPECT_NE(zip->Inflate("big.bin", out), 0);
    // A failed read must hand back no partial data.
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(pel::platform::ZipReader::Open((dir / "none.zip").string(), ""), nullptr);
    pel::tools::WriteFile((dir / "junk.zip").string(), Bytes("not a zip at all"));
    EXPECT_EQ(pel::platform::ZipReader::Open((dir / "junk.zip").string(), ""), nullptr);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

} // namespace
