/*
 * Checks how single values are packed to msgpack and read back: which form a number takes, which
 * kinds and ranges a field accepts, how arrays, byte blocks and tagged vectors are filled, and
 * which payloads are refused before a field is read. Read parses the bytes with UnpackPayload and
 * passes the object to ReadField; ReadFails wraps Read and tells whether a type_error came out.
 * Reading goes over the existing value, so several tests fill a target with a mark first and look
 * at what is left.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "storage/save/csavemodel.h"
#include "storage/save/csystemsavemodel.h"
#include "storage/save/msgfields.h"
#include "storage/save/msgbytes.h"

using namespace pel::save;

namespace {

template <class T>
void Read(const std::string& bytes, T& v)
{
    msgpack::object_handle oh = UnpackPayload(bytes.data(), bytes.size());
    ReadField(oh.get(), v);
}

// Works on a copy of v, so the caller's value survives a refused read. Only type_error counts as a
// refusal; another exception goes on to the test and fails it.
template <class T>
bool ReadFails(const std::string& bytes, T v = T{})
{
    try {
        Read(bytes, v);
    } catch (const msgpack::type_error&) {
        return true;
    }
    return false;
}

} // namespace

TEST(MsgFields, IntegersTakeTheirSmallestForm)
{
    struct Case {
        std::string packed;
        std::string expected;
    };
    // A signed type with a positive value takes the unsigned forms, so int16_t 200 is 0xcc 0xc8.
    // The one-byte negative form ends at -32, which is why -33 needs 0xd0. Floats stay floats even
    // when whole: 1.0f is 0xca and four bytes.
    const Case cases[] = {
        {PackToBytes(uint32_t{100}), MsgBytes().Raw({0x64})},
        {PackToBytes(uint32_t{500}), MsgBytes().Raw({0xcd, 0x01, 0xf4})},
        {PackToBytes(uint32_t{200}), MsgBytes().Raw({0xcc, 0xc8})},
        {PackToBytes(uint32_t{70000}), MsgBytes().Raw({0xce, 0x00, 0x01, 0x11, 0x70})},
        {PackToBytes(int8_t{-1}), MsgBytes().Raw({0xff})},
        {PackToBytes(int8_t{-33}), MsgBytes().Raw({0xd0, 0xdf})},
        {PackToBytes(int16_t{-129}), MsgBytes().Raw({0xd1, 0xff, 0x7f})},
        {PackToBytes(int16_t{200}), MsgBytes().Raw({0xcc, 0xc8})},
        {PackToBytes(int32_t{-40000}), MsgBytes().Raw({0xd2, 0xff, 0xff, 0x63, 0xc0})},
        {PackToBytes(int64_t{5000000000}), MsgBytes().Raw({0xcf}).Be(5000000000, 8)},
        {PackToBytes(int64_t{-3000000000}), MsgBytes().Raw({0xd3}).Be(static_cast<uint64_t>(int64_t{-3000000000}), 8)},
        {PackToBytes(true), MsgBytes().Raw({0xc3})},
        {PackToBytes(1.5f), MsgBytes().Float(1.5f)},
        {PackToBytes(1.0f), MsgBytes().Raw({0xca, 0x3f, 0x80, 0, 0})},
        {PackToBytes(-0.0f), MsgBytes().Raw({0xca, 0x80, 0, 0, 0})},
        {PackToBytes(Bytes<3>{{1, 2, 3}}), MsgBytes().Raw({0xc4, 3, 1, 2, 3})},
        {PackToBytes(std::string("ab")), MsgBytes().Raw({0xa2, 'a', 'b'})},
        {PackToBytes(Eigen::Vector3f(1, 2, 3)),
         MsgBytes().Array(6).Str("__eigen__").Raw({3, 1}).Float(1).Float(2).Float(3)},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].packed, cases[i].expected) << "case " << i;
    }
    // A big bytes block takes the two-byte length form.
    const std::string big = PackToBytes(Bytes<300>{});
    EXPECT_EQ(big.substr(0, 3), MsgBytes().Raw({0xc5, 0x01, 0x2c}).Get());
    EXPECT_EQ(big.size(), 303u);
}

TEST(MsgFields, NumbersMustFitTheirKind)
{
    struct Case {
        const char* what;
        std::function<bool()> fails;
    };
    // The range rows go one step past a limit: 256 for uint8_t, 128 and -129 for int8_t, 2^63 for
    // int64_t. The others give a field a value of another kind or a block that is too long.
    const Case cases[] = {
        {"integer 0 for a bool", [] { return ReadFails<bool>(MsgBytes().Raw({0x00})); }},
        {"256 for a uint8", [] { return ReadFails<uint8_t>(MsgBytes().Raw({0xcd, 0x01, 0x00})); }},
        {"-1 for a uint32", [] { return ReadFails<uint32_t>(MsgBytes().Raw({0xff})); }},
        {"128 for an int8", [] { return ReadFails<int8_t>(MsgBytes().Raw({0xcc, 0x80})); }},
        {"-129 for an int8", [] { return ReadFails<int8_t>(MsgBytes().Raw({0xd1, 0xff, 0x7f})); }},
        {"2^31 for an int32", [] { return ReadFails<int32_t>(MsgBytes().Raw({0xce, 0x80, 0, 0, 0})); }},
        {"2^63 for an int64", [] { return ReadFails<int64_t>(MsgBytes().Raw({0xcf}).Be(1ull << 63, 8)); }},
        {"a str for a float", [] { return ReadFails<float>(MsgBytes().Str("x")); }},
        {"a float for an int", [] { return ReadFails<int32_t>(MsgBytes().Float(1)); }},
        {"nil for a bytes block", [] { return ReadFails<Bytes<4>>(MsgBytes().Raw({0xc0})); }},
        {"5 bytes for a bytes 4", [] { return ReadFails<Bytes<4>>(MsgBytes().Bin("12345")); }},
        {"an integer for a text", [] { return ReadFails<std::string>(MsgBytes().Raw({0x01})); }},
        {"a map for a record", [] { return ReadFails<FlagBlock>(MsgBytes().Raw({0x80})); }},
    };
    for (const auto& c : cases) EXPECT_TRUE(c.fails()) << c.what;

    int64_t i64 = 0;
    // The eight bytes that are too large as unsigned 2^63 are the lowest int64_t under the signed
    // tag 0xd3.
    Read(MsgBytes().Raw({0xd3}).Be(1ull << 63, 8), i64);
    EXPECT_EQ(i64, INT64_MIN);
    int8_t i8 = 0;
    Read(MsgBytes().Raw({0xcc, 0x7f}), i8);
    EXPECT_EQ(i8, 127);
    float f = 0;
    Read(MsgBytes().Raw({0xcb}).Be(0x3ff8000000000000ull, 8), f); // float64 1.5
    EXPECT_EQ(f, 1.5f);
    Read(MsgBytes().Raw({0xfe}), f);
    EXPECT_EQ(f, -2.0f);
    std::string text;
    Read(MsgBytes().Bin("bin"), text);
    EXPECT_EQ(text, "bin");
}

TEST(MsgFields, FixedArraysTakeAtMostTheirSize)
{
    std::array<uint32_t, 100> words;
    words.fill(7);
    // One element too many is refused. ReadFails reads into its own copy, so words still holds
    // only sevens for the next step.
    EXPECT_TRUE(ReadFails(MsgBytes().Array(101).Repeat(0x01, 101), words));
    Read(MsgBytes().Array(3).Raw({1, 2, 3}), words);
    EXPECT_EQ(words[0], 1u);
    EXPECT_EQ(words[2], 3u);
    EXPECT_EQ(words[3], 7u);
    EXPECT_EQ(words[99], 7u);

    std::vector<uint16_t> list{9, 9, 9, 9};
    Read(MsgBytes().Array(2).Raw({5, 6}), list);
    EXPECT_EQ(list, (std::vector<uint16_t>{5, 6}));
}

TEST(MsgFields, BytesBlocksTakeBinOrStr)
{
    Bytes<34> keys;
    keys.data.fill(0xee);
    Read(MsgBytes().Str("abcdefghij"), keys);
    EXPECT_EQ(keys[0], 'a');
    EXPECT_EQ(keys[9], 'j');
    // A str of ten bytes is followed by one 0, and the byte after that keeps the mark; the bin
    // below sets only its own two.
    EXPECT_EQ(keys[10], 0);
    EXPECT_EQ(keys[11], 0xee);

    keys.data.fill(0xee);
    Read(MsgBytes().Bin("xy"), keys);
    EXPECT_EQ(keys[1], 'y');
    EXPECT_EQ(keys[2], 0xee);
}

TEST(MsgFields, StoredVectors)
{
    // Each stored vector is a tag, two sizes and then the values: 3 + 3 makes an array of six for
    // position, 3 + 4 one of seven for orientation. The tag may be a str or a bin, and the integer
    // 0xff is read as -1.
    StashedObject o;
    // Integer values read as floats.
    Read(MsgBytes().Array(5).Raw({1, 2, 3})
             .Array(6).Str("__eigen__").Raw({3, 1, 1, 2, 3})
             .Array(7).Bin("__eigen__").Raw({4, 1}).Float(0.5f).Raw({0, 0, 0xff}),
         o);
    EXPECT_EQ(o.position, Eigen::Vector3f(1, 2, 3));
    EXPECT_EQ(o.orientation, Eigen::Vector4f(0.5f, 0, 0, -1));

    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case bad[] = {
        {"short", MsgBytes().Array(5).Str("__eigen__").Raw({3, 1, 1, 2})},
        {"wrong tag", MsgBytes().Array(6).Str("__eigem__").Raw({3, 1, 1, 2, 3})},
        {"tag too long", MsgBytes().Array(6).Str("__eigen__x").Raw({3, 1, 1, 2, 3})},
        {"tag not a text", MsgBytes().Array(6).Raw({9, 3, 1, 1, 2, 3})},
        {"negative rows", MsgBytes().Array(6).Str("__eigen__").Raw({0xff, 1, 1, 2, 3})},
        {"text value", MsgBytes().Array(6).Str("__eigen__").Raw({3, 1, 1, 2}).Str("3")},
        {"not an array", MsgBytes().Raw({0x01})},
    };
    for (const auto& c : bad) {
        Eigen::Vector3f v(9, 9, 9);
        EXPECT_TRUE(ReadFails(c.bytes, v)) << c.what;
    }
    // Extra values beyond the vector's own are ignored; sizes are not compared.
    Eigen::Vector3f v;
    Read(MsgBytes().Array(7).Str("__eigen__").Raw({7, 7, 1, 2, 3, 4}), v);
    EXPECT_EQ(v, Eigen::Vector3f(1, 2, 3));
}

TEST(MsgFields, MalformedPayloads)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string deep;
    // Forty arrays of one inside each other around a 0. The zero is added as a char, since a
    // string literal would end at it and add nothing.
    for (int i = 0; i < 40; ++i) deep += '\x91';
    deep += '\x00';
    const Case cases[] = {
        {"empty", ""},
        {"cut inside an array", MsgBytes().Array(3).Raw({1, 2})},
        {"reserved byte", MsgBytes().Raw({0xc1})},
        {"huge array count", MsgBytes().Raw({0xdd, 0xff, 0xff, 0xff, 0xff, 0x00})},
        {"huge bin length", MsgBytes().Raw({0xc6, 0xff, 0xff, 0xff, 0xff})},
        {"map", MsgBytes().Raw({0x81, 0x01, 0x02})},
        {"extension", MsgBytes().Raw({0xd4, 0x01, 0x00})},
        {"nesting too deep", deep},
    };
    for (const auto& c : cases) {
        // Maps and extensions are well-formed msgpack but refused as well. The check asks for some
        // standard exception, not a particular type.
        EXPECT_THROW(UnpackPayload(c.bytes.data(), c.bytes.size()), std::exception) << c.what;
    }
    // 0xc1 is refused on its own above, so getting 5 shows that bytes after the first value are
    // not parsed.
    const std::string trailing = MsgBytes().Raw({0x05, 0xc1, 0xc1});
    msgpack::object_handle oh = UnpackPayload(trailing.data(), trailing.size());
    EXPECT_EQ(oh.get().via.u64, 5u);
}

TEST(MsgFields, OpaqueValuesRoundTrip)
{
    // The mix holds both float widths: a float64 of 2.0 must come back with its 0xcb tag and not
    // shrink to 0xca. An empty OpaqueValue packs as nil, 0xc0.
    const std::string fixture = MsgBytes().Array(5).Raw({0xc3, 0xcd, 0x01, 0xf4}).Float(1.0f)
                                    .Raw({0xcb}).Be(0x4000000000000000ull, 8).Array(1).Str("farm");
    OpaqueValue v;
    Read(fixture, v);
    EXPECT_EQ(v.packed, fixture);
    EXPECT_EQ(PackToBytes(v), fixture);
    EXPECT_EQ(PackToBytes(OpaqueValue{}), std::string(1, '\xc0'));
}
