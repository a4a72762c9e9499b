/*
 * Feeds input-method messages to CTextInput and checks the composing flag, the result state and
 * the text in both encodings. Messages enter through static functions that act on the current
 * instance, so a test creates and opens an object before sending them. In these tests the result
 * state reads 0 after Open(), 3 once a result has arrived and 2 after Cancel().
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/input/pinput.h"
#include "sys/input/ctextinput.h"

namespace pel::test {
namespace {

class TextInputTest : public ::testing::Test {
protected:
    void SetUp() override { platform::SetInputBackend(&backend); }
    void TearDown() override { platform::SetInputBackend(nullptr); }
    platform::ScriptedInput backend;
};

TEST_F(TextInputTest, TypedWordArrivesAsOneResult)
{
    CTextInput t;
    EXPECT_TRUE(t.Open());
    t.SetCompositionPoint(116.5f, 224.9f);
    CTextInput::OnImeMessage(CTextInput::kComposition, "ha");
    EXPECT_TRUE(t.IsComposing());
    int x = 0, y = 0;
    ASSERT_TRUE(backend.GetTextInputRect(x, y));
    // The fractions are cut off, not rounded: 224.9 becomes 224.
    EXPECT_EQ(x, 116);
    EXPECT_EQ(y, 224);
    EXPECT_EQ(t.GetResultState(), 0);
    // The accented letter is two bytes in UTF-8 but one UTF-16 unit, so six bytes come back as
    // five wide units.
    CTextInput::OnImeMessage(CTextInput::kChar, "Hana\xC3\xA9");
    EXPECT_EQ(t.GetResultState(), 3);
    EXPECT_EQ(t.GetResultTextWide(), u"Hana\u00E9");
    EXPECT_EQ(t.GetResultText(), "Hana\xC3\xA9");
    EXPECT_FALSE(t.IsComposing());
}

TEST_F(TextInputTest, TypedWithoutComposition)
{
    CTextInput t;
    t.Open();
    CTextInput::OnImeMessage(CTextInput::kChar, "Rio");
    EXPECT_EQ(t.GetResultState(), 3);
    EXPECT_EQ(t.GetResultTextWide(), u"Rio");
}

TEST_F(TextInputTest, EmptyResultStillSetsState)
{
    CTextInput t;
    t.Open();
    CTextInput::OnImeMessage(CTextInput::kStartComposition, nullptr);
    EXPECT_TRUE(t.IsComposing());
    CTextInput::OnImeMessage(CTextInput::kEndComposition, "");
    // State 3 means that entry produced a result, not that there is text; a caller has to check
    // for an empty string.
    EXPECT_EQ(t.GetResultState(), 3);
    EXPECT_TRUE(t.GetResultTextWide().empty());
    EXPECT_FALSE(t.IsComposing());
}

TEST_F(TextInputTest, CancelEndsWithoutAResult)
{
    CTextInput t;
    t.Open();
    CTextInput::OnImeMessage(CTextInput::kComposition, "ha");
    ASSERT_TRUE(t.IsComposing());
    // Cancelling throws away the pending "ha": it never turns into a result.
    t.Cancel();
    EXPECT_EQ(t.GetResultState(), 2);
    EXPECT_TRUE(t.GetResultTextWide().empty());
    EXPECT_TRUE(t.GetResultText().empty());
    EXPECT_FALSE(t.IsComposing());
    // Opening again starts a fresh entry.
    t.Open();
    EXPECT_EQ(t.GetResultState(), 0);
}

TEST_F(TextInputTest, SecondResultReplacesFirst)
{
    CTextInput t;
    t.Open();
    CTextInput::OnImeMessage(CTextInput::kChar, "a");
    CTextInput::OnImeMessage(CTextInput::kChar, "b");
    // Results do not accumulate; appending would give "ab".
    EXPECT_EQ(t.GetResultTextWide(), u"b");
}

TEST_F(TextInputTest, FocusLossAndEmptyCompositionClearComposing)
{
    CTextInput t;
    t.Open();
    CTextInput::OnImeMessage(CTextInput::kComposition, "x");
    ASSERT_TRUE(t.IsComposing());
    CTextInput::OnFocusLost();
    EXPECT_FALSE(t.IsComposing());
    // Composing starts again here so that the empty composition has something to clear.
    CTextInput::OnImeMessage(CTextInput::kComposition, "x");
    CTextInput::OnImeMessage(CTextInput::kComposition, "");
    EXPECT_FALSE(t.IsComposing());
    // Neither way of ending a composition counts as a result, so the state is still that of a
    // fresh entry.
    EXPECT_EQ(t.GetResultState(), 0);
}

TEST_F(TextInputTest, MaximumLengthAndEntryState)
{
    {
        CTextInput t;
        t.Open();
        EXPECT_EQ(t.GetMaxLength(), 2047);
        EXPECT_EQ(t.GetEntryState(), 1);
        t.FinishEntry();
        EXPECT_EQ(t.GetEntryState(), 1);
    }
    // The first object is gone by now, so this one starts with nothing carried over and shows that
    // a limit set before Open() survives it.
    CTextInput t;
    t.SetMaxLength(8);
    t.Open();
    EXPECT_EQ(t.GetMaxLength(), 8);
    t.SetPromptText(u"Name?");
    EXPECT_EQ(t.GetPromptText(), "Name?");
}

TEST_F(TextInputTest, NoInstanceTakesNothing)
{
    {
        auto t = std::make_unique<CTextInput>();
        EXPECT_EQ(CTextInput::GetInstance(), t.get());
    }
    // Destroying the object also clears the instance pointer, so later messages are refused
    // instead of reaching freed memory.
    EXPECT_EQ(CTextInput::GetInstance(), nullptr);
    EXPECT_FALSE(CTextInput::OnImeMessage(CTextInput::kChar, "lost"));
    CTextInput::OnFocusLost();
}

} // namespace
} // namespace pel::test
