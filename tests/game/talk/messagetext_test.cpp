/*
 * Checks that the free function GetMessageText is answered by the message store for as long as one
 * lives. Constructing a CMessage installs it as the text source, and destroying it takes it out
 * again unless another source has been installed since.
 */
#include <gtest/gtest.h>

#include <string>

#include "messagefixture.h"
#include "sys/string/messagetext.h"

namespace {

using talktest::HiGroupFile;
using talktest::MessageArchiveTest;

std::u16string SeamFake(uint32_t, void*) { return u"fake"; }

TEST_F(MessageArchiveTest, TheTextSeamIsTheStore)
{
    EXPECT_FALSE(HasMessageTextSource());
    // With no source the answer is empty, not the store's "...?".
    EXPECT_EQ(GetMessageText(28000000), u"");
    WriteArchive(1, {{0, pel::tools::BuildGroupFile({u"zero", u"one"})},
                     {28, HiGroupFile()},
                     {38, pel::tools::BuildGroupFile({u"test"})}});
    // Covers present, empty and missing texts, a group above 38 and two ids that are negative as
    // signed numbers.
    const uint32_t ids[] = {0,        1,        2,        28000000, 28000001, 28000002,
                            38000000, 45000000, 1000000,  0xFFFFFFFFu, 0xFFF0BDC0u /* -1000000 */};
    {
        auto store = std::make_unique<CMessage>();
        EXPECT_TRUE(HasMessageTextSource());
        // Before the texts: the seam answers what the store answers.
        EXPECT_EQ(GetMessageText(28000000), u"...?");
        store->SetLanguage(1);
        ASSERT_TRUE(WaitReady(*store));
        for (const uint32_t id : ids) {
            EXPECT_EQ(GetMessageText(id), store->GetText(id)) << id;
        }
        EXPECT_EQ(GetMessageText(28000000), u"Hi");
    }
    EXPECT_FALSE(HasMessageTextSource());
    EXPECT_EQ(GetMessageText(28000000), u"");
}

TEST(MessageTextSeam, AStoreGoingAwayKeepsASourceInstalledAfterIt)
{
    auto store = std::make_unique<CMessage>();
    // Replaces the store as the source while the store still lives, so its destructor must
    // recognise that the source is no longer its own.
    SetMessageTextSource(&SeamFake, nullptr);
    store.reset();
    EXPECT_EQ(GetMessageText(5), u"fake");
    // Removal takes the same function and context pair that was installed. Without it the fake
    // would stay in place for later tests.
    RemoveMessageTextSource(&SeamFake, nullptr);
    EXPECT_FALSE(HasMessageTextSource());
    EXPECT_EQ(GetMessageText(5), u"");
}

} // namespace
