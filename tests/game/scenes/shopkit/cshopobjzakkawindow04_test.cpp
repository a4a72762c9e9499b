// The two-choice window in its owner scene: the wait before pad input, the
// default and remembered choice, the decide sounds, the cancel switch and
// the default captions.
#include <gtest/gtest.h>

#include <memory>

#include "game/scenes/shopkit/cshopobjzakkawindow04.h"
#include "render/model/cbone.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cshopobjzakkabtn.h"
#include "kitfixture.h"

namespace shopkittest {
namespace {

using Window = CShopObj_zakka_window_04;

// Node 4 the message (colour node 5); nodes 2 and 3 the button anchors;
// an animation over the clips' frames, so that they play.
Layout WindowLayout()
{
    Layout l;
    const int root = l.AddNode("win_root");
    // The nodes get their indices in the order they are added: root 0, this one 1, the button
    // anchors 2 and 3, the message 4 and its colour 5. Adding a node in between would shift the
    // later roles.
    const int moving = l.AddNode("win_n1", root);
    // Moves the node by one unit in y over frames 0 to 60, which gives the window's clips a real
    // length. Without it the appear would have nothing to play through.
    l.AddTranslation(l.AddAnimation("win", 0, 60, 0), moving, {{0, {0, 0, 0}}, {60, {0, 1, 0}}});
    l.AddNode("pos_btn_yes", root);
    l.AddNode("pos_btn_no", root);
    Quad(l, l.AddNode("pos_txt_message", root));
    Quad(l, l.AddNode("message_colour", root));
    return l;
}

class WindowTest : public KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        AddLayout("zakka_window_04.zem", WindowLayout());
        AddLayout("zakka_btn.zem", ZakkaButtonLayout());
        for (uint32_t id : {15000495u, 15000488u, 15000489u, 15000490u, 15000001u}) {
            // The text ends in the last digit of its id: 15000495 becomes "text 5" and 15000490
            // "text 0". The five ids end in different digits, so a wrong caption can't pass as the
            // right one.
            texts->texts[id] = u"text " + std::u16string(1, char16_t(u'0' + id % 10));
        }
        StartOwner();
    }
    std::shared_ptr<Window> Build(const SZakkaWindow04Desc& desc = {}) { return Make<Window>(desc); }
    // Open, then the updates until the next one takes pad input.
    void OpenAndSettle(Window& window)
    {
        window.Init();
        window.Open();
        // Stops as soon as the default step is reached, so the caller's next update places the
        // cursor and takes pad input. The limit of 600 updates, ten seconds at 1/60 s, keeps a
        // stuck window from hanging the run.
        for (int n = 0; n < 600 && window.GetWork().step != Window::kStepDefault; ++n) Frame();
        // A failed assertion here leaves only this helper; the calling test goes on and reports
        // its own failures as well.
        ASSERT_EQ(window.GetWork().step, Window::kStepDefault);
    }
    void CloseAndWait(Window& window)
    {
        window.Close(true);
        // Closing takes several updates because a clip plays, so completion is polled under the
        // same limit.
        for (int n = 0; n < 600 && !window.IsCloseDone(); ++n) Frame();
        ASSERT_TRUE(window.IsCloseDone());
    }
};

TEST_F(WindowTest, PadDecideIsTakenOnTheEighthUpdateAfterTheAppearIsSeen)
{
    auto window = Build();
    window->Open();
    EXPECT_EQ(Sounds(), std::vector<uint32_t>{SE_WINDOW_OPEN});
    EXPECT_EQ(window->GetModel()->m_backdropTarget.a, 0.6f);
    EXPECT_FALSE(window->IsOpenDone()) << "the appear clip plays";
    int appearing = 0;
    // Decide is pressed on every update of the appear and must have no effect. The count above 1
    // shows that the clip really took time, so the presses were tested.
    while (window->GetWork().step == Window::kStepAppear && appearing < 600) {
        Press(pel::kPadDecide);
        ++appearing;
    }
    EXPECT_TRUE(window->IsOpenDone());
    EXPECT_GT(appearing, 1);
    // Seven more updates pass before input is taken, and a decide in them is dropped, not saved
    // up. The seventh leaves the window in the default step.
    for (int update = 1; update <= 7; ++update) {
        Press(pel::kPadDecide);
        EXPECT_FALSE(window->IsFinished()) << "settling, update " << update;
    }
    EXPECT_EQ(window->GetWork().step, Window::kStepDefault);
    // The eighth update does both jobs: it places the default cursor and takes the decide, so the
    // step goes straight to done without an update resting in the input step.
    Press(pel::kPadDecide);
    EXPECT_TRUE(window->IsFinished());
    EXPECT_TRUE(window->IsAccepted());
    EXPECT_EQ(window->GetWork().step, Window::kStepDone);
    EXPECT_EQ(Sounds().back(), SE_DECIDE);

    // The answer outlives the closing and is erased by OnCloseDone, so an owner has to read
    // IsAccepted between the two.
    CloseAndWait(*window);
    EXPECT_TRUE(window->IsAccepted()) << "read before OnCloseDone";
    window->OnCloseDone();
    EXPECT_FALSE(window->IsFinished());
    EXPECT_FALSE(window->IsAccepted());
    EXPECT_FALSE(window->IsVisibleInTree());
    EXPECT_EQ(window->GetModel()->GetClipProgress("Appear"), 0.0f) << "rests before the appear";
}

