// The option category window with its choice buttons, and the defaults
// and swap questions, in a test window tree with an event recorder.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "game/scenes/hud/cgameendscene.h"
#include "game/talk/cadvuilabel.h"
#include "optionwidgetstest.h"
#include "sys/app/capplication.h"
#include "sys/input/ccontrollerold.h"
#include "sys/sound/soundids.h"
#include "ui/cuibutton.h"

namespace optionwindowstest {
namespace {

using optionwidgetstest::OptionWidgetsTest;
using Category = COptionObj_option_window_02;
using Defaults = COptionObj_zakka_window_04;
using Swap = COptionObj_zakka_window_05;
using Button = COptionObjSettingSelectButtn;


// A null tap button counts as not tappable, so a missing one and a disabled one give the same
// answer.
bool Tappable(const Button* button) { return button->GetTapButton() != nullptr && button->GetTapButton()->IsEnabled(); }

bool NodeShown(const CRUIBaseObj* object, int node)
{
    return pel::IsNodeVisible(object->GetModel()->GetNode(static_cast<size_t>(node)), false);
}

// Exact matches are counted, so a test can tell an event sent once from one sent twice. The cast
// is there because std::count returns a signed difference type, not int.
int Count(const std::vector<int32_t>& events, int32_t event)
{
    return static_cast<int>(std::count(events.begin(), events.end(), event));
}

class CategoryWindowTest : public OptionWidgetsTest {
protected:
    void SetUp() override
    {
        OptionWidgetsTest::SetUp();
        // The quit request lives outside the fixture, so it is cleared before and after each test;
        // otherwise a request raised by the quit test would still stand in the next one.
        pel::SetQuitRequest(false);
        tree.active = true;
        // The order of the entries fixes the indices: the recorder is 0 and the category window is
        // 1, which is the number Open passes to Window.
        tree.entries = {{&optionwidgetstest::EventRecorder::Create, 0, true}, {&Category::Create, 0, false}};
    }
    void TearDown() override
    {
        pel::SetQuitRequest(false);
        OptionWidgetsTest::TearDown();
    }
    // The window opened by its event and past its wait.
    Category& Open(int32_t device)
    {
        // The device is set before the tree starts, so the window meets it from its first frame
        // and no device change is seen during opening.
        icons->SetDevice(device);
        Start(tree);
        window = Window<Category>(1);
        // EXPECT is used because gtest's ASSERT macros return without a value, and this function
        // has to return a reference.
        EXPECT_NE(window, nullptr);
        Send(Category::kEventOpen);
        Frames(12);
        seen.clear();
        sound.plays.clear();
        return *window;
    }
    // Goes downwards only, one press a step. An index above the cursor's place gives no press at
    // all and fails the assertion. A failed ASSERT leaves this helper, not the calling test. The
    // recorded events are dropped at the end but the sounds are not, so a test that counts sounds
    // clears them itself.
    void MoveTo(int index)
    {
        for (int i = window->GetListIndex(); i < index; ++i) Press(pel::kPadDown);
        ASSERT_EQ(window->GetListIndex(), index);
        seen.clear();
    }

    SWindowObjTree tree;
    Category* window = nullptr;
};

TEST_F(CategoryWindowTest, WithTheKeyboardInUseThePadButtonIsGreyAndRefusesUntilAControllerComes)
{
    Category& w = Open(CKeyIconMng::kKeyboard);
    EXPECT_TRUE(w.IsActive());
    EXPECT_EQ(scene->GetButtonGuide()->m_types.front(), Category::kGuideType);
    Button* pad = w.GetButton(3);
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->GetTag(), Category::kPadButtonTag);
    EXPECT_FALSE(pad->IsEnabled());
    // The grey is checked in two places, the first label's colour and the red of the model's base
    // colours, because both have to change together. 0.4 is the grey and 1.0 the normal value, as
    // the second half of the test shows.
    EXPECT_FLOAT_EQ(LabelColour(*pad, 0).r, 0.4f);
    for (float red : BaseReds(pad->GetModel())) EXPECT_FLOAT_EQ(red, 0.4f);
    EXPECT_TRUE(w.GetButton(2)->IsEnabled()) << "only the pad button greys";

