// The game-state record in a slot: the bytes a fresh slot writes, the
// reader's rules on the records, and the repairs of the lists.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "storage/save/csavemodel.h"
#include "storage/save/rules/farmmainlayout.h"
#include "storage/save/msgbytes.h"
#include "storage/save/msgfields.h"

using namespace pel::save;
using FARMMAIN::FarmMainData;

namespace {

std::string SlotBytes(const CSaveModel& m)
{
    msgpack::sbuffer buf;
    Packer pk(buf);
    m.Pack(pk);
    return std::string(buf.data(), buf.size());
}

// The bytes of element `i` of a packed array.
std::string ElementOf(const std::string& packed, uint32_t i)
{
    msgpack::object_handle oh = UnpackPayload(packed.data(), packed.size());
    const msgpack::object& o = oh.get();
    // No expected value in this file equals the marker, so a wrong index fails a comparison
    // instead of reading past the array. The marker also survives further steps of a path: its
    // first character is 0x3c, which parses as the integer 60 and not as an array, so it comes
    // back again.
    if (o.type != msgpack::type::ARRAY || i >= o.via.array.size) return "<no element>";
    msgpack::sbuffer buf;
    Packer pk(buf);
    PackObject(pk, o.via.array.ptr[i]);
    return std::string(buf.data(), buf.size());
}

// Follows a path of element indexes down from a packed value.
std::string At(std::string packed, std::initializer_list<uint32_t> path)
{
    for (uint32_t i : path) packed = ElementOf(packed, i);
    return packed;
}

// An array of the first `n` elements of `packed`, some replaced.
std::string WithElements(const std::string& packed, uint32_t n, const std::map<uint32_t, std::string>& replaced)
{
    // With n below the array's own length this makes a record cut short, with every element before
    // the cut still in its place. Keys from n up are never looked for.
    MsgBytes b;
    b.Array(n);
    for (uint32_t i = 0; i < n; ++i) {
        const auto it = replaced.find(i);
        b.Append(it != replaced.end() ? it->second : ElementOf(packed, i));
    }
    return b.Get();
}

// Reads over the value v already holds, so a test can set fields first and see afterwards which of
// them the reader left alone.
template <class T>
void ReadInto(const std::string& bytes, T& v)
{
    // The handle owns the memory the parsed object points into, so it has to stay alive until
    // ReadField is done.
    msgpack::object_handle oh = UnpackPayload(bytes.data(), bytes.size());
    ReadField(oh.get(), v);
}

std::string Seq(std::initializer_list<int> b) { return MsgBytes().Raw(b).Get(); }

const std::string& FreshRecordBytes()
{
    // The game-state record is element 3 of the slot. It is packed once and kept, which is why a
    // reference may be returned.
    static const std::string bytes = ElementOf(SlotBytes(CSaveModel{}), 3);
    return bytes;
}

std::string EmptyStackBytes()
{
    return Seq({0x92, 0x96, 0xce, 0x30, 0x30, 0x30, 0x5f, 0xce, 0x00, 0x30, 0x30, 0x5f, 0xcd, 0x01, 0xa5, 0xff, 0x00,
                  0x00, 0x00});
}

std::string MineCells()
{
    MsgBytes b;
    // 0xdc takes a two-byte count, and 0x001c is 28. The one-byte header ends at 15 elements, so
    // the grid and each row need this form.
    b.Raw({0xdc, 0x00, 0x1c});
    for (int r = 0; r < 28; ++r) {
        b.Raw({0xdc, 0x00, 0x1c});
        for (int c = 0; c < 28; ++c) b.Raw({0x93, 0, 0, 0});
    }
    return b.Get();
}

std::array<uint32_t, FARMMAIN::AnimalRecord::kWordCount> CountingWords()
{
    std::array<uint32_t, FARMMAIN::AnimalRecord::kWordCount> w{};
    // Word k holds k + 1, so no two words are alike and none is zero: a word that is lost or moved
    // by one place shows up.
    for (std::size_t k = 0; k < w.size(); ++k) w[k] = static_cast<uint32_t>(k + 1);
    return w;
}

} // namespace

