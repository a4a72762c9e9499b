/*
 * Checks how the codes 0xFF21 to 0xFF2D, the fullwidth letters A to M in Unicode, turn into names
 * and stored texts. Most tests ask a MessageReplacer directly, using the fixture's record and
 * script variables. The last one runs a MessageDriver over raw bytes: the output refuses the
 * letters, the driver then asks the replacer, and the answer is printed in their place.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rules/runtime/messagedriver.h"
#include "rules/script/vars/scriptvars.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/messagereplacer.h"
#include "sys/string/strconv.h"

using namespace FARMMAIN;

namespace {

class FakeVars : public ScriptVarTable {
public:
    // An id that was not written reads 0, because the map's operator[] inserts a zero value.
    int32_t GetVar(uint32_t id) override { return values[id]; }
    void SetVar(uint32_t id, int32_t value) override { values[id] = value; }
    std::map<uint32_t, int32_t> values;
};

class MessageReplacerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data = std::make_unique<FarmMainData>();
        data->player.name.Set(u"ハナ");
        data->player.callName.Set(u"ハナちゃん");
        data->farm.farmName.Set(u"ひまわり");
    }

    std::u16string Text(int32_t code)
    {
        // A new replacer is built for each call, so texts stored in another one are not seen here;
        // StoredTexts keeps its own for that reason.
        MessageReplacer r(data.get());
        const ReplaceResult result = r.Replace(code);
        EXPECT_TRUE(result.handled) << std::hex << code;
        return result.text.Get();
    }

    FakeVars vars;
    // Holds a pointer to vars and so must be declared after it.
    ScopedScriptVarTable scoped{&vars};
    std::unique_ptr<FarmMainData> data;
};

// Prints what it is given, except the farm's letters, so the replacer is
// asked for them, and the bytes that begin them.
class LetterRefusingOutput : public MessageDriver::Output {
public:
    bool PutChar(int32_t code) override
    {
        // A letter arrives as two bytes, so 0xFF alone has to be refused as well as the joined
        // code.
        if (code == 0xFF || (code >= 0xFF21 && code <= 0xFF2D)) {
            return false;
        }
        if (code >= 0x81 && code <= 0x9F) {
            return false; // a Shift-JIS lead byte waits for its trail byte
        }
        printed.push_back(code);
        return true;
    }
    std::vector<int32_t> printed;
};

} // namespace

TEST_F(MessageReplacerTest, CodesOutsideTheLettersAreNotHandled)
{
    MessageReplacer r(data.get());
    // 0xFF20 and 0xFF2E lie just outside the range. 0x8260 is the fullwidth A in Shift-JIS, which
    // is not taken as a letter.
    for (int32_t code : std::initializer_list<int32_t>{0, 'A', 0xFF20, 0xFF2E, 0x8260, -1}) {
        const ReplaceResult result = r.Replace(code);
        EXPECT_FALSE(result.handled) << code;
        EXPECT_TRUE(result.text.Get().empty());
    }
    MessageDriver::Replacer base;
    EXPECT_FALSE(base.Replace(0xFF21).handled);
}

TEST_F(MessageReplacerTest, LettersName)
{
    data->storedNames[0].Set(u"ポチ");
    data->storedNames[2].Set(u"タマ");
    struct Case {
        int32_t code;
        std::u16string text;
    };
    // Missing names differ by letter: no horse (0xFF22) gives an empty text, while 0xFF23 and
    // 0xFF2A give a fixed placeholder. 0xFF2B to 0xFF2D read storedNames 0 to 2, so the unset name
    // 1 leaves 0xFF2C empty.
    const Case cases[] = {
        {0xFF21, u"ハナ"},       {0xFF22, u""},     {0xFF23, u"名称未設定"}, {0xFF24, u"ひまわり"},
        {0xFF25, u""},           {0xFF28, u""},     {0xFF29, u"ハナちゃん"}, {0xFF2A, u"名称未設定"},
        {0xFF2B, u"ポチ"},       {0xFF2C, u""},     {0xFF2D, u"タマ"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(c.code), c.text) << std::hex << c.code;
    }
}

TEST_F(MessageReplacerTest, HorseAndChildWhenPresent)
{
    AnimalRecord horse;
    horse.SetName(u"アオ");
    data->farm.StoreHorse(horse);
    data->farm.horsePresent = 1;
    EXPECT_EQ(Text(0xFF22), u"アオ");
    data->villagers.childPresent = 1;
    data->villagers.child.SetName(u"ユウ");
    EXPECT_EQ(Text(0xFF2A), u"ユウ");
}

TEST_F(MessageReplacerTest, RichWomanNeedsTheTileAndTheVariable)
{
    struct Case {
        bool tile;
        int32_t var;
        std::u16string text;
    };
    // Both conditions are needed, and a negative variable counts as set just like 1.
    const Case cases[] = {
        {false, 0, u"ハナ"}, {true, 0, u"ハナ"}, {false, 1, u"ハナ"}, {true, 1, u"成金女"}, {true, -3, u"成金女"},
    };
    for (const Case& c : cases) {
        data->farm.field[100].kind = c.tile ? 29 : 0;
        data->farm.field[100].stage = c.tile ? 1 : 0;
        vars.values[884] = c.var;
        EXPECT_EQ(Text(0xFF21), c.text) << c.tile << " " << c.var;
    }
    // A kind-29 tile that is empty does not count.
    data->farm.field[100].kind = 29;
    data->farm.field[100].stage = 0;
    EXPECT_EQ(Text(0xFF21), u"ハナ");
}

TEST_F(MessageReplacerTest, LongNamesAreCutToThirtyOne)
{
    data->player.name.Set(std::u16string(40, u'x'));
    EXPECT_EQ(Text(0xFF21), std::u16string(31, u'x'));
}

TEST_F(MessageReplacerTest, StoredTexts)
{
    MessageReplacer r(data.get());
    // Stored texts go in as code page 932 bytes and come back wide. Slot n answers to 0xFF25 + n,
    // so slot 1 is 0xFF26.
    r.SetStoredText(1, pel::WideToCp932(u"あいう").c_str());
    EXPECT_EQ(r.Replace(0xFF26).text.Get(), u"あいう");
    EXPECT_EQ(r.GetStoredText(1).wide[0], uint32_t{u'あ'});
    // 25 characters go in and 20 come out, a shorter limit than the 31 for names.
    r.SetStoredText(3, std::string(25, 'z').c_str());
    EXPECT_EQ(r.Replace(0xFF28).text.Get(), std::u16string(20, u'z'));
    // Outside 0..3, or no text: nothing changes.
    r.SetStoredText(4, "bad");
    r.SetStoredText(-1, "bad");
    r.SetStoredText(0, nullptr);
    // Looks through the four slots, since a bad index could have landed in a neighbour.
    for (int32_t code = 0xFF25; code <= 0xFF28; ++code) {
        EXPECT_EQ(r.Replace(code).text.Get().find(u"bad"), std::u16string::npos);
    }
    EXPECT_TRUE(r.Replace(0xFF25).text.Get().empty());
}

TEST_F(MessageReplacerTest, NoRecordAnswersEmpty)
{
    MessageReplacer r(nullptr);
    const ReplaceResult result = r.Replace(0xFF21);
    // Still handled, so the letter is replaced by nothing instead of being left to the caller.
    EXPECT_TRUE(result.handled);
    EXPECT_TRUE(result.text.Get().empty());
}

TEST_F(MessageReplacerTest, DriverPrintsTheNamesInPlace)
{
    MessageReplacer r(data.get());
    MessageDriver d;
    LetterRefusingOutput out;
    MessageDriver::Input in;
    // The codes 0xFF21 and 0xFF22 as two bytes each: no horse, so nothing
    // prints for the second.
    const std::string text = "<\xFF\x21|\xFF\x22>";
    // At speed 0 one Step runs through the whole text.
    d.SetSpeed(0);
    d.Start(text.c_str(), &r);
    EXPECT_EQ(d.Step(out, in), 0);
    const std::string name = pel::WideToCp932(u"ハナ");
    std::vector<int32_t> expected{'<'};
    // Inside a replacement a refused lead byte joins its trail byte.
    for (std::size_t i = 0; i + 1 < name.size(); i += 2) {
        // The casts matter where char is signed: 0x83 would turn negative and spoil the joined
        // code. The first character has the bytes 0x83 0x6E and is expected as 0x836E.
        expected.push_back(static_cast<uint8_t>(name[i]) << 8 | static_cast<uint8_t>(name[i + 1]));
    }
    expected.push_back('|');
    expected.push_back('>');
    EXPECT_EQ(out.printed, expected);
}