TEST_F(WindowTest, TheDefaultCodePlacesTheCursorAndTheRememberedPadChoiceWins)
{
    struct Case {
        uint32_t code;
        int32_t choice;
    };
    // Code 1 selects the first button, index 0. Code 2 selects the second, and so does 7, a code
    // with no button of its own.
    for (const Case c : {Case{1, 0}, Case{2, 1}, Case{7, 1}}) {
        SZakkaWindow04Desc desc;
        desc.defaultChoice = c.code;
        auto window = Build(desc);
        OpenAndSettle(*window);
        // OpenAndSettle stops just before the cursor is placed; this update applies the default
        // and enters the input step.
        Frame();
        EXPECT_EQ(window->GetChoice(), c.choice) << c.code;
        EXPECT_EQ(window->GetWork().step, Window::kStepInput);
    }

    // The default points to the first button while the pad moves to the second, so the later
    // reopening can tell the remembered choice from the default.
    SZakkaWindow04Desc desc;
    desc.defaultChoice = 1;
    desc.rememberChoice = true;
    auto window = Build(desc);
    OpenAndSettle(*window);
    ClearSounds();
    Press(pel::kPadRight);
    EXPECT_EQ(window->GetChoice(), 1);
    EXPECT_EQ(Sounds(), std::vector<uint32_t>{SE_CURSOR_MOVE});
    Press(pel::kPadDecide);
    EXPECT_TRUE(window->IsFinished());
    EXPECT_FALSE(window->IsAccepted()) << "the second button";
    CloseAndWait(*window);
    window->OnCloseDone();
    EXPECT_FALSE(window->IsFinished());
    EXPECT_FALSE(window->IsAccepted());
    // Checked before reopening: closing leaves the blink value standing, so the zero below must
    // come from Open.
    EXPECT_GT(window->GetButton(0)->GetBlinkValue(), 0.0f) << "the input blinked the buttons";
    window->Open();
    EXPECT_EQ(window->GetButton(0)->GetBlinkValue(), 0.0f) << "each opening restarts the buttons";
    OpenAndSettle(*window);
    Frame();
    EXPECT_EQ(window->GetChoice(), 1) << "the remembered second button, whatever the default";
}

TEST_F(WindowTest, DecideSoundsFollowTheButtonAndThePurchaseSwitch)
{
    struct Case {
        bool purchase;
        bool plain;
        int32_t choice;
        bool accepted;
        uint32_t sound;
    };
    // The cashier sound needs all three: the purchase switch on, the plain switch off and the
    // first button chosen. Changing any one of them gives the ordinary decide sound.
    const Case cases[] = {
        {false, false, 0, true, SE_DECIDE},
        {true, false, 0, true, SE_CASHIER},
        {true, true, 0, true, SE_DECIDE},
        {true, false, 1, false, SE_DECIDE},
    };
    for (const Case& c : cases) {
        SZakkaWindow04Desc desc;
        desc.purchaseSound = c.purchase;
        auto window = Build(desc);
        window->SetPlainDecide(c.plain);
        OpenAndSettle(*window);
        window->OnOpenDone();
        // The owner's touch path.
        window->SetChoice(c.choice);
        // Decide acts on the current choice, so SetChoice has to come first. Choosing the second
        // button plays a cursor sound before it, which is why only the last sound is compared.
        window->Decide();
        EXPECT_TRUE(window->IsFinished());
        EXPECT_EQ(window->IsAccepted(), c.accepted) << c.choice;
        EXPECT_EQ(Sounds().back(), c.sound) << c.purchase << c.plain << c.choice;
    }
}