// Compares chosen parts of a fresh record, and of records with a few fields set, with bytes
// written out by hand. The house labels count elements from 1 and the calls from 0, so house
// element 20 is ElementOf(house, 19).
TEST(FarmMainSave, FreshSlotRecordBytes)
{
    const std::string& rec = FreshRecordBytes();
    const std::string farm = ElementOf(rec, 16);
    const std::string house = ElementOf(farm, 10);
    const std::string villagers = ElementOf(rec, 22);

    FARMMAIN::WideName three;
    three.Set(u"abc");
    FARMMAIN::WideName full;
    // Sixty-four units fill all but the last of the 65 places (0x41), so the expected bytes end in
    // a single 0.
    full.Set(std::u16string(64, u'n'));
    FARMMAIN::DwarfTaskKey key;
    key.a = 7;
    key.b = 30;
    FARMMAIN::MineFloor mine;
    mine.layout = 3;
    FARMMAIN::EventRecord events;
    events.pending = {5, 6, 7};

    // Counts and numbers of several bytes are big-endian: the header 0xdc 0x00 0x25 is an array of
    // 37, the balance 0xcd 0x01 0xf4 is 500 and 0x0433 is 1075. Rows with substr compare only the
    // leading bytes, so the contents behind them are not looked at.
    const struct {
        const char* what;
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"record header", rec.substr(0, 3), Seq({0xdc, 0x00, 0x25})},
        {"balance", At(rec, {17, 0}), Seq({0x91, 0xcd, 0x01, 0xf4})},
        {"current event", At(rec, {23, 1}), Seq({0xcd, 0xff, 0xff})},
        {"house element 20", ElementOf(house, 19), Seq({0xcd, 0x01, 0xa5})},
        {"house element 21", ElementOf(house, 20), Seq({0xcd, 0x01, 0xa5})},
        {"new tile", At(farm, {13, 0, 0}), Seq({0x96, 0, 0, 0, 0, 1, 0xff})},
        {"field of 1075 tiles", ElementOf(farm, 13).substr(0, 4), Seq({0x91, 0xdc, 0x04, 0x33})},
        {"tool box", ElementOf(house, 40).substr(0, 5), Seq({0x91, 0x91, 0xdc, 0x00, 0x48})},
        {"empty tool slot", At(house, {40, 0, 0, 6}), Seq({0x93, 0x91, 103, 0, 1})},
        {"new tool slot", PackToBytes(FARMMAIN::ToolSlot{}), Seq({0x93, 0x91, 103, 0, 1})},
        {"empty stack", At(house, {37, 0, 1, 0}), EmptyStackBytes()},
        {"refrigerator offers 72", At(house, {37, 0, 0}), Seq({72})},
        {"three-unit name", PackToBytes(three),
         MsgBytes().Raw({0x91, 0xdc, 0x00, 0x41, 0x61, 0x62, 0x63}).Repeat(0, 62).Get()},
        {"64-unit name", PackToBytes(full), MsgBytes().Raw({0x91, 0xdc, 0x00, 0x41}).Repeat(0x6e, 64).Raw({0}).Get()},
        {"villager table header", villagers.substr(0, 3), Seq({0xdc, 0x00, 0x43})},
        {"no child", ElementOf(villagers, 9), Seq({0xc2})},
        {"child record", ElementOf(villagers, 11).substr(0, 1), Seq({0x96})},
        {"child's villager part", At(villagers, {11, 5}).substr(0, 1), Seq({0x9c})},
        {"child's place", At(villagers, {11, 5, 0}),
         MsgBytes().Array(2).Array(3).Raw({30}).Float(100.0f).Float(100.0f).Raw({0}).Get()},
        {"villager 2", ElementOf(villagers, 22).substr(0, 2), Seq({0x97, 0})},
        {"villager 2's id", At(villagers, {22, 6, 7}), Seq({2})},
        {"last flag", ElementOf(villagers, 66), Seq({0xc3})},
        {"timed entry", PackToBytes(key), Seq({0x92, 10, 0x92, 0x92, 7, 30, 7})},
        {"mine floor of kind 3", PackToBytes(mine).substr(0, 4), Seq({0xdc, 0x00, 0x18, 3})},
        {"mine cells", ElementOf(PackToBytes(mine), 1), MineCells()},
        {"levelled list", ElementOf(rec, 19).substr(0, 1), Seq({0x93})},
        {"five dogs", At(rec, {19, 0}).substr(0, 1), Seq({0x95})},
        {"dog words", At(rec, {19, 0, 4, 1}).substr(0, 3), Seq({0xdc, 0x00, 0x76})},
        {"barn place words", At(farm, {12, 14, 15, 2}).substr(0, 3), Seq({0xdc, 0x00, 0x7f})},
        {"horse words", ElementOf(farm, 5).substr(0, 3), Seq({0xdc, 0x00, 0x72})},
        {"event queue", ElementOf(PackToBytes(events), 0), Seq({0x92, 0, 0x93, 5, 6, 7})},
        {"house upgrade level 0", ElementOf(house, 1), Seq({0})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.bytes, c.expected) << c.what;
    }

    // Each record writes its element count.
    const struct {
        const char* what;
        std::string bytes;
        uint32_t count;
    } counts[] = {
        {"farm", farm, 16},          {"house", house, 42},          {"coop", ElementOf(farm, 11), 19},
        {"barn", ElementOf(farm, 12), 22}, {"money", ElementOf(rec, 17), 12}, {"player", ElementOf(rec, 18), 34},
        {"events", ElementOf(rec, 23), 3}, {"recipes", ElementOf(rec, 24), 9}, {"race", ElementOf(rec, 25), 9},
        {"mine", ElementOf(rec, 28), 24},  {"triggers", ElementOf(rec, 32), 2}, {"rucksack", At(rec, {18, 33}), 4},
    };
    for (const auto& c : counts) {
        msgpack::object_handle oh = UnpackPayload(c.bytes.data(), c.bytes.size());
        // via is a union, so the array count may be read only once the type is known. ASSERT ends
        // the test here for a value of another kind, such as the marker of ElementOf.
        ASSERT_EQ(oh.get().type, msgpack::type::ARRAY) << c.what;
        EXPECT_EQ(oh.get().via.array.size, c.count) << c.what;
    }
}

