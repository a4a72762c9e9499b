// The option row slots: choices stepped round and clamped, literal choice
// texts, the slider's bar and text and its ends, the arrows, the grey
// look, the help text; and the binding buttons' glyphs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/talk/cadvuilabel.h"
#include "optionwidgetstest.h"
#include "sys/input/ccontrollerold.h"
#include "sys/sound/soundids.h"

namespace optionbtntest {
namespace {

using optionwidgetstest::OptionWidgetsTest;
using Slot = COptionObj_option_btn;

constexpr int32_t kRowEvent = 0x4000000b;

// A row with three messages, so its valid choices are 0 to 2: Off, Low and High. The value is
// stored unchecked, which lets tests pass one outside that range.
OptionRow ChoiceRow(int32_t value)
{
    OptionRow row;
    row.labelMessageId = 17000024;
    row.helpMessageId = 17000091;
    row.eventId = kRowEvent;
    row.kind = 15;
    row.choiceValue = value;
    row.choiceMessageIds = {17000038, 17000062, 17000063};
    return row;
}

// A slider row running from 0 to 100. Its value is likewise stored as given.
OptionRow SliderRow(int32_t value)
{
    OptionRow row;
    row.labelMessageId = 17000028;
    row.helpMessageId = 17000095;
    row.eventId = 0x40000012;
    row.kind = 7;
    row.sliderValue = value;
    row.sliderMax = 100;
    row.choiceMessageIds = {17000028};
    return row;
}

// Puts one option slot inside a holder window and gives tests short ways to its labels and model
// nodes. The row reaches the holder through a global pointer, not through the window tree.
class OptionSlotTest : public OptionWidgetsTest {
protected:
    void SetUp() override
    {
        OptionWidgetsTest::SetUp();
        // Message 999 has a text of its own, so a slot that wrongly looks it up shows a visible
        // wrong label.
        texts->texts = {{17000024, u"Shadow"},   {17000091, u"How dark"}, {17000038, u"Off"},
                        {17000062, u"Low"},      {17000063, u"High"},     {17000028, u"Volume"},
                        {17000095, u"How loud"}, {999, u"not shown"}};
        // The holder is the sole entry of the tree, hence window 0.
        tree.entries = {{&optionwidgetstest::MakeHolder, 0, true}};
    }
    // The holder with a slot showing the row.
    Slot& Show(const OptionRow& row)
    {
        // The global keeps a pointer, so the row is copied into the fixture, where it outlives the
        // caller's temporary. Both assignments come before Start, which builds the holder that
        // reads the row.
        this->row = row;
        optionwidgetstest::g_holderRow = &this->row;
        Start(tree);
        holder = Window<CUIWindowObj>(0);
        slot = holder != nullptr && !holder->GetItems().empty() ? dynamic_cast<Slot*>(holder->GetItems()[0].get())
                                                                : nullptr;
        EXPECT_NE(slot, nullptr);
        return *slot;
    }
    std::u16string Label(size_t index) const { return slot->GetWindowLabels().at(index)->m_text; }
    pel::CBone* Node(int index) const { return slot->GetModel()->GetNode(static_cast<size_t>(index)); }
    // The pad as it stands in a frame of the slot's own input.
    void PadWord(uint32_t pressed, uint32_t held) { Pad().SetState(held, held, pressed, 0, held); }