    // The cursor can rest on a disabled button; being disabled stops the choice, not the movement.
    MoveTo(3);
    // Two highlight nodes exist: a disabled button under the cursor shows the plain one and hides
    // the enabled one. The enabled one appears further down, once the button is usable.
    EXPECT_FALSE(NodeShown(pad, Button::kEnabledHighlightNode));
    EXPECT_TRUE(NodeShown(pad, Button::kHighlightNode));
    sound.plays.clear();
    Press(pel::kPadDecide);
    // A tap is a second way in beside the decide key, so it is tried directly; 0 is its answer
    // when refused.
    EXPECT_EQ(pad->OnTap(), 0);
    EXPECT_EQ(Count(Seen(), Category::kEventPadBindings), 0);
    EXPECT_EQ(SoundCount(SE_DECIDE), 0) << "refused in silence";
    EXPECT_TRUE(w.IsChoosing());

    // No event announces the new device: one frame is enough for the window to notice it. The
    // cursor has not moved from the button, so its enabled highlight must come on in the same
    // frame.
    icons->SetDevice(CKeyIconMng::kDefaultPad);
    Frame();
    EXPECT_TRUE(pad->IsEnabled());
    EXPECT_FLOAT_EQ(LabelColour(*pad, 0).r, 1.0f);
    for (float red : BaseReds(pad->GetModel())) EXPECT_FLOAT_EQ(red, 1.0f);
    EXPECT_TRUE(NodeShown(pad, Button::kEnabledHighlightNode));

