#include <gtest/gtest.h>

#include <string>

#include "fishfixture.h"
#include "game/talk/cmessage.h"

TEST(MessageStore, TextsBeforeAnyFileIsLoaded)
{
    CMessage store;
    EXPECT_EQ(store.GetText(30000011), u"...?");
    EXPECT_FALSE(store.IsReady(30000011u));
    EXPECT_EQ(store.Format(30000011, 5), u"...?");
}

TEST(MessageStore, GroupsAreClamped)
{
    EXPECT_EQ(CMessage::GroupOf(0), 0);
    EXPECT_EQ(CMessage::GroupOf(30000011), 30);
    EXPECT_EQ(CMessage::GroupOf(38999999), 38);
    EXPECT_EQ(CMessage::GroupOf(39000000), 38);
    EXPECT_EQ(CMessage::GroupOf(0xFFFFFFFFu), 38);
}

TEST(MessageStore, FormatWithANumber)
{
    struct Case {
        const char16_t* pattern;
        int32_t value;
        const char16_t* out;
    };
    const Case cases[] = {
        {u"%d日", 12, u"12日"},      {u"Day %d", -7, u"Day -7"},  {u"%3d|", 5, u"  5|"},
        {u"%-3d|", 5, u"5  |"},      {u"%03d", -5, u"-05"},       {u"%+d", 5, u"+5"},
        {u"%.3d", 7, u"007"},        {u"%x %X", 255, u"ff "},     {u"%#x", 255, u"0xff"},
        {u"%u", -1, u"4294967295"},  {u"%o", 8, u"10"},           {u"%ld", 3, u"3"},
        {u"%I64d", 3, u"3"},         {u"100%%", 3, u"100%"},      {u"%s!", 42, u"42!"},
        {u"%ls", 42, u"42"},         {u"%c", 0x41, u"A"},         {u"%d and %d", 1, u"1 and "},
        {u"%q%d", 9, u"%q9"},        {u"%", 9, u"%"},             {u"%5", 9, u"%5"},
        {u"%d", INT32_MIN, u"-2147483648"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CMessage::FormatPattern(c.pattern, c.value), c.out);
    }
}

TEST(MessageStore, FormatWithAText)
{
    EXPECT_EQ(CMessage::FormatPattern(u"%s Farm", u"Robin"), u"Robin Farm");
    EXPECT_EQ(CMessage::FormatPattern(u"[%6s]", u"ab"), u"[    ab]");
    EXPECT_EQ(CMessage::FormatPattern(u"[%-4.1s]", u"ab"), u"[a   ]");
    EXPECT_EQ(CMessage::FormatPattern(u"%d!", u"ab"), u"ab!");
    EXPECT_EQ(CMessage::FormatPattern(u"%s %s", u"ab"), u"ab ");
}

TEST(MessageStore, FormatIsBounded)
{
    const std::u16string wide = CMessage::FormatPattern(u"%99999999d", 1);
    EXPECT_EQ(wide.size(), CMessage::kFormatLimit);
    std::u16string longText(2000, u'x');
    EXPECT_EQ(CMessage::FormatPattern(u"%s", longText).size(), CMessage::kFormatLimit);
    EXPECT_EQ(CMessage::FormatPattern(longText, 1).size(), CMessage::kFormatLimit);
}

TEST(MessageStore, FormatUsesTheStoreText)
{
    FakeStore store;
    store.texts[30000011] = u"%d.";
    EXPECT_EQ(store.Format(30000011, 9), u"9.");
    EXPECT_EQ(CMessage::GetInstance(), &store);
}
