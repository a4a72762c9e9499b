/*
 * Holds the two key-to-character lookups, without and with Shift, to the US layout. One test
 * compares sample codes with the exact characters they type; the other sweeps a code range and
 * checks the two lookups against each other.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/input/pinput.h"

namespace pel::platform::test {
namespace {

// Both lookups must return an empty string for a key that types nothing and for codes such as -1
// and 256, so callers may pass these in.
TEST(KeyChars, UsLayoutWithoutAndWithShift)
{
    const struct {
        int code;
        std::u16string plain;
        std::u16string shifted;
    } rows[] = {
        {0x02, u"1", u"!"},  {0x0B, u"0", u")"},  {0x0C, u"-", u"_"},  {0x0D, u"=", u"+"},   {0x10, u"q", u"Q"},
        {0x19, u"p", u"P"},  {0x1A, u"[", u"{"},  {0x1B, u"]", u"}"},  {0x1E, u"a", u"A"},   {0x26, u"l", u"L"},
        {0x27, u";", u":"},  {0x28, u"'", u"\""}, {0x29, u"`", u"~"},  {0x2B, u"\\", u"|"},  {0x2C, u"z", u"Z"},
        {0x2F, u"v", u"V"},  {0x32, u"m", u"M"},  {0x33, u",", u"<"},  {0x34, u".", u">"},   {0x35, u"/", u"?"},
        // Keys that type nothing, and codes outside the tables.
        {0x0E, u"", u""},    {0x0F, u"", u""},    {0x1C, u"", u""},    {0x1D, u"", u""},     {0x2A, u"", u""},
        {0x01, u"", u""},    {0x36, u"", u""},    {0x39, u"", u""},    {-1, u"", u""},       {256, u"", u""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(std::u16string(KeyCharUnshifted(row.code)), row.plain) << row.code;
        EXPECT_EQ(std::u16string(KeyCharShifted(row.code)), row.shifted) << row.code;
    }
}

TEST(KeyChars, EveryCharacterKeyHasBothFormsOfOneUnit)
{
    int typed = 0;
    for (int code = 0x02; code <= 0x35; ++code) {
        const std::u16string_view plain = KeyCharUnshifted(code);
        const std::u16string_view shifted = KeyCharShifted(code);
        // Compared before the skip below, so a key with a character in just one of the lookups
        // fails here.
        EXPECT_EQ(plain.empty(), shifted.empty()) << code;
        if (plain.empty()) continue;
        EXPECT_EQ(plain.size(), 1u) << code;
        EXPECT_EQ(shifted.size(), 1u) << code;
        EXPECT_NE(plain, shifted) << code;
        ++typed;
    }
    // The range 0x02 to 0x35 holds 52 codes; 0x0E, 0x0F, 0x1C, 0x1D and 0x2A type nothing, which
    // leaves 47.
    EXPECT_EQ(typed, 47) << "the 47 character keys of the US layout";
}

} // namespace
} // namespace pel::platform::test