    SWindowObjTree tree;
    OptionRow row;
    CUIWindowObj* holder = nullptr;
    Slot* slot = nullptr;
};

TEST_F(OptionSlotTest, ChoicesStepRoundBothWaysWithTheCursorSound)
{
    Slot& s = Show(ChoiceRow(2));
    EXPECT_EQ(Label(Slot::kNameLabel), u"Shadow");
    EXPECT_EQ(Label(Slot::kChoiceLabel), u"High");
    // The row's kind decides which of the two value nodes is visible; the slider test expects the
    // reverse.
    EXPECT_TRUE(pel::IsNodeVisible(Node(Slot::kChoiceNode), false));
    EXPECT_FALSE(pel::IsNodeVisible(Node(Slot::kSliderNode), false));

    // From 2, the last of three choices, a step forward lands on 0, and the step back from 0
    // returns to 2. Sound counts add up over the test, so the second step expects 2.
    EXPECT_TRUE(s.StepNext());
    EXPECT_EQ(s.GetChoice(), 0);
    EXPECT_EQ(Label(Slot::kChoiceLabel), u"Off");
    EXPECT_EQ(SoundCount(SE_CURSOR_MOVE), 1);
    Frames(4);
    EXPECT_TRUE(s.StepPrev());
    EXPECT_EQ(s.GetChoice(), 2);
    EXPECT_EQ(Label(Slot::kChoiceLabel), u"High");
    EXPECT_EQ(SoundCount(SE_CURSOR_MOVE), 2);
}

TEST_F(OptionSlotTest, ValuesPastEitherEndOfTheChoicesShowThatEnd)
{
    struct Case {
        int32_t value;
        int32_t shown;
        const char16_t* text;
    };
    // 7 is a shadow byte no row offers; 4 the resolution's default.
    for (const Case c : {Case{7, 2, u"High"}, Case{4, 2, u"High"}, Case{-1, 0, u"Off"}, Case{1, 1, u"Low"}}) {
        // Checks the clamp on the way in through the row: 7 and 4 become 2, -1 becomes 0, and 1
        // stays as it is.
        Slot& s = Show(ChoiceRow(c.value));
        EXPECT_EQ(s.GetChoice(), c.shown) << "row value " << c.value;
        EXPECT_EQ(Label(Slot::kChoiceLabel), c.text) << "row value " << c.value;
        // Moving to the middle choice first means that the clamped result must come from the
        // second call and not be left over from Show.
        s.SetChoice(1);
        s.SetChoice(c.value);
        EXPECT_EQ(s.GetChoice(), c.shown) << "set " << c.value;
        EXPECT_EQ(Label(Slot::kChoiceLabel), c.text) << "set " << c.value;
        // Show starts a new tree on each pass, so the old task is killed and swept away before the
        // next one.
        pel::CTaskMng::KillTasksById(optionwidgetstest::kTestTask);
        pel::CTaskMng::Sweep();
    }
}

TEST_F(OptionSlotTest, LiteralChoiceTextsShowInsteadOfTheirMessagesAndAreClampedToo)
{
    OptionRow resolution = ChoiceRow(0);
    // One message id against three literal texts: a highest choice of 2 can only come from
    // counting the texts.
    resolution.choiceMessageIds = {999};
    resolution.choiceTexts = {"1280 x 720", "1920 x 1080", "2560 x 1440"};
    Slot& s = Show(resolution);
    EXPECT_EQ(s.GetHighestChoice(), 2);
    EXPECT_EQ(Label(Slot::kChoiceLabel), u"1280 x 720");
    s.SetChoice(4);
    // The refresh must keep both the clamp and the literal text: 4 is held at 2, the third
    // resolution.
    s.RefreshChoiceText();
    EXPECT_EQ(Label(Slot::kChoiceLabel), u"2560 x 1440");
}

TEST_F(OptionSlotTest, TheSliderShowsItsValueAndABarScaledFromItsLeftEdge)
{
    Slot& s = Show(SliderRow(37));
    EXPECT_TRUE(s.IsSlider());
    EXPECT_FALSE(pel::IsNodeVisible(Node(Slot::kChoiceNode), false));
    EXPECT_TRUE(pel::IsNodeVisible(Node(Slot::kSliderNode), false));
    EXPECT_TRUE(pel::IsNodeVisible(Node(Slot::kSliderTextNode), false));
    pel::CBone* bar = s.GetBarNode();
    ASSERT_NE(bar, nullptr);
    const Eigen::Vector3f rest = s.GetBarRestPosition();
    // The expected positions below are written from a rest x of 1, so a model with another rest
    // place stops the test here.
    ASSERT_FLOAT_EQ(rest.x(), 1.0f);
    // Width of the bar at full scale. Scaling shrinks it about its centre, so x moves left by half
    // of the lost width to hold the left edge still. At 37 of 100 the loss is 0.63, half of it
    // 0.315, and x is 1 - 0.315 * 4 = -0.26.
    constexpr float w = 4.0f;

    struct Case {
        int32_t value;
        const char16_t* text;
        float scaleX;
        float x;
    };
    // At 99 the bar stands half a hundredth of its width left of its rest
    // place, not at half of it.
    for (const Case c : {Case{37, u"37 / 100", 0.37f, 1.0f - 0.315f * w}, Case{99, u"99 / 100", 0.99f, 1.0f - 0.005f * w},
                         Case{0, u"0 / 100", 0.0f, 1.0f - 0.5f * w}, Case{100, u"100 / 100", 1.0f, 1.0f},
                         Case{150, u"100 / 100", 1.0f, 1.0f}}) {
        // The values run on one slot without a reset, so each position has to be worked out from
        // the rest place; moving on from the last position would drift. 150 is held at 100 in text
        // and bar alike.
        s.SetSliderValue(c.value);
        EXPECT_EQ(Label(Slot::kSliderLabel), c.text) << c.value;
        EXPECT_NEAR(bar->m_scale.x(), c.scaleX * s.GetBarRestScale().x(), 1e-5f) << c.value;
        EXPECT_NEAR(bar->m_translation.x(), c.x, 1e-5f) << c.value;
        // The bar shrinks along x alone.
        EXPECT_EQ(bar->m_scale.y(), s.GetBarRestScale().y()) << c.value;
    }
    s.SetSliderValue(100);
    // Compared exactly, unlike the values above: a full bar must return to its rest place with no
    // rounding left over.
    EXPECT_EQ(bar->m_translation, rest);
    EXPECT_EQ(bar->m_scale, s.GetBarRestScale());
}

TEST_F(OptionSlotTest, AtEitherEndTheSliderWarnsOnlyOnTheFrameItsDirectionWentDown)
{
    struct Case {
        int32_t value;
        uint32_t direction;
        bool up;
    };
    for (const Case c : {Case{100, pel::kPadRight, true}, Case{0, pel::kPadLeft, false}}) {
        Slot& s = Show(SliderRow(c.value));
        // Pushes outward, past the end that the case starts at.
        const auto step = [&s, &c] { return c.up ? s.SliderUp() : s.SliderDown(); };
        // The direction is both pressed and held, as in the frame it goes down, which earns the
        // one warning.
        PadWord(c.direction, c.direction);
        EXPECT_FALSE(step());
        EXPECT_EQ(SoundCount(SE_WARNING), 1);
        for (int repeat = 0; repeat < 3; ++repeat) {
            Frames(4);
            // Held but no longer newly pressed: the step still fails, and the warning count stays
            // at 1.
            PadWord(0, c.direction);
            EXPECT_FALSE(step()) << repeat;
        }
        EXPECT_EQ(SoundCount(SE_WARNING), 1);
        EXPECT_EQ(s.GetSliderValue(), c.value);
        EXPECT_EQ(s.GetSliderText(), c.value == 0 ? "0 / 100" : "100 / 100");

        // One step back in from the end moves and sounds the cursor.
        EXPECT_TRUE(c.up ? s.SliderDown() : s.SliderUp());
        // The value moves by one: 100 to 99, or 0 to 1.
        EXPECT_EQ(s.GetSliderValue(), c.up ? 99 : 1);
        EXPECT_EQ(SoundCount(SE_CURSOR_MOVE), 1);
        // The second case expects counts of 1 again, so the plays of the first must not carry
        // over.
        sound.plays.clear();
        pel::CTaskMng::KillTasksById(optionwidgetstest::kTestTask);
        pel::CTaskMng::Sweep();
    }
}

TEST_F(OptionSlotTest, AnArrowSendsItsStepEventAsTheSlotOnlyWhileShown)
{
    Slot& s = Show(ChoiceRow(0));
    ASSERT_NE(s.GetLeftArrow(), nullptr);
    ASSERT_NE(s.GetRightArrow(), nullptr);
    EXPECT_FALSE(s.GetLeftArrow()->GetTapButton()->IsEnabled());
    // The idle node is the counterpart of the arrows: visible while they are hidden, and hidden
    // while they show.
    EXPECT_TRUE(pel::IsNodeVisible(Node(Slot::kIdleNode), false));
    // OnTap is called directly, past the disabled tap button, so the arrow itself has to refuse
    // while hidden.
    s.GetLeftArrow()->OnTap();
    s.GetRightArrow()->OnTap();
    EXPECT_TRUE(seen.empty()) << "hidden arrows send nothing";
    s.SetArrowTouch(true);
    EXPECT_FALSE(s.GetLeftArrow()->GetTapButton()->IsEnabled()) << "no taps while the arrows are hidden";

    s.ShowArrows(true);
    EXPECT_FALSE(pel::IsNodeVisible(Node(Slot::kIdleNode), false));
    EXPECT_TRUE(s.GetModel()->FindClip(Slot::kArrowClip)->running);
    // Touch is asked for again because the earlier request, made while the arrows were hidden,
    // left the buttons disabled. The order is ShowArrows first, then SetArrowTouch.
    s.SetArrowTouch(true);
    EXPECT_TRUE(s.GetLeftArrow()->GetTapButton()->IsEnabled());
    EXPECT_TRUE(s.GetRightArrow()->GetTapButton()->IsEnabled());
    s.GetLeftArrow()->OnTap();
    s.GetRightArrow()->OnTap();
    ASSERT_EQ(Seen(), (std::vector<int32_t>{Slot::kLeftArrowEvent, Slot::kRightArrowEvent}));
    // The receiver sees the slot as sender, not the arrow, and can tell from it which row to step.
    EXPECT_EQ(seen[0].sender, &s);
    EXPECT_EQ(seen[1].sender, &s);

    s.ShowArrows(false);
    EXPECT_FALSE(s.GetModel()->FindClip(Slot::kArrowClip)->running);
    EXPECT_TRUE(pel::IsNodeVisible(Node(Slot::kIdleNode), false));
}

TEST_F(OptionSlotTest, AGreySlotRefusesItsTapSilentlyAndTheUsableOneSendsTheRowEvent)
{
    Slot& s = Show(ChoiceRow(0));
    // The grey look does more than recolour: the tap returns 0, sends no event and plays no sound.
    s.SetEnabledLook(false);
    EXPECT_EQ(s.OnTap(), 0);
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(sound.plays.empty());
    // Model colours and label text are both dimmed to 0.4, while the label's alpha stays at 1, so
    // the slot darkens without turning transparent.
    for (float red : BaseReds(s.GetModel())) EXPECT_FLOAT_EQ(red, 0.4f);
    const pel::UIColor grey = LabelColour(s, Slot::kChoiceLabel);
    EXPECT_FLOAT_EQ(grey.r, 0.4f);
    EXPECT_FLOAT_EQ(grey.g, 0.4f);
    EXPECT_FLOAT_EQ(grey.b, 0.4f);
    EXPECT_FLOAT_EQ(grey.a, 1.0f);

    s.SetEnabledLook(true);
    // Full colour comes back as 1.0, so the dimming is undone and does not build up over repeated
    // changes.
    for (float red : BaseReds(s.GetModel())) EXPECT_FLOAT_EQ(red, 1.0f);
    EXPECT_EQ(s.OnTap(), 1);
    EXPECT_EQ(Seen(), std::vector<int32_t>{kRowEvent});

    OptionRow silent = ChoiceRow(0);
    // An event id of -1 means that the row has nothing to send. The slot is usable again here, so
    // the 0 from OnTap comes from the id and not from the grey look.
    silent.eventId = -1;
    s.SetRow(silent);
    seen.clear();
    EXPECT_EQ(s.OnTap(), 0);
    EXPECT_TRUE(seen.empty());
}

TEST_F(OptionSlotTest, TheHighlightShowsTheCursorAndTheRowsHelpInTheHoldingWindow)
{
    Slot& s = Show(ChoiceRow(0));
    s.SetHighlight(true);
    EXPECT_TRUE(pel::IsNodeVisible(Node(Slot::kCursorNode), false));
    // The help text goes to a label of the holder, not to one of the slot's own.
    EXPECT_EQ(holder->GetWindowLabels().at(Slot::kHelpLabel)->m_text, u"How dark");
    s.SetHighlight(false);
    EXPECT_FALSE(pel::IsNodeVisible(Node(Slot::kCursorNode), false));

    // Changing the table alone is not enough to alter labels already set; RefreshLabels looks the
    // name and the current choice up again, as after a change of language.
    texts->texts[17000024] = u"Ombre";
    texts->texts[17000038] = u"Non";
    s.RefreshLabels();
    EXPECT_EQ(Label(Slot::kNameLabel), u"Ombre");
    EXPECT_EQ(Label(Slot::kChoiceLabel), u"Non");
    // Puts a message straight into the value label: it reads High although the row was shown with
    // choice 0.
    s.SetValueLabelById(17000063);
    EXPECT_EQ(Label(Slot::kChoiceLabel), u"High");
}

// The binding buttons, in a tree of their own.
const SOptionBindingBtnArg kBindingArg{0x40000040, 2, 30};
// No event to send, for the button that must ignore its tap. The tree entries hold the addresses
// of both arguments, so these live at namespace scope and outlast each test's tree.
const SOptionBindingBtnArg kSilentArg{-1, 0, 0};

// Sets up a recorder and two binding buttons as windows 0, 1 and 2. The first button has an event
// and is the one most checks use; the second is silent.
class BindingButtonTest : public OptionWidgetsTest {
protected:
    void SetUp() override
    {
        OptionWidgetsTest::SetUp();
        tree.entries = {{&optionwidgetstest::EventRecorder::Create, 0, true},
                        {&COptionObj_option_btn_02::Create, reinterpret_cast<intptr_t>(&kBindingArg), true},
                        {&COptionObj_option_btn_02::Create, reinterpret_cast<intptr_t>(&kSilentArg), true}};
        Start(tree);
        button = Window<COptionObj_option_btn_02>(1);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // button and its glyph material without checking them again.
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->GetGlyphMaterial(), nullptr);
    }
    float Param(const char* name) const { return *pel::FindNamedParameter(button->GetGlyphMaterial(), name, -1); }
    // The glyph picture is the first texture of the material; ShowBinding swaps it between the pad
    // and keyboard sheets.
    const pel::MaterialSampler& Bound() const { return button->GetGlyphMaterial()->m_textures.front(); }
    bool Shown(int node) const { return pel::IsNodeVisible(button->GetModel()->GetNode(static_cast<size_t>(node)), false); }

