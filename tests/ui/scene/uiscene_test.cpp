/*
 * Takes a small scene through its life on a headless graphics device. An update does nothing while
 * an archive loader is unfinished; the first one after that runs the load step once, and from then
 * on objects update and drawing is allowed. What was drawn is read from the device's log, mostly
 * as a count taken before and after a call. Further tests cover what the scene changes outside
 * itself, namely pad settings, talk input and the release queue, and what it puts back or hands
 * over at its end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/headless.h"
#include "storage/arc/carcloader.h"
#include "sys/base/log.h"
#include "sys/releasedeferred.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/uiscenelinks.h"
#include "scenefixture.h"

namespace scenetest {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::vector<std::string> g_sceneLog;
void SceneCapture(const char* tag, const char* text) { g_sceneLog.push_back(std::string(tag) + ": " + text); }

TEST_F(SceneTest, LoadedArchivesRunOnLoadedAndTheFirstFrameInTheFirstUpdate)
{
    TestScene scene;
    auto obj = std::make_shared<CountingObj>(&scene);
    scene.AddObject(obj);
    EXPECT_FALSE(scene.IsDrawable());
    scene.Update(kFrame);
    EXPECT_EQ(scene.loaded, 1);
    EXPECT_EQ(obj->updates, 1);
    EXPECT_TRUE(scene.IsDrawable());
    EXPECT_TRUE(scene.IsLoaded());
    scene.Update(kFrame);
    EXPECT_EQ(scene.loaded, 1);
    EXPECT_EQ(obj->updates, 2);
    // The camera is the scene's only while it runs.
    EXPECT_EQ(pel::currentUICamera, &camera);
}

TEST_F(SceneTest, AnUnfinishedLoaderRunsNothingAndDrawsNothing)
{
    // Queued by its construction, never started.
    auto loader = std::make_unique<pel::CArcLoader>("never_started.arc");
    TestScene scene;
    ASSERT_NE(scene.LoadModel("win_a.zem", 0), nullptr);
    auto obj = std::make_shared<CountingObj>(&scene);
    obj->SetModel(scene.GetModels()[0]);
    scene.AddObject(obj);
    auto* control = new CountingControl();
    scene.GetUIManager().AddControl(control);

    // Two updates, so that a scene which waits only in its first one would be caught.
    scene.Update(kFrame);
    scene.Update(kFrame);
    EXPECT_EQ(scene.loaded, 0);
    EXPECT_EQ(obj->updates, 0);
    const size_t before = DrawCount();
    // Draw and Render are both called, since neither may draw before the load step has run.
    scene.Draw(*ctx, scene.GetCamera(), 0);
    scene.Render();
    EXPECT_EQ(DrawCount(), before);
    EXPECT_EQ(obj->draws, 0);
    EXPECT_EQ(control->draws, 0);

    // Once the loader is gone the same scene starts.
    loader.reset();
    scene.Update(kFrame);
    EXPECT_EQ(scene.loaded, 1);
    scene.Render();
    EXPECT_EQ(DrawCount(), before + 1);
    EXPECT_EQ(obj->draws, 1);
    EXPECT_EQ(control->draws, 1);
}

// One row of the option test. talkBefore sets whether talk input is on already when the scene
// starts, in which case the scene has to leave it on.
struct InputCase {
    const char* what;
    uint8_t guide, menu;
    bool talkBefore;
    bool takesOver; // the stick steers and talk input is on while the scene lives
};

TEST_F(SceneTest, OptionBytesTakeTheStickAndTalkInputUntilTheEnd)
{
    const InputCase cases[] = {
        {"no option", 0, 0, false, false},
        {"option byte 0 alone", 1, 0, false, false},
        {"option byte 1 alone", 0, 1, false, false},
        {"both bytes", 1, 1, false, true},
        {"both bytes, talk input already on", 1, 1, true, true},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.talkBefore) pel::EnterTalkInputMode();
        // Known values from before the scene, to be compared with what its end puts back.
        Pad().m_stickToDirection = false;
        Pad().SetKeyRepeatDelay(16);
        Pad().SetKeyRepeatInterval(2);
        {
            // The inner block ends the scene's life, so the checks after it see what its
            // destructor left.
            TestScene scene({c.guide, c.menu});
            EXPECT_EQ(Pad().m_stickToDirection, c.takesOver);
            EXPECT_EQ(pel::IsTalkInputMode(), c.takesOver || c.talkBefore);
            // The shops' auto-repeat while they run.
            Pad().SetKeyRepeatDelay(24);
            // The repeat values are changed to 24 and 3 while the scene lives. Finding 16 and 2
            // afterwards proves that they were restored, and that happens in every row, with or
            // without option bytes.
            Pad().SetKeyRepeatInterval(2 + 1);
        }
        EXPECT_FALSE(Pad().m_stickToDirection);
        EXPECT_EQ(pel::IsTalkInputMode(), c.talkBefore);
        EXPECT_EQ(Pad().GetKeyRepeatDelay(), 16u);
        EXPECT_EQ(Pad().GetKeyRepeatInterval(), 2u);
        // Talk input mode is global, so it has to be off again before the next row.
        if (pel::IsTalkInputMode()) pel::LeaveTalkInputMode();
    }
}

TEST_F(SceneTest, RenderBindsTheScenesDepthState)
{
    TestScene scene;
    scene.LoadModel("win_a.zem", 0);
    scene.Update(kFrame);
    const pel::gfx::Ref<pel::gfx::DepthStencilState>& state = scene.GetDepthState().m_state;
    ASSERT_TRUE(state);
    const pel::gfx::DepthStencilStateDesc& d = state->GetDesc();
    // With the depth test and depth writes off, whatever is drawn later covers what came before,
    // so the order of drawing decides what is on top.
    EXPECT_FALSE(d.depthEnable);
    EXPECT_EQ(d.depthWriteMask, pel::gfx::DepthWriteMask::Zero);
    EXPECT_EQ(d.depthFunc, pel::gfx::Comparison::Always);
    EXPECT_FALSE(d.stencilEnable);
    EXPECT_EQ(d.front.passOp, pel::gfx::StencilOp::Keep);
    EXPECT_EQ(d.front.func, pel::gfx::Comparison::Always);
    EXPECT_EQ(d.stencilReadMask, 0xFF);
    // Cleared after the update, so that the log holds only what Render does.
    Log().Clear();
    scene.Render();
    // The scene's state is bound first; the models then bind their own.
    std::vector<std::string> bound;
    for (const auto& r : Log().Records()) {
        if (r.call == "SetDepthStencilState") bound.push_back(r.detail);
    }
    ASSERT_FALSE(bound.empty());
    EXPECT_EQ(bound[0], std::to_string(state->GetId()) + " ref 0");
    EXPECT_EQ(Log().Draws().size(), 1u);
}

TEST_F(SceneTest, ModelsKeepLoadOrderWithinAPriority)
{
    TestScene scene;
    pel::CUIShopModel* a = scene.LoadModel("win_a.zem", 5);
    pel::CUIShopModel* b = scene.LoadModel("win_b.zem", 5);
    pel::CUIShopModel* c = scene.LoadModel("win_c.zem", 1);
    ASSERT_TRUE(a && b && c);
    // The lower priority comes first, although c was loaded last. Models a and b share priority 5
    // and stay in load order, which a sort that is not stable could break.
    EXPECT_EQ(scene.GetModels(), (std::vector<pel::CUIShopModel*>{c, a, b}));
    EXPECT_EQ(a->m_name, "win_a.zem");
    EXPECT_EQ(c->m_drawPriority, 1);
}

TEST_F(SceneTest, ADisabledModelDrawsInTheOverlayPassOnly)
{
    TestScene scene;
    pel::CUIShopModel* a = scene.LoadModel("win_a.zem", 0);
    pel::CUIShopModel* b = scene.LoadModel("win_b.zem", 0);
    // Only b is disabled, so Render and RenderOverlay each draw one model and none is drawn twice.
    b->m_disabled = 1;
    scene.Update(kFrame);
    size_t before = DrawCount();
    scene.Render();
    EXPECT_EQ(DrawCount(), before + 1);
    before = DrawCount();
    scene.RenderOverlay();
    EXPECT_EQ(DrawCount(), before + 1);
    // Disabling the first too moves both to the overlay pass.
    a->m_disabled = 1;
    before = DrawCount();
    scene.Render();
    EXPECT_EQ(DrawCount(), before);
    scene.RenderOverlay();
    EXPECT_EQ(DrawCount(), before + 2);
}

TEST_F(SceneTest, AnObjectOfADisabledTreeDrawsInTheOverlayPass)
{
    TestScene scene;
    auto parent = std::make_shared<CountingObj>(&scene);
    auto child = std::make_shared<CountingObj>(&scene);
    pel::CUIShopModel* pm = scene.LoadObjModel({"win_a.zem"}, 0, parent.get());
    pel::CUIShopModel* cm = scene.LoadObjModel({"win_b.zem"}, 0, child.get());
    ASSERT_TRUE(pm && cm);
    EXPECT_EQ(scene.LoadObjModel({""}, 0, child.get()), nullptr);
    parent->SetModel(pm);
    child->SetModel(cm);
    // Only the parent gets disabled below; the child has to learn of it through this link.
    child->SetParent(parent.get());
    scene.AddObject(parent);
    scene.AddObject(child);
    auto bare = std::make_shared<CountingObj>(&scene);
    scene.AddObject(bare);
    scene.Update(kFrame);
    // Set after the update on purpose: the passes look at the state when they draw, so no further
    // update is needed.
    parent->SetDisabled(true);
    scene.Render();
    EXPECT_EQ(parent->draws, 0);
    EXPECT_EQ(child->draws, 0);
    scene.RenderOverlay();
    EXPECT_EQ(parent->draws, 1);
    EXPECT_EQ(child->draws, 1);
    // An object without a model belongs to no pass.
    EXPECT_EQ(bare->draws, 0);
}

TEST_F(SceneTest, AChangedPadInUseByteRefreshesTheGlyphsOnce)
{
    TestScene scene({1, 0});
    EXPECT_EQ(icons->deviceUpdates, 1) << "construction";
    pel::CUIShopModel* a = scene.LoadModel("win_a.zem", 0);
    pel::CUIShopModel* b = scene.LoadModel("win_b.zem", 0);
    // A glyph on a node of each model gives the refresh something to count.
    a->SetNodeKeyGlyph(0, 3, 1.0f, 1.0f);
    b->SetNodeKeyGlyph(0, 4, 1.0f, 1.0f);
    scene.Update(kFrame);
    ASSERT_NE(scene.guide, nullptr);
    EXPECT_EQ(scene.guide->slides, 1);
    // Reset here so that only glyphs set by a later refresh are counted.
    icons->glyphs = 0;
    scene.Update(kFrame);
    EXPECT_EQ(icons->deviceUpdates, 1);
    EXPECT_EQ(scene.guide->refreshes, 0);
    EXPECT_EQ(icons->glyphs, 0);

    // The pad goes into use between two updates. The next update has to notice it once, and the
    // one after must not refresh again.
    Pad().m_padInUse = true;
    Pad().SetConnected(true);
    scene.Update(kFrame);
    EXPECT_EQ(icons->deviceUpdates, 2);
    EXPECT_TRUE(icons->IsGamePad());
    EXPECT_EQ(scene.guide->refreshes, 1);
    EXPECT_EQ(icons->glyphs, 2) << "one glyph on each model";
    scene.Update(kFrame);
    EXPECT_EQ(icons->deviceUpdates, 2);
    EXPECT_EQ(scene.guide->refreshes, 1);
    EXPECT_EQ(icons->glyphs, 2);
}

TEST_F(SceneTest, HidingTheGuideDropsTheBottomTypeAndStandsHidden)
{
    TestScene scene({1, 0});
    scene.Update(kFrame);
    ASSERT_NE(scene.guide, nullptr);
    scene.guide->m_types = {27, 5};
    const int slides = scene.guide->slides;
    scene.HideButtonGuide();
    // From {27, 5} the 5 at the back is dropped and a 0 goes in at the front, so the length stays
    // the same.
    EXPECT_EQ(scene.guide->m_types, (std::deque<int32_t>{0, 27}));
    EXPECT_FLOAT_EQ(scene.guide->m_slideTarget, 1.0f);
    // The position already equals the target, so the guide stands hidden at once instead of moving
    // there over several frames.
    EXPECT_FLOAT_EQ(scene.guide->m_slidePos, 1.0f);
    EXPECT_TRUE(scene.guide->m_sliding);
    EXPECT_EQ(scene.guide->slides, slides + 1);
}

TEST_F(SceneTest, CallsQueuedWhileTheQueueRunsWaitForTheNextUpdate)
{
    TestScene scene;
    std::vector<int> ran;
    scene.AddPendingCall([&] {
        ran.push_back(1);
        // Queued while the scene is working through its calls. If the scene ran the list it is
        // still adding to, the 2 would appear in the first update.
        scene.AddPendingCall([&] { ran.push_back(2); });
    });
    scene.Update(kFrame);
    EXPECT_EQ(ran, std::vector<int>{1});
    scene.Update(kFrame);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    // A third update shows that a call is dropped from the queue once it has run.
    scene.Update(kFrame);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(SceneTest, AMissingModelIsNullWithOneLineAndTheSceneRunsOn)
{
    g_sceneLog.clear();
    const pel::log::Capture previous = pel::log::SetCapture(&SceneCapture);
    TestScene scene;
    auto obj = std::make_shared<CountingObj>(&scene);
    EXPECT_EQ(scene.LoadModel("no_such_window.zem", 3), nullptr);
    EXPECT_EQ(scene.LoadObjModel({"no_such_window.zem"}, 3, obj.get()), nullptr);
    // Restored before the first ASSERT, so that a failure cannot leave the capture installed for
    // later tests.
    pel::log::SetCapture(previous);
    ASSERT_EQ(g_sceneLog.size(), 2u);
    EXPECT_NE(g_sceneLog[0].find("no_such_window.zem"), std::string::npos);
    // A failed load leaves no null entry in the list, which the update and the drawing below go
    // through.
    EXPECT_TRUE(scene.GetModels().empty());
    scene.AddObject(obj);
    scene.Update(kFrame);
    scene.Render();
    EXPECT_EQ(scene.loaded, 1);
    EXPECT_EQ(obj->updates, 1);
}

// One release as the scene hands it over. Nothing is destroyed until someone calls destroy with
// object.
struct SceneQueued {
    const void* key;
    void* object;
    void (*destroy)(void*);
};
std::vector<SceneQueued> g_sceneQueue;
void SceneQueue(const void* key, void* object, void (*destroy)(void*)) { g_sceneQueue.push_back({key, object, destroy}); }

// A tap button's touch object: it removes its button from the scene's
// manager when it goes.
class TapOwner : public CObjTouch {
public:
    TapOwner(CRUIBaseScene* scene, pel::CUIControl* button) : CObjTouch(scene, nullptr, {}), m_button(button) {}
    ~TapOwner() override
    {
        // The manager is reached through the scene, so the scene and its manager must still stand
        // when its touch objects are destroyed. The button leaves the manager before it is
        // deleted, or the manager would keep a dangling pointer.
        GetScene()->GetUIManager().RemoveControl(m_button);
        delete m_button;
    }
    void Update(float) override {}
    void Draw(pel::CContext&, const pel::geom::Camera&) override {}
    void SetTouchEnable(bool on) override { enabled = on; }
    bool enabled = false;

private:
    pel::CUIControl* m_button;
};

TEST_F(SceneTest, TheEndDeletesBasicControlsAndReleasesTheModels)
{
    g_sceneQueue.clear();
    // Installed before the scene is made and removed after its end, so the releases of its
    // destructor land in the list.
    pel::SetDeferredReleaser(&SceneQueue);
    {
        TestScene scene;
        pel::CUIShopModel* a = scene.LoadModel("win_a.zem", 0);
        // The test keeps no pointer to this control; its deletion is left to the scene. The tap
        // button below is different: its TapOwner deletes it, so the scene must not do so as well.
        scene.GetUIManager().AddControl(new CountingControl());
        auto* tap = new pel::CUITapButton();
        scene.GetUIManager().AddControl(tap);
        auto owner = std::make_shared<TapOwner>(&scene, tap);
        scene.AddObject(owner);
        scene.GetTouchMng().Add(owner);
        scene.GetTouchMng().SetEnable(true);
        EXPECT_TRUE(owner->enabled);
        // Drops only the test's reference. The scene still holds the object, so its destructor
        // runs at the end of the block.
        owner.reset();
        ASSERT_EQ(g_sceneQueue.size(), 0u);
        (void)a;
    }
    pel::SetDeferredReleaser(nullptr);
    // One entry for the one model; the controls do not go through the queue.
    ASSERT_EQ(g_sceneQueue.size(), 1u);
    // The capture only recorded the release, so the test has to carry it out itself or the object
    // would leak.
    for (const SceneQueued& q : g_sceneQueue) q.destroy(q.object);
}

} // namespace
} // namespace scenetest
