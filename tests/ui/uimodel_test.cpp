/*
 * Tests CUIModel on small layouts built in memory, clips first and node operations after. Clip
 * tests follow one order: PlayMotion gives the model a track, SetClipTable turns a table into clip
 * states, PlayClip rewinds a clip, SetClipActive starts it, and UpdateClips advances the running
 * clips and poses the node through the newest track's animation. Node tests look nodes up by name,
 * change them by index and read the result from materials, bones, recorded calls or the draw log.
 * Several tests write a clip's current frame or a node's transform directly to reach a case
 * without stepping there.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "render/draw2d/cvertexbuffer.h"
#include "render/model/cmeshdraw.h"
#include "ui/ckeyiconmng.h"
#include "ui/cuimodel.h"
#include "uifixture.h"

namespace uitest {
namespace {

using pel::CUIModel;
using pel::UIClipDef;
using pel::uilayout::Layout;

// UpdateClips takes seconds. One such step moves a clip by a whole frame at rate code 0 and by
// half a frame at code 6.
constexpr float kFrame = 1.0f / 60.0f;

// "panel" moves along x by one unit a frame over frames 0 to 40: its x is
// the frame a clip applied. Animation 0 runs at rate code 0, 1 at code 6.
Layout ClipLayout()
{
    Layout l;
    const int panel = l.AddNode("panel");
    l.AddMesh(panel, {-1, -0.5f, 0}, {1, 0.5f, 0});
    for (uint16_t code : {uint16_t(0), uint16_t(6)}) {
        const int a = l.AddAnimation(code ? "slow" : "main", 0, 40, code);
        l.AddTranslation(a, panel, {{0, {0, 0, 0}}, {40, {40, 0, 0}}});
    }
    return l;
}

// Name, first frame, last frame, loop flag, auxiliary value and auxiliary text. "Repeat" begins
// and ends on frame 20, a clip of no length; "Leave" and "Loop" differ only in the flag. The row
// order decides which of several running clips poses the node last.
const UIClipDef kTable[] = {
    {"Appear", 0, 20, 0, 0, "zakka_window_06.zem"},
    {"Repeat", 20, 20, 1, 0, "zakka_window_06.zem"},
    {"Leave", 20, 40, 0, 0, "zakka_window_06.zem"},
    {"Loop", 20, 40, 1, 0, "zakka_window_06.zem"},
};

class UIClipTest : public UITest {
protected:
    // The motion has to come before the table, because SetClipTable keeps nothing on a model
    // without a track. The argument picks the animation and so the rate: 0 for whole frames a
    // step, 1 for halves.
    CUIModel& Clips(int animation = 0)
    {
        CUIModel& m = Load(ClipLayout());
        m.PlayMotion(animation, 0.0f);
        m.SetClipTable(kTable, 4);
        return m;
    }
    // Shows the frame that reached the node, as opposed to the clip's own counter in current.
    static float PanelX(CUIModel& m) { return m.FindNode("panel")->m_translation.x(); }
    // Both calls are needed: PlayClip puts the clip back on its first frame but leaves it stopped,
    // and SetClipActive sets it running from wherever it stands.
    static void Start(CUIModel& m, const char* clip)
    {
        m.PlayClip(clip);
        m.SetClipActive(clip, true);
    }
};

TEST_F(UIClipTest, AppearReachesItsEndOnTheTwentiethStepAndStops)
{
    CUIModel& m = Clips();
    Start(m, "Appear");
    for (int step = 1; step <= 19; ++step) {
        m.UpdateClips(kFrame);
        ASSERT_FLOAT_EQ(m.FindClip("Appear")->current, float(step));
        ASSERT_TRUE(m.FindClip("Appear")->running) << step;
    }
    m.UpdateClips(kFrame);
    // Compared exactly, unlike the steps before: arrival puts the clip on its end frame, so
    // rounding in the sum of the steps must neither show nor cost a further step.
    EXPECT_EQ(m.FindClip("Appear")->current, 20.0f);
    EXPECT_FALSE(m.FindClip("Appear")->running);
    EXPECT_TRUE(m.AreClipsStopped());
    EXPECT_FLOAT_EQ(m.GetClipProgress("Appear"), 1.0f);

    // One long step overshoots and stops exactly on the end frame, where
    // the node then stands.
    Start(m, "Appear");
    EXPECT_EQ(m.FindClip("Appear")->current, 0.0f);
    // Half a second is 30 frames at rate code 0, ten more than the clip has.
    m.UpdateClips(0.5f);
    EXPECT_EQ(m.FindClip("Appear")->current, 20.0f);
    EXPECT_FALSE(m.FindClip("Appear")->running);
    EXPECT_FLOAT_EQ(PanelX(m), 20.0f);
}

TEST_F(UIClipTest, PlayClipRewindsWithoutStarting)
{
    CUIModel& m = Clips();
    m.PlayClip("Leave");
    EXPECT_FALSE(m.FindClip("Leave")->running);
    m.UpdateClips(kFrame);
    // Rewound means the clip's own first frame, 20, and not frame 0 of the animation.
    EXPECT_EQ(m.FindClip("Leave")->current, 20.0f);
    m.PlayClip("Nothing"); // not in the table: nothing
    EXPECT_TRUE(m.AreClipsStopped());
}

TEST_F(UIClipTest, RepeatReportsFullProgressAndIsAppliedEveryStep)
{
    CUIModel& m = Clips();
    Start(m, "Repeat");
    // Position over length would be 0 / 0 here, so a clip without length has to report 1.
    EXPECT_FLOAT_EQ(m.GetClipProgress("Repeat"), 1.0f);
    for (int step = 0; step < 3; ++step) {
        // Moved away by hand, because the clip's frame does not change: only a fresh write by
        // UpdateClips can bring x back to 20.
        m.FindNode("panel")->m_translation.x() = -5.0f;
        m.UpdateClips(kFrame);
        EXPECT_FLOAT_EQ(PanelX(m), 20.0f);
        EXPECT_TRUE(m.FindClip("Repeat")->running);
        EXPECT_FLOAT_EQ(m.GetClipProgress("Repeat"), 1.0f);
    }
}

TEST_F(UIClipTest, LoopingInReverseGoesOnFromItsRestartFrame)
{
    CUIModel& m = Clips();
    Start(m, "Loop");
    ASSERT_NE(m.SetClipReverse("Loop", true), nullptr);
    // In reverse a loop arrives at the first frame and goes on from here, instead of from the last
    // frame, 40.
    ASSERT_NE(m.SetClipLoopFrame("Loop", 35.0f), nullptr);
    m.FindClip("Loop")->current = 21.0f;
    m.UpdateClips(kFrame); // 20: arrived at the start
    // Arrival and restart fall in the same update, so current already reads 35 and frame 20 is not
    // left standing for a step.
    EXPECT_FLOAT_EQ(m.FindClip("Loop")->current, 35.0f);
    m.UpdateClips(kFrame);
    EXPECT_FLOAT_EQ(m.FindClip("Loop")->current, 34.0f);
    EXPECT_FLOAT_EQ(PanelX(m), 34.0f);
    // Progress is measured from the first frame even in reverse: (34 - 20) / (40 - 20) = 0.7.
    EXPECT_FLOAT_EQ(m.GetClipProgress("Loop"), 0.7f);
    EXPECT_TRUE(m.FindClip("Loop")->running);
}

TEST_F(UIClipTest, RateCodeSixHalvesEachStepAndSpeedScalesIt)
{
    CUIModel& m = Clips(1);
    Start(m, "Leave");
    m.UpdateClips(kFrame);
    EXPECT_FLOAT_EQ(m.FindClip("Leave")->current, 20.5f);
    // Half a frame a step times 4 is two frames, from 20.5 to 22.5.
    m.SetClipSpeed("Leave", 4.0f);
    m.UpdateClips(kFrame);
    EXPECT_FLOAT_EQ(m.FindClip("Leave")->current, 22.5f);
    EXPECT_FLOAT_EQ(PanelX(m), 22.5f);
}

TEST_F(UIClipTest, JumpClipToEndLeavesARunningClipStoppedOnItsEnd)
{
    CUIModel& m = Clips();
    Start(m, "Leave");
    m.UpdateClips(kFrame);
    // Poses the node by itself: x is 40 below without another UpdateClips.
    m.JumpClipToEnd("Leave");
    EXPECT_EQ(m.FindClip("Leave")->current, 40.0f);
    EXPECT_FALSE(m.FindClip("Leave")->running);
    EXPECT_FLOAT_EQ(PanelX(m), 40.0f);
}

TEST_F(UIClipTest, ZeroStepAppliesEveryRunningClipAndOneOnItsEndArrives)
{
    CUIModel& m = Clips();
    // Started before "Appear" although it comes later in the table, so the result tells table
    // order from starting order.
    Start(m, "Leave");
    m.FindClip("Leave")->current = 30.0f;
    Start(m, "Appear");
    // Already on the last frame but still running: a step of 0 moves nothing, yet it must notice
    // the arrival and stop the clip.
    m.FindClip("Appear")->current = 20.0f;
    m.UpdateClips(0.0f);
    // Both applied in table order: the later one drives the node.
    EXPECT_FLOAT_EQ(PanelX(m), 30.0f);
    EXPECT_FALSE(m.FindClip("Appear")->running);
    EXPECT_TRUE(m.FindClip("Leave")->running);
    EXPECT_EQ(m.FindClip("Leave")->current, 30.0f);

    Start(m, "Appear");
    m.FindClip("Appear")->current = 5.0f;
    m.UpdateClips(0.0f);
    // "Appear" comes first in the table, so "Leave" overrides it.
    EXPECT_FLOAT_EQ(PanelX(m), 30.0f);
    // A stopped clip no longer writes the node, so "Appear" at frame 5 shows through.
    m.SetClipActive("Leave", false);
    m.UpdateClips(0.0f);
    EXPECT_FLOAT_EQ(PanelX(m), 5.0f);
}

TEST_F(UIClipTest, WithoutATrackTheTableIsIgnored)
{
    // Loaded directly, since Clips would play a motion first.
    CUIModel& m = Load(ClipLayout());
    m.SetClipTable(kTable, 4);
    EXPECT_TRUE(m.m_clips.empty());
    EXPECT_EQ(m.FindClip("Appear"), nullptr);
    // A clip that does not exist counts as finished, so code that waits for its end goes on.
    EXPECT_EQ(m.GetClipProgress("Appear"), 1.0f);
    EXPECT_TRUE(m.AreClipsStopped());
    EXPECT_EQ(m.SetClipActive("Appear", true), nullptr);
    m.UpdateClips(kFrame);

    // An earlier table stays when a model loses its track's animation.
    m.PlayMotion(0, 0.0f);
    m.SetClipTable(kTable, 2);
    // The layout has animations 0 and 1 only. The two clip states survive, but with nothing to
    // sample the setter returns null and the update leaves current at 0.
    m.PlayMotion(7, 0.0f);
    EXPECT_EQ(m.SetClipReverse("Appear", true), nullptr);
    ASSERT_EQ(m.m_clips.size(), 2u);
    Start(m, "Appear");
    m.UpdateClips(kFrame);
    EXPECT_EQ(m.FindClip("Appear")->current, 0.0f);
}

TEST_F(UIClipTest, StatesKeepTheirNamesWhenTheTableGoes)
{
    CUIModel& m = Load(ClipLayout());
    m.PlayMotion(0, 0.0f);
    {
        // The strings and the table die with this block, before the lookups below. The states
        // therefore need their own copies of both texts; kept pointers would dangle.
        std::vector<std::string> names = {"Appear", "zakka_btn.zem"};
        std::vector<UIClipDef> table = {{names[0].c_str(), 0, 20, 0, 7, names[1].c_str()}};
        m.SetClipTable(table.data(), 1);
    }
    ASSERT_NE(m.FindClip("Appear"), nullptr);
    EXPECT_EQ(m.FindClip("Appear")->auxText, "zakka_btn.zem");
    EXPECT_EQ(m.FindClip("Appear")->auxValue, 7);
    EXPECT_EQ(m.FindClip("Appear")->restartFrame, 0.0f);
    EXPECT_EQ(m.FindClip("Appear")->speed, 1.0f);
}

TEST_F(UIClipTest, BlendZeroEmptiesTheTracksAndABlendFadesTheOlderOnes)
{
    CUIModel& m = Clips();
    m.PlayMotionEx(0, false, 0.0f);
    // A blend time of 0 drops the track made just before. The loop flag tells which one is left:
    // PlayMotion loops, while the earlier call asked for no loop.
    m.PlayMotion(0, 0.0f);
    ASSERT_EQ(m.m_motionTracks.size(), 1u);
    EXPECT_TRUE(m.m_motionTracks[0].loop);
    EXPECT_EQ(m.m_motionTracks[0].weightRate, 1.0f);
    EXPECT_EQ(m.m_motionTracks[0].weight, MotionTrack::kStartWeight);

    // Starts again from a single track, on which the two blends below stack two more.
    m.PlayMotionEx(0, false, 0.0f);
    m.PlayMotion(0, 0.5f);
    m.PlayMotion(1, 0.5f);
    ASSERT_EQ(m.m_motionTracks.size(), 3u);
    for (size_t i : {size_t(0), size_t(1)}) {
        // The rate is one over the blend time: 1 / 0.5 gives 2 for the incoming track and -2 for
        // the older ones, including track 1, which was itself fading in until the last call.
        EXPECT_EQ(m.m_motionTracks[i].weightRate, -2.0f);
        EXPECT_FALSE(m.m_motionTracks[i].active);
    }
    EXPECT_EQ(m.m_motionTracks[2].animIndex, 1);
    EXPECT_EQ(m.m_motionTracks[2].weightRate, 2.0f);
    EXPECT_TRUE(m.m_motionTracks[2].active);
    EXPECT_FALSE(m.m_motionTracks[0].loop);
    // The clips sample the newest track: rate code 6.
    Start(m, "Leave");
    m.UpdateClips(kFrame);
    EXPECT_FLOAT_EQ(m.FindClip("Leave")->current, 20.5f);
}

// A layout of nodes for the node operations.
class UINodeTest : public UITest {
protected:
    // Gives the position in the loaded model, which is what the node calls take. The handle from
    // AddNode may differ, as it follows the order of adding.
    int Index(CUIModel& m, const char* name) { return int(m.GetNodeIndex(m.FindNode(name))); }
};

TEST_F(UINodeTest, ColourNeedsBothParametersAndAlphaStandsAlone)
{
    Layout l;
    l.AddMesh(l.AddNode("both"), {0, 0, 0}, {1, 1, 0}, {{"BaseColor", {0.1f, 0.2f, 0.3f, 0.4f}}, {"BaseAlpha", {0.5f}}});
    l.AddMesh(l.AddNode("colour"), {0, 0, 0}, {1, 1, 0}, {{"BaseColor", {0.1f, 0.2f, 0.3f, 0.4f}}});
    l.AddNode("bare");
    CUIModel& m = Load(l);
    auto value = [&](const char* node, const char* p) {
        return pel::FindNamedParameter(m.FindNode(node)->m_meshes[0]->m_material, p, -1);
    };
    // The first three values go to BaseColor and the fourth to BaseAlpha. BaseColor's own fourth
    // value, 0.4, must stay as it was.
    m.SetNodeColor(Index(m, "both"), {1, 0.5f, 0.25f, 0.75f});
    EXPECT_EQ(std::vector<float>(value("both", "BaseColor"), value("both", "BaseColor") + 4),
              (std::vector<float>{1, 0.5f, 0.25f, 0.4f}));
    EXPECT_EQ(*value("both", "BaseAlpha"), 0.75f);
    // Without BaseAlpha the call changes nothing at all, not even the three colour values.
    m.SetNodeColor(Index(m, "colour"), {1, 1, 1, 1});
    EXPECT_EQ(std::vector<float>(value("colour", "BaseColor"), value("colour", "BaseColor") + 4),
              (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
    m.SetNodeAlpha(Index(m, "both"), 0.125f);
    EXPECT_EQ(*value("both", "BaseAlpha"), 0.125f);
    // A node without meshes and indices out of range do nothing.
    m.SetNodeColor(Index(m, "bare"), {1, 1, 1, 1});
    m.SetNodeAlpha(-1, 0.0f);
    m.SetNodeColor(99, {1, 1, 1, 1});
}

TEST_F(UINodeTest, GaugeScalesXByTheClampedFill)
{
    Layout l;
    l.AddMesh(l.AddNode("bar"), {-1, 0, 0}, {1, 0.2f, 0});
    CUIModel& m = Load(l);
    const int bar = Index(m, "bar");
    // Value, maximum, x scale; a maximum of 0 never gives a scale that is no
    // number.
    const std::vector<std::tuple<float, float, float>> cases = {
        {3, 4, 0.75f}, {5, 4, 1.0f}, {-1, 4, 0.0f}, {0, 0, 0.0f}, {2, 0, 1.0f}, {-2, 0, 0.0f}};
    // 3 / 4 gives 0.75, 5 / 4 is held at 1 and -1 / 4 at 0. With a maximum of 0 a positive value
    // counts as full and the others as empty, where a bare division would give infinity or, for 0
    // / 0, NaN.
    for (auto [value, maximum, scale] : cases) {
        pel::CBone* node = m.SetNodeGauge(bar, value, maximum);
        ASSERT_EQ(node, m.FindNode("bar"));
        EXPECT_EQ(node->m_scale.x(), scale) << value << " / " << maximum;
    }
    EXPECT_EQ(m.SetNodeGauge(5, 1, 1), nullptr);
}

TEST_F(UINodeTest, HalfWidthPivotFromTheFirstMeshBox)
{
    Layout l;
    l.AddMesh(l.AddNode("bar"), {-1, 0, 0}, {1, 0.2f, 0});
    l.AddNode("bare");
    CUIModel& m = Load(l);
    // The box runs from -1 to 1, so half its width is 1; the flag turns the sign.
    m.AlignNodeHalfWidth(Index(m, "bar"), false);
    EXPECT_EQ(m.FindNode("bar")->m_pivot.x(), 1.0f);
    m.AlignNodeHalfWidth(Index(m, "bar"), true);
    EXPECT_EQ(m.FindNode("bar")->m_pivot.x(), -1.0f);
    // Without a mesh there is no box to measure, and the pivot stays at 0.
    m.AlignNodeHalfWidth(Index(m, "bare"), true);
    EXPECT_EQ(m.FindNode("bare")->m_pivot.x(), 0.0f);
}

// Records the glyph calls instead of the atlas it does not have.
class GlyphRecorder : public CKeyIconMng {
public:
    // Writes down the arguments in order of arrival; a null node is noted as "null" rather than
    // dereferenced.
    void SetGlyph(pel::CBone* node, int button, float padScale, float keyScale) override
    {
        calls.emplace_back(node ? node->GetName() : "null", button, padScale, keyScale);
    }
    std::vector<std::tuple<std::string, int, float, float>> calls;
};

TEST_F(UINodeTest, KeyGlyphsAreAppliedAndRepeatedInOrder)
{
    Layout l;
    l.AddMesh(l.AddNode("decide"), {0, 0, 0}, {1, 1, 0});
    l.AddMesh(l.AddNode("cancel"), {0, 0, 0}, {1, 1, 0});
    CUIModel& m = Load(l);
    // Not handed to the model, yet the model's calls reach it, so it has to exist before the first
    // SetNodeKeyGlyph.
    GlyphRecorder icons;
    // "cancel" goes first although "decide" is the earlier node, so the replay must follow the
    // order of the calls and not that of the nodes.
    m.SetNodeKeyGlyph(Index(m, "cancel"), 7, 1.0f, 0.5f);
    m.SetNodeKeyGlyph(Index(m, "decide"), 3, 2.0f, 1.5f);
    m.SetNodeKeyGlyph(40, 1, 1.0f, 1.0f); // no such node: not recorded
    const decltype(icons.calls) expected = {{"cancel", 7, 1.0f, 0.5f}, {"decide", 3, 2.0f, 1.5f}};
    EXPECT_EQ(icons.calls, expected);
    ASSERT_EQ(m.m_keyGlyphs.size(), 2u);
    icons.calls.clear();
    m.ReapplyKeyGlyphs();
    EXPECT_EQ(icons.calls, expected);
}

TEST_F(UINodeTest, MarkerIsFoundTenAncestorsUpButNotEleven)
{
    Layout l;
    int n = l.AddNode("win__MK__");
    std::vector<std::string> names;
    for (int i = 1; i <= 11; ++i) {
        names.push_back("n" + std::to_string(i));
        // Each node becomes the parent of the next, so "n" plus a number lies that many steps
        // below the marker.
        n = l.AddNode(names.back(), n);
    }
    CUIModel& m = Load(l);
    // The text need only be part of a name, and the starting node is tested too. From n10 the
    // marker is exactly ten steps up, the last one searched.
    EXPECT_EQ(m.FindNodeUpward(m.FindNode("n10"), "__MK__"), m.FindNode("win__MK__"));
    EXPECT_EQ(m.FindNodeUpward(m.FindNode("n11"), "__MK__"), nullptr);
    EXPECT_EQ(m.FindNodeUpward(m.FindNode("win__MK__"), "__MK__"), m.FindNode("win__MK__"));
    EXPECT_EQ(m.FindNodeUpward(m.FindNode("n3"), "n3"), m.FindNode("n3"));
    EXPECT_EQ(m.FindNodeUpward(nullptr, "__MK__"), nullptr);
    // The model's root is no node of the layout.
    m.m_root.SetName("root__MK__");
    // Searches for "root" and not the marker, which win__MK__ would match first. Null then shows
    // that the search stops below m_root.
    EXPECT_EQ(m.FindNodeUpward(m.FindNode("n1"), "root"), nullptr);

    EXPECT_TRUE(CUIModel::IsNodeOrAncestor(m.FindNode("n5"), m.FindNode("n5"), false));
    // The second node is the possible ancestor, and ancestors count only with the flag set. The
    // direction matters: n1 is above n5, not the reverse.
    EXPECT_FALSE(CUIModel::IsNodeOrAncestor(m.FindNode("n5"), m.FindNode("n1"), false));
    EXPECT_TRUE(CUIModel::IsNodeOrAncestor(m.FindNode("n5"), m.FindNode("n1"), true));
    EXPECT_FALSE(CUIModel::IsNodeOrAncestor(m.FindNode("n1"), m.FindNode("n5"), true));
}

// The scene camera: a box (-1, -0.5)-(1, 0.5) at the origin covers pixels
// 860-1060 by 490-590.
TEST_F(UINodeTest, ProjectedBoxTestsThroughTheSceneCamera)
{
    Layout l;
    l.AddMesh(l.AddNode("box"), {-1, -0.5f, 0}, {1, 0.5f, 0});
    // The same box with its corners exchanged: the plain test finds nothing in it, the any-order
    // test sorts the corners first.
    l.AddMesh(l.AddNode("swapped"), {1, 0.5f, 0}, {-1, -0.5f, 0});
    l.AddNode("empty");
    CUIModel& m = Load(l);
    const pel::CBone* box = m.FindNode("box");
    // Two opposite corners and the centre: the edges belong to the box.
    for (auto [x, y] : std::vector<std::pair<float, float>>{{860, 490}, {1060, 590}, {960, 540}}) {
        EXPECT_TRUE(CUIModel::HitTestNodeProjected(box, x, y)) << x << ", " << y;
        EXPECT_TRUE(CUIModel::HitTestNodeProjectedAnyOrder(box, x, y)) << x << ", " << y;
    }
    // Each point lies one pixel outside a different edge: left, bottom, right, top.
    for (auto [x, y] : std::vector<std::pair<float, float>>{{859, 540}, {960, 591}, {1061, 540}, {960, 489}}) {
        EXPECT_FALSE(CUIModel::HitTestNodeProjected(box, x, y)) << x << ", " << y;
        EXPECT_FALSE(CUIModel::HitTestNodeProjectedAnyOrder(box, x, y)) << x << ", " << y;
    }
    EXPECT_FALSE(CUIModel::HitTestNodeProjected(m.FindNode("swapped"), 960, 540));
    EXPECT_TRUE(CUIModel::HitTestNodeProjectedAnyOrder(m.FindNode("swapped"), 960, 540));
    EXPECT_TRUE(CUIModel::HitTestNodeProjectedAnyOrder(m.FindNode("swapped"), 860, 490));
    for (float x : {0.0f, 960.0f}) {
        EXPECT_FALSE(CUIModel::HitTestNodeProjected(m.FindNode("empty"), x, 540));
        EXPECT_FALSE(CUIModel::HitTestNodeProjectedAnyOrder(m.FindNode("empty"), x, 540));
    }
    EXPECT_FALSE(CUIModel::HitTestNodeProjected(nullptr, 960, 540));

    // Without a UI camera the corners are compared as they are, in layout
    // units; the minimum corner still counts as the bottom.
    pel::currentUICamera = nullptr;
    EXPECT_TRUE(CUIModel::HitTestNodeProjectedAnyOrder(box, 0.5f, 0.0f));
    EXPECT_FALSE(CUIModel::HitTestNodeProjectedAnyOrder(box, 960, 540));
    // Pixel y grows downwards, so the plain test wants the minimum corner to have the larger y.
    // Unprojected it has the smaller, -0.5 against 0.5, and no point fits.
    EXPECT_FALSE(CUIModel::HitTestNodeProjected(box, 0.5f, 0.0f));
}

TEST_F(UINodeTest, LayoutModelDrawsAsAModel)
{
    Layout l;
    l.AddMesh(l.AddNode("a"), {-1, -0.5f, 0}, {1, 0.5f, 0});
    const int hidden = l.AddNode("b");
    l.AddMesh(hidden, {-1, -0.5f, 0}, {1, 0.5f, 0});
    CUIModel& m = Load(l);
    pel::SetNodeVisible(m.FindNode("b"), false);
    // Drops whatever was logged before, so the count covers this draw alone.
    Log().Clear();
    m.DrawWithMatrices(*ctx, camera.m_viewProjection, camera.m_view);
    const auto draws = Log().Draws();
    ASSERT_EQ(draws.size(), 1u);
    // One draw could also be the wrong one; the buffer id proves it is "a" and that the hidden "b"
    // was skipped.
    EXPECT_EQ(draws[0].pipeline.vertexBuffers[0].buffer,
              m.FindNode("a")->m_meshes[0]->m_vertexBuffer->m_buffer->m_buffer->GetId());
}

} // namespace
} // namespace uitest
