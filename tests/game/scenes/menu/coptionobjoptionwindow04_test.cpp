// The bindings window in a test window tree with both questions, over the
// play data and a system save whose writes are counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/buttonguidetables.h"
#include "game/scenes/menu/coptionobjoptionwindow04.h"
#include "optionwidgetstest.h"
#include "storage/playdata/cplaydata.h"
#include "storage/savefile/csystemsave.h"
#include "sys/input/ccontrollerold.h"
#include "sys/sound/soundids.h"

namespace bindingswindowtest {
namespace {

using optionwidgetstest::OptionWidgetsTest;
using Bindings = COptionObj_option_window_04;

// Accepts each request and only counts it. The outcome is given by `status`, which stays hidden
// until a write was requested.
class BindingsSave : public pel::CWinSave {
public:
    bool RequestWrite(const std::string& /*name*/, const void* /*bytes*/, std::size_t /*length*/) override
    {
        ++writes;
        return true;
    }
    int GetWriteStatus() override { return writes > 0 ? status : pel::kSaveStatusNone; }
    int writes = 0;
    int status = pel::kSaveStatusDone;
};

// Fixture with the bindings window and both questions in one tree. The tree is described once in
// SetUp and started anew by each Open, while the options live in `playdata` and carry over between
// openings.
class BindingsWindowTest : public OptionWidgetsTest {
protected:
    void SetUp() override
    {
        OptionWidgetsTest::SetUp();
        AddLayout(Bindings::kModelName, optionwidgetstest::AnimatedRow("bindings", 32, 40));
        LoadLayouts();
        system = std::make_unique<pel::CCrossCSystemSave>(save = new BindingsSave, true);
        // The order matters: the recorder is index 0 and the bindings window index 1, which is
        // where Open looks for it.
        tree.active = true;
        tree.entries = {{&optionwidgetstest::EventRecorder::Create, 0, true},
                        {&Bindings::Create, 0, true},
                        {&COptionObj_zakka_window_05::Create, 0, true},
                        {&COptionObj_zakka_window_04::Create, 0, true}};
    }
    // Opened for the keyboard or the pad, past its opening.
    Bindings& Open(bool keyboard)
    {
        // The device has to match the mode that is opened, since the window leaves pad mode by
        // itself once the device is a keyboard.
        icons->SetDevice(keyboard ? CKeyIconMng::kKeyboard : CKeyIconMng::kDefaultPad);
        // A second window in one test replaces the first scene.
        pel::CTaskMng::KillTasksById(optionwidgetstest::kTestTask);
        pel::CTaskMng::Sweep();
        Start(tree);
        window = Window<Bindings>(1);
        EXPECT_NE(window, nullptr);
        Send(keyboard ? Bindings::kEventOpenKeys : Bindings::kEventOpenPad);
        Frames(40);
        seen.clear();
        sound.plays.clear();
        return *window;
    }
    void Key(uint8_t code)
    {
        // One frame with the key down and an empty one after it, so the key is released again
        // before the next input.
        Frame({0, {code}, std::nullopt});
        Frame();
    }
    // Only steps downwards, so the cursor has to be at or above `entry`. Decide then starts the
    // capture, and the next input is taken as the new binding.
    void Choose(int entry)
    {
        for (int i = window->GetCursorEntry(); i < entry; ++i) Press(pel::kPadDown);
        ASSERT_EQ(window->GetCursorEntry(), entry);
        Press(pel::kPadDecide);
        Frame();
        ASSERT_EQ(window->GetEditedEntry(), entry);
    }
    // The swap question answered with decide on yes, or with cancel.
    void Answer(bool yes)
    {
        Frames(40);
        Press(yes ? pel::kPadDecide : pel::kPadCancel);
        Frames(60);
    }
    int Count(int32_t event) const
    {
        // Held in a local so that begin and end belong to the same vector.
        const std::vector<int32_t> events = Seen();
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }
    SystemOption& Options() { return playdata.Options(); }

