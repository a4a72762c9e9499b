/*
 * Checks the string helpers against fixed tables: conversions between UTF-16 and UTF-8 or code
 * page 932, extension splitting, replacement and hashing. A failed conversion shows only as an
 * empty string, the same result as for empty input, so callers that must tell the two apart have
 * to look at the input.
 */
#include <gtest/gtest.h>

#include <string>

#include "sys/string/strconv.h"

using namespace pel;

TEST(StrConv, WideAndNarrowRoundTrip)
{
    const std::u16string samples[] = {
        u"", u"plain ascii", u"caf\u00e9 \u00fc", u"\u725b\u4e73\u3068\u305f\u307e\u3054",
        u"\U0001F404 cow", u"\uFFFD\uFFFF",
    };
    // The cow is a surrogate pair here and four bytes in UTF-8. U+FFFD and U+FFFF must survive as
    // ordinary characters too.
    for (const auto& s : samples) {
        std::string narrow = WideToMultiByte(s);
        EXPECT_EQ(MultiByteToWide(narrow), s);
    }
    EXPECT_EQ(WideToMultiByte(u"\u00e9"), "\xC3\xA9");
    EXPECT_EQ(MultiByteToWide("\xF0\x9F\x90\x84"), u"\U0001F404");
}

TEST(StrConv, InvalidInputGivesEmpty)
{
    const std::string badNarrow[] = {
        "\xC3",             // truncated
        "ab\x80",           // stray continuation
        "\xC0\xAF",         // overlong
        "\xED\xA0\x80",     // encoded surrogate
        "\xF4\x90\x80\x80", // past U+10FFFF
        "\xFF",
    };
    for (const auto& s : badNarrow) {
        // The valid start is lost as well: "ab\x80" gives an empty string, not "ab".
        EXPECT_EQ(MultiByteToWide(s), u"") << "input bytes: " << s.size();
    }
    const std::u16string badWide[] = {
        std::u16string(1, char16_t(0xD800)),
        u"x" + std::u16string(1, char16_t(0xDC00)),
        std::u16string{char16_t(0xD800), u'a'},
    };
    for (const auto& s : badWide) {
        EXPECT_EQ(WideToMultiByte(s), "");
    }
}

TEST(StrConv, ResultEndsAtFirstZero)
{
    // The length 5 carries the zero and "cd" into the string; built from the bare literal it would
    // already end at "ab".
    EXPECT_EQ(WideToMultiByte(std::u16string(u"ab\0cd", 5)), "ab");
    EXPECT_EQ(MultiByteToWide(std::string("ab\0cd", 5)), u"ab");
}

TEST(StrConv, Cp932KanaAndKanjiBothWays)
{
    // "ボク牧場" : katakana, then kanji; a half-width kana and ASCII.
    const std::string sjis = "\x83\x7B\x83\x4E\x96\x71\x8F\xEA\xB1" "A1";
    const std::u16string wide = u"\u30DC\u30AF\u7267\u5834\uFF71A1";
    EXPECT_EQ(Cp932ToWide(sjis), wide);
    EXPECT_EQ(WideToCp932(wide), sjis);
    EXPECT_EQ(Cp932ToWide(""), u"");
}

TEST(StrConv, Cp932RejectsWhatItCannotConvert)
{
    EXPECT_EQ(Cp932ToWide("\x83"), u"") << "lead byte without its trail";
    EXPECT_EQ(WideToCp932(u"\U0001F404"), "") << "no such character in the code page";
}

TEST(StrConv, SplitFileExtension)
{
    struct Case {
        std::string in, ext, rest;
    } cases[] = {
        {"dir\\sub/name.tar.gz", ".gz", "name.tar"},
        {"name", "", "name"},
        {"dir/", "", ""},
        {"tex/a.png", ".png", "a"},
        {"a/b.c\\d", "", "d"},
    };
    for (auto c : cases) {
        std::string path = c.in;
        // The call also changes its argument: it returns the extension with its dot and leaves the
        // bare name. In "a/b.c\\d" the last dot belongs to a directory, so there is no extension.
        EXPECT_EQ(SplitFileExtension(path), c.ext) << c.in;
        EXPECT_EQ(path, c.rest) << c.in;
    }
}

TEST(StrConv, ReplaceAll)
{
    struct Case {
        std::u16string text, find, repl, out;
    } cases[] = {
        {u"aaa", u"a", u"aa", u"aaaaaa"},
        {u"abc", u"", u"x", u"abc"},
        {u"_LANG.bin", u"_LANG", u"_us", u"_us.bin"},
        {u"xyxy", u"xy", u"", u""},
        {u"none", u"q", u"z", u"none"},
    };
    for (auto c : cases) {
        // Inserted text is not searched again, so "aaa" with "a" to "aa" stops at six letters. An
        // empty search text changes nothing.
        EXPECT_EQ(ReplaceAll(c.text, c.find, c.repl), c.out);
    }
}

TEST(StrConv, HashFnv1)
{
    EXPECT_EQ(HashFnv1(""), 0x811C9DC5u);
    EXPECT_EQ(HashFnv1("a"), 0x050C5D7Eu);
    EXPECT_EQ(HashFnv1("foobar"), 0x31F0B262u);
    EXPECT_EQ(HashFnv1(nullptr, 0), 0x811C9DC5u);
}
