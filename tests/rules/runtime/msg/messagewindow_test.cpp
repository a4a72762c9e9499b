/*
 * Puts a message window through its public calls and reads back its state, choice, text cursor and
 * flags. The states seen here are 0 closed, 1 opening, 2 closing, 3 open, 4 printing and 6 waiting
 * for a choice. Opening and closing advance by one step per Update, while the Now, print and
 * choice calls change the state at once. Scenes and peripherals are not passed to the window:
 * constructing one is enough for it to be found, so they are kept local to the test that needs
 * them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/talk/cadvscene.h"
#include "rules/runtime/messagewindow.h"
#include "sys/input/cperipheral.h"

namespace {

constexpr int kBg = 0;
constexpr int kScreenBlock = 31;

class MessageWindowTest : public ::testing::Test {
protected:
    void SetUp() override { Make(MessageWindow::kPlain); }
    void TearDown() override { MessageWindow::Destroy(w); }

    // Destroys the previous window first, so a test may call this again for a fresh one. On the
    // first call the handle is still empty, which Destroy has to accept.
    void Make(int mode)
    {
        MessageWindow::Destroy(w);
        MessageWindow::Create(w, kBg, kScreenBlock, 0, mode, nullptr, nullptr);
    }
    int32_t Update(uint16_t triggered = 0)
    {
        // Keys and sprites are rebuilt for each call, so a triggered key lasts one update. The
        // registers and task lists are kept, so a test sees what several updates have left there.
        KeyRecord keys(KeySet::FromWord(triggered));
        InitSpriteList(sprites, 0, 0);
        return MessageWindow::Update(w, keys, sprites, &regs, &tasks, &vsync, nullptr);
    }
    // Valid only while a window exists; a reference kept across Make would point into the
    // destroyed one.
    MessageWindow::Implement& Body() { return *w.body; }

    MessageWindow w;
    SpriteList sprites;
    RegisterBlock regs;
    cTaskList tasks;
    cTaskList vsync;
};

// Walks the links up to the end marker and runs nothing, so counting leaves the tasks as they are.
int Length(const cTaskList& list)
{
    int n = 0;
    for (const cTask* t = list.Begin(); t != list.End(); t = t->GetNext()) {
        ++n;
    }
    return n;
}

} // namespace

TEST_F(MessageWindowTest, CreatesClosed)
{
    EXPECT_EQ(MessageWindow::GetState(w), 0);
    const MessageWindow::Implement& b = Body();
    EXPECT_EQ(b.characterBlock, 3);
    EXPECT_EQ(b.firstTile, 7 * 64 + 20);
    EXPECT_EQ(b.continueFlag, 1);
    EXPECT_EQ(b.soundMask, 63);
    EXPECT_EQ(b.output.changedFlag, 1);
    // A character block takes 0x4000 bytes and a tile 32, so the offset is 0xC000 + 468 * 32 =
    // 0xFA80.
    EXPECT_EQ(b.blinker.destination, kHandheldVideoBase + 3 * 0x4000u + (7 * 64 + 20) * 32u);
    EXPECT_EQ(b.opener.spritePalette, 0);
    EXPECT_EQ(MessageWindow::GetChoice(w), 0);
}

TEST_F(MessageWindowTest, OpensOverNineUpdates)
{
    MessageWindow::Open(w);
    for (int i = 1; i <= 9; ++i) {
        EXPECT_EQ(Update(), 1) << i;
        EXPECT_EQ(Body().step, i);
    }
    // Step reaches 9 in the ninth update while the state still reads opening; only the tenth
    // reports the window as open.
    EXPECT_EQ(Update(), 3);
    // The blinker and the opening task went to the task list, never run.
    EXPECT_EQ(Length(tasks), 2);
    EXPECT_TRUE(Body().pending.IsEmpty());
}

TEST_F(MessageWindowTest, OpenLeavesAnOpenWindowAlone)
{
    MessageWindow::OpenNow(w);
    MessageWindow::Open(w);
    EXPECT_EQ(MessageWindow::GetState(w), 3);
    EXPECT_EQ(Body().step, 9);
}

TEST_F(MessageWindowTest, ClosesOverNineUpdates)
{
    MessageWindow::OpenNow(w);
    Update();
    // In display control, 0x100 turns on background 0 and 0x6000 turns on the two hardware
    // windows. The closed window must clear them again, as checked at the end.
    EXPECT_NE(regs.Get16(kRegDisplayControl) & 0x6100, 0);
    MessageWindow::Close(w);
    for (int i = 1; i <= 9; ++i) {
        EXPECT_EQ(Update(), 2) << i;
    }
    // As with opening, nine updates run through the steps and the tenth reports the new state.
    EXPECT_EQ(Update(), 0);
    EXPECT_EQ(regs.Get16(kRegDisplayControl) & 0x6100, 0);
}

TEST_F(MessageWindowTest, CloseNowAndCloseOnClosed)
{
    // Closing a closed window must not start the closing animation, which would report state 2.
    MessageWindow::Close(w);
    EXPECT_EQ(MessageWindow::GetState(w), 0);
    MessageWindow::OpenNow(w);
    MessageWindow::CloseNow(w);
    EXPECT_EQ(MessageWindow::GetState(w), 0);
}

TEST_F(MessageWindowTest, PrintOnClosedWindowEndsOnTheNextUpdate)
{
    struct Case {
        const char* name;
        void (*print)(MessageWindow&);
        uint16_t speed;
    };
    // The two calls without a speed use 256. The lambdas capture nothing, so they convert to the
    // plain function pointers of the table.
    const Case cases[] = {
        {"Print", [](MessageWindow& m) { MessageWindow::Print(m, "hello"); }, 256},
        {"PrintWithArgument", [](MessageWindow& m) { MessageWindow::PrintWithArgument(m, "n", 3); }, 256},
        {"PrintWithSpeed", [](MessageWindow& m) { MessageWindow::PrintWithSpeed(m, "t", 64, nullptr); }, 64},
        {"PrintReplaced", [](MessageWindow& m) { MessageWindow::PrintReplaced(m, "t", 0, nullptr); }, 0},
    };
    for (const Case& c : cases) {
        Make(MessageWindow::kPlain);
        c.print(w);
        // Printing skips the opening animation: the closed window is at its full step 9 right
        // away.
        EXPECT_EQ(MessageWindow::GetState(w), 4) << c.name;
        EXPECT_EQ(Body().step, 9) << c.name;
        EXPECT_EQ(Body().driver.GetSpeed(), c.speed) << c.name;
        EXPECT_EQ(Update(), 3) << c.name;
    }
}

TEST_F(MessageWindowTest, PrintOnOpenWindowClearsThePage)
{
    MessageWindow::OpenNow(w);
    // Leaves traces of an earlier page, so that the reset by Print can be seen.
    Body().output.column = 9;
    Body().output.pageFlag = 0;
    MessageWindow::Print(w, "x");
    EXPECT_EQ(Body().output.column, 0);
    EXPECT_EQ(Body().output.pageFlag, 1);
    EXPECT_EQ(MessageWindow::GetState(w), 4);
}

TEST_F(MessageWindowTest, ChoicesWaitForTheScene)
{
    CAdvScene scene;
    // Sets the cursor to 2 out of 3 options; the window later takes its result from the scene.
    scene.SetChoiceWindow(2, 3);
    MessageWindow::AskChoices(w, "A", "B", "C", nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(Body().choiceLayout, 1);
    EXPECT_EQ(Body().choice, 1);
    EXPECT_EQ(MessageWindow::GetState(w), 6);
    // The window already holds a preset choice of 1, but callers read 0 until the wait is over.
    EXPECT_EQ(MessageWindow::GetChoice(w), 0);
    EXPECT_EQ(Update(), 6);
    EXPECT_EQ(MessageWindow::GetChoice(w), 0);
    scene.DecideChoice(2);
    EXPECT_EQ(Update(), 3);
    EXPECT_EQ(MessageWindow::GetChoice(w), 2);
    // The update that takes the decision also clears it, so it cannot answer the next question as
    // well.
    EXPECT_FALSE(scene.IsChoiceDecided());
}

TEST_F(MessageWindowTest, ChoiceResultFollowsTheOptionCount)
{
    struct Case {
        int cursor, count, result;
    };
    // The result depends on the count as well as the cursor: cursor 1 gives 0 with two options but
    // 2 with five. Counts of 1 and 7 give 0.
    const Case cases[] = {{1, 2, 0}, {2, 3, 2}, {3, 4, 3}, {1, 5, 2}, {4, 6, 5}, {3, 1, 0}, {3, 7, 0}};
    for (const Case& c : cases) {
        CAdvScene scene;
        scene.SetChoiceWindow(c.cursor, c.count);
        EXPECT_EQ(scene.GetChoiceResult(), c.result) << c.cursor << " of " << c.count;
    }
}

TEST_F(MessageWindowTest, SceneAdvanceMarksModeTwelve)
{
    CAdvScene scene;
    scene.SetMode(12);
    scene.DecideChoice(1);
    // Advancing uses up the decision and sets the mark because the mode is 12; after an advance in
    // mode 3 the mark is gone.
    scene.Advance();
    EXPECT_FALSE(scene.IsChoiceDecided());
    EXPECT_TRUE(scene.IsModeAdvanced());
    scene.SetMode(3);
    scene.Advance();
    EXPECT_FALSE(scene.IsModeAdvanced());
    scene.DecideChoice(2);
    scene.Reset();
    EXPECT_FALSE(scene.IsChoiceDecided());
}

TEST_F(MessageWindowTest, WithoutASceneOnlyThePadEndsTheWait)
{
    // A scene left over from another test could decide the choice, and the wait below would no
    // longer depend on the pad.
    ASSERT_EQ(CAdvScene::GetInstance(), nullptr);
    MessageWindow::AskChoices(w, "A", "B", nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(Body().choiceLayout, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Update(), 6);
    }
    auto peripheral = std::make_unique<pel::CPeripheral>();
    // The cancel key must not end the wait. Only the decide key does, and the choice then keeps
    // its preset 1.
    peripheral->GetPadState(0)->SetState(0, 0, pel::kPadCancel, 0, 0);
    EXPECT_EQ(Update(), 6);
    peripheral->GetPadState(0)->SetState(0, pel::kPadDecide, pel::kPadDecide, 0, 0);
    EXPECT_EQ(Update(), 3);
    EXPECT_EQ(MessageWindow::GetChoice(w), 1);
}

TEST_F(MessageWindowTest, ChoiceLayoutsAndLengthChecks)
{
    const std::string b13(13, 'b');
    const std::string b12(12, 'b');
    const std::string b26(26, 'w');
    const std::string b27(27, 'w');
    struct Case {
        const char* texts[6];
        int layout;
        const char* shown[6];
    };
    // The last text that is not null picks the layout, not the number of texts: "A", null, "C" is
    // laid out for three, and a lone sixth text gives the layout for six. Gaps become empty texts.
    // With two options 26 bytes still fit and 27 are dropped whole; with four the limit is 12.
    const Case cases[] = {
        {{"A", "B", nullptr, nullptr, nullptr, nullptr}, 0, {"A", "B"}},
        {{b26.c_str(), b27.c_str(), nullptr, nullptr, nullptr, nullptr}, 0, {b26.c_str(), ""}},
        {{"A", nullptr, "C", nullptr, nullptr, nullptr}, 1, {"A", "", "C"}},
        {{"A", "B", b13.c_str(), b12.c_str(), nullptr, nullptr}, 2, {"A", "B", "", b12.c_str()}},
        {{"A", "B", "C", "D", "E", nullptr}, 3, {"A", "B", "C", "D", "E"}},
        {{"A", "B", "C", "D", "E", "F"}, 4, {"A", "B", "C", "D", "E", "F"}},
        {{"A", "B", nullptr, nullptr, nullptr, "F"}, 4, {"A", "B", "", "", "", "F"}},
    };
    for (const Case& c : cases) {
        const MessageWindow::ChoiceSetup s = MessageWindow::LayOutChoices(c.texts);
        EXPECT_EQ(s.layout, c.layout);
        for (int i = 0; i < MessageWindow::kLayouts[s.layout].count; ++i) {
            EXPECT_EQ(s.texts[i], c.shown[i] != nullptr ? c.shown[i] : "") << c.layout << " text " << i;
        }
    }
    // The text of 13 bytes is too long to show but still counts as present, so the layout remains
    // the one for four options.
    MessageWindow::AskChoices(w, "A", "B", b13.c_str(), "D", nullptr, nullptr, nullptr);
    EXPECT_EQ(Body().choiceLayout, 2);
}

TEST_F(MessageWindowTest, CaptionLayouts)
{
    const std::string c28(28, 'c');
    const std::string c29(29, 'c');
    struct Case {
        const char* caption;
        const char* texts[4];
        int layout;
        const char* shownCaption;
        const char* shown[4];
    };
    // Captions use layouts 5 to 7 for two to four options. A caption of 28 bytes is kept and one
    // of 29 becomes empty, as does a null one, without changing the layout. The option of 13 bytes
    // is dropped in the same way.
    const Case cases[] = {
        {"Q", {"A", "B", nullptr, nullptr}, 5, "Q", {"A", "B"}},
        {c28.c_str(), {"A", "B", "C", nullptr}, 6, c28.c_str(), {"A", "B", "C"}},
        {c29.c_str(), {"A", "B", nullptr, "D"}, 7, "", {"A", "B", "", "D"}},
        {nullptr, {"A", "0123456789abc", "C", "D"}, 7, "", {"A", "", "C", "D"}},
    };
    for (const Case& c : cases) {
        const MessageWindow::ChoiceSetup s = MessageWindow::LayOutChoicesWithCaption(c.caption, c.texts);
        EXPECT_EQ(s.layout, c.layout);
        EXPECT_EQ(s.caption, c.shownCaption);
        for (int i = 0; i < MessageWindow::kLayouts[s.layout].count; ++i) {
            EXPECT_EQ(s.texts[i], c.shown[i] != nullptr ? c.shown[i] : "") << c.layout << " text " << i;
        }
    }
}

TEST_F(MessageWindowTest, CaptionOnClosedWindowWaitsAtStepZero)
{
    MessageWindow::AskChoicesWithCaption(w, "Q", "A", "B", nullptr, "D", nullptr);
    EXPECT_EQ(Body().choiceLayout, 7);
    EXPECT_EQ(MessageWindow::GetState(w), 6);
    // Unlike printing, asking does not force the window open, so it stays at step 0 through the
    // wait.
    EXPECT_EQ(Body().step, 0);
    EXPECT_EQ(Update(), 6);
    EXPECT_EQ(Body().step, 0);
    // Drawn with zero size at the box's centre.
    EXPECT_EQ(regs.Get16(kRegWindow0Horizontal), (120 << 8) | 120);
    EXPECT_EQ(regs.Get16(kRegWindow0Vertical), (132 << 8) | 132);
}

TEST_F(MessageWindowTest, OpenNowEndsAChoiceWait)
{
    MessageWindow::AskChoices(w, "A", "B", nullptr, nullptr, nullptr, nullptr, nullptr);
    MessageWindow::OpenNow(w);
    EXPECT_EQ(MessageWindow::GetState(w), 3);
    EXPECT_EQ(Body().step, 9);
    // Leaving the wait this way makes the preset choice readable, although nobody decided
    // anything.
    EXPECT_EQ(MessageWindow::GetChoice(w), 1);
}

TEST_F(MessageWindowTest, ChoicesPrintFromLastToFirst)
{
    MessageWindow::AskChoices(w, "AB", "C", "D", nullptr, nullptr, nullptr, nullptr);
    // The first text is printed last, at (0, 2): two half-width characters.
    EXPECT_EQ(Body().output.line, 0);
    EXPECT_EQ(Body().output.column, 4);
    EXPECT_EQ(Body().output.pageFlag, 0);
    // The texts are printed in full inside AskChoices, without an Update, so the driver is already
    // idle again.
    EXPECT_EQ(Body().driver.GetStatus(), 0);
    EXPECT_EQ(Body().driver.GetText(), nullptr);
}

TEST_F(MessageWindowTest, NameOfUpToTwelveBytes)
{
    struct Case {
        const char* text;
        int shown;
    };
    const std::string n12(12, 'n');
    const std::string n13(13, 'n');
    // Twelve bytes is the longest name shown. Longer, empty and null names are not shown and do
    // not mark the name as changed.
    const Case cases[] = {{n12.c_str(), 1}, {n13.c_str(), 0}, {"", 0}, {nullptr, 0}, {"ab", 1}};
    for (const Case& c : cases) {
        Make(MessageWindow::kPlain);
        MessageWindow::SetName(w, c.text);
        EXPECT_EQ(Body().nameShown, c.shown) << (c.text ? c.text : "null");
        EXPECT_EQ(Body().nameChanged, c.shown);
    }
    MessageWindow::HideName(w);
    EXPECT_EQ(Body().nameShown, 0);
}

TEST_F(MessageWindowTest, FacesAndExpressionsHideWithEmptyFiles)
{
    // The flag is set by hand, so hiding can be checked without loading a picture. File 0 hides
    // just as the Hide call does.
    Body().faceShown = 1;
    MessageWindow::SetFace(w, 0);
    EXPECT_EQ(Body().faceShown, 0);
    Body().expressionShown = 1;
    MessageWindow::SetExpression(w, 0);
    EXPECT_EQ(Body().expressionShown, 0);
    Body().faceShown = 1;
    MessageWindow::HideFace(w);
    EXPECT_EQ(Body().faceShown, 0);
    Body().expressionShown = 1;
    MessageWindow::HideExpression(w);
    EXPECT_EQ(Body().expressionShown, 0);
}

TEST_F(MessageWindowTest, ContinueFlagAndSoundMask)
{
    // Both calls return the flag as it was before, so the first of a pair shows the change and the
    // second shows that it lasted.
    EXPECT_EQ(MessageWindow::DisableKeyContinue(w), 1);
    EXPECT_EQ(MessageWindow::DisableKeyContinue(w), 0);
    EXPECT_EQ(MessageWindow::EnableKeyContinue(w), 0);
    EXPECT_EQ(MessageWindow::EnableKeyContinue(w), 1);
    MessageWindow::DisableSounds(w, MessageWindow::kSoundOpen | MessageWindow::kSoundTyping);
    // Open is bit 1 and typing bit 4, so 63 becomes 58. Enabling typing again gives 62, with the
    // opening sound still off.
    EXPECT_EQ(Body().soundMask, 63 & ~5);
    MessageWindow::EnableSounds(w, MessageWindow::kSoundTyping);
    EXPECT_EQ(Body().soundMask, 63 & ~1);
}

TEST_F(MessageWindowTest, LineFeedOnTheThirdLineScrolls)
{
    MessageWindow::Implement::Output& out = Body().output;
    out.line = 2;
    out.column = 5;
    out.pageFlag = 0;
    out.changedFlag = 0;
    auto* oldTop = &out.VisibleLine(0);
    out.LineFeed();
    EXPECT_EQ(out.firstLine, 1);
    EXPECT_EQ(out.line, 2);
    EXPECT_EQ(out.column, 5);
    // Scrolling moves firstLine on instead of copying text, so the line object that was on top is
    // reused as the bottom one.
    EXPECT_EQ(&out.VisibleLine(2), oldTop);
    EXPECT_EQ(out.pageFlag, 1);
    EXPECT_EQ(out.changedFlag, 1);

    out.line = 0;
    out.pageFlag = 0;
    // Above the third line a line feed only moves down: nothing scrolls and the page flag stays
    // clear. The column is left to CarriageReturn.
    out.LineFeed();
    EXPECT_EQ(out.line, 1);
    EXPECT_EQ(out.firstLine, 1);
    EXPECT_EQ(out.pageFlag, 0);
    out.CarriageReturn();
    EXPECT_EQ(out.column, 0);
}

TEST_F(MessageWindowTest, OutputPrintsEveryByteFromThirtyTwo)
{
    MessageWindow::Implement::Output& out = Body().output;
    for (int b = 32; b <= 255; ++b) {
        // Cleared for each byte because a space leaves the flag as it is; otherwise the byte
        // before would hide that.
        out.textFlag = 0;
        EXPECT_TRUE(out.PutChar(b)) << b;
        EXPECT_LT(out.column, 28);
        EXPECT_EQ(out.textFlag, b == 32 ? 0 : 1) << b;
    }
    EXPECT_FALSE(out.PutChar(0));
    // A full-width space takes two columns; a line wraps to its start.
    out.column = 27;
    EXPECT_TRUE(out.PutChar(32));
    EXPECT_EQ(out.column, 1);
}

TEST_F(MessageWindowTest, WindowInputWaitsForAKey)
{
    MessageDriver d;
    MessageWindow::Implement::Output& out = Body().output;
    d.Start("a\x05" "b", nullptr);
    // An input stands for the keys of one update plus the continue flag. The wait ends only when a
    // continue key and the flag come together: R alone fails, and so does A with the flag at 0.
    MessageWindow::Implement::Input none(0, 1);
    EXPECT_EQ(d.Step(out, none), 1);
    EXPECT_EQ(d.Step(out, none), 2);
    EXPECT_EQ(d.Step(out, none), 2);
    MessageWindow::Implement::Input rOnly(kKeyR, 1);
    EXPECT_EQ(d.Step(out, rOnly), 2);
    MessageWindow::Implement::Input noContinue(kKeyA, 0);
    EXPECT_EQ(d.Step(out, noContinue), 2);
    MessageWindow::Implement::Input a(kKeyA, 1);
    EXPECT_TRUE(a.IsFastForward());
    EXPECT_EQ(d.Step(out, a), 1);
    EXPECT_EQ(d.Step(out, none), 0);
}

TEST_F(MessageWindowTest, DestroyedHandleDoesNothing)
{
    // The calls below must all accept the empty handle, and TearDown destroys it a second time.
    // Its state reads 0, the same as a closed window.
    MessageWindow::Destroy(w);
    MessageWindow::Open(w);
    MessageWindow::Print(w, "x");
    MessageWindow::AskChoices(w, "A", "B", nullptr, nullptr, nullptr, nullptr, nullptr);
    MessageWindow::SetName(w, "abc");
    EXPECT_EQ(MessageWindow::GetState(w), 0);
    EXPECT_EQ(MessageWindow::GetChoice(w), 0);
    EXPECT_EQ(Update(), 0);
    EXPECT_EQ(MessageWindow::EnableKeyContinue(w), 0);
}
