// What a hand-over to the release thread takes out of the handed-over
// model on the giving thread: whatever of another owner hangs in it, and
// its own nodes hung in another's tree.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "render/model/cbone.h"
#include "render/model/cmodel.h"
#include "sys/base/log.h"
#include "sys/releasedeferred.h"
#include "zem/uilayout.h"

namespace {

using pel::CModel;

struct Queued {
    void* object = nullptr;
    void (*destroy)(void*) = nullptr;
};
std::vector<Queued> g_queued;
void Queue(const void*, void* object, void (*destroy)(void*)) { g_queued.push_back({object, destroy}); }
std::vector<std::string> g_lines;
void Capture(const char* tag, const char* text) { g_lines.push_back(std::string(tag) + ": " + text); }

pel::zemw::Bytes TwoNodes()
{
    pel::uilayout::Layout l;
    const int hand = l.AddNode("hand");
    l.AddNode("finger", hand);
    return l.Build();
}

class HandOverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_queued.clear();
        g_lines.clear();
        pel::SetDeferredReleaser(&Queue);
        previous = pel::log::SetCapture(&Capture);
    }
    void TearDown() override
    {
        pel::log::SetCapture(previous);
        pel::SetDeferredReleaser(nullptr);
        for (const Queued& q : g_queued) q.destroy(q.object);
    }
    pel::log::Capture previous = nullptr;
};

// A prop hung on a body's hand, one model's node under another's: handing
// either over first unhooks the two, silently, so the release thread's
// deletion of one never writes the other's links.
TEST_F(HandOverTest, EitherOfTwoHookedModelsHandedOverFirstLeavesTheOtherWhole)
{
    const pel::zemw::Bytes image = TwoNodes();
    for (const bool bodyFirst : {true, false}) {
        SCOPED_TRACE(bodyFirst ? "the body first" : "the prop first");
        auto body = std::make_unique<CModel>(image);
        auto prop = std::make_unique<CModel>(image);
        pel::geom::AddChildNode(body->FindNode("finger"), prop->GetNode(0));
        auto* bodyModel = body.get();
        auto* propModel = prop.get();
        pel::ReleaseDeferred(bodyFirst ? body.release() : prop.release());
        EXPECT_EQ(propModel->GetNode(0)->GetParent(), nullptr);
        EXPECT_TRUE(bodyModel->FindNode("finger")->GetChildren().empty());
        EXPECT_EQ(propModel->GetNode(1)->GetParent(), propModel->GetNode(0)) << "its own tree is kept";
        EXPECT_TRUE(g_lines.empty()) << "nothing of a guest's";
        g_queued.back().destroy(g_queued.back().object);
        g_queued.pop_back();
        body.reset();
        prop.reset();
    }
}

// A model whose root hangs under a live node comes off it.
TEST_F(HandOverTest, AModelsRootComesOffTheLiveNodeItHangsUnder)
{
    const pel::zemw::Bytes image = TwoNodes();
    CModel live(image);
    auto handed = std::make_unique<CModel>(image);
    pel::geom::AddChildNode(live.FindNode("hand"), &handed->m_root);
    pel::ReleaseDeferred(handed.release());
    const auto& under = live.FindNode("hand")->GetChildren();
    ASSERT_EQ(under.size(), 1u);
    EXPECT_EQ(under[0]->GetName(), "finger");
}

// Three windows hung in a chain, a list under a panel under a frame, the
// frame handed over first: it takes the panel off, and the panel, handed
// over next with nothing above it, must still take the list off, though
// its node no longer hangs anywhere.
TEST_F(HandOverTest, AModelTakenOffByAnotherStillTakesOffWhatHangsInIt)
{
    const pel::zemw::Bytes image = TwoNodes();
    auto frame = std::make_unique<CModel>(image);
    auto panel = std::make_unique<CModel>(image);
    CModel list(image);
    pel::geom::AddChildNode(frame->FindNode("finger"), panel->GetNode(0));
    pel::geom::AddChildNode(panel->FindNode("finger"), list.GetNode(0));
    auto* panelModel = panel.get();
    pel::ReleaseDeferred(frame.release());
    ASSERT_EQ(panelModel->GetNode(0)->GetParent(), nullptr);
    pel::ReleaseDeferred(panel.release());
    EXPECT_EQ(list.GetNode(0)->GetParent(), nullptr);
    EXPECT_TRUE(panelModel->FindNode("finger")->GetChildren().empty());
}

// Bones made in code name no tree: one the model holds stays in it, one a
// live object keeps (a guide's slot under a bar) comes off with what hangs
// under it, so the release thread never writes the keeper's bone.
TEST_F(HandOverTest, ABoneMadeInCodeStaysOnlyWhereTheModelHoldsIt)
{
    const pel::zemw::Bytes image = TwoNodes();
    auto handed = std::make_unique<CModel>(image);
    auto held = std::make_unique<pel::CBone>();
    pel::CBone* heldBone = held.get();
    pel::geom::AddChildNode(handed->FindNode("hand"), heldBone);
    handed->m_nodes.push_back(std::move(held));
    pel::CBone kept;
    CModel icon(image);
    pel::geom::AddChildNode(handed->FindNode("finger"), &kept);
    pel::geom::AddChildNode(&kept, icon.GetNode(0));
    auto* handedModel = handed.get();
    pel::ReleaseDeferred(handed.release());
    EXPECT_EQ(heldBone->GetParent(), handedModel->FindNode("hand"));
    EXPECT_EQ(kept.GetParent(), nullptr);
    EXPECT_TRUE(handedModel->FindNode("finger")->GetChildren().empty());
    EXPECT_EQ(icon.GetNode(0)->GetParent(), &kept) << "what hangs under the kept bone stays with it";
    EXPECT_TRUE(g_lines.empty());
}

} // namespace