    SWindowObjTree tree;
    COptionObj_option_btn_02* button = nullptr;
};

TEST_F(BindingButtonTest, APadEntryShowsTheGlyphOfTheControllerInUse)
{
    EXPECT_EQ(button->GetGlyphMaterial(), button->GetModel()->GetMaterial(COptionObj_option_btn_02::kGlyphMaterial));
    EXPECT_EQ(Bound().textureName, "layout_picture");
    icons->SetDevice(3);
    // Set beforehand so that the last check can see ShowBinding clear it.
    button->SetIdleMark(true);
    // Both the pad glyph 5 and the key 40 are stored, but with the last argument false the pad
    // glyph is drawn. The third argument shows the cursor node.
    button->ShowBinding(5, 40, true, false);
    EXPECT_EQ(button->GetButtonGlyph(), 5);
    EXPECT_EQ(button->GetKeyIndex(), 40);
    EXPECT_EQ(Bound().texture, pel::FindTexture("btn_xbox_02"));
    EXPECT_EQ(Bound().textureName, "btn_xbox_02");
    EXPECT_FLOAT_EQ(Param("UTrans"), icons->GetButtonUV(5).u);
    EXPECT_FLOAT_EQ(Param("UScale"), 1.0f);
    EXPECT_FLOAT_EQ(Param("VTrans"), 1.0f);
    EXPECT_FLOAT_EQ(Param("VScale"), 1.0f);
    EXPECT_TRUE(Shown(COptionObj_option_btn_02::kCursorNode));
    EXPECT_TRUE(Shown(COptionObj_option_btn_02::kIdleNode)) << "showing clears the idle mark";
}

TEST_F(BindingButtonTest, TheKeyboardSwitchShowsTheKeyWhateverTheDevice)
{
    // One keyboard device and one other: with the switch on, key 20 must be drawn in both cases,
    // never pad glyph 5.
    for (int32_t device : {CKeyIconMng::kKeyboard, 5}) {
        icons->SetDevice(device);
        button->ShowBinding(5, 20, false, true);
        EXPECT_EQ(Bound().texture, pel::FindTexture("keyboard_01")) << device;
        EXPECT_EQ(Bound().textureName, "keyboard_01") << device;
        EXPECT_FLOAT_EQ(Param("UTrans"), icons->GetKeyUV(20).u) << device;
        EXPECT_FLOAT_EQ(Param("VTrans"), icons->GetKeyUV(20).v) << device;
        // Keys take a horizontal scale 1.3 times the icon manager's, while the vertical one is
        // used unchanged; pad glyphs keep 1 in both directions.
        EXPECT_FLOAT_EQ(Param("UScale"), icons->GetKeyScaleU() * 1.3f) << device;
        EXPECT_FLOAT_EQ(Param("VScale"), icons->GetKeyScaleV()) << device;
        EXPECT_FALSE(Shown(COptionObj_option_btn_02::kCursorNode)) << device;
    }
}

TEST_F(BindingButtonTest, TheIdleMarkHidesNodeThreeAndATapSendsTheEventWhenThereIsOne)
{
    EXPECT_TRUE(Shown(COptionObj_option_btn_02::kIdleNode));
    // The sense is inverted: setting the mark hides the node, and clearing it brings the node
    // back.
    button->SetIdleMark(true);
    EXPECT_FALSE(Shown(COptionObj_option_btn_02::kIdleNode));
    button->SetIdleMark(false);
    EXPECT_TRUE(Shown(COptionObj_option_btn_02::kIdleNode));

    EXPECT_EQ(button->OnTap(), 1);
    EXPECT_EQ(Seen(), std::vector<int32_t>{0x40000040});
    seen.clear();
    // The second button was built with event -1, so its tap returns 0 and the recorder stays
    // empty.
    EXPECT_EQ(Window<COptionObj_option_btn_02>(2)->OnTap(), 0);
    EXPECT_TRUE(seen.empty());
}

} // namespace
} // namespace optionbtntest