TEST(FarmMainSave, EventValuesInOrder)
{
    // The A slots, a spare value, the B slots and zeros share one array of 1024: A takes 0 to 895,
    // the spare 896, B 897 to 940 (897 + 43), and 941 to 1023 stay 0.
    FARMMAIN::EventRecord e;
    e.slotsA[0] = 1;
    e.slotsA[895] = 2;
    e.spareAfterA = 3;
    e.slotsB[0] = 4;
    e.slotsB[43] = 5;
    const std::string values = ElementOf(PackToBytes(e), 2);
    ASSERT_EQ(values.substr(0, 3), Seq({0xdc, 0x04, 0x00}));
    const std::map<int, int> expected = {{0, 1}, {895, 2}, {896, 3}, {897, 4}, {940, 5}, {941, 0}, {1023, 0}};
    for (const auto& [i, v] : expected) EXPECT_EQ(ElementOf(values, i), Seq({v})) << i;

    // Values beyond the B slots are read and ignored; 1025 are refused.
    MsgBytes back;
    back.Array(3).Array(2).Raw({9}).Array(0).Raw({7}).Raw({0xdc, 0x04, 0x00}).Repeat(6, 1024);
    FARMMAIN::EventRecord r;
    ReadInto(back.Get(), r);
    EXPECT_EQ(r.spareBeforeEvent, 9);
    EXPECT_EQ(r.currentEvent, 7);
    EXPECT_EQ(r.slotsA[895], 6);
    EXPECT_EQ(r.spareAfterA, 6);
    EXPECT_EQ(r.slotsB[43], 6);
    MsgBytes tooMany;
    tooMany.Array(3).Array(2).Raw({9}).Array(0).Raw({7}).Raw({0xdc, 0x04, 0x01}).Repeat(6, 1025);
    EXPECT_THROW(ReadInto(tooMany.Get(), r), msgpack::type_error);
}

TEST(FarmMainSave, HouseKeepsTheLaterElement)
{
    const std::string house = PackToBytes(FARMMAIN::HouseState{});
    FARMMAIN::HouseState h;
    // Elements 19 and 20 both go to placedItem and the later one wins, so 7 replaces 5. The array
    // ends right behind the pair, so no further element can change the result.
    ReadInto(WithElements(house, 21, {{19, Seq({5})}, {20, Seq({7})}}), h);
    EXPECT_EQ(h.placedItem, 7);
    ReadInto(WithElements(house, 27, {{25, Seq({5})}, {26, Seq({9})}}), h);
    EXPECT_EQ(h.displayedItem, 9);
    // Elements 6 and 7 are choices C and B.
    ReadInto(WithElements(house, 7, {{5, Seq({2})}, {6, Seq({1})}}), h);
    EXPECT_EQ(h.choices[FARMMAIN::HouseState::kChoiceC], 2);
    EXPECT_EQ(h.choices[FARMMAIN::HouseState::kChoiceB], 1);
}

