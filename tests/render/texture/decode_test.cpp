/*
 * Checks the way from encoded image bytes to a device texture for PNG, JPEG, DDS and raw pixels.
 * Images are built in memory, loaded, and read back from the device, so that format, size and
 * contents are compared with what went in. Broken input must leave the object without a texture
 * and its name out of the cache, except that a PNG cut after its header still gives an empty
 * image. The last tests load from files, where the extension picks the decoder.
 */
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dds/ddswriter.h"
#include "render/devicefixture.h"
#include "render/texture/ctexture.h"
#include "texturefixture.h"

namespace {

using namespace pel;
using rendertest::DeviceTest;
using texturetest::EncodePng;
using texturetest::ReadBack;
using texturetest::TexturePtr;

namespace fs = std::filesystem;

// Takes the vector by value, so the caller's bytes stay whole and one good file can serve for
// several cuts.
std::vector<uint8_t> Take(std::vector<uint8_t> v, std::size_t n)
{
    v.resize(n);
    return v;
}

TEST_F(DeviceTest, PngColourTypesGiveTheirFormatsAndPixels)
{
    // 2 x 2 images; grey with alpha becomes RGBA with grey in r, g and b.
    struct Row {
        LodePNGColorType type;
        std::vector<uint8_t> in;
        uint32_t format;
        std::vector<uint8_t> out;
    };
    // Plain grey stays at one byte per pixel, in format 61. The other types become four bytes in
    // format 28; RGB gets 255 as alpha, so 1, 2, 3 reads back as 1, 2, 3, 255.
    const Row rows[] = {
        {LCT_GREY, {10, 20, 30, 40}, 61, {10, 20, 30, 40}},
        {LCT_RGB, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 28,
         {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}},
        {LCT_GREY_ALPHA, {10, 1, 20, 2, 30, 3, 40, 4}, 28,
         {10, 10, 10, 1, 20, 20, 20, 2, 30, 30, 30, 3, 40, 40, 40, 4}},
        {LCT_RGBA, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 28,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
    };
    for (const Row& r : rows) {
        const std::vector<uint8_t> png = EncodePng(r.in, 2, 2, r.type);
        // Byte 25 of a PNG is the colour type: 8 bytes of signature, 8 of chunk length and type, 4
        // each for width and height, 1 for the bit depth. This makes sure the encoder wrote the
        // type asked for and did not pick another.
        ASSERT_EQ(png[25], static_cast<uint8_t>(r.type));
        TexturePtr t(LoadPngTexture(png.data(), png.size(), "tex/p.png"));
        ASSERT_TRUE(t->m_texture) << r.type;
        EXPECT_EQ(t->m_format, r.format);
        EXPECT_EQ(t->m_width, 2u);
        EXPECT_EQ(t->m_height, 2u);
        EXPECT_EQ(ReadBack(*t), r.out) << r.type;
        EXPECT_EQ(FindTexture("p"), t.get());
    }
}

TEST_F(DeviceTest, BrokenPngsLoadNothingOrAnEmptyImageOfTheHeaderSize)
{
    const std::vector<uint8_t> png = EncodePng(std::vector<uint8_t>(16, 7), 2, 2, LCT_RGBA);
    // 25 bytes end just before the colour type, so the header is not complete.
    TexturePtr shortData(LoadPngTexture(png.data(), 25, "short.png"));
    EXPECT_FALSE(shortData->m_texture);
    EXPECT_EQ(FindTexture("short"), nullptr);
    // The header is whole but the image data is cut: the header's size
    // with no contents.
    const std::vector<uint8_t> cut = Take(png, 33);
    TexturePtr headerOnly(LoadPngTexture(cut.data(), cut.size(), "cut.png"));
    ASSERT_TRUE(headerOnly->m_texture);
    EXPECT_EQ(headerOnly->m_width, 2u);
    EXPECT_EQ(ReadBack(*headerOnly), std::vector<uint8_t>(16, 0));
    // A header size the device cannot hold is not decoded.
    std::vector<uint8_t> huge = png;
    // Byte 16 is the highest byte of the big-endian width, which becomes 0x7F000002.
    huge[16] = 0x7F;
    TexturePtr tooBig(LoadPngTexture(huge.data(), huge.size(), "huge.png"));
    EXPECT_FALSE(tooBig->m_texture);
}

// The encoder hands over its output in pieces, so every call has to append to the vector passed as
// context.
void AppendBytes(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

TEST_F(DeviceTest, JpegDecodesToRgba)
{
    std::vector<uint8_t> rgb;
    for (int i = 0; i < 8 * 8; ++i) rgb.insert(rgb.end(), {200, 100, 50});
    std::vector<uint8_t> jpg;
    ASSERT_NE(stbi_write_jpg_to_func(AppendBytes, &jpg, 8, 8, 3, rgb.data(), 100), 0);
    CTexture t;
    EXPECT_EQ(t.LoadJpeg(jpg.data(), jpg.size(), "photo.jpg"), gfx::kOk);
    EXPECT_EQ(t.m_format, 28u);
    EXPECT_EQ(t.m_width, 8u);
    const std::vector<uint8_t> px = ReadBack(t);
    ASSERT_EQ(px.size(), 8u * 8 * 4);
    // JPEG is lossy even at quality 100, so colours are compared with a tolerance of 6. Alpha is
    // not stored in the file and must be exactly 255.
    EXPECT_NEAR(px[0], 200, 6);
    EXPECT_NEAR(px[1], 100, 6);
    EXPECT_NEAR(px[2], 50, 6);
    EXPECT_EQ(px[3], 255);
    EXPECT_TRUE(gfx::Failed(t.LoadJpeg(jpg.data(), 10, "cut.jpg")));
    EXPECT_EQ(FindTexture("cut"), nullptr);
}

TEST_F(DeviceTest, DdsBc1WithMipsAndAnOddHeight)
{
    const dds::Surface surface = dds::Dxt1(8, 6, 3);
    const std::vector<uint8_t> file = dds::Build(surface);
    TexturePtr t(LoadDdsTexture(file.data(), file.size(), "maps/ground.dds"));
    ASSERT_TRUE(t->m_texture);
    EXPECT_EQ(t->m_width, 8u);
    EXPECT_EQ(t->m_height, 6u);
    EXPECT_EQ(t->m_format, 71u);
    EXPECT_EQ(t->m_texture->GetDesc().mipLevels, 3u);
    EXPECT_EQ(FindTexture("ground"), t.get());
    // Mip 0 has 2 x 2 blocks (6 rows are two block rows), mip 1 1 x 1 of
    // 4 x 3, mip 2 one block of 2 x 1.
    const std::vector<std::size_t> sizes = dds::SubresourceSizes(surface);
    ASSERT_EQ(sizes, (std::vector<std::size_t>{32, 8, 8}));
    // The data starts after the 4-byte magic and the 124-byte header. The mips follow one another
    // without gaps, at 128, 160 and 168.
    std::size_t at = 128;
    for (uint32_t m = 0; m < 3; ++m) {
        EXPECT_EQ(ReadBack(*t, m), std::vector<uint8_t>(file.begin() + at, file.begin() + at + sizes[m])) << m;
        at += sizes[m];
    }
}

TEST_F(DeviceTest, DdsPlainArraysAndCubes)
{
    // Even without data the loader returns an object, just one with no texture in it. The same
    // object can be loaded again afterwards.
    TexturePtr rgba(LoadDdsTexture(nullptr, 0, "none"));
    EXPECT_FALSE(rgba->m_texture);
    const std::vector<uint8_t> plain = dds::Build(dds::Rgba32(3, 2));
    ASSERT_EQ(rgba->LoadDds(plain.data(), plain.size(), "rgba.dds"), gfx::kOk);
    EXPECT_EQ(rgba->m_format, 28u);
    EXPECT_EQ(ReadBack(*rgba), std::vector<uint8_t>(plain.begin() + 128, plain.end()));

    dds::Surface arraySurface = dds::Extended(98, 8, 8, 16, 0);
    arraySurface.arraySize = 2;
    const std::vector<uint8_t> arrayFile = dds::Build(arraySurface);
    CTexture array;
    ASSERT_EQ(array.LoadDds(arrayFile.data(), arrayFile.size(), "array.dds"), gfx::kOk);
    EXPECT_EQ(array.m_format, 98u);
    EXPECT_EQ(array.m_texture->GetDesc().arraySize, 2u);
    EXPECT_EQ(array.m_resourceView->GetDesc().dimension, gfx::ViewDimension::Texture2DArray);
    // The extended header adds 20 bytes, so the data starts at 148. A slice of 8 x 8 is four
    // blocks of 16 bytes, which puts the second slice 64 bytes further on.
    EXPECT_EQ(ReadBack(array, 1), std::vector<uint8_t>(arrayFile.begin() + 148 + 64, arrayFile.end()));

    // A cube can be declared in the old header or in the extended one. Both must give six array
    // slices, the cube flag and a cube view.
    for (bool extended : {false, true}) {
        dds::Surface cubeSurface = extended ? dds::Extended(28, 4, 4, 0, 4) : dds::Rgba32(4, 4);
        cubeSurface.cube = true;
        const std::vector<uint8_t> cubeFile = dds::Build(cubeSurface);
        CTexture cube;
        ASSERT_EQ(cube.LoadDds(cubeFile.data(), cubeFile.size(), "sky.dds"), gfx::kOk) << extended;
        EXPECT_EQ(cube.m_texture->GetDesc().arraySize, 6u);
        EXPECT_EQ(cube.m_texture->GetDesc().miscFlags, uint32_t{gfx::kMiscTextureCube});
        EXPECT_EQ(cube.m_resourceView->GetDesc().dimension, gfx::ViewDimension::TextureCube);
    }
}

TEST_F(DeviceTest, MalformedDdsLoadsNothing)
{
    const dds::Surface good = dds::Dxt1(8, 8, 2);
    const std::vector<uint8_t> file = dds::Build(good);
    // Overwrites one 32-bit header field in a copy of the good file, lowest byte first as DDS
    // stores it. The fields used are the magic at 0, header size at 4, height at 12, width at 16,
    // mip count at 28 and four-cc at 84.
    auto patched = [&](std::size_t at, uint32_t v) {
        std::vector<uint8_t> b = file;
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
        return b;
    };
    dds::Surface volume = dds::Rgba32(4, 4);
    std::vector<uint8_t> volumeFile = dds::Build(volume);
    volumeFile[112 + 2] = 0x20; // the volume flag
    dds::Surface oneFace = dds::Rgba32(4, 4);
    oneFace.cube = true;
    std::vector<uint8_t> oneFaceFile = dds::Build(oneFace);
    oneFaceFile[112 + 1] = 0x06; // cube with +x and -x only
    dds::Surface oneD = dds::Extended(28, 4, 1, 0, 4);
    std::vector<uint8_t> oneDFile = dds::Build(oneD);
    // Byte 132 is the dimension field of the extended header, which follows the 4-byte format at
    // 128; 2 means a 1-D texture.
    oneDFile[132] = 2;
    // The numbers sit just past a limit. 127 bytes are one short of the header, 16385 is one more
    // than the largest texture side, and an 8 x 8 image has four mips at most (8, 4, 2, 1), so 5
    // is too many. An extended header ends at 148, so 140 bytes cut into it.
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"shorter than the header", Take(file, 127)},
        {"data one byte short", Take(file, file.size() - 1)},
        {"bad magic", patched(0, 0x20534445)},
        {"bad header size", patched(4, 100)},
        {"unknown four-cc", patched(84, dds::FourCc('X', 'X', 'X', 'X'))},
        {"zero width", patched(16, 0)},
        {"beyond the device size", patched(16, 16385)},
        {"height past the data", patched(12, 4096)},
        {"mips beyond the chain", patched(28, 5)},
        {"volume", volumeFile},
        {"cube with missing faces", oneFaceFile},
        {"1-D", oneDFile},
        {"cube of 8 x 4 faces", [] {
             dds::Surface s = dds::Rgba32(8, 4);
             s.cube = true;
             return dds::Build(s);
         }()},
        {"extended cube of 4 x 8 faces", [] {
             dds::Surface s = dds::Extended(28, 4, 8, 0, 4);
             s.cube = true;
             return dds::Build(s);
         }()},
        {"extended header cut", Take(dds::Build(dds::Extended(28, 1, 1, 0, 4)), 140)},
        {"extended unknown format", Take(dds::Build(dds::Extended(200, 4, 4, 0, 4)), 148 + 64)},
        {"extended array of 0", [] {
             dds::Surface s = dds::Extended(28, 4, 4, 0, 4);
             s.arraySize = 0;
             return dds::Build(s);
         }()},
    };
    for (const auto& [what, bytes] : cases) {
        CTexture t;
        EXPECT_TRUE(gfx::Failed(t.LoadDds(bytes.data(), bytes.size(), "bad.dds"))) << what;
        EXPECT_FALSE(t.m_texture) << what;
        EXPECT_EQ(FindTexture("bad"), nullptr) << what;
    }
}

TEST_F(DeviceTest, PixelDataShorterThanItsRowsIsRefused)
{
    // BC1, 8 x 6: two rows of two 8-byte blocks.
    const std::vector<uint8_t> blocks(32, 9);
    CTexture t;
    // The size needed is 2 x 2 blocks x 8 bytes = 32, so 31 is one byte short and is refused
    // before anything is created.
    EXPECT_EQ(t.Create2D(blocks.data(), 31, 8, 6, 71, "bc.dds"), gfx::kInvalidArg);
    EXPECT_FALSE(t.m_texture);
    EXPECT_EQ(t.Create2D(blocks.data(), 32, 8, 6, 71, "bc.dds"), gfx::kOk);
    EXPECT_EQ(ReadBack(t), blocks);
    // A width that is not a multiple of 4 still covers its last block.
    CTexture odd;
    // Six texels need two blocks across, and four rows need one down: 2 x 8 = 16 bytes.
    EXPECT_EQ(odd.Create2D(blocks.data(), 16, 6, 4, 71, "odd"), gfx::kOk);
    EXPECT_EQ(odd.Create2D(blocks.data(), 15, 6, 4, 71, "odd"), gfx::kInvalidArg);

    const std::vector<uint8_t> rgba(3 * 2 * 4, 5);
    // Rows of three RGBA pixels take 12 bytes, two rows 24. The first call passes 23 bytes, the
    // second a pitch of 8 that is smaller than a row.
    TexturePtr shortPixels(CreateTextureFromPixels(rgba.data(), rgba.size() - 1, 12, 3, 2, 28, "p.png"));
    EXPECT_FALSE(shortPixels->m_texture);
    TexturePtr narrow(CreateTextureFromPixels(rgba.data(), rgba.size(), 8, 3, 2, 28, "p.png"));
    EXPECT_FALSE(narrow->m_texture);
    EXPECT_EQ(FindTexture("p"), nullptr);
    // A wider pitch is read row by row.
    std::vector<uint8_t> padded(2 * 16, 0);
    // Fills the 12 pixel bytes of each row with 1 to 12 and leaves the 4 padding bytes at zero.
    for (int x = 0; x < 12; ++x) padded[x] = padded[16 + x] = static_cast<uint8_t>(x + 1);
    std::unique_ptr<CTexture> wide = MakeTextureFromPixels(padded.data(), padded.size(), 16, 3, 2, 28, "lut/area.dds");
    ASSERT_TRUE(wide->m_texture);
    EXPECT_EQ(FindTexture("area"), wide.get());
    const std::vector<uint8_t> back = ReadBack(*wide);
    ASSERT_EQ(back.size(), 24u);
    // The texture reads back without padding: byte 11 ends the first row and byte 12 begins the
    // second. Had the pitch been ignored, byte 12 would be a padding zero.
    EXPECT_EQ(back[11], 12);
    EXPECT_EQ(back[12], 1);
}

class LoadTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        char pattern[] = "/tmp/pel_texload_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        fs::remove_all(dir);
        DeviceTest::TearDown();
    }
    // Writes the bytes under the fixture's directory, replacing a file of that name. The stream is
    // a temporary, so it is closed before the path is returned and the file can be read at once.
    std::string Put(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return (dir / name).string();
    }
    fs::path dir;
};

