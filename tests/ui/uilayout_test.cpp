/*
 * Builds UI layouts in memory and checks what a CUIModel makes of their bytes. SampleLayout feeds
 * both fixture tests: one loads it whole and reads nodes, materials, version and animation back,
 * the other cuts its bytes short and expects an empty model. The last test uses the builder alone
 * and pins the handles it refuses. Handles returned by AddNode and AddAnimation feed the later
 * calls, so a parent is added before its children.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/model/cmeshdraw.h"
#include "uifixture.h"

namespace uitest {
namespace {

using pel::uilayout::Layout;

class UILayoutBuilderTest : public UITest {};

// Written out of pre-order on purpose: "tip" is added after "side".
Layout SampleLayout()
{
    Layout l;
    const int frame = l.AddNode("frame", -1, {1, 2, 0});
    const int bar = l.AddNode("bar", frame, {0.5f, 0, 0});
    l.AddNode("side");
    l.AddNode("tip", bar);
    std::vector<pel::uilayout::Parameter> all;
    float v = 0.0f;
    for (const char* name : pel::uilayout::kParameterNames) {
        // A name with "Color" in it gets four floats, another name one. v climbs by 0.5 across
        // them all, so no two values are equal and a shifted or swapped parameter shows up.
        const size_t count = std::string(name).find("Color") != std::string::npos ? 4 : 1;
        std::vector<float> values;
        for (size_t i = 0; i < count; ++i) values.push_back(v += 0.5f);
        all.push_back({name, values});
    }
    l.AddMesh(bar, {-1, -0.25f, 0}, {1, 0.25f, 0}, all);
    l.AddMesh(frame, {-2, -1, 0}, {2, 1, 0}, {{"BaseAlpha", {0.5f}}});
    l.SetVersion(7, 2.5f);
    const int appear = l.AddAnimation("appear", 0, 30, 6);
    l.AddTranslation(appear, bar, {{0, {0, 0, 0}}, {30, {3, -3, 0}}});
    return l;
}

TEST_F(UILayoutBuilderTest, LayoutReadsBackAsBuilt)
{
    const Layout l = SampleLayout();
    pel::CUIModel& m = Load(l);
    ASSERT_EQ(m.m_nodes.size(), 4u);
    const std::vector<std::string> order = {"frame", "bar", "tip", "side"};
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(m.GetNode(i)->GetName(), order[i]);
    // Handles count in the order of adding, node indices in pre-order: handle 3 came last but sits
    // before "side".
    EXPECT_EQ(l.NodeIndex(3), 2u); // "tip"
    EXPECT_EQ(m.FindNode("tip")->GetParent(), m.FindNode("bar"));
    EXPECT_EQ(m.FindNode("bar")->GetParent(), m.FindNode("frame"));
    EXPECT_EQ(m.FindNode("bar")->m_translation, Eigen::Vector3f(0.5f, 0, 0));
    EXPECT_TRUE(m.FindNode("bar")->m_world.col(3).isApprox(Eigen::Vector4f(1.5f, 2, 0, 1)));

    const pel::CMeshDraw* bar = m.FindNode("bar")->m_meshes.at(0);
    EXPECT_EQ(bar->min, Eigen::Vector3f(-1, -0.25f, 0));
    EXPECT_EQ(bar->max, Eigen::Vector3f(1, 0.25f, 0));
    float v = 0.0f;
    for (const char* name : pel::uilayout::kParameterNames) {
        const float* p = pel::FindNamedParameter(bar->m_material, name, -1);
        ASSERT_NE(p, nullptr) << name;
        EXPECT_EQ(p[0], v += 0.5f) << name;
        // p[0] used one step of 0.5; a colour holds three more, so 1.5 keeps v level with
        // SampleLayout.
        if (std::string(name).find("Color") != std::string::npos) v += 1.5f;
    }
    const pel::CMaterial* frame = m.FindNode("frame")->m_meshes.at(0)->m_material;
    EXPECT_NE(frame, bar->m_material);
    EXPECT_EQ(pel::FindNamedParameter(frame, "BaseColor", -1), nullptr);
    EXPECT_EQ(*pel::FindNamedParameter(frame, "BaseAlpha", -1), 0.5f);

    ASSERT_TRUE(m.GetVersion());
    EXPECT_EQ(m.GetVersion()->version, 7u);
    EXPECT_EQ(m.GetVersion()->modelScale, 2.5f);

    ASSERT_EQ(m.m_animations.size(), 1u);
    pel::CAnimation* a = m.GetAnimation(0);
    EXPECT_EQ(a->GetName(), "appear");
    EXPECT_EQ(a->GetHeader()->lastFrame, 30);
    EXPECT_EQ(a->GetHeader()->rateCode, 6);
    ASSERT_EQ(a->ChannelCount(), 1u);
    EXPECT_EQ(a->GetChannels()[0].node, m.FindNode("bar"));
    // Frame 10 of 30 is a third of the way between the two keys: (3, -3, 0) / 3.
    a->Apply(10.0f, 1.0f);
    EXPECT_TRUE(m.FindNode("bar")->m_translation.isApprox(Eigen::Vector3f(1, -1, 0)));
}

TEST_F(UILayoutBuilderTest, LayoutCutShortIsAnEmptyModelWhoseClipsDoNothing)
{
    const pel::zemw::Bytes whole = SampleLayout().Build();
    const pel::zemw::Bytes cut(whole.begin(), whole.end() - 20);
    pel::CUIModel m{pel::zem::Bytes(cut)};
    EXPECT_TRUE(m.m_nodes.empty());
    EXPECT_TRUE(m.m_animations.empty());
    // Needed although there is no animation 0: without a track SetClipTable would ignore the
    // table, and FindClip below would return null.
    m.PlayMotion(0, 0.0f);
    const pel::UIClipDef table[] = {{"Appear", 0, 30, 0, 0, nullptr}};
    m.SetClipTable(table, 1);
    m.PlayClip("Appear");
    m.SetClipActive("Appear", true);
    m.UpdateClips(0.5f);
    EXPECT_EQ(m.FindClip("Appear")->current, 0.0f);
    EXPECT_EQ(m.SetClipReverse("Appear", true), nullptr);
    m.SetNodeColor(0, {1, 1, 1, 1});
    EXPECT_EQ(m.SetNodeGauge(0, 1, 2), nullptr);
    EXPECT_EQ(m.FindNodeUpward(m.FindNode("bar"), "bar"), nullptr);
}

TEST(UILayoutBuilder, RefusesHandlesItDoesNotHave)
{
    Layout l;
    EXPECT_THROW(l.AddNode("x", 0), std::out_of_range);
    const int n = l.AddNode("x");
    // One past the last handle given out, the nearest that must fail.
    EXPECT_THROW(l.AddMesh(n + 1, {0, 0, 0}, {1, 1, 0}), std::out_of_range);
    EXPECT_THROW(l.AddTranslation(0, n, {}), std::out_of_range);
    EXPECT_THROW(l.NodeIndex(5), std::out_of_range);
}

} // namespace
} // namespace uitest
