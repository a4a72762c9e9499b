/*
 * Checks a scroll bar by setting it up on one of three window placeholders and reading back its
 * node scales, thumb offset, material alphas and draw calls. The fixture writes the bar's layout
 * into an archive in a temporary directory and registers it with the archive manager, because
 * Setup finds the layout there; with the archive removed it makes no model. The window is a
 * separate model whose placeholder gives the track its place and size. Later tests cover a bound
 * list, deferred release and a shop model that takes over the drawing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "disc/arcbuilder.h"
#include "render/shader/cshader.h"
#include "storage/arc/carc.h"
#include "storage/content/content_fixture.h"
#include "sys/releasedeferred.h"
#include "ui/cruisortbase.h"
#include "ui/cuiscrollbar.h"
#include "ui/cuishopmodel.h"
#include "uifixture.h"

namespace uitest {
namespace {

using pel::CUIScrollBar;
using pel::uilayout::Layout;
using pel::uilayout::Parameter;

// Nodes 0-14 at the top level, so node i is handle i; each has a mesh and
// a material with an alpha of 0.8.
Layout SbBarLayout()
{
    Layout l;
    for (int i = 0; i < 15; ++i) {
        l.AddMesh(l.AddNode("bar" + std::to_string(i)), {-0.1f, -0.1f, 0}, {0.1f, 0.1f, 0},
                  {{"BaseAlpha", {0.8f}}, {"BaseColor", {1, 1, 1, 1}}});
    }
    return l;
}

// A window (node 0) with placeholders 2, 1 and 0.4 high (nodes 1-3).
Layout SbWindowLayout()
{
    Layout l;
    const int w = l.AddNode("window");
    l.AddMesh(l.AddNode("place200", w), {0, -1, 0}, {0.3f, 1, 0});
    l.AddMesh(l.AddNode("place100", w), {0, -0.5f, 0}, {0.3f, 0.5f, 0});
    l.AddMesh(l.AddNode("place40", w), {0, -0.2f, 0}, {0.3f, 0.2f, 0});
    return l;
}

// The arguments of one release call, kept so that a test can compare the object and then run
// destroy on it. Nothing else frees the object once it is queued here.
struct SbQueued {
    const void* key;
    void* object;
    void (*destroy)(void*);
};
// Global because the releaser is installed as a plain function pointer, which cannot carry a
// fixture. SetUp empties it so that counts start from zero.
std::vector<SbQueued> g_sbQueue;
void SbQueue(const void* key, void* object, void (*destroy)(void*)) { g_sbQueue.push_back({key, object, destroy}); }

class SbTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // A writable array, since mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/pel_sbar_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        pel::ResourceRoots roots;
        roots.looseRoot = (dir / "loose").string() + "/";
        roots.discImagePath = (dir / "bin" / "./disc").string();
        roots.developmentImagePath = (dir / "dev_disc").string();
        pel::SetResourceRoots(roots);
        pel::CloseDiscImage();
        pel::OpenDiscImage();
        pel::CreateArcMng();
        pel::tools::ArcBuilder b;
        ASSERT_TRUE(b.AddData(CUIScrollBar::kLayoutName, 0, SbBarLayout().Build()));
        // The archive has to be on disk under the loose root before CArc is constructed from the
        // path that the roots resolve to.
        content_test::WriteBytes(dir / "loose" / "ui.arc", b.Build());
        arc = std::make_unique<pel::CArc>(pel::GetResourcePath("ui.arc", false));
        ASSERT_TRUE(arc->IsLoaded());
        pel::CArcMng::GetInstance()->AddArc(arc.get());
        window = &Load(SbWindowLayout());
        g_sbQueue.clear();
    }
    void TearDown() override
    {
        // Taken out first, so that nothing destroyed during the teardown is handed to SbQueue,
        // where it would stay unreleased.
        pel::SetDeferredReleaser(nullptr);
        // The manager was given a raw pointer, so the archive is unregistered before it is freed.
        // It is null when an assertion ended SetUp early, as TearDown still runs then.
        if (arc) pel::CArcMng::GetInstance()->RemoveArc(arc.get());
        arc.reset();
        pel::DestroyArcMng();
        pel::CloseDiscImage();
        std::error_code ec;
        content_test::fs::remove_all(dir, ec);
        UITest::TearDown();
    }
    static float ScaleY(const CUIScrollBar& bar, int node) { return bar.m_barModel->GetNode(size_t(node))->m_scale.y(); }
    static float Alpha(const CUIScrollBar& bar, size_t material)
    {
        return *bar.m_alphaParams.at(material).value;
    }

    content_test::fs::path dir;
    std::unique_ptr<pel::CArc> arc;
    pel::CUIModel* window = nullptr;
};

TEST_F(SbTest, SetupStretchesTheTrackAndHidesThePlaceholder)
{
    CUIScrollBar bar;
    bar.Setup(window, 1);
    ASSERT_NE(bar.m_barModel, nullptr);
    // One layout unit counts as 100: the placeholder is 2 high and 0.3 wide, hence 200 and 30.
    EXPECT_FLOAT_EQ(bar.m_trackLength, 200.0f);
    EXPECT_FLOAT_EQ(bar.m_width, 30.0f);
    EXPECT_EQ(bar.m_anchorNode, window->GetNode(0));
    EXPECT_EQ(bar.m_barModel->m_root.GetParent(), window->GetNode(0));
    // The middle's scale fits (length - 40) / 64: (200 - 40) / 64 = 2.5. The ends have the
    // reciprocal, 1 / 2.5 = 0.4.
    EXPECT_FLOAT_EQ(ScaleY(bar, 1), 2.5f);
    EXPECT_FLOAT_EQ(ScaleY(bar, 4), 0.4f);
    EXPECT_FLOAT_EQ(ScaleY(bar, 7), 0.4f);
    EXPECT_FALSE(pel::IsNodeVisible(window->GetNode(1), false));
    EXPECT_EQ(window->GetNode(1)->m_scale, Eigen::Vector3f::Zero());
    EXPECT_EQ(bar.m_alphaParams.size(), 15u);
}

TEST_F(SbTest, ATrackNoLongerThanItsEndsGetsNoMiddle)
{
    CUIScrollBar bar;
    bar.Setup(window, 3);
    ASSERT_NE(bar.m_barModel, nullptr);
    EXPECT_FLOAT_EQ(bar.m_trackLength, 40.0f);
    // At length 40 the middle comes to (40 - 40) / 64 = 0. The ends then stay at 1, as a
    // reciprocal of zero does not exist.
    EXPECT_FLOAT_EQ(ScaleY(bar, 1), 0.0f);
    EXPECT_FLOAT_EQ(ScaleY(bar, 4), 1.0f);
    EXPECT_FLOAT_EQ(ScaleY(bar, 7), 1.0f);
}

TEST_F(SbTest, RangeAndPositionPlaceTheThumb)
{
    CUIScrollBar bar;
    bar.Setup(window, 2);
    bar.SetRange(1, 3);
    // One visible row of three would be a third of the 100 long track, about 33, but the thumb is
    // 50 long. Its middle is then (50 - 40) / 64 = 0.15625 and its ends 1 / 0.15625 = 6.4.
    EXPECT_FLOAT_EQ(bar.m_thumbLength, 50.0f);
    EXPECT_FLOAT_EQ(ScaleY(bar, 10), 0.15625f);
    EXPECT_FLOAT_EQ(ScaleY(bar, 12), 6.4f);
    EXPECT_FLOAT_EQ(ScaleY(bar, 14), 6.4f);
    EXPECT_FLOAT_EQ(Alpha(bar, 0), 1.0f);
    const struct {
        int index;
        // The thumb can travel 100 - 50 = 50, or 0.5 units, centred on 0. The 3 - 1 = 2 steps are
        // 0.25 each, from 0.25 at the top down to -0.25; index 5 is held at the last position.
        float y;
    } cases[] = {{0, 0.25f}, {1, 0.0f}, {2, -0.25f}, {5, -0.25f}};
    for (const auto& c : cases) {
        bar.SetPosition(c.index);
        EXPECT_FLOAT_EQ(bar.m_barModel->GetNode(10)->m_translation.y(), c.y) << c.index;
    }
    // All rows fit, or none exist: greyed, no thumb, at 0.
    for (int total : {3, 0}) {
        bar.SetRange(3, total);
        EXPECT_FLOAT_EQ(Alpha(bar, 14), 0.3f) << total;
        EXPECT_FLOAT_EQ(ScaleY(bar, 10), 0.0f) << total;
        EXPECT_FLOAT_EQ(ScaleY(bar, 12), 0.0f) << total;
        // With nothing to scroll, a position must not move the thumb, nor divide by a step count
        // of zero.
        bar.SetPosition(2);
        EXPECT_FLOAT_EQ(bar.m_barModel->GetNode(10)->m_translation.y(), 0.0f) << total;
    }
}

TEST_F(SbTest, TheBoundListRerangesAndItsDestructionUnbinds)
{
    auto list = std::make_unique<CRUISortBase>(1, 1, 3);
    // Rebuilt before the bar exists, so the bar has to take the row count when it is created and
    // not wait for a callback.
    list->Rebuild();
    pel::CUIManager manager;
    // The test owns the bar although the manager lists it. The manager is declared first and so
    // outlives it.
    std::unique_ptr<CUIScrollBar> bar(CUIScrollBar::CreateForList(window, 2, true, &manager, list.get()));
    ASSERT_EQ(manager.m_controls.size(), 1u);
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_EQ(bar->m_list, list.get());
    EXPECT_EQ(bar->m_total, list->GetRowCount());
    EXPECT_EQ(bar->m_total, 3);
    EXPECT_FLOAT_EQ(ScaleY(*bar, 10), 0.15625f);
    // Moves the thumb to its end without a call on the bar itself: the change arrives through the
    // list.
    list->SetCursor(0, 2);
    EXPECT_FLOAT_EQ(bar->m_barModel->GetNode(10)->m_translation.y(), -0.25f);
    // The list dies before the bar here, so the bar must drop its pointer or it would dangle.
    list.reset();
    EXPECT_EQ(bar->m_list, nullptr);
    // A new list's rebuild reaches the bar.
    CRUISortBase longer(3, 1, 3);
    bar->BindToList(&longer);
    longer.Rebuild();
    EXPECT_EQ(bar->m_visibleCount, 3);
    EXPECT_FLOAT_EQ(Alpha(*bar, 0), 0.3f);
    bar.reset();
    // This time the bar dies first. Callbacks left on the list would run on a destroyed bar, at
    // the latest when the list itself is destroyed.
    EXPECT_FALSE(longer.onRebuild);
    EXPECT_FALSE(longer.onScroll);
    EXPECT_FALSE(longer.onDestroy);
}

TEST_F(SbTest, DrawBarMultipliesTheAlphasAndRestoresThem)
{
    CUIScrollBar bar;
    bar.Setup(window, 2);
    bar.SetRange(1, 3);
    bar.m_alphaQuery = [] { return 0.5f; };
    // Distinct values from 0.1 to 0.5 in turn, so that restoring one common value would show. The
    // last, i = 14, is 0.5 and is drawn as 0.25.
    for (size_t i = 0; i < bar.m_alphaParams.size(); ++i) *bar.m_alphaParams[i].value = 0.1f * float(i % 5 + 1);
    const float* last = bar.m_alphaParams.back().value;
    bar.DrawBar(*ctx, camera);
    pel::CShader* program = bar.m_barModel->m_meshes.back()->m_material->GetVariant(0);
    ASSERT_NE(program, nullptr);
    EXPECT_FLOAT_EQ(modeltest::Floats(BlockBytes(program, pel::CShader::kUniformBlock), 4, 1)[0], *last * 0.5f);
    for (size_t i = 0; i < bar.m_alphaParams.size(); ++i) {
        // Compared exactly: dividing the factor out again could leave a rounding error, putting
        // back a saved value cannot.
        EXPECT_EQ(*bar.m_alphaParams[i].value, 0.1f * float(i % 5 + 1)) << i;
    }
    // Drawing goes by the flag.
    bar.m_drawSelf = 0;
    const size_t draws = DrawCount();
    bar.Draw(*ctx, camera);
    EXPECT_EQ(DrawCount(), draws);
}

TEST_F(SbTest, TheDestroyedBarsModelGoesToTheInstalledReleaseQueue)
{
    pel::SetDeferredReleaser(&SbQueue);
    auto bar = std::make_unique<CUIScrollBar>();
    bar->Setup(window, 1);
    // Fetched while the bar still exists. The model outlives the bar in the queue until destroy
    // runs below.
    pel::CUIModel* model = bar->m_barModel.get();
    bar.reset();
    ASSERT_EQ(g_sbQueue.size(), 1u);
    EXPECT_EQ(g_sbQueue[0].object, model);
    EXPECT_TRUE(window->GetNode(0)->GetChildren().size() == 3u); // detached
    g_sbQueue[0].destroy(g_sbQueue[0].object);
    // Without a queue it is deleted at once (the leak checker of the
    // sanitizer build sees one that is not).
    pel::SetDeferredReleaser(nullptr);
    bar = std::make_unique<CUIScrollBar>();
    bar->Setup(window, 1);
    bar.reset();
    // Still the entry from the first half, which was never removed; a second one would mean that
    // the model had been queued again.
    EXPECT_EQ(g_sbQueue.size(), 1u);
    EXPECT_EQ(window->GetNode(0)->GetChildren().size(), 3u);
}

TEST_F(SbTest, AShopModelThatTakesTheBarOverDrawsItAfterItsMeshes)
{
    const pel::zemw::Bytes image = SbWindowLayout().Build();
    pel::CUIShopModel shop{pel::zem::Bytes(image)};
    shop.UpdateTransforms(nullptr, true);
    // Declared after the shop model, so it is destroyed first and detaches from a node tree that
    // is still alive.
    CUIScrollBar bar;
    bar.Setup(&shop, 1);
    shop.AttachScrollBar(&bar);
    EXPECT_EQ(bar.m_drawSelf, 0);
    size_t before = DrawCount();
    bar.Draw(*ctx, camera);
    EXPECT_EQ(DrawCount(), before);
    shop.Draw(*ctx, camera);
    // Two of the three placeholders plus the 15 meshes of the bar.
    EXPECT_EQ(DrawCount(), before + 2 + 15); // the hidden placeholder is not drawn
}

TEST_F(SbTest, WithoutTheLayoutNothingIsSetUp)
{
    pel::CArcMng::GetInstance()->RemoveArc(arc.get());
    CUIScrollBar bar;
    bar.Setup(window, 1);
    EXPECT_EQ(bar.m_barModel, nullptr);
    // The placeholder is hidden only when there is a bar to stand in for it.
    EXPECT_TRUE(pel::IsNodeVisible(window->GetNode(1), false));
    bar.SetRange(1, 3); // no model: only the counts
    EXPECT_EQ(bar.m_total, 3);
    bar.SetPosition(1);
    bar.Draw(*ctx, camera);
}

} // namespace
} // namespace uitest