TEST(FarmMainSave, FieldTakesAtMostItsTiles)
{
    const FarmMainData fresh = FarmMainData::FromSave();
    const std::string farm = PackToBytes(fresh.farm);
    const std::string tile = PackToBytes(FARMMAIN::FieldTile::Make(2, 5, 1, 3));

    MsgBytes two;
    two.Array(1).Array(2).Append(tile).Append(tile);
    auto stock = std::make_unique<FARMMAIN::FarmStock>(fresh.farm);
    // A mark on the first tile the two-tile list does not reach. It would be lost if the reader
    // cleared or rebuilt the field before filling it.
    stock->field[2].kind = 44;
    ReadInto(WithElements(farm, 14, {{13, two.Get()}}), *stock);
    EXPECT_EQ(stock->field[0].soil, 2u);
    EXPECT_EQ(stock->field[1].kind, 5u);
    EXPECT_EQ(stock->field[2].kind, 44u); // left as it was

    MsgBytes tooMany;
    // One tile more than the 1075 of the field: the reader refuses the list with a type_error
    // instead of dropping the last tile.
    tooMany.Array(1).Array(1076);
    for (int i = 0; i < 1076; ++i) tooMany.Append(tile);
    EXPECT_THROW(ReadInto(WithElements(farm, 14, {{13, tooMany.Get()}}), *stock), msgpack::type_error);
}

TEST(FarmMainSave, ShortVillagerTableKeepsTheRest)
{
    const FarmMainData fresh = FarmMainData::FromSave();
    FARMMAIN::VillagerTable source = fresh.villagers;
    source.eventDays = 9;
    source.householdSwitch = 0;
    source.rec02.points = 1234;
    const std::string bytes = PackToBytes(source);
    EXPECT_EQ(At(bytes, {22, 0}), Seq({0xcd, 0x04, 0xd2}));

    FARMMAIN::VillagerTable table = fresh.villagers;
    // The full table has 67 elements (0x43). Cutting it to 66 drops the last flag,
    // householdSwitch, which therefore keeps the 1 it had, while the elements before it are taken
    // over.
    ReadInto(WithElements(bytes, 66, {}), table);
    EXPECT_EQ(table.eventDays, 9u);
    EXPECT_EQ(table.rec02.points, 1234u);
    EXPECT_EQ(table.householdSwitch, 1);
}

TEST(FarmMainSave, AnimalWordsByPlace)
{
    const auto words = CountingWords();
    FARMMAIN::AnimalSlot place;
    place.present = 1;
    place.record.FromWords(words);
    FARMMAIN::AnimalSlot placeBack;
    ReadInto(PackToBytes(place), placeBack);
    std::array<uint32_t, FARMMAIN::AnimalRecord::kWordCount> got{};
    placeBack.record.ToWords(got);
    EXPECT_EQ(got, words);

    FARMMAIN::LevelledList dogs;
    dogs.entries[0].present = 1;
    dogs.entries[0].dog.FromWords(words);
    FARMMAIN::LevelledList dogsBack;
    std::array<uint32_t, FARMMAIN::AnimalRecord::kWordCount> marked{};
    // The dog form stores only the first kDogWordCount words, 118 (0x76) in the fresh record.
    // Filling the target with a mark first shows that the reader leaves the words behind them as
    // they are instead of clearing them.
    marked.fill(0xAAAAAAAAu);
    dogsBack.entries[0].dog.FromWords(marked);
    ReadInto(PackToBytes(dogs), dogsBack);
    dogsBack.entries[0].dog.ToWords(got);
    for (std::size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(got[k], k < FARMMAIN::AnimalRecord::kDogWordCount ? words[k] : 0xAAAAAAAAu) << k;
    }
    EXPECT_EQ(dogsBack.entries[0].present, 1);

    // An animal never named writes word 38, its name's first unit, as 0.
    FARMMAIN::AnimalSlot unnamed;
    unnamed.present = 1;
    unnamed.record = FARMMAIN::AnimalRecord::MakeHen(FARMMAIN::MapLocation{}, 3, 2, 0);
    EXPECT_EQ(At(PackToBytes(unnamed), {2, 38}), Seq({0}));
    FARMMAIN::AnimalSlot named = unnamed;
    named.record = FARMMAIN::AnimalRecord::MakeHen(u"Nell", FARMMAIN::MapLocation{}, 3, 2, 0);
    EXPECT_EQ(At(PackToBytes(named), {2, 38}), Seq({'N'}));
}

