/*
 * Pins how a model's node tree is walked and searched by name. Nodes come from an image built with
 * `Layout`, or are pushed into `m_nodes` by hand and hung with `AddChildNode`, which lets list
 * order and hanging order differ. The tests then show which of the two decides the result.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "render/model/cmodel.h"
#include "zem/uilayout.h"

namespace {

using pel::CBone;
using pel::CModel;

TEST(SubtreeWalk, VisitsTheNodeThenItsSubtreeInNodeOrder)
{
    pel::uilayout::Layout l;
    const int a = l.AddNode("a");
    const int b = l.AddNode("b", a);
    l.AddNode("c", a);
    // The list order is a, b, c, d, e, but d hangs under b. The walk finishes b's subtree before
    // going on to c, so d (index 3) is seen before c (index 2).
    l.AddNode("d", b);
    l.AddNode("e");
    const pel::zemw::Bytes image = l.Build();
    CModel m(image);
    std::vector<std::string> seen;
    auto note = [&](CBone* n) { seen.push_back(n->GetName()); };
    m.ForEachNodeInSubtree(m.FindNode("a"), note);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "d", "c"}));
    seen.clear();
    m.ForEachNodeInSubtree(m.FindNode("c"), note);
    EXPECT_EQ(seen, (std::vector<std::string>{"c"}));
    seen.clear();
    m.ForEachNodeInSubtree(nullptr, note);
    EXPECT_TRUE(seen.empty());
}

TEST(SubtreeWalk, ChildrenComeInNodeOrderNotInTheOrderTheyWereHung)
{
    CModel m;
    for (int i = 0; i < 4; ++i) {
        m.m_nodes.push_back(std::make_unique<CBone>());
        m.m_nodes.back()->SetName(std::string(1, char('p' + i)));
    }
    // q, r and s under p, hung in the order s, q, r.
    for (int i : {3, 1, 2}) pel::geom::AddChildNode(m.GetNode(0), m.GetNode(size_t(i)));
    std::string seen;
    m.ForEachNodeInSubtree(m.GetNode(0), [&](CBone* n) { seen += n->GetName(); });
    EXPECT_EQ(seen, "pqrs");
}

TEST(SubtreeWalk, ANodeHungUnderAnotherModelIsStillFoundByName)
{
    pel::uilayout::Layout l;
    const int a = l.AddNode("a");
    l.AddNode("b", a);
    const pel::zemw::Bytes image = l.Build();
    CModel row(image);
    CModel frame(image);
    // Both models come from one image, so each has its own "a" and "b", and after this call two
    // nodes named "b" hang below the frame's "a".
    pel::geom::AddChildNode(frame.FindNode("a"), row.GetNode(0));
    EXPECT_EQ(row.FindNode("b"), row.GetNode(1)) << "the row's own node, wherever it hangs";
    EXPECT_EQ(frame.FindNode("b"), frame.GetNode(1)) << "the frame's own comes before the row's hung below it";
    EXPECT_EQ(row.FindNode("z"), nullptr);
}

TEST(SubtreeWalk, DeepChainWithoutRecursion)
{
    // Far deeper than a call per level would survive.
    constexpr size_t kDepth = 100000;
    CModel m;
    pel::geom::Transform* parent = &m.m_root;
    // Each node hangs under the one pushed before it, so the last in the list is the leaf. Popping
    // from the back at the end therefore destroys each child before its parent.
    for (size_t i = 0; i < kDepth; ++i) {
        m.m_nodes.push_back(std::make_unique<CBone>());
        pel::geom::AddChildNode(parent, m.m_nodes.back().get());
        parent = m.m_nodes.back().get();
    }
    size_t count = 0;
    m.ForEachNodeInSubtree(m.GetNode(0), [&](CBone*) { ++count; });
    EXPECT_EQ(count, kDepth);
    while (!m.m_nodes.empty()) m.m_nodes.pop_back();
}

} // namespace