    Press(pel::kPadDecide);
    EXPECT_EQ(Count(Seen(), Category::kEventPadBindings), 1);
    EXPECT_EQ(SoundCount(SE_DECIDE), 1);
    // An accepted choice ends the choosing, leaves the window without a state and takes the taps
    // away from all the buttons, so no further input can choose until the window is resumed.
    EXPECT_FALSE(w.IsChoosing());
    EXPECT_FALSE(w.HasState());
    for (size_t i = 0; i < Category::kButtonCount; ++i) EXPECT_FALSE(Tappable(w.GetButton(i))) << i;
}

TEST_F(CategoryWindowTest, ASecondChoiceInTheFrameOfTheFirstIsIgnoredAndTheTapEventsSwitchTheButtons)
{
    Category& w = Open(CKeyIconMng::kDefaultPad);
    // Two choice events follow each other with no resume between them. The first ends the
    // choosing, so neither the index nor the highlight may follow the second.
    Send(Category::kEventDisplay);
    Send(Category::kEventGeneral);
    EXPECT_EQ(w.GetListIndex(), 0);
    EXPECT_FALSE(w.IsChoosing());
    EXPECT_TRUE(w.GetButton(0)->IsHighlighted());
    EXPECT_FALSE(w.GetButton(1)->IsHighlighted());

    // Resuming undoes both effects of a choice: the window is choosing again and its buttons take
    // taps. The event after it switches the taps off by itself, without a choice being made.
    Send(Category::kEventResume);
    EXPECT_TRUE(w.IsChoosing());
    for (size_t i = 0; i < Category::kButtonCount; ++i) EXPECT_TRUE(Tappable(w.GetButton(i))) << i;
    Send(Category::kEventNoTaps);
    for (size_t i = 0; i < Category::kButtonCount; ++i) EXPECT_FALSE(Tappable(w.GetButton(i))) << i;

    // The chosen window's opening closes this one; its leaving opens it.
    Send(Category::kEventClose);
    EXPECT_FALSE(w.IsActive());
    Send(Category::kEventOpen);
    EXPECT_TRUE(w.IsActive());
}

TEST_F(CategoryWindowTest, QuitRaisesTheQuitRequestAndKeepsChoosingUnlessTheQuitQuestionIsUp)
{
    Category& w = Open(CKeyIconMng::kDefaultPad);
    MoveTo(4);
    Press(pel::kPadDecide);
    EXPECT_EQ(Count(Seen(), Category::kEventQuit), 1);
    EXPECT_TRUE(pel::IsQuitRequested());
    // Quit differs from the pad bindings choice above: the window goes on choosing after it, so
    // the cursor must still answer. Down from index 4 lands on 0, which also shows that the list
    // wraps round.
    EXPECT_TRUE(w.IsChoosing());
    Press(pel::kPadDown);
    EXPECT_EQ(w.GetListIndex(), 0) << "the cursor still moves";

    // Cleared so that the next check tells whether the second quit event raises the request anew.
    pel::SetQuitRequest(false);
    {
        // The scene's existence alone is what the window looks at, so an object that lives for
        // this block is enough.
        const auto question = std::make_unique<CGameEndScene>();
        ASSERT_TRUE(GameEndSceneExists());
        Send(Category::kEventQuit);
        EXPECT_FALSE(pel::IsQuitRequested());
    }
    // The wrap left the cursor at 0, so 4 here proves that the event was still taken and moved the
    // cursor to its button; only the request was held back.
    EXPECT_EQ(w.GetListIndex(), 4);
}

// Both questions closed in the tree, after the recorder.
class ConfirmWindowTest : public OptionWidgetsTest {
protected:
    void SetUp() override
    {
        OptionWidgetsTest::SetUp();
        // The texts must be in place before the tree starts, because the windows have already
        // filled their labels by the time SetUp ends.
        texts->texts = {{17000041, u"Restore the defaults?"}, {17000042, u"Swap them?"},
                        {28000103, u"Yes"},                   {28000104, u"No"}};
        tree.active = true;
        tree.entries = {{&optionwidgetstest::EventRecorder::Create, 0, true},
                        {&Defaults::Create, 0, false},
                        {&Swap::Create, 0, false}};
        Start(tree);
        defaults = Window<Defaults>(1);
        swap = Window<Swap>(2);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use both
        // pointers without checking them.
        ASSERT_NE(defaults, nullptr);
        ASSERT_NE(swap, nullptr);
    }
    // Asked and past the appear clip and the wait.
    void Ask(int32_t event, int32_t parameter = 0)
    {
        // The default parameter 0 names no subject, which the pad and keyboard test uses for its
        // last question. Records are cleared after the wait, so what a test counts comes from its
        // own input.
        Send(event, parameter);
        Frames(40);
        seen.clear();
        sound.plays.clear();
    }
    // Takes the base class, and the clip number of the defaults question serves for the swap
    // question as well.
    static float LeaveProgress(COptionObjConfirmWindow* w) { return w->GetModel()->GetClipProgress(Defaults::kLeaveClip); }
    // Frames until the closing event: it goes once, in the frame after the
    // leave clip has passed the mark; the window is still active then
    // unless the clip is done.
    void ExpectClosedOnceAt(COptionObjConfirmWindow* w, int32_t closed, float mark, bool activeThen)
    {
        // Two past readings are kept: before is the progress after the last frame, earlier the one
        // a frame older. With a mark of 0.90 and readings of 0.88 and then 0.92, the event is due
        // in the next frame, when earlier is 0.88 and before is 0.92. An event a frame too soon
        // fails the check on before, and one a frame too late fails the check on earlier.
        float earlier = 0.0f;
        float before = LeaveProgress(w);
        bool found = false;
        for (int frame = 0; frame < 40 && !found; ++frame) {
            Frame();
            if (Count(Seen(), closed) == 1) {
                found = true;
                EXPECT_GT(before, mark);
                EXPECT_LE(earlier, mark);
                EXPECT_EQ(w->IsActive(), activeThen);
            }
            // The older reading must be saved first; in the other order both would hold the same
            // progress.
            earlier = before;
            before = LeaveProgress(w);
        }
        EXPECT_TRUE(found);
        // Time for a second closing event to show itself and for a window that was still active to
        // finish its clip.
        Frames(30);
        EXPECT_EQ(Count(Seen(), closed), 1);
        EXPECT_FALSE(w->IsActive());
        EXPECT_TRUE(w->IsClosedSent());
    }