TEST(FarmMainSave, NameMirrorWithoutZeroEndsAtUnit64)
{
    FARMMAIN::WideName name;
    // Sixty-five units without a zero: after the read the last one, unit 64, is 0, so Get finds an
    // end and gives the other 64.
    ReadInto(MsgBytes().Raw({0x91, 0xdc, 0x00, 0x41}).Repeat(0x61, 65).Get(), name);
    EXPECT_EQ(name.wide[64], 0u);
    EXPECT_EQ(name.Get(), std::u16string(64, u'a'));
    // A list of two overwrites units 0 and 1 only. Unit 2 still holds the letter a from the read
    // before, which gives bca.
    ReadInto(MsgBytes().Raw({0x91, 0x92, 0x62, 0x63}).Get(), name);
    EXPECT_EQ(name.Get().substr(0, 3), u"bca"); // the rest of the mirror keeps its units
}

TEST(FarmMainSave, BallPositionReadsIntoInts)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The slot holds floats and the ball holds int32_t. Fractions are cut toward zero (-3.5 gives
    // -3), NaN becomes 0 and values out of range stop at the nearest limit. A plain cast is
    // undefined in C++ for the last two kinds, so the reader has to sort them out first.
    const struct {
        float x;
        int32_t expected;
    } cases[] = {
        {12.75f, 12},
        {-3.5f, -3},
        {nan, 0},
        {1e20f, std::numeric_limits<int32_t>::max()},
        {-1e20f, std::numeric_limits<int32_t>::min()},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<int32_t>::max()},
    };
    for (const auto& c : cases) {
        FARMMAIN::BallPosition ball;
        // The view writes through to ball, which is why the checks below look at ball itself. It
        // needs a name because ReadInto takes a non-const reference.
        auto view = IntPoint(ball);
        ReadInto(MsgBytes().Array(3).Raw({5}).Float(c.x).Float(2.0f).Get(), view);
        EXPECT_EQ(ball.mapId, 5);
        EXPECT_EQ(ball.x, c.expected) << c.x;
        EXPECT_EQ(ball.y, 2);
    }
    FARMMAIN::BallPosition ball{7, -20, 300};
    EXPECT_EQ(PackToBytes(IntPoint(ball)), MsgBytes().Array(3).Raw({7}).Float(-20.0f).Float(300.0f).Get());
}

TEST(FarmMainSave, RucksackListsFollowTheItemCount)
{
    FARMMAIN::RucksackSlot item;
    item.kind = 0;
    item.count = 2;
    item.itemId = 5;
    const std::string itemBytes = PackToBytes(item);
    const std::string toolBytes = PackToBytes(FARMMAIN::ToolSlot::Make(16, 1));
    // The item count alone picks the level: 3 and 8 give level 0 with 8 item and 4 tool slots, 10
    // and 16 give level 1 with 16 and 8, and 30 gives level 2 with 24 and 12. Neither the list
    // lengths nor the tool count change that: 3 with nine items and twelve tools still ends at 8
    // and 4.
    const struct {
        int itemCount, items, toolCount, tools;
        int32_t level, expectItems, expectTools;
    } cases[] = {
        {8, 8, 4, 4, 0, 8, 4},  {10, 5, 4, 4, 1, 16, 8}, {30, 30, 2, 2, 2, 24, 12},
        {3, 9, 12, 12, 0, 8, 4}, {16, 16, 8, 8, 1, 16, 8},
    };
    for (const auto& c : cases) {
        MsgBytes b;
        b.Array(4).Array(2).Raw({c.itemCount}).Array(static_cast<uint32_t>(c.items));
        for (int i = 0; i < c.items; ++i) b.Append(itemBytes);
        b.Array(2).Raw({c.toolCount}).Array(static_cast<uint32_t>(c.tools));
        for (int i = 0; i < c.tools; ++i) b.Append(toolBytes);
        b.Raw({0xff, 0});
        FARMMAIN::Rucksack r;
        ReadInto(b.Get(), r);
        EXPECT_EQ(r.GetLevel(), c.level) << c.itemCount;
        EXPECT_EQ(r.GetSlotCount(), c.expectItems) << c.itemCount;
        EXPECT_EQ(r.GetToolSlotCount(), c.expectTools) << c.itemCount;
        EXPECT_EQ(r.GetItemSlot(0).itemId, 5) << c.itemCount;
        EXPECT_EQ(r.GetToolSlot(0).toolId, 16) << c.itemCount;
        // Added slots are empty.
        EXPECT_EQ(r.GetItemSlot(c.expectItems - 1).itemId, c.items >= c.expectItems ? 5 : FARMMAIN::kItemNone);
        EXPECT_EQ(r.GetSelectedIndex(), -1);
    }
}

