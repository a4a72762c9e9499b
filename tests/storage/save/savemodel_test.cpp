/*
 * Pins the byte layout of the system save and the slot save, and how unpacking treats input that
 * is short, long or malformed. Expected bytes are built by hand with MsgBytes, apart from the
 * models' own packing code, so a reordered or re-encoded field shows up even when a round trip
 * would still succeed. Missing trailing elements leave a model's values alone, extra ones are
 * ignored, and a failed unpack throws without changing the values checked here.
 */
#include <gtest/gtest.h>

#include <string>

#include "storage/save/csavemodel.h"
#include "storage/save/csystemsavemodel.h"
#include "storage/save/msgbytes.h"
#include "storage/save/msgfields.h"

using namespace pel::save;

namespace {

template <class Model>
std::string PackModel(const Model& m)
{
    msgpack::sbuffer buf;
    Packer pk(buf);
    m.Pack(pk);
    return std::string(buf.data(), buf.size());
}

// Repacks an array value with only its first `count` elements.
std::string Truncated(const std::string& bytes, uint32_t count)
{
    // The handle owns the memory that the object points into, so it must live until the repack is
    // done. Lowering the size hides the tail elements without touching them.
    msgpack::object_handle oh = UnpackPayload(bytes.data(), bytes.size());
    msgpack::object o = oh.get();
    if (o.via.array.size > count) o.via.array.size = count;
    msgpack::sbuffer buf;
    msgpack::pack(buf, o);
    return std::string(buf.data(), buf.size());
}

} // namespace

TEST(SystemSaveModel, FreshModelLayout)
{
    CSystemSaveModel model;
    MsgBytes expected;
    expected.Array(3);
    expected.Raw({0xdc, 0x00, 26});                       // options, array16 of 26
    // Small values take one byte each: 0 to 127 stand for themselves, and 0xff is -1.
    expected.Raw({0xff, 70, 70, 90, 0, 0, 2});            // language -1 .. screen mode
    expected.Raw({0, 0, 0, 0});                           // window rectangle
    expected.Raw({4, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 1});   // resolution .. depth of field
    // Each of the 14 pad bindings takes the shortest encoding that fits: 0x20 is a single byte,
    // 0x80 needs the 0xcc prefix, 0x0100 the prefix 0xcd and 0x40000000 the prefix 0xce.
    expected.Array(14)
        .Raw({0x01, 0xcc, 0x80, 0x20, 0xce, 0x40, 0, 0, 0, 0xcd, 0x01, 0x00, 0x08, 0xcd, 0x10, 0x00,
              0xcd, 0x08, 0x00, 0xcd, 0x04, 0x00, 0xcd, 0x80, 0x00, 0xce, 0x80, 0, 0, 0, 0xcd, 0x02, 0x00,
              0x10, 0x40});
    expected.Raw({0});                                    // pad layout
    expected.Raw({0xc4, 34, 0x2F, 0x10, 0x13, 0x2E, 0x22, 0x21, 0x14, 0xFA, 0x0E, 0xFB, 0x39, 0x2A, 0xC9,
                  0xD1, 0x11, 0x20, 0x1F, 0x1E, 0xC8, 0xCD, 0xD0, 0xCB, 0x0F, 0x17, 0x18, 0x19, 0x02, 0x03,
                  0x04, 0x05, 0x06, 0x07, 0x08, 0x09});
    // The mask is a six-byte binary. The 40 times need the three-byte array header, because the
    // one-byte header ends at 15 elements.
    expected.Array(2).Raw({0xc4, 6}).Repeat(0, 6).Raw({0xdc, 0x00, 40}).Repeat(0, 40); // event stamps
    expected.Array(10).Repeat(0, 10);                     // reserved

    const std::string bytes = PackModel(model);
    EXPECT_EQ(bytes, expected.Get());
    EXPECT_EQ(PackModel(model), bytes);

    CSystemSaveModel back;
    // Changed beforehand, so the comparisons below fail if Unpack skips either field.
    back.m_option.seVolume = 3;
    back.m_reserved[4] = 9;
    back.Unpack(bytes.data(), bytes.size());
    EXPECT_EQ(back.m_option, model.m_option);
    EXPECT_EQ(back.m_stamps, model.m_stamps);
    EXPECT_EQ(back.m_reserved, model.m_reserved);
    EXPECT_EQ(model.Name(), "SystemSavemodel");
}

