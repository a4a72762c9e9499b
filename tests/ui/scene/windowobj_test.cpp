/*
 * Builds window trees from hand-made descriptions in a recording scene and checks their opening,
 * closing, events, fades, timed states, list cursors, scroll arrows, taps and teardown. A Spec
 * travels by address through a child entry's integer user value to MakeNamed, which builds the
 * window and writes a raw pointer back, so a test can reach windows that a tree built for itself.
 * Windows log "name:event" strings through a global pointer that the fixture sets, and the scene
 * logs sound ids. Time advances only by the explicit Update calls, so each expected frame count
 * follows from the steps passed in.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/talk/cadvuilabel.h"
#include "render/model/cbone.h"
#include "ui/cruisortbase.h"
#include "ui/cuibutton.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cuiwindowobj.h"
#include "scenefixture.h"

namespace scenetest {
namespace {

// Node 0 a text node, node 1 its colour node, nodes 2 and 3 two arrows,
// node 4 an attach point.
pel::uilayout::Layout WindowLayout()
{
    // Tests address these nodes by bare index, so a new node belongs at the end. One inserted
    // earlier would shift the arrows away from 2 and 3 and the attach point away from 4.
    pel::uilayout::Layout l;
    l.AddMesh(l.AddNode("pos_txt_title"), {0, 0, 0}, {1, 1, 0});
    // The three colour channels differ, so a swapped channel shows when the label test reads back
    // red 0.5, green 0.25 and blue 0.75.
    l.AddMesh(l.AddNode("title_colour"), {0, 0, 0}, {1, 1, 0},
              {{"BaseColor", {0.5f, 0.25f, 0.75f, 1.0f}}, {"BaseAlpha", {1.0f}}});
    l.AddMesh(l.AddNode("arrow_up"), {0, 0, 0}, {1, 1, 0});
    l.AddMesh(l.AddNode("arrow_down"), {0, 0, 0}, {1, 1, 0});
    l.AddNode("attach");
    return l;
}

// A scene whose sounds are recorded.
class SoundScene : public TestScene {
public:
    using TestScene::TestScene;
    void PlaySe(uint32_t id) override { sounds.push_back(id); }
    // Grows for the life of the scene; a test that runs several rounds on one scene clears it
    // between them.
    std::vector<uint32_t> sounds;
};

// Set between the fixture's SetUp and TearDown and null otherwise, so an event arriving outside
// that span is dropped and not written to a dead vector.
std::vector<std::string>* g_events = nullptr;

// A window that names itself in the event log and counts its callbacks.
class NamedWindow : public CUIButtonObj {
public:
    NamedWindow(CRUIBaseScene* scene, CUIWindowObj* parent, const SWindowObjDesc& desc, std::string name_)
        : CUIButtonObj(scene, parent, desc), name(std::move(name_))
    {
    }
    // Logs first and destroys second, so the log still holds the event that ended the window.
    void OnEvent(CUIWindowObj*, int32_t event, int32_t) override
    {
        if (g_events != nullptr) g_events->push_back(name + ":" + std::to_string(event));
        if (destroySelfOn == event) {
            // selfRef makes the window own itself. Moving that ownership to a local breaks the
            // cycle and keeps the object alive up to DestroyNow. Nothing after the call touches a
            // member, as the window may be gone by then.
            std::shared_ptr<CUIWindowObj> self = selfRef;
            selfRef.reset();
            DestroyNow(self);
        }
    }
    // Counts updates that ran in the opened state, which lets a test tell a window still waiting
    // or fading from an open one.
    void UpdateOpened(float) override { ++openedFrames; }
    void OnOpened() override { ++opened; }
    void OnClosed() override { ++closed; }
    void SetSelected(bool on) override { selected = on; }
    int32_t OnTap() override { return tapId; }
    // Leaves a marker byte in the state area; a later 0 at offset 40 shows that installing a state
    // cleared it.
    void SetWork(uint8_t value) { stateWork[40] = value; }

    std::string name;
    int openedFrames = 0;
    int opened = 0;
    int closed = 0;
    bool selected = false;
    int32_t tapId = -1;
    // The default is an event that no test here sends, so self-destruction stays off until a test
    // picks a number.
    int32_t destroySelfOn = -100;
    std::shared_ptr<CUIWindowObj> selfRef;
};

// What a factory builds: a name and a description.
struct Spec {
    std::string name;
    SWindowObjDesc desc;
    // Does not own the window and is not reset when it dies, so it may be read only while
    // something else still holds the window.
    NamedWindow* made = nullptr;
};

// The user value must be the address of a Spec that is still alive when the parent is built. The
// returned pointer is the sole owner until the caller stores it.
std::shared_ptr<CRUIBaseObj> MakeNamed(CRUIBaseScene* scene, CUIWindowObj* parent, intptr_t user)
{
    auto* spec = reinterpret_cast<Spec*>(user);
    auto w = std::make_shared<NamedWindow>(scene, parent, spec->desc, spec->name);
    spec->made = w.get();
    return w;
}

// Stands for a factory that declines to build; the parent has to leave such an entry out of its
// children.
std::shared_ptr<CRUIBaseObj> MakeNothing(CRUIBaseScene*, CUIWindowObj*, intptr_t) { return nullptr; }

// Children come before items, so Bare({}, items) gives a window with items alone. The opening wait
// is 0, so Open has nothing to wait for.
SWindowObjDesc Bare(std::vector<SWindowObjChild> children = {}, std::vector<SWindowObjChild> items = {})
{
    SWindowObjDesc d;
    d.SetWithoutAnimNames("", 0, -1, 0.0f, {}, std::move(children), std::move(items));
    return d;
}

// Stores the address of the Spec, not a copy, so the Spec must not move or die before the parent
// window is constructed.
SWindowObjChild Child(Spec& spec, int32_t attach = -1) { return {attach, &MakeNamed, reinterpret_cast<intptr_t>(&spec)}; }

// Adds one archive holding win_main.zem to the scene fixture, so that windows naming it get a
// model with the nodes of WindowLayout.
class WindowTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        pel::tools::ArcBuilder b;
        ASSERT_TRUE(b.AddData("win_main.zem", 0, WindowLayout().Build()));
        // The archive is written to disk and opened again through the resource path, so the model
        // reaches the windows by way of a real file.
        content_test::WriteBytes(dir / "loose" / "win.arc", b.Build());
        winArc = std::make_unique<pel::CArc>(pel::GetResourcePath("win.arc", false));
        ASSERT_TRUE(winArc->IsLoaded());
        pel::CArcMng::GetInstance()->AddArc(winArc.get());
        g_events = &events;
    }
    // Undoes SetUp in reverse. The archive manager was given a raw pointer, so the archive is
    // removed from it before being freed.
    void TearDown() override
    {
        g_events = nullptr;
        pel::CArcMng::GetInstance()->RemoveArc(winArc.get());
        winArc.reset();
        SceneTest::TearDown();
    }
    std::unique_ptr<pel::CArc> winArc;
    std::vector<std::string> events;
};

TEST_F(WindowTest, OpeningAnActiveWindowOpensAtOnceWithoutASecondGuidePush)
{
    SoundScene scene({1, 0});
    scene.Update(0.0f);
    ASSERT_NE(scene.guide, nullptr);
    // Drops whatever was pushed earlier, so the emptiness check below measures Open alone.
    scene.guide->m_types.clear();
    SWindowObjDesc d;
    d.SetWithoutAnimNames("win_main.zem", 0, 12, 0.5f, {}, {}, {});
    NamedWindow w(&scene, nullptr, d, "w");
    ASSERT_TRUE(w.IsActive());
    int calls = 0;
    w.Open([&] { ++calls; }, true, false);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(scene.guide->m_types.empty());
    EXPECT_TRUE(scene.sounds.empty());
    // Straight to the opened state, without the wait.
    w.Update(0.1f);
    EXPECT_EQ(w.openedFrames, 1);

    // Closing it pops its type once; closing again (inactive) pops none.
    scene.guide->m_types = {12, 27};
    // 27 lies behind the window's own type 12, so one pop too many would show. The list is filled
    // again before the second Close for the same reason.
    int closedCalls = 0;
    w.Close([&] { ++closedCalls; }, false);
    EXPECT_FALSE(w.IsActive());
    EXPECT_EQ(closedCalls, 1);
    EXPECT_EQ(scene.guide->m_types, (std::deque<int32_t>{27}));
    scene.guide->m_types = {12, 27};
    w.Close([&] { ++closedCalls; }, false);
    EXPECT_EQ(closedCalls, 2);
    EXPECT_EQ(scene.guide->m_types, (std::deque<int32_t>{12, 27}));

    // An inactive one opens with a push and waits openWait before opening.
    w.Open(nullptr, false, false);
    EXPECT_EQ(scene.guide->m_types.front(), 12);
    // The wait is 0.5: 0.25 + 0.2 = 0.45 is still short of it, so the count stays at 1. The next
    // 0.1 passes it, and of the last two updates just one counts as an opened frame.
    w.Update(0.25f);
    w.Update(0.2f);
    EXPECT_EQ(w.openedFrames, 1);
    w.Update(0.1f);
    w.Update(0.1f);
    EXPECT_EQ(w.openedFrames, 2);
}

TEST_F(WindowTest, AClipMissingFromTheModelOrNoClipsOpensAtOnce)
{
    SoundScene scene;
    // The table names a start clip but no appear or leave clip.
    const pel::UIClipDef clips[] = {{"idle", 0.0f, 10.0f, 0, 0, nullptr}};
    SWindowObjDesc withClips;
    withClips.Set("win_main.zem", 0, -1, 0.0f, {clips[0]}, "idle", "open", "close", {}, {}, {});
    for (const SWindowObjDesc& d : {withClips, Bare()}) {
        NamedWindow w(&scene, nullptr, d, "w");
        // The table holds only "idle", so the names "open" and "close" are dropped. A clip that is
        // not there counts as done, which is why the callback runs inside Open and an update of
        // zero length already reaches the opened state.
        EXPECT_TRUE(w.GetAppearClip().empty());
        EXPECT_TRUE(w.GetLeaveClip().empty());
        EXPECT_TRUE(w.IsClipDone("open"));
        EXPECT_TRUE(w.IsClipDone(""));
        w.SetActive(false);
        int calls = 0;
        w.Open([&] { ++calls; }, false, false);
        EXPECT_EQ(calls, 1);
        w.Update(0.0f);
        EXPECT_EQ(w.openedFrames, 1);
    }
}

// Events 0 and 2 both open the window and event 1 closes it, all within SendEvent and without an
// Update in between.
TEST_F(WindowTest, BuiltInOpenEventsPlayTheWindowSoundOnlyForEventZero)
{
    SoundScene scene;
    for (int event : {0, 2}) {
        scene.sounds.clear();
        NamedWindow w(&scene, nullptr, Bare(), "w");
        w.SetActive(false);
        w.SendEvent(event, 0);
        EXPECT_TRUE(w.IsActive());
        EXPECT_EQ(w.opened, 1);
        if (event == 0) {
            EXPECT_EQ(scene.sounds, (std::vector<uint32_t>{0x40060}));
        } else {
            EXPECT_TRUE(scene.sounds.empty());
        }
        w.SendEvent(1, 0);
        EXPECT_FALSE(w.IsActive());
        EXPECT_EQ(w.closed, 1);
    }
}

TEST_F(WindowTest, AnEventReachesTheRootThenItsItemsThenItsChildren)
{
    SoundScene scene;
    // root: items i0 (with child window i0c), i1; children c0 (with item
    // c0i and child c0c), c1.
    Spec i0c{"i0c", Bare()}, c0i{"c0i", Bare()}, c0cc{"c0cc", Bare()};
    // Specs are declared from the leaves up because each Child needs the address of an existing
    // Spec. Constructing the root then builds the whole tree.
    Spec c0c{"c0c", Bare({Child(c0cc)})};
    Spec i0{"i0", Bare({Child(i0c)})}, i1{"i1", Bare()};
    Spec c0{"c0", Bare({Child(c0c)}, {Child(c0i)})}, c1{"c1", Bare()};
    SWindowObjDesc rootDesc = Bare({Child(c0), Child(c1)}, {Child(i0), Child(i1)});
    NamedWindow root(&scene, nullptr, rootDesc, "root");

    // Sent from the deepest window, the event still starts at the root. i0c is absent from the log
    // because an item's children are not visited, and c0i because only the root's items are.
    c0cc.made->SendEvent(42, 7);
    EXPECT_EQ(events, (std::vector<std::string>{"root:42", "i0:42", "i1:42", "c0:42", "c0c:42", "c0cc:42", "c1:42"}));

    events.clear();
    // The limits 1 and 0 keep the event to the direct children: items and c0c get nothing. The
    // flag before them decides whether the starting window is included, so 43 is logged by the
    // root and 44 is not.
    CUIWindowObj::SendEventTo(&root, &root, 43, 0, true, 1, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"root:43", "c0:43", "c1:43"}));
    events.clear();
    CUIWindowObj::SendEventTo(&root, &root, 44, 0, false, 1, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"c0:44", "c1:44"}));
    events.clear();
    // With a null first window nothing is sent, not even to the root given as the second argument.
    CUIWindowObj::SendEventTo(nullptr, &root, 45, 0, true, -1, -1);
    EXPECT_TRUE(events.empty());
}

TEST_F(WindowTest, AFadeEasesToItsEndThenInstallsTheNextStateAndCallsBackOnce)
{
    SoundScene scene;
    NamedWindow w(&scene, nullptr, Bare(), "w");
    w.SetActive(false);
    int done = 0;
    // Starting the fade activates the window, plays the opening sound and sets the start alpha at
    // once, before any Update.
    w.StartFade(0.0f, 1.0f, 0.5f, 0, w.OpenedState(), [&] { ++done; }, true);
    EXPECT_TRUE(w.IsActive());
    EXPECT_EQ(scene.sounds, (std::vector<uint32_t>{0x40060}));
    EXPECT_FLOAT_EQ(w.GetAlpha(), 0.0f);
    w.Update(0.25f);
    // Half of the 0.5 seconds gives half the alpha, within a tolerance. The end value must be
    // exactly 1, so it is compared without one.
    EXPECT_NEAR(w.GetAlpha(), 0.5f, 1e-5f);
    EXPECT_EQ(done, 0);
    w.Update(0.25f);
    EXPECT_EQ(w.GetAlpha(), 1.0f);
    EXPECT_EQ(done, 1);
    // The update that ends the fade installs the opened state but does not run it; the two updates
    // after it bring the count to 2.
    EXPECT_EQ(w.openedFrames, 0);
    w.Update(0.1f);
    w.Update(0.1f);
    EXPECT_EQ(w.GetAlpha(), 1.0f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(w.openedFrames, 2);
}

TEST_F(WindowTest, ADelayedStateCallsBackThenInstallsTheNextStateWithTheSavedArea)
{
    SoundScene scene;
    NamedWindow w(&scene, nullptr, Bare(), "w");
    // The area must span kStateWorkSize bytes. Byte 0 comes back as the step, 3, and byte 100
    // shows when the area is copied in.
    uint8_t saved[CUIWindowObj::kStateWorkSize] = {};
    saved[0] = 3;
    saved[100] = 9;
    std::vector<std::string> order;
    w.SetStateAfter(
        0.3f, [&](float) { order.push_back(w.IsStateFirstFrame() ? "next-first" : "next"); },
        [&] { order.push_back(std::string("callback:") + (w.GetStateWork()[100] == 0 ? "old" : "new")); }, saved);
    EXPECT_FLOAT_EQ(w.GetWorkFloat(CUIWindowObj::kDelayOffset), 0.3f);
    w.Update(0.2f);
    EXPECT_TRUE(order.empty());
    // 0.2 + 0.2 passes the delay of 0.3. The callback runs first and still sees byte 100 as 0;
    // then the saved area is installed with its 9. The next state waits for the following update,
    // where it still gets its first-frame flag although the step is 3.
    w.Update(0.2f);
    EXPECT_EQ(order, (std::vector<std::string>{"callback:old"}));
    EXPECT_EQ(w.GetStep(), 3);
    EXPECT_EQ(w.GetStateWork()[100], 9);
    w.Update(0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"callback:old", "next-first"}));

    // Without a saved area the next state starts from zeros.
    w.SetWork(5);
    // A delay of 0 ends in an update of zero length, and a null next state leaves the window with
    // no state at all.
    w.SetStateAfter(0.0f, nullptr, nullptr, nullptr);
    w.Update(0.0f);
    EXPECT_FALSE(w.HasState());
    EXPECT_EQ(w.GetStateWork()[40], 0);
}

TEST_F(WindowTest, DelayedSoundsDueInOneFramePlayInTheOrderAdded)
{
    SoundScene scene;
    NamedWindow w(&scene, nullptr, Bare(), "w");
    w.AddDelayedSe(0x40062, 0.3f);
    w.AddDelayedSe(0x40061, 0.1f);
    w.AddDelayedSe(0x4005F, 0.5f);
    w.Update(0.05f);
    EXPECT_TRUE(scene.sounds.empty());
    // The total is now 0.35, past both 0.3 and 0.1. The sound due at 0.3 plays first because it
    // was added first; due times do not sort the list.
    w.Update(0.3f);
    EXPECT_EQ(scene.sounds, (std::vector<uint32_t>{0x40062, 0x40061}));
    // An inactive window does not count its sounds down.
    w.SetActive(false);
    w.Update(1.0f);
    EXPECT_EQ(scene.sounds.size(), 2u);
    w.SetActive(true);
    // The last sound had 0.5 - 0.35 = 0.15 left. The second spent inactive did not count, so this
    // 0.2 is what makes it play.
    w.Update(0.2f);
    EXPECT_EQ(scene.sounds.back(), 0x4005Fu);
}

TEST_F(WindowTest, ConstructionAddsPrioritiesHangsModelsLabelsAndListsSubObjects)
{
    SoundScene scene;
    Spec child{"child", {}};
    child.desc.SetWithoutAnimNames("win_a.zem", 5, -1, 0.0f, {}, {}, {});
    Spec item{"item", {}};
    item.desc.SetWithoutAnimNames("win_b.zem", 1, -1, 0.0f, {}, {}, {});
    SWindowObjLabel hidden;
    hidden.textNodeIndex = 0;
    hidden.visible = false;
    SWindowObjDesc d;
    // Of the three child entries, one factory returns null and one is itself null. Both are
    // skipped, which leaves a single child.
    d.SetWithoutAnimNames("win_main.zem", 100, -1, 0.0f, {hidden},
                          {Child(child, 4), {-1, &MakeNothing, 0}, {-1, nullptr, 0}}, {Child(item)});
    auto root = std::make_shared<NamedWindow>(&scene, nullptr, d, "root");
    ASSERT_NE(root->GetModel(), nullptr);
    EXPECT_EQ(root->GetModel()->m_drawPriority, 100);
    ASSERT_NE(child.made, nullptr);
    // A sub-window's priority is added to its parent's: 100 + 5 for the child and 100 + 1 for the
    // item.
    EXPECT_EQ(child.made->GetModel()->m_drawPriority, 105);
    EXPECT_EQ(item.made->GetModel()->m_drawPriority, 101);
    EXPECT_EQ(child.made->GetAttachNode(), 4);
    // The child's model hangs under node 4 of the parent's model. The item was given no attach
    // node, so its model root has no parent.
    EXPECT_EQ(child.made->GetModel()->m_root.GetParent(), root->GetModel()->GetNode(4));
    EXPECT_EQ(item.made->GetModel()->m_root.GetParent(), nullptr);
    EXPECT_EQ(root->GetChildren().size(), 1u);
    EXPECT_EQ(root->GetItems().size(), 1u);
    EXPECT_EQ(child.made->GetParentWindow(), root.get());
    EXPECT_EQ(child.made->GetParent(), root.get());

    ASSERT_EQ(root->GetWindowLabels().size(), 1u);
    ASSERT_NE(root->GetWindowLabels()[0], nullptr);
    ASSERT_EQ(root->GetLabelNodes().size(), 1u);
    EXPECT_FALSE(pel::IsNodeVisible(root->GetLabelNodes()[0], false));
    root->SetSubItemVisible(0, true);
    EXPECT_TRUE(pel::IsNodeVisible(root->GetLabelNodes()[0], false));
    // Only label 0 exists, so index 3 matches nothing and the call just has to return.
    root->SetSubItemVisible(3, false);

    // Label colour: the model's, then a set one, then the model's again.
    const pel::UIColor model = root->GetLabelColor(0);
    EXPECT_FLOAT_EQ(model.r, 0.5f);
    EXPECT_FLOAT_EQ(model.b, 0.75f);
    root->SetLabelColor(0, {0.1f, 0.2f, 0.3f, 1.0f});
    // Green then reads 0.25, the model's value, and not the 0.2 set just before.
    root->ResetLabelColor(0);
    EXPECT_FLOAT_EQ(root->GetLabelColor(0).g, 0.25f);
    // An index without a label answers a fixed colour, with red 216 and blue 191 out of 255, and
    // not the model's.
    const pel::UIColor none = root->GetLabelColor(5);
    EXPECT_FLOAT_EQ(none.r, 216.0f / 255.0f);
    EXPECT_FLOAT_EQ(none.b, 191.0f / 255.0f);
    root->SetLabelTextRaw(7, u"nothing");

    // The children go into the scene's objects, the root does not.
    const auto& objects = scene.GetObjects();
    // Children are listed before items. The root was made by the test itself, so its shared
    // pointer here is what keeps it alive.
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0].get(), child.made);
    EXPECT_EQ(objects[1].get(), item.made);
}

TEST_F(WindowTest, ATreePutsItsEntriesIntoTheSceneWithTheirActiveFlags)
{
    SoundScene scene;
    Spec a{"a", Bare()}, b{"b", Bare()};
    SWindowObjTree tree;
    tree.active = true;
    tree.entries = {{&MakeNamed, reinterpret_cast<intptr_t>(&a), false},
                    {nullptr, 0, true},
                    {&MakeNamed, reinterpret_cast<intptr_t>(&b), true}};
    std::shared_ptr<CUIWindowObj> root = CUIWindowObj::CreateTree(&scene, tree);
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->IsActive());
    EXPECT_EQ(root->GetModel(), nullptr);
    // The entry with a null factory is skipped, so three entries give two windows, in entry order.
    ASSERT_EQ(scene.GetObjects().size(), 2u);
    EXPECT_EQ(scene.GetObjects()[0].get(), a.made);
    EXPECT_FALSE(a.made->IsActive());
    EXPECT_TRUE(b.made->IsActive());
    EXPECT_TRUE(b.made->IsActiveInTree());
    // Being active in the tree takes every window above as well, so switching off the root is
    // enough to stop b.
    root->SetActive(false);
    EXPECT_FALSE(b.made->IsActiveInTree());
    // A window under an inactive root is not updated.
    b.made->SetState(b.made->OpenedState());
    scene.Update(0.1f);
    EXPECT_EQ(b.made->openedFrames, 0);
    // Reaches down the tree: a, which started inactive by its entry flag, becomes active along
    // with the root.
    root->SetActiveInTree(true, 0);
    EXPECT_TRUE(a.made->IsActive());
    scene.Update(0.1f);
    EXPECT_EQ(b.made->openedFrames, 1);
}

TEST_F(WindowTest, TheListCursorAnswersOnlyOnDecide)
{
    SoundScene scene;
    // Sized before any Child is made, since each one keeps the address of its element. Growing the
    // vector afterwards would leave those addresses dangling.
    std::vector<Spec> specs(3);
    std::vector<SWindowObjChild> items;
    for (size_t i = 0; i < specs.size(); ++i) {
        specs[i].name = "item" + std::to_string(i);
        specs[i].desc = Bare();
        items.push_back(Child(specs[i]));
    }
    NamedWindow w(&scene, nullptr, Bare({}, items), "w");
    // Row n answers 500 + n, so the 501 below proves that the id came from the OnTap of the
    // selected row.
    for (size_t i = 0; i < specs.size(); ++i) specs[i].made->tapId = 500 + static_cast<int32_t>(i);
    int32_t id = -7;
    // Without a list there is nothing to answer, and the id keeps its -7.
    EXPECT_FALSE(w.MoveListCursor(true, true, &id, nullptr, nullptr));
    w.CreateListSort(3, 1, 3, false, true, false);
    EXPECT_TRUE(w.GetCursorOptions().wrap);
    EXPECT_TRUE(w.GetCursorOptions().wheelMoves);
    EXPECT_FALSE(w.GetCursorOptions().pageKeys);

    w.SelectListIndex(1);
    EXPECT_EQ(w.GetListIndex(), 1);
    EXPECT_FALSE(specs[0].made->selected);
    EXPECT_TRUE(specs[1].made->selected);
    EXPECT_FALSE(w.MoveListCursor(true, true, &id, nullptr, nullptr));
    EXPECT_EQ(id, -7);

    // With this pad state the same call answers true and fills in the id, the item and the index.
    Pad().SetState(0, 0x800, 0x800, 0, 0);
    CRUIBaseObj* item = nullptr;
    int index = -1;
    EXPECT_TRUE(w.MoveListCursor(true, false, &id, &item, &index));
    EXPECT_EQ(id, 501);
    EXPECT_EQ(item, specs[1].made);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(scene.sounds, (std::vector<uint32_t>{0x4005D}));
    scene.sounds.clear();
    // The pad state has not changed, so the call answers again. Null outputs are allowed, and
    // false as the first argument leaves the sound out.
    EXPECT_TRUE(w.MoveListCursor(false, false, nullptr, nullptr, nullptr));
    EXPECT_TRUE(scene.sounds.empty());
    Pad().SetState(0, 0, 0, 0, 0);
    CUIButtonObj plain(&scene, nullptr, Bare());
    EXPECT_EQ(plain.OnTap(), 0);
}

TEST_F(WindowTest, ScrollArrowsShowWhereTheListGoesOn)
{
    SoundScene scene;
    SWindowObjDesc d;
    d.SetWithoutAnimNames("win_main.zem", 0, -1, 0.0f, {}, {}, {});
    NamedWindow w(&scene, nullptr, d, "w");
    pel::CBone* up = w.GetModel()->GetNode(2);
    pel::CBone* down = w.GetModel()->GetNode(3);
    struct Case {
        int entries;
        int firstRow;
        bool up;
        bool down;
    };
    // Five rows are visible. With 10 entries, first row 0 has more below, 3 has more both ways,
    // and 5 shows entries 5 to 9, so only the up arrow remains. Four entries fit without
    // scrolling.
    for (const Case& c : {Case{10, 0, false, true}, Case{10, 3, true, true}, Case{10, 5, true, false},
                          Case{4, 0, false, false}}) {
        CRUISortBase sorter(5, 1, c.entries);
        sorter.Rebuild(0, -1, -1);
        sorter.SetCursor(0, c.firstRow);
        w.UpdateScrollArrows(&sorter, 2, 3);
        EXPECT_EQ(pel::IsNodeVisible(up, false), c.up) << c.entries << " " << c.firstRow;
        EXPECT_EQ(pel::IsNodeVisible(down, false), c.down) << c.entries << " " << c.firstRow;
    }
}

TEST_F(WindowTest, DestroyTreeTakesLabelsModelAndObjectsAwayKeepingTheOrder)
{
    SoundScene scene;
    Spec a{"a", Bare()}, b{"b", {}}, c{"c", Bare()};
    SWindowObjLabel label;
    b.desc.SetWithoutAnimNames("win_main.zem", 0, -1, 0.0f, {label}, {}, {});
    SWindowObjTree tree;
    tree.active = true;
    for (Spec* s : {&a, &b, &c}) tree.entries.push_back({&MakeNamed, reinterpret_cast<intptr_t>(s), true});
    std::shared_ptr<CUIWindowObj> root = CUIWindowObj::CreateTree(&scene, tree);
    ASSERT_EQ(b.made->GetLabels().size(), 1u);
    // This raw pointer is read again after DestroyTree, which works because the label is deleted
    // later; those reads come before the next Update.
    CAdvUILabel* lbl = b.made->GetLabels()[0];
    auto& controls = scene.GetUIManager().m_controls;
    ASSERT_NE(std::find(controls.begin(), controls.end(), lbl), controls.end());
    // Only b has a model, so destroying it must lower this count by exactly one.
    const size_t models = scene.GetModels().size();

    b.made->DestroyTree();
    EXPECT_EQ(std::find(controls.begin(), controls.end(), lbl), controls.end());
    // Deleted later, but already off the model handed over.
    EXPECT_EQ(lbl->m_fontNode->GetParent(), nullptr);
    EXPECT_EQ(lbl->m_model, nullptr);
    EXPECT_TRUE(b.made->GetLabels().empty());
    EXPECT_EQ(b.made->GetModel(), nullptr);
    EXPECT_EQ(scene.GetModels().size(), models - 1);
    ASSERT_EQ(scene.GetObjects().size(), 2u);
    EXPECT_EQ(scene.GetObjects()[0].get(), a.made);
    EXPECT_EQ(scene.GetObjects()[1].get(), c.made);
    EXPECT_FALSE(b.made->IsActive());
    scene.Update(0.0f);

    // Later: at the start of the next update.
    std::shared_ptr<CUIWindowObj> later = std::dynamic_pointer_cast<CUIWindowObj>(scene.GetObjects()[0]);
    // The call empties the pointer passed to it, while the scene goes on listing both windows
    // until the next Update takes a out.
    CUIWindowObj::DestroyLater(later);
    EXPECT_FALSE(later);
    EXPECT_EQ(scene.GetObjects().size(), 2u);
    scene.Update(0.0f);
    ASSERT_EQ(scene.GetObjects().size(), 1u);
    EXPECT_EQ(scene.GetObjects()[0].get(), c.made);
}

TEST_F(WindowTest, AWindowDestroyingItselfInItsEventHandlerEndsCleanly)
{
    // Held by pointer so that the test can end the scene itself, after the windows and while the
    // fixture still stands.
    auto scene = std::make_unique<SoundScene>();
    Spec a{"a", {}}, b{"b", Bare()};
    SWindowObjLabel label;
    a.desc.SetWithoutAnimNames("win_main.zem", 0, -1, 0.0f, {label}, {}, {});
    SWindowObjTree tree;
    tree.active = true;
    tree.entries = {{&MakeNamed, reinterpret_cast<intptr_t>(&a), true},
                    {&MakeNamed, reinterpret_cast<intptr_t>(&b), true}};
    std::shared_ptr<CUIWindowObj> root = CUIWindowObj::CreateTree(scene.get(), tree);
    a.made->destroySelfOn = 50;
    // The scene's list and the tree hold it too; drop those first.
    a.made->selfRef = std::dynamic_pointer_cast<CUIWindowObj>(scene->GetObjects()[0]);
    a.made->SendEvent(50, 0);
    // a destroys itself in the middle of the event's walk through the tree, yet b still receives
    // the event. The root is a plain window and logs nothing.
    EXPECT_EQ(events, (std::vector<std::string>{"a:50", "b:50"}));
    ASSERT_EQ(scene->GetObjects().size(), 1u);
    EXPECT_EQ(scene->GetObjects()[0].get(), b.made);
    // Dropping the root leaves its windows in the scene as roots.
    root.reset();
    // The dying root clears its children's parent pointers; otherwise b, which the scene still
    // holds, would point at freed memory.
    EXPECT_EQ(b.made->GetParentWindow(), nullptr);
    EXPECT_EQ(b.made->GetParent(), nullptr);
    scene->Update(0.0f);
    scene.reset();
}

// MakeTouch ignores its user value and reads this description, so it must be filled before the
// window that uses the factory is built.
SObjTouchDesc g_touch;
std::shared_ptr<CRUIBaseObj> MakeTouch(CRUIBaseScene* scene, CUIWindowObj* parent, intptr_t)
{
    return CObjTouch::Create(scene, parent, g_touch);
}

SObjTouchDesc TouchOnArrow(int32_t eventId)
{
    SObjTouchDesc t;
    t.eventId = eventId;
    t.window.SetWithoutAnimNames("win_main.zem", 0, -1, 0.0f, {}, {}, {});
    // Node 2 is arrow_up, which carries a mesh; the button takes the first mesh of this node as
    // its tap area.
    t.touchNodeIndex = 2;
    return t;
}

TEST_F(WindowTest, ATapSendsTheEventIdOnlyWhileItsNodeShows)
{
    SoundScene scene;
    g_touch = TouchOnArrow(77);
    NamedWindow root(&scene, nullptr, Bare({}, {{-1, &MakeTouch, 0}}), "root");
    auto* touch = dynamic_cast<CObjTouch*>(root.GetItems().at(0).get());
    ASSERT_NE(touch, nullptr);
    pel::CUITapButton* button = touch->GetTapButton();
    ASSERT_NE(button, nullptr);
    auto& controls = scene.GetUIManager().m_controls;
    EXPECT_NE(std::find(controls.begin(), controls.end(), button), controls.end());
    EXPECT_EQ(touch->GetTapMesh(), touch->GetModel()->GetNode(2)->m_meshes.front());

    button->OnPointerDown(0, 0);
    // The touch object is an item of the root, and the event it sends is logged there under the
    // root's name.
    EXPECT_EQ(events, (std::vector<std::string>{"root:77"}));
    // Hidden itself, or under a hidden node: nothing sent, the id answered.
    events.clear();
    touch->SetItemVisible(2, false);
    // The returned id and the sent event are separate: a hidden node stops the event but OnTap
    // still answers 77.
    EXPECT_EQ(touch->OnTap(), 77);
    touch->SetItemVisible(2, true);
    // Node 2 stays visible itself but now hangs under node 4, so hiding node 4 tests visibility
    // through a parent.
    touch->MoveNodeUnder(2, 4);
    touch->SetItemVisible(4, false);
    button->OnPointerDown(0, 0);
    EXPECT_EQ(touch->OnTap(), 77);
    EXPECT_TRUE(events.empty());
    touch->SetItemVisible(4, true);
    // With the id -1 nothing is sent even though the node shows again.
    touch->SetEventId(-1);
    EXPECT_EQ(touch->OnTap(), -1);
    EXPECT_TRUE(events.empty());

    // Inactive, the button takes no taps; active again it does.
    touch->SetActive(false);
    EXPECT_FALSE(button->IsEnabled());
    touch->SetActive(true);
    EXPECT_TRUE(button->IsEnabled());
    // Deactivation passed down from the parent must reach the button too, not just a direct
    // SetActive on the touch object.
    root.PropagateActive(false, false);
    EXPECT_FALSE(button->IsEnabled());
}

TEST_F(WindowTest, ATapWhoseHandlerDestroysItsButtonsWindowEndsCleanly)
{
    auto scene = std::make_unique<SoundScene>();
    g_touch = TouchOnArrow(88);
    auto window = std::make_shared<NamedWindow>(scene.get(), nullptr, Bare({}, {{-1, &MakeTouch, 0}}), "w");
    pel::CUITapButton* button = dynamic_cast<CObjTouch*>(window->GetItems().at(0).get())->GetTapButton();
    ASSERT_NE(button, nullptr);
    window->destroySelfOn = 88;
    // Once the local pointer is reset, the window is kept alive by itself alone, until its handler
    // for event 88 gives that up while the button is still inside OnPointerDown.
    window->selfRef = window;
    NamedWindow* raw = window.get();
    window.reset();
    (void)raw;
    button->OnPointerDown(0, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"w:88"}));
    // The window was not in the scene's list, but its touch item was, and that has to leave
    // together with the window.
    EXPECT_TRUE(scene->GetObjects().empty());
    auto& controls = scene->GetUIManager().m_controls;
    // Only the address is compared here; the button may already be deleted, so it must not be
    // dereferenced.
    EXPECT_EQ(std::find(controls.begin(), controls.end(), button), controls.end());
    // Another update and then the end of the scene let any postponed deletion run within the test.
    scene->Update(0.0f);
    scene.reset();
}

} // namespace
} // namespace scenetest