TEST(FarmMainSave, ToolBoxEmptiesUnknownToolsAndCapsCounts)
{
    // The first row is id 200 with count 5000 (0x1388), the second id -1 with count 5: both ids
    // are unknown, so the slot is emptied and its count goes to 0 as well. A known id such as 102
    // stays and its count is capped, 5000 to 999. Id 0 is a real tool, not an empty slot.
    const struct {
        std::string bytes;
        int32_t id;
        int count;
    } cases[] = {
        {Seq({0x93, 0x91, 0xcc, 200, 0xcd, 0x13, 0x88, 1}), FARMMAIN::kToolNone, 0},
        {Seq({0x93, 0x91, 0xff, 0xcd, 0x00, 0x05, 1}), FARMMAIN::kToolNone, 0},
        {Seq({0x93, 0x91, 102, 0xcd, 0x13, 0x88, 1}), 102, 999},
        {Seq({0x93, 0x91, 16, 0xcd, 0x03, 0xe7, 1}), 16, 999},
        {Seq({0x93, 0x91, 0, 5, 1}), 0, 5},
    };
    const std::string empty = PackToBytes(FARMMAIN::ToolSlot{});
    for (const auto& c : cases) {
        MsgBytes b;
        b.Array(1).Array(1).Raw({0xdc, 0x00, FARMMAIN::ToolBox::kSlotCount});
        b.Append(c.bytes);
        for (int i = 1; i < FARMMAIN::ToolBox::kSlotCount; ++i) b.Append(empty);
        FARMMAIN::ToolBox box;
        ReadInto(b.Get(), box);
        EXPECT_EQ(box.GetSlotAt(0).GetId(), c.id) << c.id;
        EXPECT_EQ(box.GetSlotAt(0).GetCount(), c.count) << c.id;
        EXPECT_EQ(box.GetSlotAt(1).GetId(), FARMMAIN::kToolNone);
    }
}

TEST(FarmMainSave, RucksackEmptiesUnknownToolsAndCapsCountsAsTheToolBox)
{
    const struct {
        std::string bytes;
        int32_t id;
        int count;
    } cases[] = {
        {Seq({0x93, 0x91, 0xcc, 200, 0xcd, 0x13, 0x88, 1}), FARMMAIN::kToolNone, 0},
        {Seq({0x93, 0x91, 0xff, 0xcd, 0x00, 0x05, 1}), FARMMAIN::kToolNone, 0},
        {Seq({0x93, 0x91, 102, 0xcd, 0x13, 0x88, 1}), 102, 999},
        {Seq({0x93, 0x91, 0, 5, 1}), 0, 5},
    };
    const std::string item = PackToBytes(FARMMAIN::RucksackSlot{});
    const std::string empty = PackToBytes(FARMMAIN::ToolSlot{});
    for (const auto& c : cases) {
        MsgBytes b;
        // An item count of 8 means level 0 with four tool slots, so all four tools sent have a
        // place and slot 0 is the one under test.
        b.Array(4).Array(2).Raw({8}).Array(8);
        for (int i = 0; i < 8; ++i) b.Append(item);
        b.Array(2).Raw({4}).Array(4).Append(c.bytes);
        for (int i = 1; i < 4; ++i) b.Append(empty);
        b.Raw({0xff, 0});
        FARMMAIN::Rucksack r;
        ReadInto(b.Get(), r);
        EXPECT_EQ(r.GetToolSlot(0).GetId(), c.id) << c.id;
        EXPECT_EQ(r.GetToolSlot(0).GetCount(), c.count) << c.id;
        EXPECT_EQ(r.GetToolSlot(0).toolId, c.id) << "the id itself, not only as read through the count";
    }
}

