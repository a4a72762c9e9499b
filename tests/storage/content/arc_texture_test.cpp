/*
 * Packs a PNG, a DDS and a reference to a plain file into one archive, loads it through CArc and
 * checks the textures that come out. The fixture starts the shared device after the content
 * folders are set up and releases it before they go. The archive is written under the loose root,
 * so GetResourcePath finds it while no disc image is open.
 */
#include <gtest/gtest.h>

#include <lodepng.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "content_fixture.h"
#include "dds/ddswriter.h"
#include "disc/arcbuilder.h"
#include "render/device/cdevice.h"
#include "render/texture/ctexture.h"
#include "storage/arc/carc.h"

using namespace content_test;
using pel::tools::ArcBuilder;

namespace {

// Archives whose texture entries are decoded on the headless device.
class ArcTextureTest : public ContentTest {
protected:
    void SetUp() override
    {
        ContentTest::SetUp();
        ASSERT_TRUE(pel::GetDevice()->Init(nullptr, 64, 64, 1, 28, 45, 0, 2, 0, 3));
        // The test changes into m_dir, so the folder to return to is kept here.
        ASSERT_NE(getcwd(m_cwd, sizeof m_cwd), nullptr);
    }
    void TearDown() override
    {
        // Leaves m_dir before ContentTest::TearDown deletes it.
        ASSERT_EQ(chdir(m_cwd), 0);
        pel::GetDevice()->Release();
        ContentTest::TearDown();
    }
    char m_cwd[4096] = {};
};

TEST_F(ArcTextureTest, EntriesBecomeDecodedTexturesNamedByTheirStem)
{
    std::vector<uint8_t> png;
    lodepng::encode(png, std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}, 2, 1, LCT_RGBA, 8);
    const std::vector<uint8_t> ddsFile = dds::Build(dds::Dxt1(8, 6, 2));
    // Type-2 entries name a plain file relative to the working directory.
    std::vector<uint8_t> grey;
    lodepng::encode(grey, std::vector<uint8_t>{10, 20, 30, 40}, 2, 2, LCT_GREY, 8);
    // Offset 25 follows 8 signature bytes, 8 of chunk length and type, 8 of width and height and 1
    // of bit depth.
    ASSERT_EQ(grey[25], 0); // the encoder kept the grey colour type
    WriteBytes(m_dir / "tex" / "c.PNG", grey);
    ASSERT_EQ(chdir(m_dir.c_str()), 0);

    ArcBuilder a;
    a.AddData("pic/a.png", 4, png);
    a.AddData("maps/b.dds", 30, ddsFile);
    a.AddNamed("tex/c.PNG", 2);
    WriteBytes(m_loose / "tex.arc", a.Build());
    pel::CArc arc(pel::GetResourcePath("tex.arc", false));
    ASSERT_EQ(arc.GetObjectCount(), 3);

    pel::CTexture* pic = arc.GetObject(0);
    ASSERT_NE(pic, nullptr);
    // Lookup takes the name without folder or extension, so pic/a.png is known as a.
    EXPECT_EQ(pel::FindTexture("a"), pic);
    EXPECT_EQ(pel::FindTexture("pic/a.png"), nullptr);
    EXPECT_EQ(pic->m_format, 28u);
    EXPECT_EQ(pic->m_width, 2u);

    pel::CTexture* dds = arc.GetObject(1);
    EXPECT_EQ(pel::FindTexture("b"), dds);
    EXPECT_EQ(dds->m_width, 8u);
    EXPECT_EQ(dds->m_height, 6u);
    EXPECT_EQ(dds->m_format, 71u);
    EXPECT_EQ(dds->m_texture->GetDesc().mipLevels, 2u);

    pel::CTexture* file = arc.GetObject(2);
    EXPECT_EQ(pel::FindTexture("c"), file);
    EXPECT_EQ(file->m_format, 61u);
}

} // namespace
