/*
 * Tests the auto-save mark, a small window that says "Saving", then the outcome of the write, and
 * closes by itself. The fixture installs a save object whose status the test picks, so the scene's
 * timing can be checked without a real write. ShowMark() zeroes a clock, Frame() advances clock
 * and scene together, and RunWhile() and RunToClosed() step until the text changes or the window
 * closes. Times are therefore in simulated seconds since the mark was shown, compared within a few
 * frames.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "disc/arcbuilder.h"
#include "game/scenes/hud/cautosavingscene.h"
#include "game/talk/cadvuilabel.h"
#include "game/talk/cmessage.h"
#include "storage/arc/carcmng.h"
#include "storage/savefile/cwinsave.h"
#include "support/memoryarc.h"
#include "ui/cuishopmodel.h"
#include "ui/uifixture.h"

namespace autosavetest {

using pel::uilayout::Layout;

constexpr float kFrame = 1.0f / 60.0f;
// Allows an event to land up to three frames early or late, about 0.06 seconds.
constexpr float kTolerance = 3.5f * kFrame;
// The fade in, then the 40 frames of "Appear".
constexpr float kOpened = 0.3f + 40.0f / 60.0f;

Layout MarkLayout()
{
    Layout l;
    for (const char* name : {"root", "pos_txt_DEF_saving", "frame"}) {
        const int node = l.AddNode(name);
        // Each node gets a mesh, so the drawing test has something to find in the log.
        l.AddMesh(node, {0, 0, 0}, {1, 1, 0}, {{"BaseAlpha", {1.0f}}});
    }
    l.AddAnimation("auto_save", 0, 160, 0);
    return l;
}

class Texts : public CMessage {
public:
    std::u16string GetText(uint32_t id) override
    {
        const auto it = texts.find(id);
        // An unknown id gives a text that matches none of the three lines, so a wrong id fails the
        // checks.
        return it != texts.end() ? it->second : u"...?";
    }
    std::map<uint32_t, std::u16string> texts{{28000008, u"Saving"}, {28000009, u"Saved"}, {28000010, u"Not saved"}};
};

// A save object whose write status the test sets.
class StatusSave : public pel::CWinSave {
public:
    int GetWriteStatus() override { return status; }
    int status = pel::kSaveStatusPending;
};

class AutoSaveTest : public uitest::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        pel::CreateArcMng();
        pel::tools::ArcBuilder b;
        ASSERT_TRUE(b.AddData(CAutoSavingObj::kModelName, 0, MarkLayout().Build()));
        arc = std::make_unique<pel_test::MemoryArc>(b.Build());
        // The old save object is kept for TearDown(). The archive and this save object are in
        // place before the scene is built, as its window must have a model straight away.
        previousSave = pel::ExchangeWinSave(&save);
        mark.emplace();
        ASSERT_NE(Window(), nullptr);
        ASSERT_NE(Window()->GetModel(), nullptr);
        // This update bypasses Frame(), so it does not count on the clock.
        mark->Update(kFrame);
    }
    void TearDown() override
    {
        // The scene goes while the test's save object is still installed; then the old one is put
        // back, since this one dies with the fixture and the global pointer would be left
        // dangling.
        mark.reset();
        pel::ExchangeWinSave(previousSave);
        arc.reset();
        pel::DestroyArcMng();
        UITest::TearDown();
    }

    CAutoSavingObj* Window() const { return mark->GetWindow(); }
    std::u16string Text() const
    {
        // A window without labels gives a text of its own, so a comparison fails instead of
        // reading past the end.
        const CAdvUILabel* label = Window()->GetWindowLabels().empty() ? nullptr : Window()->GetWindowLabels()[0];
        return label != nullptr ? label->m_text : u"(no label)";
    }
    void Frame()
    {
        // The clock moves first, so after the update it includes the frame just run.
        clock += kFrame;
        mark->Update(kFrame);
    }
    void ShowMark()
    {
        clock = 0.0f;
        mark->Show();
    }
    // Runs until the text changes or the window closes.
    void RunWhile(const std::u16string& text, float limit)
    {
        while (clock < limit && Text() == text && Window()->IsActive()) Frame();
    }
    // When the window started fading out, and when it closed.
    void RunToClosed(float limit)
    {
        fadingAt.reset();
        // Set once the window has been fully opaque. Without it the low alpha of the fade in would
        // be taken for the fade out.
        bool faded = Window()->GetAlpha() >= 1.0f;
        while (clock < limit && Window()->IsActive()) {
            Frame();
            // Stays empty if the window closes without fading or the limit ends the loop first,
            // which is why tests assert it before reading it.
            if (!fadingAt && faded && Window()->GetAlpha() < 1.0f) fadingAt = clock;
            faded = faded || Window()->GetAlpha() >= 1.0f;
        }
    }

    std::unique_ptr<pel_test::MemoryArc> arc;
    Texts texts;
    StatusSave save;
    pel::CWinSave* previousSave = nullptr;
    std::optional<CAutoSavingScene> mark;
    float clock = 0.0f;
    std::optional<float> fadingAt;
};

TEST_F(AutoSaveTest, AWriteDoneAtOnceStillShowsSavingForASecondThenSavedForOne)
{
    // The write is finished before the mark opens, yet the result may appear only a second after
    // opening, at about 1.97 seconds.
    save.status = pel::kSaveStatusDone;
    EXPECT_FALSE(Window()->IsActive()) << "closed until shown";
    ShowMark();
    Frame();
    EXPECT_EQ(Text(), u"Saving");
    EXPECT_TRUE(Window()->IsActive());
    EXPECT_LT(Window()->GetAlpha(), 0.2f) << "it fades in";
    RunWhile(u"Saving", 5.0f);
    EXPECT_EQ(Text(), u"Saved");
    EXPECT_NEAR(clock, kOpened + 1.0f, kTolerance);
    EXPECT_TRUE(Window()->IsShowingResult());
    // RunWhile() stops on the frame where the text changed, so the clock now marks the start of
    // the result.
    const float shownAt = clock;
    RunToClosed(10.0f);
    ASSERT_TRUE(fadingAt);
    EXPECT_NEAR(*fadingAt - shownAt, 1.0f, kTolerance) << "the result stays a second";
    EXPECT_NEAR(clock - *fadingAt, kOpened, kTolerance) << "fade out, then \"Leave\"";
    EXPECT_FALSE(Window()->IsActive());
    EXPECT_EQ(Text(), u"Saved");
}

TEST_F(AutoSaveTest, AFailedWriteShowsItsLineForASecond)
{
    save.status = pel::kSaveStatusFailed;
    ShowMark();
    RunWhile(u"Saving", 5.0f);
    EXPECT_EQ(Text(), u"Not saved");
    EXPECT_NEAR(clock, kOpened + 1.0f, kTolerance);
    const float shownAt = clock;
    RunToClosed(10.0f);
    ASSERT_TRUE(fadingAt);
    EXPECT_NEAR(*fadingAt - shownAt, 1.0f, kTolerance);
}

// A refused save says it failed whatever status an earlier write left.
TEST_F(AutoSaveTest, ARefusedSaveShowsTheFailureLineWhateverTheStatus)
{
    for (const int status : {pel::kSaveStatusDone, pel::kSaveStatusPending, pel::kSaveStatusNone}) {
        SCOPED_TRACE(status);
        save.status = status;
        // ShowRefused() is called directly instead of through ShowMark(), so the clock has to be
        // zeroed by hand.
        clock = 0.0f;
        mark->ShowRefused();
        // From the second pass on, the label must already read "Saving" again here; a leftover
        // "Not saved" would end the run at clock 0 and fail the timing check.
        RunWhile(u"Saving", 5.0f);
        EXPECT_EQ(Text(), u"Not saved");
        EXPECT_NEAR(clock, kOpened + 1.0f, kTolerance);
        // Runs the window shut so that the next status starts from a closed mark.
        RunToClosed(10.0f);
        EXPECT_FALSE(Window()->IsActive());
    }
    // A later save that was taken reads its status again.
    save.status = pel::kSaveStatusDone;
    ShowMark();
    // Skips the line left by the refused save if it is still up; otherwise it returns at once.
    RunWhile(u"Not saved", 5.0f);
    RunWhile(u"Saving", 5.0f);
    EXPECT_EQ(Text(), u"Saved");
}

TEST_F(AutoSaveTest, NothingQueuedClosesAtTheFirstRead)
{
    save.status = pel::kSaveStatusNone;
    ShowMark();
    RunToClosed(10.0f);
    ASSERT_TRUE(fadingAt);
    // With no write to report, the first read of the status, a second after opening, starts the
    // fade out and the text never changes.
    EXPECT_NEAR(*fadingAt, kOpened + 1.0f, kTolerance);
    EXPECT_EQ(Text(), u"Saving");
    EXPECT_FALSE(Window()->IsShowingResult());
}

TEST_F(AutoSaveTest, AWriteThatNeverEndsClosesTenSecondsAfterOpening)
{
    save.status = pel::kSaveStatusPending;
    ShowMark();
    // The fade is due at about 10.97 seconds, so the limit of 20 leaves room for the closing as
    // well.
    RunToClosed(20.0f);
    ASSERT_TRUE(fadingAt);
    EXPECT_NEAR(*fadingAt, kOpened + 10.0f, kTolerance);
    EXPECT_EQ(Text(), u"Saving");
    EXPECT_FALSE(Window()->IsActive());
}

TEST_F(AutoSaveTest, HideClosesAnOpenMarkAtOnceAndLeavesAClosedOne)
{
    // Hiding a closed mark must not start the leave clip, which would bring a window in motion
    // that was never shown.
    mark->Hide();
    EXPECT_FALSE(Window()->IsActive());
    EXPECT_FALSE(Window()->HasState());
    EXPECT_FALSE(Window()->GetModel()->FindClip(CAutoSavingObj::kLeaveClip)->running);

    save.status = pel::kSaveStatusPending;
    ShowMark();
    while (clock < kOpened + 0.5f) Frame();
    // Half a second after opening is still before the first status read, so only Hide() can close
    // the window here.
    ASSERT_TRUE(Window()->IsActive());
    mark->Hide();
    EXPECT_TRUE(Window()->GetModel()->FindClip(CAutoSavingObj::kLeaveClip)->running) << "the close clip, no fade";
    EXPECT_FLOAT_EQ(Window()->GetAlpha(), 1.0f);
    clock = 0.0f;
    RunToClosed(5.0f);
    EXPECT_FALSE(fadingAt);
    // Only the 40 frames of the leave clip, without the 0.3 seconds of fade that a normal close
    // adds.
    EXPECT_NEAR(clock, 40.0f / 60.0f, kTolerance);
    EXPECT_FALSE(Window()->IsActive());
}

TEST_F(AutoSaveTest, TheMarkDrawsOnlyWhileShown)
{
    // Drops whatever was logged before, so that the check sees only this Render().
    hd->GetLog().Clear();
    mark->Render();
    EXPECT_TRUE(hd->GetLog().Draws().empty());
    ShowMark();
    while (clock < kOpened + 0.2f) Frame();
    mark->Render();
    EXPECT_FALSE(hd->GetLog().Draws().empty());
}

} // namespace autosavetest
