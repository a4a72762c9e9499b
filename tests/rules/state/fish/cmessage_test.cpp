/*
 * Checks the text store: which text an id gives, which group the id belongs to, and how an
 * argument is put into a printf-like pattern. The pattern code is static and takes a number, a
 * text or a real number; Format joins it to the store by looking the pattern up by id. A call
 * carries one argument, so the first conversion uses it up and later ones write nothing, and the
 * output is cut at a fixed length.
 */
#include <gtest/gtest.h>

#include <string>

#include "fishfixture.h"
#include "game/talk/cmessage.h"

TEST(MessageStore, TextsBeforeAnyFileIsLoaded)
{
    CMessage store;
    EXPECT_EQ(store.GetText(30000011), u"...?");
    EXPECT_FALSE(store.IsReady(30000011u));
    // The placeholder has no conversion in it, so it comes back unchanged and the 5 is dropped.
    EXPECT_EQ(store.Format(30000011, 5), u"...?");
}

TEST(MessageStore, GroupsAreClamped)
{
    EXPECT_EQ(CMessage::GroupOf(0), 0);
    // The group is the id divided by 1,000,000 and held at 38 at most: 30000011 gives 30, while
    // 39000000 would give 39 and is clamped.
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
    // An unknown conversion such as %q is copied and leaves the value for the next one, giving
    // %q9. A pattern that ends inside a conversion is copied too. INT32_MIN has no positive
    // counterpart in 32 bits, so plain negation can't supply its digits.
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
    // The precision cuts the text to one character, then the width of 4 pads it on the right
    // because of the minus sign.
    EXPECT_EQ(CMessage::FormatPattern(u"[%-4.1s]", u"ab"), u"[a   ]");
    EXPECT_EQ(CMessage::FormatPattern(u"%d!", u"ab"), u"ab!");
    EXPECT_EQ(CMessage::FormatPattern(u"%s %s", u"ab"), u"ab ");
}

TEST(MessageStore, FormatWithARealNumber)
{
    struct Case {
        const char16_t* pattern;
        double value;
        bool comma;
        const char16_t* out;
    };
    // The decimal comma counts in the width like a point: 2.5 with %05.1f becomes 002,5, which is
    // five characters.
    const Case cases[] = {
        {u"%2.1f m", 15.3, false, u"15.3 m"}, {u"%2.1f m", 15.3, true, u"15,3 m"}, {u"%2.1f m", 0.0, false, u"0.0 m"},
        {u"[%6.2f]", -1.5, false, u"[ -1.50]"}, {u"[%-6.1f]", 2.0, false, u"[2.0   ]"}, {u"%+.0f", 3.0, false, u"+3"},
        {u"%05.1f", 2.5, true, u"002,5"},     {u"%e", 1000.0, false, u"1.000000e+03"}, {u"%g", 0.5, false, u"0.5"},
        {u"%lf", 1.25, false, u"1.250000"},   {u"100%% %.1f", 7.0, false, u"100% 7.0"},
        // Another kind first, and every later conversion, writes nothing.
        {u"%d m", 15.3, false, u" m"},        {u"%s|%f", 1.0, false, u"|"}, {u"%.1f %.1f", 1.0, false, u"1.0 "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CMessage::FormatPattern(c.pattern, c.value, c.comma), c.out) << static_cast<int>(c.value * 10);
    }
    // Bounded like the others.
    EXPECT_EQ(CMessage::FormatPattern(u"%99999999.99999999f", 1e300, false).size(), CMessage::kFormatLimit);
    // A number argument keeps its own form.
    EXPECT_EQ(CMessage::FormatPattern(u"%f", 3), u"%f");
    for (int language : {2, 3, 4}) EXPECT_TRUE(CMessage::HasDecimalComma(language));
    for (int language : {0, 1, 5, -1}) EXPECT_FALSE(CMessage::HasDecimalComma(language));
}

TEST(MessageStore, FormatIsBounded)
{
    // A huge width, a long argument and a long pattern must each stop at the limit, so it covers
    // padding, inserted text and copied pattern text alike.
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
    store.texts[33000132] = u"%2.1f m";
    EXPECT_EQ(store.Format(33000132, 15.3), u"15.3 m");
    // A float is formatted as a real number as well, not cut to the integer 2.
    EXPECT_EQ(store.Format(33000132, 2.5f), u"2.5 m");
    // Building the store was enough to make it the shared instance.
    EXPECT_EQ(CMessage::GetInstance(), &store);
}