    CPlaydata playdata;
    BindingsSave* save = nullptr;
    std::unique_ptr<pel::CCrossCSystemSave> system;
    SWindowObjTree tree;
    Bindings* window = nullptr;
};

// The test's questions have no open clip: the press that finds the
// conflict is also the question's answer, decide yes and cancel no.
TEST_F(BindingsWindowTest, PadSwapYesExchangesTheTwoBindingsAndNoKeepsThem)
{
    // `press` is the pad input during the capture, `holder` the entry that already has that
    // button, and `yes` the answer the same press gives to the question.
    struct Case {
        uint32_t press;
        int holder;
        bool yes;
    };
    for (const Case c : {Case{0x800 | 0x400, 7, true}, Case{0x400, 8, false}}) {
        SCOPED_TRACE(c.yes);
        // The options outlive a round, and the first round swaps two bindings, so each one starts
        // from the defaults.
        Options().SetDefaults();
        Bindings& w = Open(false);
        ASSERT_EQ(w.GetState(), Bindings::kBrowsing);
        Choose(0);
        EXPECT_EQ(w.GetState(), Bindings::kWaitPad);
        // Decide and cancel together: decide is tested first.
        Press(c.press);
        // With 0x800 and 0x400 pressed together, 0x800 is the one taken. Its holder is entry 7, so
        // that entry is reported and not entry 8.
        EXPECT_EQ(w.GetConflictingEntry(), c.holder);
        EXPECT_EQ(Count(Bindings::kEventAskSwap), 1);
        EXPECT_EQ(w.GetState(), Bindings::kAway);
        Frames(60);
        EXPECT_EQ(Count(c.yes ? COptionObj_zakka_window_05::kEventYes : COptionObj_zakka_window_05::kEventNo), 1);
        EXPECT_EQ(w.GetState(), Bindings::kBrowsing);
        // On yes, entry 0 goes from 0x1 to 0x800 and entry 7 gets 0x1 in return. On no, entry 0
        // keeps 0x1 and entry 8 keeps 0x400.
        const uint32_t taken = c.yes ? 0x800u : 0x400u;
        EXPECT_EQ(Options().padBindings[0], c.yes ? taken : 0x1u);
        EXPECT_EQ(Options().padBindings[static_cast<size_t>(c.holder)], c.yes ? 0x1u : taken);
        // The glyph follows the binding: 0 belongs to 0x800 and 4 to 0x1. The entry and the button
        // drawn from it must agree.
        EXPECT_EQ(w.GetPadEntry(0).padGlyph, c.yes ? 0 : 4);
        EXPECT_EQ(w.GetButton(0)->GetButtonGlyph(), c.yes ? 0 : 4);
        EXPECT_EQ(w.GetEditedEntry(), -1);
    }
}

TEST_F(BindingsWindowTest, KeysSameKeyRefusedKeysAndTheVirtualKeys)
{
    Bindings& w = Open(true);
    // The key it already has: no question, stored again.
    Choose(0);
    // 0x2F is the default key of entry 0. The search for a conflict must pass over the edited
    // entry, or it would ask to swap the entry with itself.
    Key(0x2F);
    EXPECT_EQ(Count(Bindings::kEventAskSwap), 0);
    EXPECT_EQ(w.GetState(), Bindings::kBrowsing);
    EXPECT_EQ(Options().keyBindings[0], 0x2F);

    // Escape is refused and the window keeps waiting.
    Choose(1);
    Key(0x01);
    EXPECT_EQ(w.GetState(), Bindings::kWaitKey);
    Key(0x12);
    EXPECT_EQ(Options().keyBindings[1], 0x12);
    EXPECT_EQ(w.GetState(), Bindings::kBrowsing);
}

TEST_F(BindingsWindowTest, TheVirtualKeysAreRefusedOnlyForTheMoves)
{
    Bindings& w = Open(true);
    // Entry 9 already holds 0xFB, yet no question appears: whether a key is allowed is decided
    // before any conflict is looked for.
    Choose(14);
    Key(0xFB);
    EXPECT_EQ(w.GetState(), Bindings::kWaitKey);
    EXPECT_EQ(Count(Bindings::kEventAskSwap), 0);
    Key(0x11);
    EXPECT_EQ(w.GetState(), Bindings::kBrowsing);
    // Choose cannot move upwards, so seven presses bring the cursor from entry 14 to entry 7
    // first.
    for (int i = 0; i < 7; ++i) Press(pel::kPadUp);
    Choose(7);
    Key(0xFB);
    EXPECT_EQ(Count(Bindings::kEventAskSwap), 1);
    EXPECT_EQ(w.GetConflictingEntry(), 9);


    // Entries 14 and 21 refuse the virtual keys, while their neighbours outside that range, such
    // as 7 and 22, accept them. 0x01 and 0xC7 are refused for ordinary entries as well.
    EXPECT_FALSE(Bindings::IsKeyAllowed(0xFB, 14));
    EXPECT_FALSE(Bindings::IsKeyAllowed(0xFA, 21));
    EXPECT_TRUE(Bindings::IsKeyAllowed(0xFB, 7));
    EXPECT_TRUE(Bindings::IsKeyAllowed(0xFB, 22));
    EXPECT_FALSE(Bindings::IsKeyAllowed(0x01, 0));
    EXPECT_FALSE(Bindings::IsKeyAllowed(0xC7, 3));
    EXPECT_TRUE(Bindings::IsKeyAllowed(0x2F, 14));
}

TEST_F(BindingsWindowTest, DefaultsRestoreOnlyTheModeShown)
{
    for (const bool keyboard : {true, false}) {
        SCOPED_TRACE(keyboard);
        Options().SetDefaults();
        // Both sets of bindings are moved off their defaults, so a reset that reached the other
        // mode would show.
        Options().keyBindings[3] = 0x30;
        Options().padBindings[3] = 0x8000;
        Options().padLayout = 2;
        Bindings& w = Open(keyboard);
        if (keyboard) {
            Key(Bindings::kDefaultsKey);
        } else {
            Press(pel::kPadStart);
        }
        EXPECT_EQ(Count(Bindings::kEventAskDefaults), 1);
        EXPECT_EQ(w.GetState(), Bindings::kAway);
        Answer(true);
        EXPECT_EQ(w.GetState(), Bindings::kBrowsing);
        // In keyboard mode key 3 returns from 0x30 to 0x2E and the pad values stay. In pad mode
        // binding 3 returns to 0x40000000 and the layout to 0, while the key stays 0x30.
        EXPECT_EQ(Options().keyBindings[3], keyboard ? 0x2E : 0x30);
        EXPECT_EQ(Options().padBindings[3], keyboard ? 0x8000u : 0x40000000u);
        EXPECT_EQ(Options().padLayout, keyboard ? 2 : 0);
    }
}

TEST_F(BindingsWindowTest, APadCaptureWaitsWhileAKeyIsHeld)
{
    Bindings& w = Open(false);
    Choose(1);
    // A valid pad button and a key arrive in the same frame. The button is not taken while the key
    // is down, so entry 1 keeps 0x80.
    Frame({0x20000000, {0x30}, std::nullopt});
    EXPECT_EQ(w.GetState(), Bindings::kWaitPad);
    EXPECT_EQ(Options().padBindings[1], 0x80u);
    Frame();
    // A bit no action may have is not taken either.
    Press(0x4);
    EXPECT_EQ(w.GetState(), Bindings::kWaitPad);
    // The same button as before, now without a key held, is accepted. This shows that the key
    // alone had blocked it.
    Press(0x20000000);
    EXPECT_EQ(w.GetState(), Bindings::kBrowsing);
    EXPECT_EQ(Options().padBindings[1], 0x20000000u);
    EXPECT_EQ(w.GetPadEntry(1).padGlyph, 11);
}

TEST_F(BindingsWindowTest, UnpluggingTheControllerLeavesAndWritesTheChange)
{
    Bindings& w = Open(false);
    Choose(2);
    Press(0x10000000);
    EXPECT_EQ(Options().padBindings[2], 0x10000000u);
    // No button is pressed after this. The window notices the changed device in its next frame,
    // commits the new binding and starts to leave.
    icons->SetDevice(CKeyIconMng::kKeyboard);
    Frame();
    EXPECT_EQ(w.GetState(), Bindings::kAway);
    EXPECT_EQ(SoundCount(SE_CANCEL), 1);
    EXPECT_EQ(save->writes, 1);
    EXPECT_EQ(Count(Bindings::kEventCategory), 1);
    // Leaving this way reports the category event without the no-taps event. The closed event
    // follows only after the leave clip.
    EXPECT_EQ(Count(Bindings::kEventNoTaps), 0);
    Frames(40);
    EXPECT_EQ(Count(Bindings::kEventClosed), 1);
}

TEST_F(BindingsWindowTest, ChangedBackWritesNothingAndAFailedWriteWarns)
{
    Bindings& w = Open(true);
    // The key goes from 0x2F to 0x30 and back, so the bindings equal those at opening and nothing
    // is requested.
    Choose(0);
    Key(0x30);
    Choose(0);
    Key(0x2F);
    Press(pel::kPadCancel);
    EXPECT_EQ(save->writes, 0);
    // Having nothing to write counts as success, so this flag does not tell whether a write took
    // place.
    EXPECT_TRUE(w.LastCommitWritten());
    Frames(40);

    save->status = pel::kSaveStatusFailed;
    // Reopened by event to keep the same save object, whose status was just set to failed.
    Send(Bindings::kEventOpenKeys);
    Frames(40);
    sound.plays.clear();
    seen.clear();
    Choose(0);
    Key(0x30);
    Press(pel::kPadCancel);
    // The request itself is counted although it fails. The window warns and still closes.
    EXPECT_EQ(save->writes, 1);
    EXPECT_FALSE(w.LastCommitWritten());
    EXPECT_EQ(SoundCount(SE_WARNING), 1);
    Frames(40);
    EXPECT_EQ(Count(Bindings::kEventClosed), 1);
}

TEST_F(BindingsWindowTest, TheKeyboardListScrollsAndAnUnknownCodeShowsIconZero)
{
    texts->texts[17000133] = u"action 33";
    Options().keyBindings[20] = 0x3A;
    // Takes the code out of the shared icon table so that the lookup finds nothing for it.
    ScanCodeKeyIcons.erase(0x3A);
    Bindings& w = Open(true);
    EXPECT_EQ(w.GetKeyEntry(20).keyGlyph, 0);
    // The lookup puts the missing code back into the table, with icon 0, so reading an entry can
    // change the shared table.
    EXPECT_EQ(ScanCodeKeyIcons.count(0x3A), 1u);
    for (int i = 0; i < 33; ++i) Press(pel::kPadDown);
    ASSERT_EQ(w.GetCursorEntry(), 33);
    // With row 28 at the top, entry 33 sits in button 5, since 33 - 28 = 5.
    EXPECT_EQ(w.GetSorter()->GetFirstRow(), 28);
    // A position in the list is not an index into the bindings: the row at position 33 edits key
    // 20, the one given the unknown code above.
    EXPECT_EQ(w.GetButton(5)->GetKeyIndex(), 20);
    ASSERT_NE(w.GetWindowLabels().at(5), nullptr);
    EXPECT_EQ(w.GetWindowLabels()[5]->m_text, u"action 33");
}

} // namespace
} // namespace bindingswindowtest