TEST(SystemSaveModel, ChangedValuesRoundTrip)
{
    CSystemSaveModel model;
    model.m_option.language = 4;
    model.m_option.windowLeft = -300;
    model.m_option.windowRight = 1920;
    // Has its top bit set, so it must travel as an unsigned 32-bit value. The other indexes, 33,
    // 5, 39 and 9, are the last of their arrays.
    model.m_option.padBindings[3] = 0xdeadbeef;
    model.m_option.keyBindings[33] = 0xff;
    model.m_stamps.mask[5] = 0x80;
    model.m_stamps.times[39] = 1700000000;
    model.m_reserved[9] = 123456;
    const std::string bytes = PackModel(model);

    CSystemSaveModel back;
    back.Unpack(bytes.data(), bytes.size());
    EXPECT_EQ(PackModel(back), bytes);
    EXPECT_EQ(back.m_option.windowLeft, -300);
    EXPECT_EQ(back.m_stamps.times[39], 1700000000);
}

TEST(SystemSaveModel, ShortOptionsKeepTheRest)
{
    CSystemSaveModel source;
    source.m_option.language = 2;
    source.m_option.seVolume = 11;
    source.m_option.vibration = 1; // element 21
    source.m_option.shadow = 2;    // element 22
    // Of 26 option elements 20 remain, so vibration (21) and shadow (22) are cut off along with
    // both binding lists. The payload's root also has one element instead of three.
    const std::string options20 = Truncated(PackToBytes(source.m_option), 20);
    const std::string payload = MsgBytes().Array(1).Append(options20);

    CSystemSaveModel model;
    model.Unpack(payload.data(), payload.size());
    EXPECT_EQ(model.m_option.language, 2);
    EXPECT_EQ(model.m_option.seVolume, 11);
    EXPECT_EQ(model.m_option.vibration, 0);
    EXPECT_EQ(model.m_option.shadow, 1);
    EXPECT_EQ(model.m_option.padBindings, SystemOption().padBindings);
    EXPECT_EQ(model.m_option.keyBindings, SystemOption().keyBindings);
}

TEST(SystemSaveModel, FailedUnpackLeavesTheModel)
{
    CSystemSaveModel model;
    model.m_option.seVolume = 33;
    CSystemSaveModel source;
    source.m_option.seVolume = 44;
    // Byte 0 is the root array's header and bytes 1 to 3 are the header of the options array, so
    // byte 4 is the first option.
    std::string bytes = PackModel(source);
    // Element 1 of the options (language) becomes a str: a type error after
    // nothing of the model was written.
    bytes[4] = '\xa0';
    // The last case gets furthest: its empty options array is acceptable as a short one, and the
    // failure comes from a seven-byte mask where six fit. By then the options have been read, yet
    // the model must not show it.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"type error", bytes},
        {"root not an array", MsgBytes().Raw({0x01})},
        {"cut short", PackModel(source).substr(0, 40)},
        {"stamp mask too long", MsgBytes().Array(2).Array(0).Array(1).Bin("1234567")},
    };
    for (const auto& c : cases) {
        EXPECT_ANY_THROW(model.Unpack(c.bytes.data(), c.bytes.size())) << c.what;
        EXPECT_EQ(model.m_option.seVolume, 33) << c.what;
    }
}

