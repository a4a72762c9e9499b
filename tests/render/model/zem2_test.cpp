/*
 * Checks the reading side of the chunk format against images and records built by the `zemw`
 * writer. The first tests open whole images and compare the tags that a walk yields, including
 * where a bad size word stops it. The later ones turn a single chunk into bare payload bytes with
 * `PayloadOf` and pass them to one reader at a time. Many of them build a good record, check its
 * fields, then cut a byte or raise a count and expect the reader to return nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/model/zem2.h"
#include "zem/zemwriter.h"

namespace {

using namespace pel;
using zemw::Chunk;
using zemw::Record;

// The lowest byte of the word becomes the first character, so 0x2E524556 gives "VER.".
std::string TagText(uint32_t tag)
{
    std::string s(4, ' ');
    for (int i = 0; i < 4; ++i) s[size_t(i)] = char(tag >> (8 * i));
    return s;
}

// Tags of one sequence as text, "VER.|MODL".
std::string Tags(zem::ChunkSequence seq)
{
    std::string out;
    for (const zem::Chunk& c : seq) out += (out.empty() ? "" : "|") + TagText(c.tag);
    return out;
}

std::string TopTags(const zemw::Bytes& image)
{
    return Tags(zem::OpenImage(image.data(), image.size()).top);
}

// Replaces the size word after the chunk is built, so that the head can claim a length that its
// contents don't have. The chunk is taken by value, and the caller's own stays as it was.
Chunk Sized(Chunk c, uint32_t size)
{
    c.sizeWord = size;
    return c;
}

TEST(ZemWalker, SequenceRules)
{
    const Chunk ver = zemw::Version(201, 2.0f);
    const Chunk modl("MODL", {}, {zemw::String("NAME", "m")});
    struct Case {
        const char* what;
        zemw::Bytes image;
        std::string tags;
    };
    // A chunk's size counts its own 8-byte head, so 8 is the smallest that lets the walk move on.
    // An unknown tag with a good size is stepped over, while a bad size ends the walk: with JUNK
    // at 7, the well-formed MODL behind it is not reached. The chunk with the bad size is itself
    // left out of the result.
    const std::vector<Case> cases = {
        {"unknown tag skipped", zemw::Image({ver, Chunk("ZZZZ", {1, 2, 3}), modl}), "VER.|ZZZZ|MODL"},
        {"size below 8 ends the walk", zemw::Image({ver, Sized(Chunk("JUNK"), 7), modl}), "VER."},
        {"size 0 ends the walk", zemw::Image({Sized(Chunk("JUNK"), 0), ver}), ""},
        {"child past its parent ends it",
         zemw::Image({ver, Sized(Chunk("MODL", {}, {zemw::String("NAME", "m")}), 40)}), "VER."},
        {"empty image", zemw::Image({}), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(TopTags(c.image), c.tags) << c.what;
}

TEST(ZemWalker, ParentOfSizeEightHasNoChild)
{
    // MODL is a bare head, and VER. follows it directly. A child walk that ran past the parent's
    // end would find VER. and report it as a child.
    const zemw::Bytes image = zemw::Image({Chunk("MODL"), zemw::Version(1, 1.0f)});
    const zem::Image img = zem::OpenImage(image.data(), image.size());
    ASSERT_EQ(Tags(img.top), "MODL|VER.");
    const zem::Chunk modl = *img.top.begin();
    EXPECT_TRUE(modl.payload.empty());
    EXPECT_EQ(Tags(zem::Children(modl)), "");
    // Trailing bytes shorter than a head are not a chunk either.
    const uint8_t stub[5] = {'A', 'B', 'C', 'D', 9};
    EXPECT_EQ(Tags(zem::Children(zem::Bytes(stub, 5))), "");
}

TEST(ZemWalker, ChildBoundedByItsParentNotTheImage)
{
    // The child's size runs past "NODE" but not past the image.
    Chunk node("NODE", {}, {Sized(zemw::String("NAME", "abc"), 64)});
    // "NAME" starts at offset 16, after the image head and the head of "NODE", so its claimed 64
    // bytes end at 80. The image head and the 72 bytes of "PADD" alone make 80, so the claim stays
    // inside the image and the parent's end is the bound that must stop it.
    const zemw::Bytes image = zemw::Image({node, Chunk("PADD", std::vector<uint8_t>(64, 0))});
    const zem::Image img = zem::OpenImage(image.data(), image.size());
    ASSERT_EQ(Tags(img.top), "NODE|PADD");
    EXPECT_EQ(Tags(zem::Children(*img.top.begin())), "");
}

TEST(ZemWalker, LastVersionWins)
{
    const zemw::Bytes image = zemw::Image({zemw::Version(200, 1.0f), zemw::Version(201, 3.5f)});
    std::optional<zem::VersionRecord> last;
    // The walk yields both version chunks, and the later one wins because each pass overwrites
    // `last`. Binding the loop to the `top` member keeps the temporary image object alive until
    // the loop ends.
    for (const zem::Chunk& c : zem::OpenImage(image.data(), image.size()).top) {
        if (c.tag == zem::kTagVer) last = zem::ReadVersion(c.payload);
    }
    ASSERT_TRUE(last);
    EXPECT_EQ(last->version, 201u);
    EXPECT_EQ(last->modelScale, 3.5f);
}

TEST(ZemImage, KindsAndRefusals)
{
    const Chunk modl("MODL", {}, {Chunk("PART")});
    const zemw::Bytes good = zemw::Image({modl});
    struct Case {
        const char* what;
        zemw::Bytes image;
        size_t byteCount; // 0: all of the image
        zem::ImageKind kind;
    };
    // The size word may not exceed the bytes given, and the two cases around `good.size()` miss
    // that by one from either side. A legacy image must also begin with MODL, a condition that
    // doesn't hold for "ZEM2", where other tests open images that start with NODE or VER.
    const std::vector<Case> cases = {
        {"model image", good, 0, zem::ImageKind::Zem2},
        {"legacy image", zemw::Image({modl}, ".ZEM"), 0, zem::ImageKind::Legacy},
        {"legacy without MODL first", zemw::Image({Chunk("PART"), modl}, ".ZEM"), 0, zem::ImageKind::None},
        {"legacy empty", zemw::Image({}, ".ZEM"), 0, zem::ImageKind::None},
        {"other magic", zemw::Image({modl}, "ZEM3"), 0, zem::ImageKind::None},
        {"size word past the bytes", zemw::Image({modl}, "ZEM2", uint32_t(good.size() + 1)), 0,
         zem::ImageKind::None},
        {"bytes shorter than the size word", good, good.size() - 1, zem::ImageKind::None},
        {"size word below the head", zemw::Image({}, "ZEM2", 4), 0, zem::ImageKind::None},
        {"shorter than a head", good, 7, zem::ImageKind::None},
    };
    for (const Case& c : cases) {
        const zem::Image img = zem::OpenImage(c.image.data(), c.byteCount ? c.byteCount : c.image.size());
        EXPECT_EQ(img.kind, c.kind) << c.what;
        // A refused image must also have an empty sequence, so that a caller who walks `top`
        // without looking at the kind reads nothing.
        if (c.kind == zem::ImageKind::None) {
            EXPECT_EQ(Tags(img.top), "") << c.what;
        }
    }
    const zemw::Bytes legacy = zemw::Image({modl}, ".ZEM");
    const zem::Image img = zem::OpenImage(legacy.data(), legacy.size());
    EXPECT_EQ(img.legacyModel.tag, zem::kTagModl);
    EXPECT_EQ(Tags(zem::Children(img.legacyModel)), "PART");
    EXPECT_EQ(zem::OpenImage(nullptr, 100).kind, zem::ImageKind::None);
}

TEST(ZemImage, ShorterSizeWordBoundsTheWalk)
{
    // The size word covers only "VER."; the chunk after it is not read.
    zemw::Bytes image = zemw::Image({zemw::Version(1, 1.0f), Chunk("MODL")});
    // Image head, chunk head and version payload: 8 + 8 + 16 = 32. The whole image is 40 bytes
    // long, so the upper bytes of the size word are already zero and changing its lowest byte, at
    // offset 4, is enough.
    const uint32_t verEnd = 8 + 8 + 16;
    image[4] = uint8_t(verEnd);
    EXPECT_EQ(TopTags(image), "VER.");
}

TEST(ZemStrings, CutAtNulOrEnd)
{
    const uint8_t withNul[] = {'a', 'b', 0, 'c'};
    // There is no terminator here, so the length of the view is the one thing that can stop the
    // read after "xy".
    const uint8_t noNul[] = {'x', 'y'};
    EXPECT_EQ(zem::ReadString(zem::Bytes(withNul, 4)), "ab");
    EXPECT_EQ(zem::ReadString(zem::Bytes(noNul, 2)), "xy");
    EXPECT_EQ(zem::ReadString(zem::Bytes()), "");
}

// Writes the chunk into `keep` and returns a view of what follows the 8-byte head. The view points
// into `keep`, which must outlive it, and the next call with the same vector replaces those bytes.
// Anything read through an earlier view has to be checked before then. The length comes from the
// bytes written, not from the size word, so trimming `record` shortens the payload.
zem::Bytes PayloadOf(const Chunk& c, std::vector<uint8_t>& keep)
{
    keep = zemw::Write(c);
    return zem::Bytes(keep.data() + 8, keep.size() - 8);
}

TEST(ZemViews, NodeRecordPivotOnlyWithFlag)
{
    std::vector<uint8_t> keep;
    zemw::NodeDesc d;
    d.flags = 1;
    d.translation = {1, 2, 3};
    d.scale = {4, 5, 6};
    d.rotation = {0, 0, 0.5f, 0.5f};
    Chunk ndat = zemw::Node(d, 7).children[1];
    // A longer payload without flag bit 1: the pivot stays zero.
    ndat.record.resize(ndat.record.size() + 12, 0x40);
    auto r = zem::ReadNode(PayloadOf(ndat, keep));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->parent, 7);
    EXPECT_EQ(r->flags, 1u);
    EXPECT_EQ(r->translation[2], 3.0f);
    EXPECT_EQ(r->scale[0], 4.0f);
    EXPECT_EQ(r->rotation[3], 0.5f);
    EXPECT_EQ(r->pivot[0], 0.0f);

    // 3 sets bits 0 and 1, and bit 1 (value 2) announces the pivot. The record then needs 48 + 12
    // = 60 bytes, which makes 59 below one byte too few, and 47 one too few even without a pivot.
    d.flags = 3;
    d.pivot = {7, 8, 9};
    r = zem::ReadNode(PayloadOf(zemw::Node(d, -1).children[1], keep));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->pivot[2], 9.0f);

    // Short records: under 48 bytes, or flag bit 1 without the pivot.
    Chunk shortNode = zemw::Node(d, -1).children[1];
    shortNode.record.resize(59);
    EXPECT_FALSE(zem::ReadNode(PayloadOf(shortNode, keep)));
    shortNode.record.resize(47);
    EXPECT_FALSE(zem::ReadNode(PayloadOf(shortNode, keep)));
}

TEST(ZemViews, CountsThatDoNotFitAreRefused)
{
    std::vector<uint8_t> keep;
    const zemw::Bytes twoVerts(2 * 12, 0);
    // Count times stride must fit the data: 2 * 12 = 24 bytes do, 3 * 12 = 36 do not. The last
    // pair multiplies to about 2.8e14, which no longer fits in 32 bits, and must be refused as
    // well.
    EXPECT_TRUE(zem::ReadVertexStream(PayloadOf(zemw::VertexStream(2, 12, 1, twoVerts), keep)));
    EXPECT_FALSE(zem::ReadVertexStream(PayloadOf(zemw::VertexStream(3, 12, 1, twoVerts), keep)));
    EXPECT_FALSE(zem::ReadVertexStream(PayloadOf(zemw::VertexStream(0xFFFFFFFFu, 0xFFFF, 1, twoVerts), keep)));

    auto idx = zem::ReadIndices(PayloadOf(zemw::Indices32(3, {0, 1, 2}), keep));
    ASSERT_TRUE(idx);
    EXPECT_TRUE(idx->wide);
    // `indices` is measured in bytes, so three wide indices of 4 bytes give 12.
    EXPECT_EQ(idx->indices.size(), 12u);
    Chunk drwa = zemw::Indices16(3, {0, 1, 2});
    drwa.record.pop_back();
    EXPECT_FALSE(zem::ReadIndices(PayloadOf(drwa, keep)));

    auto pal = zem::ReadPalette(PayloadOf(zemw::Palette({4, 9}), keep));
    ASSERT_TRUE(pal);
    EXPECT_EQ(pal->Entry(1), 9);
    // 256 entries are the most a palette may have. The record with 257 is complete and is refused
    // for its count alone.
    EXPECT_TRUE(zem::ReadPalette(PayloadOf(zemw::Palette(std::vector<uint16_t>(256, 0)), keep)));
    EXPECT_FALSE(zem::ReadPalette(PayloadOf(zemw::Palette(std::vector<uint16_t>(257, 0)), keep)));
    Chunk dbpl = zemw::Palette({1, 2});
    dbpl.record.pop_back();
    EXPECT_FALSE(zem::ReadPalette(PayloadOf(dbpl, keep)));

    Chunk uval = zemw::UniformValue({1, 2});
    EXPECT_EQ(zem::ReadUniformValue(PayloadOf(uval, keep))->count, 2u);
    uval.record.pop_back();
    EXPECT_FALSE(zem::ReadUniformValue(PayloadOf(uval, keep)));

    const std::vector<zemw::Key> keys = {{0, 1, {1, 2, 3}}, {10, 1, {4, 5, 6}}};
    Chunk mfcd = zemw::Channel(0, true, 1, 0, keys);
    auto ch = zem::ReadChannel(PayloadOf(mfcd, keep));
    ASSERT_TRUE(ch);
    // A key takes one packed word and three values, so 4 words. The packed word holds the key's
    // first number in the low bits and its second from bit 28 up: 10 and 1 give 0x1000000A.
    EXPECT_EQ(ch->wordsPerKey, 4);
    EXPECT_EQ(ch->Word(1, 0), 10u | 1u << 28);
    mfcd.record.pop_back();
    EXPECT_FALSE(zem::ReadChannel(PayloadOf(mfcd, keep)));
    // A channel without keys is refused, even though no data is missing.
    EXPECT_FALSE(zem::ReadChannel(PayloadOf(zemw::Channel(0, true, 1, 0, {}), keep)));

    EXPECT_TRUE(zem::ReadLegacyIndices(PayloadOf(zemw::LegacyIndices({0, 1, 2}), keep)));
    Chunk legacyDrwa = zemw::LegacyIndices({0, 1, 2});
    legacyDrwa.record.pop_back();
    EXPECT_FALSE(zem::ReadLegacyIndices(PayloadOf(legacyDrwa, keep)));
}

TEST(ZemViews, FixedRecords)
{
    std::vector<uint8_t> keep;
    auto box = zem::ReadBox(PayloadOf(zemw::Box("AABB", {-1, -2, -3}, {1, 2, 3}), keep));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->min.y(), -2.0f);
    EXPECT_EQ(box->max.z(), 3.0f);
    // Six floats take 24 bytes, so 23 is one short. The reader is handed the payload without its
    // tag, which is why an "AABB" and a "BBOX" can go through the same function.
    EXPECT_FALSE(zem::ReadBox(PayloadOf(Chunk("BBOX", std::vector<uint8_t>(23, 0)), keep)));

    auto mesp = zem::ReadMeshPlacement(PayloadOf(zemw::MeshPlacement(5, 2), keep));
    ASSERT_TRUE(mesp);
    EXPECT_EQ(mesp->node, 5u);
    EXPECT_EQ(mesp->material, 2u);

    auto sapr = zem::ReadSampler(PayloadOf(zemw::Sampler(1, 3), keep));
    ASSERT_TRUE(sapr);
    EXPECT_EQ(sapr->addressU, 1);
    EXPECT_EQ(sapr->addressV, 3);

    auto rnst = zem::ReadRenderStates(PayloadOf(zemw::RenderStates(true, 1, true, 4, true), keep));
    ASSERT_TRUE(rnst);
    EXPECT_TRUE(rnst->cull);
    EXPECT_EQ(rnst->cullSide, 1);
    EXPECT_EQ(rnst->blend, 4);
    EXPECT_TRUE(rnst->depthWrite);
    EXPECT_FALSE(rnst->stencil);
    EXPECT_FALSE(zem::ReadRenderStates(PayloadOf(Chunk("RNST", std::vector<uint8_t>(32, 0)), keep)));

    auto mpra = zem::ReadAnimationHeader(PayloadOf(zemw::AnimationHeader(-5, 40, 3, 2), keep));
    ASSERT_TRUE(mpra);
    // The first frame is signed and may lie below zero.
    EXPECT_EQ(mpra->firstFrame, -5);
    EXPECT_EQ(mpra->rateCode, 3);
    EXPECT_EQ(mpra->channelCount, 2);

    std::vector<float> m(16);
    // Each element holds its own index, so a shifted or transposed matrix shows up: transposed,
    // element 13 (row 3, column 1) would hold 7.
    for (size_t i = 0; i < 16; ++i) m[i] = float(i);
    Record skdb;
    for (float v : m) skdb.F32(v);
    auto ib = zem::ReadInverseBind(PayloadOf(Chunk("SKDB", skdb.bytes()), keep));
    ASSERT_TRUE(ib);
    EXPECT_EQ(ib->m[13], 13.0f);
}

TEST(ZemViews, NameTableEntries)
{
    std::vector<uint8_t> keep;
    auto t = zem::ReadNameTable(PayloadOf(zemw::NameTable({"root", "arm", "mat"}), keep));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Entry(0), "root");
    EXPECT_EQ(t->Entry(2), "mat");
    EXPECT_FALSE(t->Entry(3));
    // A length byte past the end, and a zero length, end the table.
    Chunk bad = zemw::NameTable({"a", "b"});
    // Two bytes stand before the first entry, and the entry for "a" takes three. The first length
    // byte is thus at 2 and the second at 2 + 3 = 5. Damage to the second entry leaves the first
    // readable.
    bad.record[2 + 3] = 200;
    t = zem::ReadNameTable(PayloadOf(bad, keep));
    EXPECT_EQ(t->Entry(0), "a");
    EXPECT_FALSE(t->Entry(1));
    bad.record[2] = 0;
    EXPECT_FALSE(zem::ReadNameTable(PayloadOf(bad, keep))->Entry(0));
}

TEST(ZemViews, LegacyArrayStrides)
{
    std::vector<uint8_t> keep;
    struct Case {
        uint16_t flags;
        uint32_t stored, final;
    };
    // The sizes add up by flag bit from a base of 12. Bit value 2 adds 8 stored and 16 final
    // bytes, 4 adds 4 and 4, and 8 adds 4 and 8. For 14 that makes 12 + 8 + 4 + 4 = 28 stored and
    // 12 + 16 + 4 + 8 = 40 final. With 0x2000 set, the data is already stored at the final stride.
    const Case cases[] = {
        {0, 12, 12}, {2, 20, 28}, {8, 16, 20}, {4, 16, 16}, {14, 28, 40}, {0x2000 | 14, 40, 40},
    };
    for (const Case& c : cases) {
        // The length check goes by the stored stride: two elements with flags 14 need 56 bytes,
        // not 80, and 55 are refused.
        auto a = zem::ReadLegacyArray(PayloadOf(zemw::LegacyArray(c.flags, 2, zemw::Bytes(2 * c.stored, 0)), keep));
        ASSERT_TRUE(a) << c.flags;
        EXPECT_EQ(a->storedStride, c.stored) << c.flags;
        EXPECT_EQ(a->finalStride, c.final) << c.flags;
        EXPECT_FALSE(zem::ReadLegacyArray(
            PayloadOf(zemw::LegacyArray(c.flags, 2, zemw::Bytes(2 * c.stored - 1, 0)), keep)))
            << c.flags;
    }
}

} // namespace
