/*
 * Drives a press tween directly and two tap buttons through a real touch object and manager, then
 * compares what they wrote. Down and Up feed the touch object; Frame snapshots it and lets the
 * manager dispatch pointer events and update the controls. Callbacks append to fired and sound
 * calls to sounds.log, so both order and count are checked. Some tests call ProcessPointer in
 * place of UpdateControls, because a button's update consumes the pending bits and the tap lock
 * they want to see. That lock sits in one word shared by the buttons, so a test must leave it
 * clear.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "sys/input/ctouch.h"
#include "sys/sound/ccrosssound.h"
#include "ui/cuibutton.h"
#include "ui/cuimanager.h"
#include "uifixture.h"

namespace uitest {
namespace {

using pel::CUITapButton;
using pel::uilayout::Layout;

// Notes each play and each volume change.
class BtnSounds : public pel::CCrossSound {
public:
    BtnSounds() { pel::SetSoundSystem(this); }
    ~BtnSounds() override { pel::SetSoundSystem(nullptr); }
    uint32_t Play(uint32_t soundId, int category, uint8_t flags) override
    {
        log.push_back("play " + std::to_string(soundId) + " " + std::to_string(category) + " " + std::to_string(flags));
        // Offsetting the handle by 100 keeps it apart from the id in the log: sound 7 gives handle
        // 107, so a volume call made with the id would show.
        return 100 + soundId;
    }
    bool SetVolume(uint32_t handle, float volume) override
    {
        log.push_back("volume " + std::to_string(handle) + " " + std::to_string(volume));
        return true;
    }
    std::vector<std::string> log;
};

TEST(BtnTween, FourFramesOfEaseZeroWriteEachStepAndFinishOnceOnTheLast)
{
    using PressTween = decltype(pel::CUIButton::m_pressTween);
    // The press runs on the engine's one tween base.
    static_assert(std::is_base_of_v<pel::CTweenBase, PressTween>);
    PressTween t;
    EXPECT_TRUE(t.IsFinished());
    PressTween::Value target{};
    int finished = 0;
    t.m_onFinished = [&](PressTween& self) {
        EXPECT_EQ(&self, &t);
        ++finished;
    };
    // The third argument is a change, not an end value, and the duration counts steps: over 4
    // steps 4, 8 and -4 move by 1, 2 and -1 each. The jump below shows the same, as start 1 plus
    // change 4 ends at 5.
    t.Start(&target, {0, 0, 0, 0}, {4, 8, -4, 1}, 4.0f, 0);
    for (int i = 1; i <= 4; ++i) {
        t.Step();
        EXPECT_FLOAT_EQ(target[0], float(i)) << i;
        EXPECT_FLOAT_EQ(target[1], 2.0f * float(i)) << i;
        EXPECT_FLOAT_EQ(target[2], -float(i)) << i;
        EXPECT_EQ(finished, i == 4 ? 1 : 0) << i;
    }
    // Stepping or jumping a finished tween must not report the end a second time.
    t.Step();
    t.JumpToEnd();
    EXPECT_EQ(finished, 1);

    PressTween jump;
    jump.m_onFinished = [&](PressTween&) { ++finished; };
    jump.Start(&target, {1, 1, 1, 1}, {1, 2, 3, 4}, 10.0f, 0);
    jump.Step();
    // Nine of ten steps are left here, so the jump itself has to write the end values and report
    // the finish.
    jump.JumpToEnd();
    EXPECT_EQ(finished, 2);
    EXPECT_FLOAT_EQ(jump.GetProgress(), 1.0f);
    EXPECT_FLOAT_EQ(target[3], 5.0f);
}

// "a" covers pixels x 860-1060, "b" 1160-1360, both y 490-590.
Layout BtnLayout()
{
    Layout l;
    l.AddMesh(l.AddNode("a"), {-1, -0.5f, 0}, {1, 0.5f, 0});
    l.AddMesh(l.AddNode("b", -1, {3, 0, 0}), {-1, -0.5f, 0}, {1, 0.5f, 0});
    return l;
}

class BtnManagerTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        layout = &Load(BtnLayout());
        for (CUITapButton* b : {&a, &b}) {
            b->m_model = layout;
            manager.AddControl(b);
            b->SetVisible(true);
        }
        a.BindNodeByName(layout, "a");
        b.BindNodeByName(layout, "b");
    }
    void Frame()
    {
        touch.Update();
        manager.UpdateControls(identity);
    }
    void Down(int x, int y)
    {
        touch.SetButtonPoint(0, x, y);
        touch.TouchDown(0, x, y);
    }
    void Up(int x, int y)
    {
        touch.SetButtonPoint(0, x, y);
        touch.TouchUp(0, x, y);
    }
    void Click(int x, int y)
    {
        Down(x, y);
        Frame();
        Up(x, y);
        Frame();
    }

    const Eigen::Matrix4f identity = Eigen::Matrix4f::Identity();
    pel::CTouch touch;
    pel::CUIManager manager;
    pel::CUIModel* layout = nullptr;
    BtnSounds sounds;
    std::vector<std::string> fired;
    // Declared last, the buttons are destroyed first, while the strings and the sound system their
    // callbacks use still exist.
    CUITapButton a, b;
};

TEST_F(BtnManagerTest, HoldFiresOnceOnTheTwelfthDragStepAndEndsTheHold)
{
    a.SetHoldCallback([&](pel::CUIButton&) { fired.push_back("hold"); });
    Down(900, 540);
    Frame();
    EXPECT_TRUE(a.m_tapState & CUITapButton::kHeld);
    // The same frame's update ran the press visual.
    EXPECT_FALSE(a.m_tapState & CUITapButton::kPressPending);
    // An up and a down on the same slot before the next snapshot count as a move of the held
    // pointer, not as a release. The press frame is no drag step, so eleven of these leave the
    // hold silent and the twelfth fires it.
    for (int i = 0; i < 11; ++i) {
        touch.TouchUp(0, 900, 540);
        touch.TouchDown(0, 900, 540);
        Frame();
    }
    EXPECT_TRUE(fired.empty());
    touch.TouchUp(0, 900, 540);
    touch.TouchDown(0, 900, 540);
    Frame();
    EXPECT_EQ(fired, (std::vector<std::string>{"hold"}));
    EXPECT_FALSE(a.m_tapState & CUITapButton::kHeld);
    // The pointer is still down, but with kHeld clear five more drag steps must not bring a second
    // hold.
    for (int i = 0; i < 5; ++i) {
        touch.TouchUp(0, 900, 540);
        touch.TouchDown(0, 900, 540);
        Frame();
    }
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(BtnManagerTest, ModeZeroFiresTapThenClickEachWithTheTapSound)
{
    a.SetCallback([&](pel::CUIButton&) { fired.push_back("tap"); }, 0);
    a.SetClickCallback([&] { fired.push_back("click"); }, 0);
    a.m_tapSound = 7;
    Click(900, 540);
    EXPECT_EQ(fired, (std::vector<std::string>{"tap", "click"}));
    // The play helper sets its own volume first.
    const std::vector<std::string> once{"play 7 1 0", "volume 107 1.000000", "volume 107 1.000000"};
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    // Tap and click each play the sound, so one click on the button logs the three lines twice,
    // six in all.
    EXPECT_EQ(sounds.log, twice);
    // Hover: the same pair, on a hover-input button.
    fired.clear();
    a.SetHoverCallback([&] { fired.push_back("hover"); }, 0);
    a.SetHoverInput(true);
    // Hover runs the tap callback too, so the list begins with tap and not with hover.
    touch.SetMovePoint(0, 910, 540);
    Frame();
    EXPECT_EQ(fired, (std::vector<std::string>{"tap", "hover"}));
    // The hold sound plays in category 0.
    sounds.log.clear();
    a.m_holdSound = 9;
    a.SetHoldCallback([](pel::CUIButton&) {});
    a.FireHold();
    EXPECT_EQ(sounds.log, (std::vector<std::string>{"play 9 0 0", "volume 109 1.000000", "volume 109 1.000000"}));
}

TEST_F(BtnManagerTest, WithoutACallbackClicksAndHoversDoNothing)
{
    b.SetCallback([&](pel::CUIButton&) { fired.push_back("b"); }, 0);
    a.SetClickCallback({}, 0);
    EXPECT_FALSE(a.m_buttonFlags & pel::CUIButton::kHasTap);
    a.m_onTap = [&](pel::CUIButton&) { fired.push_back("a tap"); }; // flag clear: still ignored
    a.SetHoverInput(true);
    Click(900, 540);
    touch.SetMovePoint(0, 910, 540);
    Frame();
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(sounds.log.empty());
}

TEST_F(BtnManagerTest, AReleaseMarksEveryLiveTapButtonsReleaseVisual)
{
    b.m_pressScale[0] = 0.5f;
    Down(900, 540);
    // Without the controls' update the pending bits stay set and can be read.
    touch.Update();
    manager.ProcessPointer(identity);
    Up(900, 540);
    touch.Update();
    manager.ProcessPointer(identity);
    EXPECT_TRUE(a.m_tapState & CUITapButton::kReleasePending);
    EXPECT_TRUE(b.m_tapState & CUITapButton::kReleasePending); // never pressed
    a.m_buttonFlags &= ~pel::CUIButton::kPressVisuals;
    // Drops the bit left by the first release, so what follows comes from this click alone.
    a.m_tapState = 0;
    Click(900, 540);
    EXPECT_FALSE(a.m_tapState & CUITapButton::kReleasePending);
    // The next update runs the visual.
    EXPECT_FALSE(b.m_tapState & CUITapButton::kReleasePending);
    EXPECT_FLOAT_EQ(b.m_pressScale[0], 1.0f);
    EXPECT_FLOAT_EQ(b.m_pressScale[3], 1.0f);
}

TEST_F(BtnManagerTest, AModeOneTapLockBlocksEveryTapButtonUntilReleased)
{
    b.SetCallback([&](pel::CUIButton&) { fired.push_back("b tap"); }, 0);
    b.SetClickCallback([&] { fired.push_back("b click"); }, 0);
    a.SetCallback([](pel::CUIButton&) {}, 1);
    // Uses ProcessPointer alone: UpdateControls would also run a.Update, which gives the lock up
    // before b's click is tried. Returns a copy of the list.
    auto clickB = [&] {
        fired.clear();
        Down(1200, 540);
        touch.Update();
        manager.ProcessPointer(identity);
        Up(1200, 540);
        touch.Update();
        manager.ProcessPointer(identity);
        return fired;
    };
    // Held until SetTapLock(false).
    a.SetTapLock(true);
    EXPECT_TRUE(CUITapButton::TapLockWord() & CUITapButton::kTapLock);
    EXPECT_TRUE(clickB().empty());
    b.SetHoverInput(true);
    touch.SetMovePoint(0, 1210, 540);
    touch.Update();
    manager.ProcessPointer(identity);
    EXPECT_TRUE(fired.empty()); // no hover either
    // Hover input must go off again, since the move is recent and a hover would add another tap to
    // the list compared below.
    b.SetHoverInput(false);
    a.SetTapLock(false);
    EXPECT_EQ(clickB(), (std::vector<std::string>{"b tap", "b click"}));
    // ... until its next update.
    a.SetTapLock(true);
    EXPECT_TRUE(clickB().empty());
    a.Update();
    EXPECT_FALSE(CUITapButton::TapLockWord() & CUITapButton::kTapLock);
    // ... until its destructor.
    {
        // The lock word outlives its holder, so a destroyed locker that left the bit set would go
        // on blocking the buttons.
        CUITapButton locker;
        locker.SetCallback([](pel::CUIButton&) {}, 1);
        locker.SetTapLock(true);
        EXPECT_TRUE(clickB().empty());
    }
    EXPECT_FALSE(CUITapButton::TapLockWord() & CUITapButton::kTapLock);
    EXPECT_EQ(clickB().size(), 2u);
    // A mode-0 button cannot take it.
    b.SetTapLock(true);
    EXPECT_FALSE(CUITapButton::TapLockWord() & CUITapButton::kTapLock);
}

} // namespace
} // namespace uitest
