/*
 * Checks a name held twice, as UTF-16 units and as a copy with 32 bits per unit. Set writes the
 * name and its widened copy, cut to 64 units without splitting a surrogate pair, and Get reads the
 * widened copy back.
 */
#include <gtest/gtest.h>

#include <string>

#include "sys/string/widename.h"

namespace pel {
namespace {

TEST(WideNameTest, WritesWidenAndReadsNarrowTheCopy)
{
    WideName n;
    n.Set(u"Alex");
    EXPECT_EQ(n.wide[0], u'A');
    EXPECT_EQ(n.wide[4], 0u);
    // The text layer edits the widened copy.
    n.wide[0] = u'E';
    EXPECT_EQ(n.Get(), u"Elex");
    // The unit was 'A' before the call above, so Get also narrows the copy back into text.
    EXPECT_EQ(n.text[0], u'E');

    const std::u16string longName(70, u'x');
    n.Set(longName);
    EXPECT_EQ(n.Get(), std::u16string(64, u'x'));

    // 63 units and a pair make 65, one too many; keeping half the pair would leave a lone
    // surrogate.
    std::u16string pair(63, u'y');
    pair += u"\U0001F600";
    n.Set(pair);
    EXPECT_EQ(n.Get(), std::u16string(63, u'y')) << "a pair that does not fit is dropped whole";

    // A widened copy without a terminator still reads as 64 units at most.
    n.wide.fill(u'z');
    EXPECT_EQ(n.Get(), std::u16string(64, u'z'));
}

TEST(WideNameTest, WidenCopyBlockWidensAllSixtyFiveUnits)
{
    WideName n;
    n.wide.fill(0xFFFFu);
    n.text.fill(0);
    n.text[0] = u'A';
    n.text[1] = u'B';
    n.text[40] = u'z'; // after the terminator
    // The block copy does not stop at the zero in unit 2: unit 40 is widened too, and the 0xFFFF
    // fill must be gone everywhere.
    const uint32_t* end = WidenCopyBlock(n);
    EXPECT_EQ(end, n.wide.data() + 65);
    for (std::size_t i = 0; i < n.wide.size(); ++i) {
        const uint32_t want = i == 0 ? 0x41u : i == 1 ? 0x42u : i == 40 ? uint32_t{u'z'} : 0u;
        EXPECT_EQ(n.wide[i], want) << i;
    }
}

TEST(WideNameTest, FittedNameLengthStopsAtTheZeroAndKeepsPairsWhole)
{
    const struct {
        std::u16string name;
        std::size_t maxLength;
        std::size_t expected;
    } rows[] = {
        {u"", 4, 0},
        {u"abc", 4, 3},
        {u"abcdef", 4, 4},
        {std::u16string(u"ab\0cd", 5), 4, 2},
        {u"abc\U0001F600", 4, 3},
        {u"abc\U0001F600", 5, 5},
        {u"ab\U0001F600", 4, 4},
        {u"abcd", 0, 0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(FittedNameLength(row.name, row.maxLength), row.expected) << row.name.size() << " " << row.maxLength;
    }
}

} // namespace
} // namespace pel
