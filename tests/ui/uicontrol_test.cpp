/*
 * Feeds touch events through a manager into probe controls and compares the hooks they receive,
 * name and order, against expected lists. The probes share one log, which Pointer returns without
 * the per-frame updates. In a frame the touch object is snapshotted first; then the manager sends
 * presses to the controls under the pointer, clicks and hovers to the topmost one that takes them
 * and releases to the live ones, and updates the list. The remaining tests cover hit boxes,
 * visibility passed down the node tree, list changes made during dispatch, and the two draw
 * passes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/draw2d/cvertexbuffer.h"
#include "sys/input/ctouch.h"
#include "ui/cuicontrol.h"
#include "ui/cuimanager.h"
#include "uifixture.h"

namespace uitest {
namespace {

using pel::CUIControl;
using pel::uilayout::Layout;

// A control that notes every hook it receives in one shared list.
class Probe : public CUIControl {
public:
    // Keeps a reference, so the log has to outlive the probe.
    Probe(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}

    void Update() override { Note("update"); }
    void Draw(pel::CContext& context, const pel::geom::Camera& camera) override
    {
        Note("draw");
        // The note comes before the model test, so a control without a model still shows that its
        // draw was called.
        if (m_model) m_model->Draw(context, camera);
    }
    void OnPointerDown(int, int) override { Note("click"); }
    void OnSecondaryInput(int, int) override { Note("hover"); }
    void OnPress(int, int, bool topmost) override { Note(topmost ? "press top" : "press"); }
    void OnDrag(int, int) override { Note("drag"); }
    void OnReleaseResult(bool inside) override { Note(inside ? "result in" : "result out"); }
    void OnRelease(int, int) override { Note("release"); }
    void OnDragEnter(int, int) override { Note("enter"); }
    void OnDragLeave() override { Note("leave"); }
    void OnEnableChanged() override { Note("enable"); }
    void OnVisibleChanged() override
    {
        Note("visible");
        CUIControl::OnVisibleChanged();
    }

private:
    void Note(const std::string& what) { m_log.push_back(m_name + " " + what); }

    std::string m_name;
    std::vector<std::string>& m_log;
};

using Events = std::vector<std::string>;

// Pixels of the scene camera: "a" covers x 860-1060, "b" 960-1160 (both
// y 490-590); "c" covers 1210-1410 but hangs under "__MK__frame", which
// covers 1210-1310; "hidden" lies off to the left at 160-360.
Layout PointerLayout()
{
    Layout l;
    l.AddMesh(l.AddNode("a"), {-1, -0.5f, 0}, {1, 0.5f, 0});
    l.AddMesh(l.AddNode("b", -1, {1, 0, 0}), {-1, -0.5f, 0}, {1, 0.5f, 0});
    const int frame = l.AddNode("__MK__frame", -1, {3, 0, 0});
    // The frame is centred at 960 + 300 = 1260 with half width 50. Its child c adds 50 to the
    // centre, 1310, with half width 100, so c runs past the frame's right edge at 1310.
    l.AddMesh(frame, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0});
    l.AddMesh(l.AddNode("c", frame, {0.5f, 0, 0}), {-1, -0.5f, 0}, {1, 0.5f, 0});
    // The centre is 960 - 600 = 360 and the half width 100, so the box spans 260 to 460, clear of
    // the others.
    l.AddMesh(l.AddNode("hidden", -1, {-6, 0, 0}), {-1, -0.5f, 0}, {1, 0.5f, 0});
    return l;
}

class UIPointerTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        layout = &Load(PointerLayout());
        for (Probe* p : {&a, &b, &c, &hidden}) {
            p->m_model = layout;
            manager.AddControl(p);
        }
        a.BindNodeByName(layout, "a");
        b.BindNodeByName(layout, "b");
        c.BindNodeByName(layout, "c");
        hidden.BindNodeByName(layout, "hidden");
        // hidden is left out here and keeps its initial invisible state, though it is bound and in
        // the manager's list.
        for (Probe* p : {&a, &b, &c}) p->SetVisible(true);
        log.clear();
    }

    // One frame: the window thread's events, then the game thread's.
    void Frame()
    {
        // Must come first: the manager works from this snapshot, and a later event waits for the
        // next frame.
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
    void Move(int x, int y) { touch.SetMovePoint(0, x, y); }
    // The log without the per-frame updates.
    Events Pointer() const
    {
        Events out;
        for (const std::string& e : log) {
            if (e.find(" update") == std::string::npos) out.push_back(e);
        }
        return out;
    }

    const Eigen::Matrix4f identity = Eigen::Matrix4f::Identity();
    pel::CTouch touch;
    pel::CUIManager manager;
    pel::CUIModel* layout = nullptr;
    Events log;
    // The probes take log by reference in their initialisers, so log has to be declared above
    // them; it is then also destroyed after them.
    Probe a{"a", log}, b{"b", log}, c{"c", log}, hidden{"hidden", log};
};

TEST_F(UIPointerTest, ControlsStartEnabledHitTestableAndDirty)
{
    CUIControl plain;
    // 0x19 is 0x01 enabled, 0x08 hit-testable and 0x10 dirty. The visible bit 0x02 is clear, so a
    // new control has to be shown before it gets events.
    EXPECT_EQ(plain.m_flags, 0x19);
    EXPECT_FALSE(plain.IsVisible());
    EXPECT_TRUE(plain.IsBasicControl());
    EXPECT_EQ(plain.GetNode(), nullptr);
    EXPECT_FALSE(plain.HitTest(identity, 960, 540));
    pel::CUIManager fresh;
    EXPECT_EQ(fresh.m_flags, 3);
    EXPECT_TRUE(fresh.m_controls.empty());
}

TEST_F(UIPointerTest, InvisibleControlGetsNoEventAndIsNotDrawnButIsUpdated)
{
    // "hidden" sits where "a" is, so every event would reach it.
    hidden.SetNode(a.GetNode());
    hidden.SetHoverInput(true);
    Move(900, 540);
    Down(900, 540);
    Frame();
    // The window moves the held slot by an up and a down between frames.
    touch.TouchUp(0, 900, 540);
    touch.TouchDown(0, 905, 540);
    Frame();
    Up(905, 540);
    Frame();
    for (const std::string& e : Pointer()) EXPECT_NE(e.find("hidden"), 0u) << e;
    EXPECT_NE(std::find(log.begin(), log.end(), "hidden update"), log.end());
    log.clear();
    manager.DrawControls(*ctx, camera, false);
    EXPECT_EQ(Pointer(), (Events{"a draw", "b draw", "c draw"}));
    // A disabled, invisible control is not updated.
    hidden.SetEnable(false);
    log.clear();
    Frame();
    EXPECT_EQ(std::count(log.begin(), log.end(), "hidden update"), 0);
    // The always-update flag overrides both states: the control is still disabled and invisible,
    // and its update returns.
    hidden.SetAlwaysUpdate(true);
    Frame();
    EXPECT_EQ(std::count(log.begin(), log.end(), "hidden update"), 1);
}

TEST_F(UIPointerTest, PressOutsideEveryControlPressesNone)
{
    Down(100, 100);
    Frame();
    EXPECT_TRUE(Pointer().empty());
    for (Probe* p : {&a, &b, &c}) EXPECT_FALSE(p->IsPressed());
    // The manager records the press and its position even when no control was hit.
    EXPECT_TRUE(manager.m_flags & pel::CUIManager::kPointerDown);
    EXPECT_EQ(manager.m_pointerX, 100);
}

TEST_F(UIPointerTest, DraggingOntoAnotherControlLeavesTheFirstAndPressesTheSecond)
{
    // 870 lies in a alone (860-1060 against b's 960-1160) and 1100 in b alone, so the pointer
    // changes owner without a frame in the overlap.
    Down(870, 540);
    Frame();
    EXPECT_EQ(Pointer(), (Events{"a press top", "a click"}));
    EXPECT_TRUE(a.IsPressed());
    log.clear();
    // The window moves the held button: a new down on the live slot.
    touch.TouchUp(0, 870, 540);
    touch.TouchDown(0, 1100, 540);
    Frame();
    // No click follows: a control entered by dragging becomes pressed but is not clicked.
    EXPECT_EQ(Pointer(), (Events{"a leave", "b enter"}));
    EXPECT_FALSE(a.IsPressed());
    EXPECT_TRUE(b.IsPressed());
    log.clear();
    touch.TouchUp(0, 1100, 540);
    touch.TouchDown(0, 1110, 540);
    Frame();
    EXPECT_EQ(Pointer(), (Events{"b drag"}));
}

TEST_F(UIPointerTest, APressLandingBetweenTheSnapshotAndTheControlsIsANormalPressNextFrame)
{
    touch.Update();
    Down(870, 540); // the window thread, while the game thread is mid-frame
    manager.UpdateControls(identity);
    // The manager must not act on the live touch state here; the whole press, click included,
    // belongs to the next snapshot.
    EXPECT_TRUE(Pointer().empty());
    Frame();
    EXPECT_EQ(Pointer(), (Events{"a press top", "a click"}));
    EXPECT_TRUE(a.IsPressed());
    EXPECT_EQ(manager.m_pointerX, 870);
}

TEST_F(UIPointerTest, ReleaseReachesEveryLiveControl)
{
    Down(870, 540);
    Frame();
    log.clear();
    Up(870, 540);
    Frame();
    // b and c were never pressed and still get the release, with an outside result; hidden gets
    // none. A control must not take OnRelease as proof that it was pressed.
    EXPECT_EQ(Pointer(), (Events{"a release", "a result in", "b release", "b result out", "c release",
                                 "c result out"}));
    EXPECT_FALSE(a.IsPressed());
    EXPECT_FALSE(manager.m_flags & pel::CUIManager::kPointerDown);
}

TEST_F(UIPointerTest, TheEarlierOfTwoOverlappingControlsIsTopmost)
{
    a.SetHoverInput(true);
    b.SetHoverInput(true);
    Move(1000, 540);
    Down(1000, 540);
    Frame();
    // 1000 lies in both boxes. Both are pressed, but only a, first in the manager's list, is told
    // it is topmost and gets the click and the hover.
    EXPECT_EQ(Pointer(), (Events{"a press top", "b press", "a click", "a hover"}));
    EXPECT_TRUE(a.IsPressed());
    EXPECT_TRUE(b.IsPressed());
}

TEST_F(UIPointerTest, MarkedControlIsHitOnlyWhereBothBoxesOverlap)
{
    // 1250 is inside the frame (1210-1310) and inside c (1210-1410); 1350 is inside c alone and so
    // misses.
    EXPECT_TRUE(c.HitTest(identity, 1250, 540));
    EXPECT_FALSE(c.HitTest(identity, 1350, 540));
    EXPECT_TRUE(c.HitTestAny(identity, 1250, 540));
    EXPECT_TRUE(c.HitTestTracking(identity, 1300, 540));
    EXPECT_FALSE(c.HitTestTracking(identity, 1350, 540));
    Down(1350, 540);
    Frame();
    EXPECT_TRUE(Pointer().empty());
    Up(1350, 540);
    Frame();
    log.clear();
    Down(1250, 540);
    Frame();
    EXPECT_EQ(Pointer(), (Events{"c press top", "c click"}));
    // Without flag 0x08 only HitTestAny answers.
    c.m_flags &= ~CUIControl::kHitTestable;
    EXPECT_FALSE(c.HitTest(identity, 1250, 540));
    EXPECT_FALSE(c.HitTestTracking(identity, 1250, 540));
    EXPECT_TRUE(c.HitTestAny(identity, 1250, 540));
}

TEST_F(UIPointerTest, HoverOnlyWhileTheMoveCounterRunsAndOnlyForHoverInput)
{
    b.SetHoverInput(true);
    Move(1000, 540); // over "a" and "b"; only "b" takes hover
    std::vector<int> hovers;
    // The ninth frame reads 1 and is the last to hover. The tenth and eleventh read 0, which shows
    // that the counter stops there and does not wrap.
    for (int f = 0; f < 11; ++f) {
        log.clear();
        Frame();
        hovers.push_back(int(std::count(log.begin(), log.end(), "b hover")));
        EXPECT_EQ(std::count(log.begin(), log.end(), "a hover"), 0);
    }
    // The counter reads 9 after the first frame and 0 after the tenth.
    EXPECT_EQ(hovers, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0}));
}

TEST_F(UIPointerTest, TopControlAtPointerHoversWithKind16AndClicksOtherwise)
{
    b.SetHoverInput(true);
    // a lies above b at this point but has no hover input, so kind 16 passes over it; kind 1 does
    // not ask for hover input and stops at a.
    EXPECT_TRUE(manager.FindTopControlAtPointer(1000, 540, 16));
    EXPECT_EQ(Pointer(), (Events{"b hover"}));
    log.clear();
    EXPECT_TRUE(manager.FindTopControlAtPointer(1000, 540, 1));
    EXPECT_EQ(Pointer(), (Events{"a click"}));
    log.clear();
    EXPECT_FALSE(manager.FindTopControlAtPointer(870, 540, 16));
    EXPECT_FALSE(manager.FindTopControlAtPointer(100, 100, 1));
    EXPECT_TRUE(Pointer().empty());
}

TEST_F(UIPointerTest, HidingAControlHidesItsNodeAndSubtreeThroughOneHook)
{
    Probe frame("frame", log);
    frame.m_model = layout;
    frame.BindNodeByName(layout, "__MK__frame");
    frame.SetVisible(true);
    log.clear();
    frame.SetVisible(false);
    // c is a child node of the frame, so its node disappears with it, but the control c gets no
    // hook.
    EXPECT_EQ(log, (Events{"frame visible"}));
    EXPECT_FALSE(pel::IsNodeVisible(layout->FindNode("__MK__frame"), false));
    EXPECT_FALSE(pel::IsNodeVisible(layout->FindNode("c"), false));
    EXPECT_TRUE(pel::IsNodeVisible(layout->FindNode("a"), false));
    frame.SetVisible(false); // no change: no hook
    EXPECT_EQ(log.size(), 1u);
    frame.SetVisible(true);
    EXPECT_TRUE(pel::IsNodeVisible(layout->FindNode("c"), false));

    log.clear();
    frame.SetEnableVisible(false);
    EXPECT_EQ(frame.m_flags & 3, 0);
    frame.SetEnableVisible(true);
    EXPECT_EQ(frame.m_flags & 3, 3);
    EXPECT_TRUE(log.empty());

    // A query answering false makes the control count as hidden: showing
    // it is a change even with the flag already set.
    frame.m_visibleQuery = [] { return false; };
    frame.SetVisible(true);
    EXPECT_EQ(log, (Events{"frame visible"}));
    // The hook ran, but the nodes follow the query's answer and not the argument: asking to show
    // the frame hides its subtree.
    EXPECT_FALSE(pel::IsNodeVisible(layout->FindNode("c"), false));

    log.clear();
    frame.SetEnable(true);
    frame.SetEnable(false);
    // The enabled bit was already set by SetEnableVisible, so the first call changes nothing and
    // the second gives the one entry.
    EXPECT_EQ(log, (Events{"frame enable"}));
}

TEST_F(UIPointerTest, RemovingAControlAddedTwiceRemovesBoth)
{
    manager.AddControl(&a);
    // Four controls from SetUp and the repeated a make 5; the list accepts duplicates. One removal
    // takes both out, leaving 3 and nothing for the second call.
    ASSERT_EQ(manager.m_controls.size(), 5u);
    EXPECT_TRUE(manager.RemoveControl(&a));
    EXPECT_EQ(manager.m_controls, (std::vector<CUIControl*>{&b, &c, &hidden}));
    EXPECT_FALSE(manager.RemoveControl(&a));

    c.m_anchorNode = layout->FindNode("c");
    b.m_anchorNode = layout->FindNode("c");
    // Two controls share the anchor and the search returns the first in list order, b.
    EXPECT_EQ(manager.FindControl(layout->FindNode("c")), &b);
    EXPECT_EQ(manager.FindControl(nullptr), nullptr);
    manager.Clear();
    EXPECT_TRUE(manager.m_controls.empty());
}

TEST_F(UIPointerTest, AControlRemovedByAHookIsNotCalledAgain)
{
    // "a" takes "b" out of the manager when it is pressed.
    class Closer : public Probe {
    public:
        Closer(std::vector<std::string>& log, pel::CUIManager& m, CUIControl& other)
            : Probe("closer", log), m_manager(m), m_other(other) {}
        void OnPress(int x, int y, bool topmost) override
        {
            Probe::OnPress(x, y, topmost);
            m_manager.RemoveControl(&m_other);
        }
        pel::CUIManager& m_manager;
        CUIControl& m_other;
    } closer(log, manager, b);
    closer.m_model = layout;
    closer.BindNodeByName(layout, "a");
    // AddControl would append. At the front, closer is pressed before b at the shared point 1000,
    // so b leaves the list while the manager is still dispatching.
    manager.m_controls.insert(manager.m_controls.begin(), &closer);
    closer.SetVisible(true);
    log.clear();
    Down(1000, 540);
    Frame();
    EXPECT_EQ(std::count(log.begin(), log.end(), "b press"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "b update"), 0);
}

TEST_F(UIPointerTest, PassesDrawByTheOverlayQuery)
{
    // Each control draws a layout of its own, so the draws tell them apart.
    Layout one;
    one.AddMesh(one.AddNode("quad"), {-1, -1, 0}, {1, 1, 0});
    pel::CUIModel& ma = Load(one);
    pel::CUIModel& mb = Load(one);
    a.m_model = &ma;
    b.m_model = &mb;
    // With no model c logs its draw but adds no vertex buffer, so the log and the buffer list
    // differ by that control.
    c.m_model = nullptr;
    b.m_overlayQuery = [] { return true; };
    c.m_overlayQuery = [] { return false; };
    auto buffers = [&] {
        std::vector<uint64_t> ids;
        for (const auto& d : Log().Draws()) ids.push_back(d.pipeline.vertexBuffers[0].buffer);
        return ids;
    };
    // Each loaded model has its own vertex buffer, so the buffer id tells whose quad was drawn.
    auto id = [](pel::CUIModel& m) { return m.FindNode("quad")->m_meshes[0]->m_vertexBuffer->m_buffer->m_buffer->GetId(); };
    Log().Clear();
    manager.DrawControls(*ctx, camera, false);
    EXPECT_EQ(Pointer(), (Events{"a draw", "c draw"}));
    EXPECT_EQ(buffers(), (std::vector<uint64_t>{id(ma)}));
    log.clear();
    Log().Clear();
    manager.DrawControls(*ctx, camera, true);
    EXPECT_EQ(Pointer(), (Events{"b draw"}));
    EXPECT_EQ(buffers(), (std::vector<uint64_t>{id(mb)}));
    // An invisible overlay control is drawn in neither pass.
    b.SetVisible(false);
    log.clear();
    manager.DrawControls(*ctx, camera, true);
    EXPECT_TRUE(log.empty());
}

TEST_F(UIPointerTest, InactiveManagerDoesNothingAndDisabledInputOnlyUpdates)
{
    Down(870, 540);
    manager.m_flags &= ~pel::CUIManager::kActive;
    Frame();
    // An inactive manager skips the updates as well, while disabled input below stops the events
    // alone.
    EXPECT_TRUE(log.empty());
    manager.m_flags |= pel::CUIManager::kActive;
    manager.SetInputEnabled(false);
    Frame();
    EXPECT_EQ(log, (Events{"a update", "b update", "c update", "hidden update"}));
    EXPECT_FALSE(a.IsPressed());
    // The press is taken once input is back; the click belonged to the
    // frame of the button event.
    manager.SetInputEnabled(true);
    log.clear();
    Frame();
    EXPECT_EQ(Pointer(), (Events{"a press top"}));
}

} // namespace
} // namespace uitest