TEST(FarmMainSave, ContainerStacksFollowTheirOffer)
{
    const std::string stack = PackToBytes(FARMMAIN::ItemStack::Make(FARMMAIN::ItemRecord{}, 0));
    // The offered count sets the size, not the number of stacks sent: 100 with three stacks grows
    // to 100, 72 with eighty drops eight, and 0 with four gives an empty box. An offer of 500
    // stops at 216.
    const struct {
        int offered, stacks, expected;
    } cases[] = {{72, 72, 72}, {100, 3, 100}, {72, 80, 72}, {500, 216, 216}, {0, 4, 0}};
    for (const auto& c : cases) {
        MsgBytes b;
        b.Array(2);
        // Below 128 the number is its own byte. 500 needs the two-byte form, 0xcd 0x01 0xf4.
        if (c.offered < 128) b.Raw({c.offered}); else b.Raw({0xcd}).Be(static_cast<uint64_t>(c.offered), 2);
        b.Array(static_cast<uint32_t>(c.stacks));
        for (int i = 0; i < c.stacks; ++i) b.Append(stack);
        FARMMAIN::ItemContainer box(FARMMAIN::ItemContainer::Kind::Refrigerator, 1);
        ReadInto(b.Get(), box);
        EXPECT_EQ(box.Size(), c.expected) << c.offered;
    }
}

TEST(FarmMainSave, MailArrivalListKeepsOneEntryPerLetter)
{
    FARMMAIN::MailFlags mail;
    mail.arrival[3] = 2;
    const std::string bytes = PackToBytes(mail);
    EXPECT_EQ(At(bytes, {2, 0}), Seq({0xcc, static_cast<int>(FARMMAIN::MailFlags::kMailCount)}));
    FARMMAIN::MailFlags back;
    // Only two entries come in, yet the list has one per letter afterwards. The byte 0xff is -1
    // and turns into 0xFFFF in the entry, so a negative value is accepted here.
    ReadInto(MsgBytes().Array(3).Append(ElementOf(bytes, 0)).Append(ElementOf(bytes, 1)).Array(2).Raw({2}).Array(2)
                 .Raw({1, 0xff}).Get(),
             back);
    ASSERT_EQ(back.arrival.size(), static_cast<std::size_t>(FARMMAIN::MailFlags::kMailCount));
    EXPECT_EQ(back.arrival[0], 1);
    EXPECT_EQ(back.arrival[1], 0xFFFF);
    EXPECT_EQ(back.arrival[3], 0);
}

TEST(FarmMainSave, SlotRoundTrip)
{
    auto model = std::make_unique<CSaveModel>();
    FarmMainData& d = model->FarmMain();
    d.money.Earn(1234);
    d.player.name.Set(u"Robin");
    d.player.rucksack.AddItem(5, 2, false);
    d.ball = {30, 12, -7};
    d.basket.AddItem(FARMMAIN::ItemRecord::FromItemId(3));
    d.villagers.rec38.points = 60000;
    d.villagers.dwarfKeys.keys[2] = {4, 7, 30};
    d.events.pending = {12, 13};
    d.events.slotsB[43] = -9;
    d.mine.At(3, 4).ground = FARMMAIN::MineFloor::kLadder;
    d.forage.areaLists[4].push_back({21, 2, 80, 96, 1, 3, nullptr});
    d.farm.house.placedItem = 44;
    d.farm.savedCounter = 9;
    d.savedValue = 77;
    d.collection.MarkCollected(1);
    d.recordUnlock[25] = 1;
    model->m_saveCount = 1;
    model->m_saveTime = 99;

    const std::string first = SlotBytes(*model);
    auto back = std::make_unique<CSaveModel>();
    back->Unpack(first.data(), first.size());
    // Equal bytes show that reading loses nothing that was written. They cannot show a field that
    // is never written, so the checks below also look at the values.
    EXPECT_EQ(SlotBytes(*back), first);
    const FarmMainData& b = back->FarmMain();
    EXPECT_EQ(b.money.balance, d.money.balance);
    EXPECT_EQ(back->FarmMain().player.name.Get(), u"Robin");
    EXPECT_EQ(b.player.rucksack.GetItemSlot(0).itemId, 5);
    EXPECT_EQ(b.ball.x, 12);
    EXPECT_EQ(b.ball.y, -7);
    EXPECT_EQ(b.basket.GetCount(), 1);
    EXPECT_EQ(b.villagers.rec38.points, 60000u);
    EXPECT_EQ(b.villagers.dwarfKeys.keys[2].b, 30);
    EXPECT_EQ(b.events.pending.size(), 2u);
    EXPECT_EQ(b.events.slotsB[43], -9);
    EXPECT_EQ(b.mine.At(3, 4).ground, FARMMAIN::MineFloor::kLadder);
    ASSERT_EQ(b.forage.areaLists[4].size(), 1u);
    EXPECT_EQ(b.forage.areaLists[4][0].y, 96);
    EXPECT_EQ(b.farm.house.placedItem, 44);
    EXPECT_EQ(b.farm.savedCounter, 9);
    EXPECT_EQ(b.savedValue, 77u);
    EXPECT_EQ(b.recordUnlock[25], 1);
    EXPECT_TRUE(back->IsUsed());
}

