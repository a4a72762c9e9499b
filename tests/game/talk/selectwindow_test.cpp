/*
 * Checks a choice window of two to six answers, from building it through pad and tap input to
 * closing it, on small hand-made layouts. Each fixture test publishes the layouts and six texts,
 * then builds the window and registers its buttons with a UI manager. ShowOptions or
 * ShowOptionTexts fills the slots, Step feeds pad bits and Tap feeds the pointer. The outcome is
 * read back from the window's own getters and from the scene, which the window reaches without
 * being handed it.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/talk/cadvscene.h"
#include "game/talk/cadvuilabel.h"
#include "game/talk/cselectwindow.h"
#include "render/model/cbone.h"
#include "sys/sound/soundids.h"
#include "ui/cuimanager.h"
#include "talkfixture.h"

namespace {

using talkui::Layout;
using Ids = std::array<int32_t, CSelectWindow::kMaxOptions>;
constexpr int32_t kNo = CSelectWindow::kNoOption;

// The window's root (node 0) with a mesh of its own, five odd slots one
// unit apart from y 2 down and six even slots from y 2.5 down.
Layout SelectPositions()
{
    Layout l;
    const int root = l.AddNode("select_root");
    l.AddMesh(root, {-0.1f, -0.1f, 0}, {0.1f, 0.1f, 0}, {{"BaseAlpha", {1.0f}}});
    const int odd = l.AddNode("pos_oddnum", root);
    for (int i = 0; i < 5; ++i) l.AddNode("odd_slot" + std::to_string(i), odd, {0, 2.0f - float(i), 0});
    const int even = l.AddNode("pos_evennum", root);
    for (int i = 0; i < 6; ++i) l.AddNode("even_slot" + std::to_string(i), even, {0, 2.5f - float(i), 0});
    return l;
}

// One answer: its looks, its frame (moved 3 units over frames 0..30 by
// the first animation), the label's node and the hit area 2 by 0.8 units.
Layout AnswerButton()
{
    Layout l;
    const int anchor = l.AddNode("pos_zakka_btn_lapping");
    l.AddNode("pos_txt_DEF_lapping", anchor);
    const auto look = [&](const char* name) {
        const int node = l.AddNode(name, anchor);
        l.AddMesh(node, {-1, -0.4f, 0}, {1, 0.4f, 0}, {{"BaseAlpha", {1.0f}}});
        return node;
    };
    look("obj_btn_yes");
    look("obj_btn_no");
    const int frame = look("obj_frame");
    look("obj_btn_yes_obj_range");
    // The movement makes the posed frame measurable: x is a tenth of the frame number, so an x of
    // 1.5 proves frame 15.
    const int pose = l.AddAnimation("pose", 0, 30, 0);
    l.AddTranslation(pose, frame, {{0, {0, 0, 0}}, {30, {3, 0, 0}}});
    return l;
}

class ChoiceWindowTest : public talkui::TalkTest {
protected:
    void SetUp() override
    {
        TalkTest::SetUp();
        Add(CSelectWindow::kLayoutName, SelectPositions());
        Add(CSelectWindow::kButtonName, AnswerButton());
        Publish();
        for (uint32_t id = 10; id < 16; ++id) {
            store->texts[id] = u"Answer" + std::u16string(1, char16_t(u'A' + id - 10));
        }
        // The window is created here and not as a plain member because the archive that holds its
        // models exists only after Publish.
        window = std::make_unique<CSelectWindow>();
        window->AddButtonsTo(manager);
    }
    void TearDown() override
    {
        // The manager was given the window's buttons, so it lets go of them first. The window goes
        // next, while the base fixture's archive and text store still exist.
        manager.Clear();
        window.reset();
        TalkTest::TearDown();
    }
    // One frame of the choice with those pad bits.
    void Step(uint32_t bits)
    {
        // The bits are cleared again after the update so that they count for one frame; otherwise
        // a later update would still find the press set.
        Press(bits);
        window->Update();
        Press(0);
    }
    // The slots whose answer is shown, in the odd or even layout.
    std::vector<int> ShownSlots(bool odd)
    {
        std::vector<int> slots;
        for (int s = 0; s < (odd ? 5 : 6); ++s) {
            CSelectWindow::ChoiceButton* b = window->GetButton(odd, s);
            if (pel::IsNodeVisible(b->anchor, false) && b->tap->IsLive()) slots.push_back(s);
        }
        return slots;
    }
    bool Selected(int slot)
    {
        CSelectWindow::ChoiceButton* b = window->GetButton(window->IsOddLayout(), slot);
        return pel::IsNodeVisible(b->selected, false) && !pel::IsNodeVisible(b->unselected, false);
    }
    void Tap(int x, int y)
    {
        // A tap is a press and then a release at one point. Each gets its own pass over the
        // controls, so the manager sees the pointer down before it sees it up.
        for (bool down : {true, false}) {
            touch.SetButtonPoint(0, x, y);
            down ? touch.TouchDown(0, x, y) : touch.TouchUp(0, x, y);
            touch.Update();
            manager.UpdateControls(Eigen::Matrix4f::Identity());
        }
    }

    CAdvScene scene;
    pel::CTouch touch;
    pel::CUIManager manager;
    std::unique_ptr<CSelectWindow> window;
};

TEST_F(ChoiceWindowTest, EveryButtonIsBuiltEmptyInItsPoseAtItsSlot)
{
    EXPECT_FALSE(window->IsOpen());
    EXPECT_TRUE(window->GetAutoClose());
    // Both sets of buttons exist before a question is shown. The frame and the unselected look
    // report visible under a hidden anchor, so this check reads a node's own flag and not its
    // ancestors'.
    for (bool odd : {true, false}) {
        for (int s = 0; s < (odd ? 5 : 6); ++s) {
            CSelectWindow::ChoiceButton* b = window->GetButton(odd, s);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->tap->GetSlot(), s);
            EXPECT_FALSE(b->tap->IsEnabled());
            EXPECT_FALSE(b->tap->IsVisible());
            EXPECT_FALSE(pel::IsNodeVisible(b->anchor, false));
            EXPECT_TRUE(pel::IsNodeVisible(b->frame, false));
            EXPECT_FALSE(pel::IsNodeVisible(b->selected, false));
            EXPECT_TRUE(pel::IsNodeVisible(b->unselected, false));
            // Frame 15 of the first animation.
            EXPECT_FLOAT_EQ(b->frame->m_translation.x(), 1.5f);
            EXPECT_EQ(b->anchor->GetParent()->GetName(), (odd ? "odd_slot" : "even_slot") + std::to_string(s));
            EXPECT_EQ(b->tap->GetNode()->GetName(), "obj_btn_yes_obj_range");
            EXPECT_TRUE(b->label->m_markupEnabled);
        }
    }
    EXPECT_EQ(window->GetButton(true, 5), nullptr);
    EXPECT_EQ(window->GetButton(false, -1), nullptr);
    EXPECT_TRUE(DrawKinds([&] { window->Draw(*ctx, camera); }).empty());
}

TEST_F(ChoiceWindowTest, TwoOptionsTakeTheMiddleEvenSlotsAndDownAnswersTwo)
{
    // Answers are centred. An even count uses the six even slots and starts at (6 - 2) / 2 = 2, so
    // slots 2 and 3 are filled. The answer is the cursor's place among the filled slots counted
    // from 1: slot 2 is answer 1 and slot 3 is answer 2.
    window->ShowOptions({10, 11, kNo, kNo, kNo, kNo});
    EXPECT_TRUE(window->IsOpen());
    EXPECT_EQ(window->GetOptionCount(), 2);
    EXPECT_FALSE(window->IsOddLayout());
    EXPECT_EQ(ShownSlots(false), (std::vector<int>{2, 3}));
    EXPECT_TRUE(ShownSlots(true).empty());
    EXPECT_TRUE(pel::IsNodeVisible(window->GetLayout()->FindNode("pos_evennum"), false));
    EXPECT_FALSE(pel::IsNodeVisible(window->GetLayout()->FindNode("pos_oddnum"), false));
    EXPECT_EQ(window->GetButton(false, 2)->label->m_text, u"AnswerA");
    EXPECT_EQ(window->GetButton(false, 3)->label->m_text, u"AnswerB");
    EXPECT_EQ(window->GetCursorSlot(), 2);
    EXPECT_TRUE(Selected(2));
    EXPECT_FALSE(Selected(3));
    EXPECT_EQ(window->GetAnswer(), 1);
    EXPECT_EQ(scene.GetChoiceResult(), 1);

    Step(0);
    EXPECT_EQ(Sounds(SE_CURSOR_MOVE), 0);
    Step(0x40);
    EXPECT_EQ(window->GetCursorSlot(), 3);
    EXPECT_TRUE(Selected(3));
    EXPECT_FALSE(Selected(2));
    EXPECT_EQ(window->GetAnswer(), 2);
    EXPECT_EQ(scene.GetChoiceResult(), 2);
    EXPECT_EQ(Sounds(SE_CURSOR_MOVE), 1);
}

TEST_F(ChoiceWindowTest, EachQuestionLaysOutWithItsOwnColoursOnly)
{
    // Three answers begin at odd slot 1, so this text lands there, and its one coloured word shows
    // up as one list holding one run.
    store->texts[20] = u"Go <CC2c7acaFarm>";
    window->ShowOptions({20, 11, 12, kNo, kNo, kNo});
    // The lists are returned by value, so each call is a fresh snapshot of the label's state.
    const auto lists = [&](bool odd, int slot) { return window->GetButton(odd, slot)->label->GetFont()->m_colourRunLists; };
    ASSERT_EQ(lists(true, 1).size(), 1u);
    EXPECT_EQ(lists(true, 1)[0].size(), 1u);
    // Going from two answers to three empties and refills odd slot 1. Two rounds show that it
    // stays at one list, without the run of the coloured question, and doesn't grow with each
    // refill.
    for (int question = 0; question < 2; ++question) {
        window->ShowOptions({10, 11, kNo, kNo, kNo, kNo});
        window->ShowOptions({10, 11, 12, kNo, kNo, kNo});
        EXPECT_EQ(window->GetButton(true, 1)->label->m_text, u"AnswerA");
        ASSERT_EQ(lists(true, 1).size(), 1u);
        EXPECT_TRUE(lists(true, 1)[0].empty());
    }
    // An emptied button keeps no list either.
    window->ShowOptions({10, 11, kNo, kNo, kNo, kNo});
    EXPECT_TRUE(lists(true, 1).empty());
}

TEST_F(ChoiceWindowTest, TheCursorWrapsAtBothEndsOnEitherPairOfBits)
{
    struct Case {
        Ids ids;
        bool odd;
        int first;
        int last;
    };
    // First and last follow from the centring: three answers in five odd slots start at (5 - 3) /
    // 2 = 1 and end at 3, four in six even slots start at (6 - 4) / 2 = 1 and end at 4.
    const Case cases[] = {
        {{10, 11, 12, kNo, kNo, kNo}, true, 1, 3},
        {{10, 11, 12, 13, kNo, kNo}, false, 1, 4},
        {{10, 11, 12, 13, 14, kNo}, true, 0, 4},
        {{10, 11, 12, 13, 14, 15}, false, 0, 5},
    };
    for (const Case& c : cases) {
        // Up and down are tried as the pair 0x10 and 0x40, then as 0x20000 and 0x40000. Showing
        // the options again puts the cursor back on the first slot for each pair.
        for (uint32_t up : {0x10u, 0x20000u}) {
            const uint32_t down = up == 0x10u ? 0x40u : 0x40000u;
            window->ShowOptions(c.ids);
            const int count = c.last - c.first + 1;
            ASSERT_EQ(window->IsOddLayout(), c.odd) << count;
            std::vector<int> slots;
            for (int s = c.first; s <= c.last; ++s) slots.push_back(s);
            EXPECT_EQ(ShownSlots(c.odd), slots) << count;
            EXPECT_EQ(window->GetCursorSlot(), c.first);
            // Called for its side effect: it uses up the sounds counted so far, so the next count
            // covers just the wrap.
            Sounds(SE_CURSOR_MOVE);
            // Up from the first wraps to the last.
            Step(up);
            EXPECT_EQ(window->GetCursorSlot(), c.last) << count;
            EXPECT_EQ(window->GetAnswer(), count);
            EXPECT_EQ(Sounds(SE_CURSOR_MOVE), 1) << count;
            // Down from the last wraps to the first.
            Step(down);
            EXPECT_EQ(window->GetCursorSlot(), c.first) << count;
            EXPECT_EQ(window->GetAnswer(), 1);
            EXPECT_EQ(scene.GetChoiceResult(), 1);
            for (int n = 2; n <= count; ++n) {
                Step(down);
                EXPECT_EQ(window->GetAnswer(), n);
                EXPECT_TRUE(Selected(window->GetCursorSlot()));
            }
            EXPECT_EQ(scene.GetChoiceResult(), count);
            // Both bits at once: up wins.
            Step(up | down);
            // Before this step the cursor stood on the last answer. With three answers up leads to
            // 2, down would wrap to 1 and no move would leave 3, so the results differ. With two
            // answers up and down would meet on the same slot.
            EXPECT_EQ(window->GetAnswer(), count - 1) << count;
        }
    }
}

TEST_F(ChoiceWindowTest, ATapMovesTheCursorThereDecidesWithItsSoundAndSetsTheScenesFlag)
{
    // Four answers fill even slots 1 to 4. One layout unit is 100 pixels around y 540, so slot 3
    // at y -0.5 is centred on 590 and slot 1 at y 1.5 on 390.
    window->ShowOptions({10, 11, 12, 13, kNo, kNo});
    ASSERT_EQ(window->GetCursorSlot(), 1);
    Sounds(SE_DECIDE);
    // The third option sits at even slot 3, layout y -0.5: pixels 550-630.
    Tap(960, 600);
    EXPECT_EQ(window->GetCursorSlot(), 3);
    EXPECT_TRUE(Selected(3));
    EXPECT_FALSE(Selected(1));
    EXPECT_EQ(Sounds(SE_DECIDE), 1);
    EXPECT_TRUE(scene.IsChoiceDecided());
    EXPECT_EQ(window->GetAnswer(), 3);
    EXPECT_EQ(scene.GetChoiceResult(), 3);
    // The caller's advance takes the flag.
    scene.Advance();
    EXPECT_FALSE(scene.IsChoiceDecided());
    EXPECT_EQ(scene.GetChoiceResult(), 3);

    // Empty slots and the other layout's buttons take no tap.
    Tap(960, 390); // even slot 1 holds answer 1
    EXPECT_EQ(window->GetAnswer(), 1);
    EXPECT_TRUE(scene.IsChoiceDecided());
    scene.Advance();
    Tap(960, 300); // even slot 0 holds nothing
    EXPECT_FALSE(scene.IsChoiceDecided());
    EXPECT_EQ(window->GetAnswer(), 1);
    // Slot 2 of the open even layout does hold an answer, so a match by slot number alone would
    // accept this button of the odd layout.
    window->OnTap(*window->GetButton(true, 2)->tap);
    EXPECT_FALSE(scene.IsChoiceDecided());
    EXPECT_EQ(Sounds(SE_DECIDE), 1) << "the tap on slot 1 only";
}

TEST_F(ChoiceWindowTest, IdsAfterTheFirstEmptyOneAreIgnored)
{
    // The count stops at the first kNo and the ids behind it are not moved up, so this gives two
    // answers and not five.
    window->ShowOptions({10, 11, kNo, 12, 13, 14});
    EXPECT_EQ(window->GetOptionCount(), 2);
    EXPECT_EQ(ShownSlots(false), (std::vector<int>{2, 3}));
    window->ShowOptionTexts({u"Yes", u"No", u"", u"Maybe", u"", u""});
    EXPECT_EQ(window->GetOptionCount(), 2);
    EXPECT_EQ(window->GetButton(false, 3)->label->m_text, u"No");
    window->ShowOptionTexts({u"A", u"B", u"C", u"D", u"E", u"F"});
    EXPECT_EQ(window->GetOptionCount(), 6);
    EXPECT_EQ(window->GetButton(false, 5)->label->m_text, u"F");
}

TEST_F(ChoiceWindowTest, OneOptionOrNoneShowsNothingStaysOpenAndAnswersZero)
{
    // A single id and a leading kNo are both too few for a choice. A three-answer question with a
    // moved cursor goes first, so there are filled slots, a highlight and an answer to clear.
    for (const Ids& ids : {Ids{10, kNo, kNo, kNo, kNo, kNo}, Ids{kNo, 10, 11, kNo, kNo, kNo}}) {
        window->ShowOptions({10, 11, 12, kNo, kNo, kNo});
        Step(0x40);
        window->ShowOptions(ids);
        EXPECT_TRUE(window->IsOpen());
        EXPECT_TRUE(ShownSlots(true).empty());
        EXPECT_TRUE(ShownSlots(false).empty());
        EXPECT_EQ(window->GetCursorSlot(), -1);
        for (bool odd : {true, false}) {
            for (int s = 0; s < (odd ? 5 : 6); ++s) {
                EXPECT_FALSE(pel::IsNodeVisible(window->GetButton(odd, s)->selected, false));
            }
        }
        EXPECT_EQ(window->GetAnswer(), 0);
        EXPECT_EQ(scene.GetChoiceResult(), 0);
        // With the cursor at -1, a pad move must neither wrap into a slot nor make a sound.
        Sounds(SE_CURSOR_MOVE);
        Step(0x40);
        Step(0x10);
        EXPECT_EQ(window->GetCursorSlot(), -1);
        EXPECT_EQ(Sounds(SE_CURSOR_MOVE), 0);
        EXPECT_EQ(window->GetAnswer(), 0);
    }
}

TEST_F(ChoiceWindowTest, WithoutAutoCloseADecidedChoiceStaysUntilItIsSetAgain)
{
    const auto drawn = [&] { return DrawKinds([&] { window->Draw(*ctx, camera); }).size(); };
    window->ShowOptions({10, 11, kNo, kNo, kNo, kNo});
    const size_t open = drawn();
    EXPECT_GT(open, 0u);
    // With auto-close off, Close leaves the window open and drawn as before. Turning auto-close on
    // again then carries the close out: the slots and labels are emptied and the layout's node is
    // hidden.
    window->SetAutoClose(false);
    EXPECT_TRUE(window->IsOpen());
    window->Close();
    EXPECT_TRUE(window->IsOpen());
    EXPECT_EQ(drawn(), open);
    EXPECT_EQ(ShownSlots(false), (std::vector<int>{2, 3}));

    window->SetAutoClose(true);
    EXPECT_FALSE(window->IsOpen());
    EXPECT_EQ(drawn(), 0u);
    EXPECT_TRUE(ShownSlots(false).empty());
    EXPECT_EQ(window->GetButton(false, 2)->label->m_text, u"");
    EXPECT_FALSE(pel::IsNodeVisible(window->GetLayout()->FindNode("pos_evennum"), false));
    // The answer stays readable until the next choice.
    EXPECT_EQ(scene.GetChoiceResult(), 1);

    // Reset empties whatever auto-close says; the root comes back on demand.
    window->SetAutoClose(false);
    window->ShowOptions({10, 11, 12, kNo, kNo, kNo});
    window->Reset();
    EXPECT_FALSE(window->IsOpen());
    EXPECT_TRUE(ShownSlots(true).empty());
    EXPECT_FALSE(pel::IsNodeVisible(window->GetLayout()->GetNode(0), false));
    window->ShowRoot();
    EXPECT_TRUE(pel::IsNodeVisible(window->GetLayout()->GetNode(0), false));
}

TEST(ChoiceWindowAlone, WithoutItsModelsTheWindowStillAnswers)
{
    pel::CreateArcMng();
    {
        // The inner scope destroys the window before the archive manager it was built under. No
        // models, scene or text store are set up, so the texts are passed in directly and the
        // answer has to come from the window's own state.
        CSelectWindow window;
        window.ShowOptionTexts({u"Yes", u"No", u"", u"", u"", u""});
        EXPECT_TRUE(window.IsOpen());
        EXPECT_EQ(window.GetAnswer(), 1);
        window.Update();
        window.Close();
        EXPECT_FALSE(window.IsOpen());
    }
    pel::DestroyArcMng();
}

} // namespace