TEST(SaveModel, SlotLayoutAndRoundTrip)
{
    CSaveModel model;
    EXPECT_FALSE(model.IsUsed());
    model.m_slot = 3;
    model.m_saveCount = 500;
    model.FarmMain().money.balance = 100;
    StashedObject o;
    o.key = -5;
    o.kind = 77;
    o.position = {1.5f, 2, 3};
    o.orientation = {0, 0, 0, 1};
    model.m_stashes.objects.push_back(o);
    model.m_saveTime = 1700000000;
    // Index 450 is the last cook counter and byte 31 the last of a12, so a list packed one short
    // would be caught.
    model.m_flags.cookCounters[450] = 65535;
    model.m_flags.flags.a12[31] = 0x81;
    model.m_flags.rulesMode = -1;
    model.m_reserved[0] = 42;
    EXPECT_TRUE(model.IsUsed());

    const std::string bytes = PackModel(model);
    // 500 is 0x01f4 and therefore packs as 0xcd, 0x01, 0xf4. After the farm record come the two
    // stash lists; the first holds one object of five elements, starting with key -5 as 0xfb and
    // kind 77.
    const std::string head = MsgBytes().Array(8).Raw({3, 0xcd, 0x01, 0xf4, 0}).Append(PackToBytes(model.FarmMain()))
                                 .Array(2).Array(1).Array(5).Raw({0xfb, 77, 0}).Get();
    EXPECT_EQ(bytes.substr(0, head.size()), head);
    EXPECT_EQ(PackModel(model), bytes);

    CSaveModel back;
    back.Unpack(bytes.data(), bytes.size());
    EXPECT_EQ(PackToBytes(back.FarmMain()), PackToBytes(model.FarmMain()));
    EXPECT_EQ(back.FarmMain().money.balance, 100u);
    EXPECT_EQ(back.m_stashes, model.m_stashes);
    EXPECT_EQ(back.m_flags, model.m_flags);
    EXPECT_EQ(back.m_reserved, model.m_reserved);
    EXPECT_EQ(back.m_saveTime, model.m_saveTime);
    EXPECT_EQ(PackModel(back), bytes);
    EXPECT_EQ(model.Name(), "savemodel");
}

TEST(SaveModel, FlagBlockLayout)
{
    const std::string bytes = PackToBytes(FlagBlock{});
    MsgBytes expected;
    // 451 counters give the header 0xdc with 0x01c3. The 13 flag arrays follow as separate
    // binaries, each with its own size.
    expected.Array(4).Raw({0xdc, 0x01, 0xc3}).Repeat(0, 451).Array(13);
    for (int size : {32, 28, 32, 32, 64, 64, 32, 32, 32, 4, 64, 64, 32}) expected.Raw({0xc4, size}).Repeat(0, size);
    expected.Raw({0, 0});
    EXPECT_EQ(bytes, expected.Get());
}

TEST(SaveModel, ExtraElementsAreIgnored)
{
    CSaveModel source;
    source.m_saveCount = 2;
    source.FarmMain().money.balance = 100;
    // The first byte is the root header: 0x98 announces eight elements, 0x99 nine, and the
    // appended nil is the ninth.
    std::string bytes = PackModel(source);
    bytes[0] = '\x99'; // nine elements
    bytes += '\xc0';

    CSaveModel model;
    model.Unpack(bytes.data(), bytes.size());
    EXPECT_EQ(model.m_saveCount, 2u);
    EXPECT_EQ(model.FarmMain().money.balance, 100u);
}

TEST(SaveModel, ListsTakeTheirCount)
{
    CSaveModel model;
    model.m_stashes.dropped.resize(4);
    model.m_reserved.fill(5);
    // The two kinds of list differ. An empty stash list empties the four resized entries, while
    // three reserved values overwrite the first three and leave index 3 at 5.
    const std::string payload = MsgBytes().Array(8).Raw({0, 0, 0, 0x90}).Array(2).Array(0).Array(0).Raw({0})
                                    .Append(PackToBytes(FlagBlock{})).Array(3).Raw({1, 2, 3});
    model.Unpack(payload.data(), payload.size());
    EXPECT_TRUE(model.m_stashes.dropped.empty());
    EXPECT_EQ(model.m_reserved[2], 3u);
    EXPECT_EQ(model.m_reserved[3], 5u);

    const std::string tooMany = MsgBytes().Array(8).Raw({0, 0, 0, 0x90}).Array(2).Array(0).Array(0).Raw({0})
                                    .Append(PackToBytes(FlagBlock{})).Array(101).Repeat(1, 101);
    EXPECT_THROW(model.Unpack(tooMany.data(), tooMany.size()), msgpack::type_error);
    // 101 reserved values are more than fit. Had any been stored before the throw, index 3 would
    // now be 1.
    EXPECT_EQ(model.m_reserved[3], 5u);
}