    SWindowObjTree tree;
    Defaults* defaults = nullptr;
    Swap* swap = nullptr;
};

TEST_F(ConfirmWindowTest, DefaultsYesSendsItsAnswerClosesBothAndSendsTheClosingEventOnce)
{
    // A question that has not been asked must not take taps, although its buttons already exist.
    EXPECT_FALSE(Tappable(defaults->GetYesButton()));
    Ask(Defaults::kEventAsk);
    EXPECT_TRUE(defaults->IsActive());
    EXPECT_FALSE(swap->IsActive());
    EXPECT_TRUE(pel::IsNodeVisible(defaults->GetLabelNodes()[0], false));
    EXPECT_EQ(defaults->GetWindowLabels()[0]->m_text, u"Restore the defaults?");
    EXPECT_EQ(scene->GetButtonGuide()->m_types.front(), COptionObjConfirmWindow::kGuideType);
    EXPECT_TRUE(defaults->GetYesButton()->IsHighlighted());
    EXPECT_TRUE(Tappable(defaults->GetYesButton()));

    Press(pel::kPadDecide);
    // The whole list is compared, so the order counts too: the answer goes out before the closing
    // request, and nothing else may be sent in that press.
    EXPECT_EQ(Seen(), (std::vector<int32_t>{Defaults::kEventYes, COptionObjConfirmWindow::kEventClose}));
    EXPECT_GE(SoundCount(SE_DECIDE), 1);
    // The closing request is defined on the shared base class and reaches both questions, so the
    // one that was not open has to ignore it and stay without a state.
    EXPECT_FALSE(swap->IsActive()) << "the closed question stays closed";
    EXPECT_FALSE(swap->HasState());
    // This question reports its closing past 0.99 of the leave clip and is inactive by then; the
    // swap question reports past 0.90 and is still active.
    ExpectClosedOnceAt(defaults, Defaults::kEventClosed, 0.99f, false);
    EXPECT_FALSE(Tappable(defaults->GetYesButton()));
}

TEST_F(ConfirmWindowTest, DefaultsNoAndCancelBothAnswerNo)
{
    struct Case {
        std::vector<uint32_t> presses;
        uint32_t sound;
    };
    // Both cases run on the same window, so the second also shows that a question can be asked
    // again once it has closed. The number of presses, 2 or 1, names the case in a failure
    // message.
    for (const Case& c : {Case{{pel::kPadRight, pel::kPadDecide}, SE_DECIDE}, Case{{pel::kPadCancel}, SE_CANCEL}}) {
        Ask(Defaults::kEventAsk);
        for (uint32_t bits : c.presses) Press(bits);
        EXPECT_EQ(Count(Seen(), Defaults::kEventNo), 1) << c.presses.size();
        EXPECT_EQ(Count(Seen(), Defaults::kEventYes), 0) << c.presses.size();
        EXPECT_GE(SoundCount(c.sound), 1) << c.presses.size();
        // Cancel presses no direction key, so the highlight on No shows that the window itself
        // moves the cursor there before answering.
        EXPECT_TRUE(defaults->GetNoButton()->IsHighlighted());
        ExpectClosedOnceAt(defaults, Defaults::kEventClosed, 0.99f, false);
        seen.clear();
    }
}

TEST_F(ConfirmWindowTest, SwapYesAndNoSendTheirAnswersAndTheClosingEventOnceAtNinetyPercent)
{
    struct Case {
        std::vector<uint32_t> presses;
        int32_t answer;
    };
    for (const Case& c : {Case{{pel::kPadDecide}, Swap::kEventYes}, Case{{pel::kPadRight, pel::kPadDecide}, Swap::kEventNo},
                          Case{{pel::kPadCancel}, Swap::kEventNo}}) {
        // The parameter of the asking event says which device the question is about, and the
        // window keeps it for as long as the question is up.
        Ask(Swap::kEventAsk, Swap::kAskAboutKeyboard);
        EXPECT_TRUE(swap->IsKeyboardQuestion());
        EXPECT_TRUE(Tappable(swap->GetNoButton()));
        EXPECT_EQ(swap->GetWindowLabels()[0]->m_text, u"Swap them?");
        for (uint32_t bits : c.presses) Press(bits);
        const std::vector<int32_t> answers = Seen();
        EXPECT_EQ(Count(answers, c.answer), 1) << c.answer;
        // The opposite answer is looked for too: after Yes, No must be absent, and the other way
        // round.
        EXPECT_EQ(Count(answers, c.answer == Swap::kEventYes ? Swap::kEventNo : Swap::kEventYes), 0) << c.answer;
        EXPECT_GE(Count(answers, COptionObjConfirmWindow::kEventClose), 1) << c.answer;
        EXPECT_FALSE(defaults->IsActive());
        ExpectClosedOnceAt(swap, Swap::kEventClosed, 0.90f, true);
        seen.clear();
    }
}

TEST_F(ConfirmWindowTest, APadSwapQuestionAnswersNoWhenTheControllerGoesAndAKeyboardOneStays)
{
    // The pad is in use when the question comes up, so the later change to the keyboard is the
    // only thing that can answer it.
    icons->SetDevice(CKeyIconMng::kDefaultPad);
    Ask(Swap::kEventAsk, Swap::kAskAboutPad);
    EXPECT_FALSE(swap->IsKeyboardQuestion());
    icons->SetDevice(CKeyIconMng::kKeyboard);
    Frame();
    // One frame without any press gives the same result as cancel: the No answer, a closing
    // request and a single cancel sound.
    EXPECT_EQ(Count(Seen(), Swap::kEventNo), 1);
    EXPECT_GE(Count(Seen(), COptionObjConfirmWindow::kEventClose), 1);
    EXPECT_EQ(SoundCount(SE_CANCEL), 1);
    ExpectClosedOnceAt(swap, Swap::kEventClosed, 0.90f, true);

    // The keyboard is still the device in use here. Ten frames without an event show that the pad
    // question's rule does not apply to a keyboard one.
    Ask(Swap::kEventAsk, Swap::kAskAboutKeyboard);
    Frames(10);
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(swap->IsActive());
    // A question without its subject keeps the last one.
    Press(pel::kPadCancel);
    // Lets the cancelled question close fully before it is asked again.
    Frames(30);
    Ask(Swap::kEventAsk);
    EXPECT_TRUE(swap->IsKeyboardQuestion());
}

TEST_F(ConfirmWindowTest, SetTextsFetchesTheThreeTextsAgain)
{
    EXPECT_EQ(defaults->GetYesButton()->GetWindowLabels()[0]->m_text, u"Yes");
    // Changing the table does not touch labels already filled; SetTexts has to be called for that.
    // The swap question's text is left out because only the defaults window fetches here.
    texts->texts = {{17000041, u"Valeurs par defaut ?"}, {28000103, u"Oui"}, {28000104, u"Non"}};
    defaults->SetTexts();
    EXPECT_EQ(defaults->GetWindowLabels()[0]->m_text, u"Valeurs par defaut ?");
    EXPECT_EQ(defaults->GetYesButton()->GetWindowLabels()[0]->m_text, u"Oui");
    EXPECT_EQ(defaults->GetNoButton()->GetWindowLabels()[0]->m_text, u"Non");
}

} // namespace
} // namespace optionwindowstest