namespace {

// Items 4..8 of the race day (element 25, from 0): the 405 and 308 marks
// of the medal exchange, then special, race started and special won.
uint8_t& RaceDayFlag(FarmMainData& d, size_t item)
{
    // Callers pass 4 to 8. Items 6 to 8 are raceFlags[0] to raceFlags[2]; an item below 4 would
    // wrap around in the unsigned subtraction.
    switch (item) {
    case 4:
        return d.MedalPrize405Flag;
    case 5:
        return d.MedalPrize308Flag;
    default:
        return d.raceFlags[item - 6];
    }
}

} // namespace

TEST(FarmMainSave, RaceDayFlagsByItem)
{
    // One flag is set per pass, so two flags that change places in the writer or the reader are
    // caught; with all of them set the bytes would look the same.
    for (size_t item = 4; item < 9; ++item) {
        auto model = std::make_unique<CSaveModel>();
        FarmMainData& d = model->FarmMain();
        for (size_t i = 0; i < 12; ++i) d.raceBytes[i] = static_cast<uint8_t>(i + 20);
        for (size_t j = 0; j < 4; ++j) d.raceEntries[j] = {100, 200, static_cast<uint8_t>(j), 33};
        d.horseRaceValue = 1;
        d.medalCount = 4321;
        RaceDayFlag(d, item) = 1;

        const std::string bytes = SlotBytes(*model);
        MsgBytes day;
        // Nine elements: 12 raw bytes as a bin, four entries of four numbers, the race value, the
        // medal count and five bools. 200 needs 0xcc in front, and 0xcd 0x10 0xe1 is 4321.
        day.Raw({0x99, 0xc4, 12});
        for (int i = 0; i < 12; ++i) day.Raw({20 + i});
        day.Raw({0x94});
        for (int j = 0; j < 4; ++j) day.Raw({0x94, 100, 0xcc, 200, j, 33});
        day.Raw({1, 0xcd, 0x10, 0xe1});
        for (size_t k = 4; k < 9; ++k) day.Raw({k == item ? 0xc3 : 0xc2});
        EXPECT_EQ(At(bytes, {3, 25}), day.Get()) << item;

        auto back = std::make_unique<CSaveModel>();
        back->Unpack(bytes.data(), bytes.size());
        EXPECT_EQ(SlotBytes(*back), bytes) << item;
        FarmMainData& b = back->FarmMain();
        for (size_t k = 4; k < 9; ++k) EXPECT_EQ(RaceDayFlag(b, k), k == item ? 1 : 0) << item << " " << k;
        EXPECT_EQ(b.raceBytes, d.raceBytes);
        EXPECT_EQ(b.raceEntries[3].c, 3);
        EXPECT_EQ(b.raceEntries[3].d, 33);
        EXPECT_EQ(b.horseRaceValue, 1);
        EXPECT_EQ(b.medalCount, 4321);
    }
}

TEST(FarmMainSave, FailedReadLeavesTheSlot)
{
    auto model = std::make_unique<CSaveModel>();
    model->FarmMain().money.balance = 42;
    std::string bytes = SlotBytes(*model);
    auto target = std::make_unique<CSaveModel>();
    target->FarmMain().money.balance = 7;
    // A bool where the first story flag's bool was expected.
    const std::string record = ElementOf(bytes, 3);
    // The inner call swaps element 0 of the 37 in the record for the integer 0, which the reader
    // refuses for a bool; the outer call puts that record back as element 3 of the slot. The other
    // elements stay as they were packed.
    const std::string bad = WithElements(bytes, 8, {{3, WithElements(record, 37, {{0, Seq({0})}})}});
    EXPECT_THROW(target->Unpack(bad.data(), bad.size()), msgpack::type_error);
    EXPECT_EQ(target->FarmMain().money.balance, 7u);
    // The same object then takes the good bytes, so the failed read has not blocked it.
    target->Unpack(bytes.data(), bytes.size());
    EXPECT_EQ(target->FarmMain().money.balance, 42u);
}