TEST_F(WindowTest, SetChoiceToTheCurrentChoicePlaysNothingButHighlights)
{
    auto window = Build();
    OpenAndSettle(*window);
    Frame();
    ClearSounds();
    // The first button is already chosen, so nothing moves and no sound is due, yet the call still
    // has to light the button on the next update.
    window->SetChoice(0);
    EXPECT_TRUE(Sounds().empty());
    Frame();
    EXPECT_TRUE(pel::IsNodeVisible(window->GetButton(0)->GetModel()->GetNode(1), false)) << "the first button highlighted";
    window->SetChoice(1);
    EXPECT_EQ(Sounds(), std::vector<uint32_t>{SE_CURSOR_MOVE});
}

TEST_F(WindowTest, PadCancelClosesOnlyWithTheCancelSwitch)
{
    // The default description leaves cancelCloses off, so the press must change neither the step
    // nor the result and must stay silent.
    auto quiet = Build();
    OpenAndSettle(*quiet);
    Frame();
    ClearSounds();
    Press(pel::kPadCancel);
    Frame();
    EXPECT_EQ(quiet->GetWork().step, Window::kStepInput);
    EXPECT_FALSE(quiet->IsFinished());
    EXPECT_TRUE(Sounds().empty());

    SZakkaWindow04Desc desc;
    desc.cancelCloses = true;
    auto closing = Build(desc);
    OpenAndSettle(*closing);
    Frame();
    ClearSounds();
    Press(pel::kPadCancel);
    // Cancel sounds at once, but the window finishes only some updates later. It then reports
    // finished without accepted, the same answer as the second button.
    EXPECT_EQ(Sounds(), std::vector<uint32_t>{SE_CANCEL});
    for (int n = 0; n < 600 && !closing->IsFinished(); ++n) Frame();
    EXPECT_TRUE(closing->IsFinished());
    EXPECT_FALSE(closing->IsAccepted());
    EXPECT_EQ(Sounds().back(), SE_WINDOW_OPEN) << "the close sound";
}

TEST_F(WindowTest, PadInputIsIgnoredBeforeOpenAndAfterClose)
{
    auto window = Build();
    // Twelve updates are more than the eight that an opened window needs, so it is the missing
    // Open that keeps the decide out, not the settling time.
    Frames(12, {pel::kPadDecide, {}, std::nullopt});
    EXPECT_FALSE(window->IsFinished()) << "never opened: hidden and not selectable";
    OpenAndSettle(*window);
    // The window was ready for input, and Close alone has to shut the pad out while the window is
    // still going away.
    window->Close(false);
    Press(pel::kPadDecide);
    EXPECT_FALSE(window->IsFinished());
}

TEST_F(WindowTest, CaptionsOfTheDefaultIdComeFromTheCaptionSetAndButtonsDrawWithTheWindow)
{
    struct Case {
        bool alt;
        uint32_t first;
        uint32_t second;
    };
    // The switch exchanges both captions together: 15000495 and 15000488 without it, 15000489 and
    // 15000490 with it.
    for (const Case c : {Case{false, 15000495, 15000488}, Case{true, 15000489, 15000490}}) {
        SZakkaWindow04Desc desc;
        desc.altCaptions = c.alt;
        auto window = Build(desc);
        EXPECT_EQ(TextOf(window->GetButton(0)->GetCaption()), texts->texts[c.first]);
        EXPECT_EQ(TextOf(window->GetButton(1)->GetCaption()), texts->texts[c.second]);
    }
    SZakkaWindow04Desc desc;
    // An id given in the description takes precedence over the caption set, so the second button
    // shows "text 1".
    desc.secondCaptionId = 15000001;
    desc.drawPriority = 7;
    auto window = Build(desc);
    EXPECT_EQ(TextOf(window->GetButton(1)->GetCaption()), u"text 1");
    EXPECT_EQ(window->GetModel()->m_drawPriority, 7);
    // The buttons are models of their own, so the window's priority has to be handed on to them;
    // otherwise they could be drawn in a different order from their window.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(window->GetButton(i)->GetModel()->m_drawPriority, 7) << i;
}

} // namespace
} // namespace shopkittest