TEST_F(LoadTest, LoadGoesByTheExtensionInAnyCase)
{
    const std::vector<uint8_t> png = EncodePng({1, 2, 3, 4}, 2, 2, LCT_GREY);
    std::vector<uint8_t> jpg;
    const std::vector<uint8_t> rgb(4 * 4 * 3, 90);
    stbi_write_jpg_to_func(AppendBytes, &jpg, 4, 4, 3, rgb.data(), 90);
    struct Row {
        std::string file;
        std::vector<uint8_t> bytes;
        const char* stem;
        bool loads;
    };
    // The case of the extension does not matter, but the stem keeps its own, as in UPPER. Only the
    // last extension counts: backup.png.bak is a .bak file and is not loaded, although its bytes
    // are a good PNG.
    const Row rows[] = {
        {"lower.png", png, "lower", true},
        {"UPPER.PNG", png, "UPPER", true},
        {"mixed.Dds", dds::Build(dds::Rgba32(2, 2)), "mixed", true},
        {"photo.JPG", jpg, "photo", true},
        {"photo2.jpeg", jpg, "photo2", true},
        {"backup.png.bak", png, "backup.png", false},
        {"noext", png, "noext", false},
    };
    for (const Row& r : rows) {
        TexturePtr t(LoadTextureFile(Put(r.file, r.bytes)));
        EXPECT_EQ(static_cast<bool>(t->m_texture), r.loads) << r.file;
        // Compares both ways: a file that loads must be found under its stem, and one that does
        // not must not be.
        EXPECT_EQ(FindTexture(r.stem) == t.get(), r.loads) << r.file;
    }
    // A file that does not exist also gives an object without a texture, not null.
    TexturePtr missing(LoadTextureFile((dir / "missing.png").string()));
    EXPECT_FALSE(missing->m_texture);
}

TEST_F(LoadTest, ReloadingReplacesTheImageAndKeepsTheName)
{
    const std::string path = Put("face.png", EncodePng({1, 2, 3, 4}, 2, 2, LCT_GREY));
    TexturePtr t(LoadTextureFile(path));
    ASSERT_EQ(t->GetName(), "face");
    const auto first = t->m_texture;
    // The rename comes before the reload, so the checks below would notice if Load went back to
    // the file's stem.
    RegisterTextureName(t.get(), "portrait");
    // Same path, but now 4 x 4 instead of 2 x 2, so the width tells the new image from the old.
    Put("face.png", EncodePng(std::vector<uint8_t>(16, 3), 4, 4, LCT_GREY));
    t->Load(path);
    EXPECT_NE(t->m_texture, first);
    EXPECT_EQ(t->m_width, 4u);
    EXPECT_EQ(FindTexture("portrait"), t.get());
    EXPECT_EQ(FindTexture("face"), nullptr);
}

} // namespace
