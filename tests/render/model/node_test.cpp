/*
 * Checks the node tree beneath the models: local and world matrices, parent links, searches and
 * numbering, billboard modes, bones read from chunks, and what happens when nodes are destroyed.
 * The expected matrices are composed here from Eigen products and compared with what the nodes
 * computed. Parents do not own their children: nodes are locals or held by unique_ptr, and
 * AddChildNode just links them. A world matrix is built from the parent's stored world matrix, so
 * a parent has to be updated before its child, which the tree walks do by going from the top down.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include <Eigen/Geometry>

#include "render/camera/camera.h"
#include "render/model/cbone.h"
#include "render/model/cmodel.h"
#include "render/model/transform.h"
#include "sys/string/strconv.h"
#include "zem/zemwriter.h"

namespace {

using namespace pel;
using geom::Transform;

Eigen::Matrix4f Translate(const Eigen::Vector3f& t)
{
    Eigen::Matrix4f m = Eigen::Matrix4f::Identity();
    // Matrices act on column vectors, so the translation is in the last column.
    m.block<3, 1>(0, 3) = t;
    return m;
}

Eigen::Matrix4f RotateScale(const Eigen::Quaternionf& q, const Eigen::Vector3f& s)
{
    Eigen::Matrix4f m = Eigen::Matrix4f::Identity();
    // Scale is applied first and the rotation after it; the other order would shear under uneven
    // scales.
    m.topLeftCorner<3, 3>() = q.toRotationMatrix() * s.asDiagonal();
    return m;
}

TEST(NodeTransform, DefaultsAndName)
{
    Transform n;
    EXPECT_EQ(n.GetName(), "n/a");
    // The hash belongs to the name from the start, and SetName below must keep the two in step.
    EXPECT_EQ(n.GetNameHash(), HashFnv1a64("n/a"));
    EXPECT_TRUE(n.m_world.isIdentity());
    EXPECT_TRUE(n.m_updateEnabled);
    n.SetName("arm_L");
    EXPECT_EQ(n.GetNameHash(), HashFnv1a64("arm_L"));
    n.m_translation << 1, 2, 3;
    n.m_pivot << 1, 0, 0;
    // Fills both matrices with something other than identity, so the reset has work to do on them
    // too.
    n.UpdateWorldMatrixFromParent();
    n.ResetLocal();
    EXPECT_TRUE(n.m_translation.isZero());
    EXPECT_TRUE(n.m_pivot.isZero());
    EXPECT_TRUE(n.m_local.isIdentity());
    EXPECT_TRUE(n.m_world.isIdentity());
}

TEST(NodeTransform, LocalMatrixWithPivot)
{
    // The axis is normalised because AngleAxis expects a unit vector. The scale is uneven so that
    // a wrong order of factors shows.
    const Eigen::Quaternionf q = Eigen::Quaternionf(Eigen::AngleAxisf(0.7f, Eigen::Vector3f(1, 2, 3).normalized()));
    const Eigen::Vector3f t(4, -1, 2), s(2, 3, 0.5f);
    struct Case {
        float pivotZ;
        bool term;
    };
    // A pivot of 0.00001 is dropped and one of 0.0001 is used, whatever its sign: the limit lies
    // between them and applies to the magnitude.
    for (const Case c : {Case{0.00001f, false}, Case{0.0001f, true}, Case{-0.0001f, true}, Case{0.0f, false}}) {
        Transform n;
        // The node stores x, y, z, w, while Eigen's four-number quaternion constructor takes w
        // first, so the parts are written one by one.
        n.m_rotation << q.x(), q.y(), q.z(), q.w();
        n.m_translation = t;
        n.m_scale = s;
        n.m_pivot << 0, 0, c.pivotZ;
        n.UpdateLocalMatrix();
        const Eigen::Matrix4f rs = RotateScale(q, s);
        const Eigen::Matrix4f plain = Translate(t) * rs;
        // Read from the right: move the pivot to the origin, scale and rotate, move it back, then
        // translate.
        const Eigen::Matrix4f pivoted = Translate(t) * Translate(n.m_pivot) * rs * Translate(-n.m_pivot);
        EXPECT_TRUE(n.m_local.isApprox(c.term ? pivoted : plain, 1e-6f)) << c.pivotZ;
        // The term is there, however small: the translation column differs.
        const Eigen::Vector3f column = n.m_local.block<3, 1>(0, 3);
        // Compared exactly. Without the term the last column is the translation itself; with it
        // the column is t + p - RS p, which differs here since the scale changes the pivot's
        // length.
        EXPECT_EQ(column == t, !c.term) << c.pivotZ;
    }
}

TEST(NodeTransform, LargePivotMatchesTheProduct)
{
    Transform n;
    const Eigen::Quaternionf q(Eigen::AngleAxisf(1.1f, Eigen::Vector3f::UnitY()));
    n.m_rotation << q.x(), q.y(), q.z(), q.w();
    n.m_translation << 1, 2, 3;
    n.m_scale << 1, 2, 1;
    n.m_pivot << 5, -2, 1;
    n.UpdateLocalMatrix();
    const Eigen::Matrix4f expect =
        Translate(n.m_translation) * Translate(n.m_pivot) * RotateScale(q, n.m_scale) * Translate(-n.m_pivot);
    // The larger pivot brings larger rounding errors, hence the wider tolerance than above.
    EXPECT_TRUE(n.m_local.isApprox(expect, 1e-5f));
}

// root ─ a ─ a1 ─ x
//      │    └ a2
//      └ b ─ x
struct Tree {
    // Both x1 and x2 carry the name "x", to show which match a search returns. Members are
    // destroyed in reverse order, so the children listed last go first.
    Transform root, a, a1, a2, b, x1, x2;
    Tree()
    {
        root.SetName("root");
        a.SetName("a");
        a1.SetName("a1");
        a2.SetName("a2");
        b.SetName("b");
        x1.SetName("x");
        x2.SetName("x");
        // Children are listed in the order they are added, and this order fixes the numbers: a 0,
        // a1 1, x1 2, a2 3, b 4, x2 5.
        AddChildNode(&root, &a);
        AddChildNode(&a, &a1);
        AddChildNode(&a1, &x1);
        AddChildNode(&a, &a2);
        AddChildNode(&root, &b);
        AddChildNode(&b, &x2);
    }
};

TEST(NodeTree, FindAndIndex)
{
    Tree t;
    // The search goes depth first and returns the first match, so x1 under a1 wins over x2 under
    // b.
    EXPECT_EQ(FindNodeByName(&t.root, "x"), &t.x1);
    EXPECT_EQ(FindNodeByName(&t.b, "x"), &t.x2);
    EXPECT_EQ(FindNodeByName(&t.a, "a"), nullptr); // the node itself is excluded
    EXPECT_EQ(FindNodeByName(&t.root, "nope"), nullptr);
    // Starts from a leaf in the other branch: the search climbs to the root before it goes down.
    EXPECT_EQ(FindNodeFromRoot(&t.x2, "a2"), &t.a2);
    EXPECT_EQ(GetRootNode(&t.x1), &t.root);
    EXPECT_EQ(GetRootNode(&t.root), &t.root);

    const Transform* order[] = {&t.a, &t.a1, &t.x1, &t.a2, &t.b, &t.x2};
    // The numbering begins at the root even though the call passes a leaf, and the root itself has
    // no number.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(GetNodeByIndex(&t.x2, i), order[i]) << i;
    // Six nodes are numbered 0 to 5, so 6 is the first number past the end.
    EXPECT_EQ(GetNodeByIndex(&t.root, 6), nullptr);
    EXPECT_EQ(GetNodeByIndex(&t.root, -1), nullptr);
}

TEST(NodeTree, AddAndRemove)
{
    Tree t;
    Transform stranger;
    Transform* parentBefore = t.x1.GetParent();
    // Removal checks the parent: naming the wrong one changes neither the child's link nor any
    // list.
    RemoveChildNode(&t.b, &t.x1); // not a child of b
    EXPECT_EQ(t.x1.GetParent(), parentBefore);
    EXPECT_EQ(t.b.GetChildren().size(), 1u);
    RemoveChildNode(&t.root, &stranger);
    EXPECT_EQ(t.root.GetChildren().size(), 2u);

    // The whole branch leaves with its top node; a keeps its own children.
    RemoveChildNode(&t.root, &t.a);
    EXPECT_EQ(t.a.GetParent(), nullptr);
    ASSERT_EQ(t.root.GetChildren().size(), 1u);
    EXPECT_EQ(t.root.GetChildren()[0], &t.b);

    // A node with a parent moves: it is listed once, under the new parent.
    AddChildNode(&t.b, &t.a1);
    EXPECT_EQ(t.a1.GetParent(), &t.b);
    EXPECT_TRUE(t.a.GetChildren() == std::vector<Transform*>{&t.a2});
    // The moved node goes to the end of the new parent's list, behind x2.
    EXPECT_TRUE(t.b.GetChildren() == (std::vector<Transform*>{&t.x2, &t.a1}));

    // Loops are refused.
    AddChildNode(&t.x1, &t.b);
    // By now x1 hangs below b through a1, so b under x1 would close a circle; b under itself is
    // the shortest such case.
    AddChildNode(&t.b, &t.b);
    EXPECT_EQ(t.b.GetParent(), &t.root);
    EXPECT_TRUE(t.x1.GetChildren().empty());
}

TEST(NodeTree, DisabledNodeCarriesItsChildren)
{
    Transform root, held, child;
    AddChildNode(&root, &held);
    AddChildNode(&held, &child);
    // This offset must not appear anywhere: a node with updates switched off keeps the world
    // matrix written by hand.
    held.m_translation << 100, 0, 0;
    child.m_translation << 0, 1, 0;
    held.m_updateEnabled = false;
    held.m_world = Translate(Eigen::Vector3f(5, 6, 7));
    // Both walks run one after the other on the same tree and have to agree.
    for (bool camera : {false, true}) {
        geom::Camera cam;
        if (camera) {
            root.UpdateTree(&cam, 0, true);
        } else {
            root.UpdateTreeFromParent(true);
        }
        EXPECT_TRUE(held.m_world.isApprox(Translate(Eigen::Vector3f(5, 6, 7))));
        // The child is still updated, and from the held matrix: (5, 6, 7) plus its own (0, 1, 0)
        // gives (5, 7, 7).
        EXPECT_TRUE(child.m_world.isApprox(Translate(Eigen::Vector3f(5, 7, 7))));
    }
}

TEST(NodeTree, WorldModes)
{
    geom::Camera cam;
    const Eigen::Matrix3f f = Eigen::AngleAxisf(0.5f, Eigen::Vector3f::UnitY()).toRotationMatrix();
    const Eigen::Matrix3f u = Eigen::AngleAxisf(0.9f, Eigen::Vector3f::UnitY()).toRotationMatrix();
    const Eigen::Matrix3f h = Eigen::AngleAxisf(0.3f, Eigen::Vector3f::UnitX()).toRotationMatrix();
    // Three different rotations, so that a mode that picks the wrong camera matrix is noticed.
    cam.m_fullBillboard.topLeftCorner<3, 3>() = f;
    cam.m_uprightBillboard.topLeftCorner<3, 3>() = u;
    cam.m_pitchBillboard.topLeftCorner<3, 3>() = h;
    Transform parent, n;
    parent.m_translation << 10, 0, 0;
    // UpdateWorldMatrix on the child reads the parent's stored matrix and does not update the
    // parent, so this is done by hand.
    parent.UpdateWorldMatrixFromParent();
    n.m_translation << 1, 2, 3;
    n.m_pivot << 1, 0, 0;
    n.m_scale << 2, 2, 2;
    // Indexed by mode: plain, full, upright, pitch.
    const Eigen::Matrix3f blocks[] = {Eigen::Matrix3f::Identity(), f, u, h};
    for (int mode = 0; mode <= 3; ++mode) {
        for (bool withParent : {false, true}) {
            if (withParent) {
                AddChildNode(&parent, &n);
            } else {
                // On the first round n has no parent yet, and the removal does nothing.
                RemoveChildNode(&parent, &n);
            }
            n.UpdateWorldMatrix(&cam, mode);
            const Eigen::Matrix4f q = withParent ? Eigen::Matrix4f(parent.m_world * n.m_local) : n.m_local;
            Eigen::Matrix4f expect = Eigen::Matrix4f::Identity();
            // The camera's block is multiplied on the left of the rotation and scale part, the
            // parent's share included, and leaves the position out of it.
            expect.topLeftCorner<3, 3>() = blocks[mode] * q.topLeftCorner<3, 3>();
            expect.block<3, 1>(0, 3) =
                (!withParent && mode >= 2) ? n.m_translation : Eigen::Vector3f(q.block<3, 1>(0, 3));
            EXPECT_TRUE(n.m_world.isApprox(expect, 1e-5f)) << mode << withParent;
        }
    }
    // Without a camera every mode is the plain one; an unknown mode keeps
    // the world matrix.
    n.UpdateWorldMatrix(nullptr, 1);
    EXPECT_TRUE(n.m_world.isApprox(parent.m_world * n.m_local));
    const Eigen::Matrix4f before = n.m_world;
    // Changes the input, so that a recomputation under the unknown mode would be visible.
    n.m_translation << 9, 9, 9;
    n.UpdateWorldMatrix(&cam, 4);
    EXPECT_EQ(n.m_world, before);
}

// The matrices are kept while nothing they are made from changed; every kind
// of change, also a direct write to a public field, must still show.
TEST(NodeTransform, KeptMatricesFollowEveryChange)
{
    Transform other, root, mid, leaf;
    other.m_translation << -4, 0, 1;
    AddChildNode(&root, &mid);
    AddChildNode(&mid, &leaf);
    mid.m_translation << 1, 2, 3;
    leaf.m_translation << 0, 1, 0;
    leaf.m_pivot << 0.5f, 0, 0;
    const Eigen::Quaternionf q(Eigen::AngleAxisf(0.8f, Eigen::Vector3f(1, 1, 0).normalized()));
    // A node that never computed before gives what a fresh computation does.
    const auto freshLocal = [](const Transform& n) {
        // Copies the four inputs but not the matrices, so nothing kept from earlier can slip into
        // the expected value.
        Transform f;
        f.m_rotation = n.m_rotation;
        f.m_translation = n.m_translation;
        f.m_scale = n.m_scale;
        f.m_pivot = n.m_pivot;
        f.UpdateLocalMatrix();
        return Eigen::Matrix4f(f.m_local);
    };
    const auto expectFresh = [&](const char* what) {
        // Parents come before their children, so a wrong world matrix is reported at the node
        // where it first appears. The comparison is exact: keeping a matrix must give the same
        // values as computing it again.
        for (Transform* n : {&root, &mid, &leaf}) {
            const Eigen::Matrix4f local = freshLocal(*n);
            EXPECT_EQ(n->m_local, local) << what << " " << n->GetName();
            const Eigen::Matrix4f world =
                n->GetParent() ? Eigen::Matrix4f(n->GetParent()->m_world * local) : local;
            EXPECT_EQ(n->m_world, world) << what << " " << n->GetName();
        }
    };
    root.SetName("root");
    mid.SetName("mid");
    leaf.SetName("leaf");
    // This node is outside the tree under root, so no walk updates it. Its matrix has to be ready
    // before leaf is hung under it.
    other.UpdateWorldMatrixFromParent();
    struct Change {
        const char* what;
        std::function<void()> apply;
        // Sends this row through the camera walk even in the round that otherwise uses the parent
        // walk.
        bool byCamera;
    };
    geom::Camera cam;
    cam.m_fullBillboard.topLeftCorner<3, 3>() = q.toRotationMatrix();
    // The rows build on one another; no change is undone before the next. The three "written" rows
    // overwrite results instead of inputs, so comparing the inputs alone would not reveal them.
    // The last one swaps 0 for -0, which compare as equal.
    const Change changes[] = {
        {"nothing", [] {}, false},
        {"translation", [&] { leaf.m_translation.x() += 0.25f; }, false},
        {"rotation", [&] { leaf.m_rotation << q.x(), q.y(), q.z(), q.w(); }, false},
        {"scale", [&] { leaf.m_scale.y() = 3.0f; }, false},
        {"pivot", [&] { leaf.m_pivot.z() = 2.0f; }, false},
        {"parent moves", [&] { root.m_translation << 7, 0, -1; }, false},
        {"parent turns", [&] { mid.m_rotation << q.x(), q.y(), q.z(), q.w(); }, false},
        {"parent scales", [&] { root.m_scale << 2, 2, 2; }, true},
        {"local written", [&] { leaf.m_local(0, 3) = 99.0f; }, false},
        {"world written", [&] { leaf.m_world(1, 3) = 99.0f; }, false},
        {"parent world written", [&] { mid.m_world.setIdentity(); }, false},
        {"new parent", [&] { AddChildNode(&other, &leaf); }, false},
        {"pose reset", [&] { leaf.ResetLocal(); }, false},
        {"negative zero", [&] { leaf.m_translation.x() = -0.0f; }, false},
    };
    for (bool viaCamera : {false, true}) {
        for (const Change& c : changes) {
            c.apply();
            // A billboard pass in between leaves other bits in the world matrix.
            if (viaCamera) leaf.UpdateWorldMatrix(&cam, Transform::kModeBillboard);
            // In the second round the billboard call has just overwritten the leaf's world matrix,
            // and a plain walk has to restore it although none of the leaf's inputs changed.
            if (c.byCamera || viaCamera) {
                root.UpdateTree(nullptr, Transform::kModePlain, true);
            } else {
                root.UpdateTreeFromParent(true);
            }
            // leaf may hang under `other` by now, which the walk from root misses.
            leaf.UpdateWorldMatrixFromParent();
            expectFresh(c.what);
        }
        // The "new parent" row left leaf under the other node. It goes back to mid, so that the
        // second round starts with the same links; the poses stay as they are.
        AddChildNode(&mid, &leaf);
    }
}

TEST(NodeBone, ModeFromFlags)
{
    geom::Camera cam;
    cam.m_fullBillboard.topLeftCorner<3, 3>() = Eigen::AngleAxisf(0.5f, Eigen::Vector3f::UnitZ()).toRotationMatrix();
    cam.m_uprightBillboard.topLeftCorner<3, 3>() = Eigen::AngleAxisf(1.0f, Eigen::Vector3f::UnitY()).toRotationMatrix();
    struct Case {
        uint32_t flags;
        int mode;
    };
    // Bit 4 selects mode 1, bit 8 mode 2 and bit 16 mode 3. When several are set the lowest wins:
    // 4 | 8 gives 1 and 8 | 16 gives 2.
    for (const Case c : {Case{1, 0}, Case{4 | 8, 1}, Case{8 | 16, 2}, Case{16, 3}, Case{4 | 16, 1}}) {
        CBone bone;
        bone.m_flags = c.flags;
        EXPECT_EQ(bone.BillboardMode(), c.mode) << c.flags;
        Transform plain;
        plain.m_translation = bone.m_translation = Eigen::Vector3f(1, 2, 3);
        // The walk is told mode 0, but the bone takes the mode from its flags. The plain node is
        // given that mode directly and must arrive at the same matrix.
        bone.UpdateTree(&cam, 0, true);
        plain.UpdateWorldMatrix(&cam, c.mode);
        EXPECT_EQ(bone.m_world, plain.m_world) << c.flags;
    }
}

TEST(NodeBone, Visibility)
{
    Transform root, plain;
    CBone a, b, c, d;
    AddChildNode(&root, &a);
    AddChildNode(&a, &b);
    AddChildNode(&b, &c);
    AddChildNode(&c, &plain);
    AddChildNode(&plain, &d);
    SetNodeVisible(&a, false);
    EXPECT_FALSE(IsNodeVisible(&a, false));
    // The second argument asks for the ancestors as well: b's own flag is still set, and its
    // parent a hides it.
    EXPECT_FALSE(IsNodeVisible(&b, true));
    EXPECT_FALSE(IsNodeVisible(&c, true));
    // Without the ancestors c's own flag decides, so it counts as visible although a is hidden.
    EXPECT_TRUE(IsNodeVisible(&c, false));
    EXPECT_TRUE(IsNodeVisible(&d, true)); // the plain node ends the walk
    SetNodeVisible(&a, true);
    EXPECT_TRUE(IsNodeVisible(&c, true));
    SetNodeVisible(&c, false);
    EXPECT_FALSE(IsNodeVisible(&c, false));
    EXPECT_TRUE(IsNodeVisible(&d, false));
    // Hiding clears bit 1 alone: 0xF1 becomes 0xF0 and the other flags survive.
    a.m_flags = 0xF0 | 1;
    SetNodeVisible(&a, false);
    EXPECT_EQ(a.m_flags, 0xF0u);
}

TEST(NodeBone, FromNodeChunk)
{
    Transform root;
    root.SetName("_root_");
    std::array<float, 16> inverseBind{};
    // Sixteen different values, so that one element is enough to tell rows from columns.
    for (size_t i = 0; i < 16; ++i) inverseBind[i] = float(i + 1);
    zemw::NodeDesc top;
    top.name = "hip";
    top.translation = {0, 1, 0};
    zemw::NodeDesc leg;
    leg.name = "leg";
    leg.flags = 1 | 2;
    leg.pivot = {0, 0.5f, 0};
    leg.inverseBind = inverseBind;
    top.children.push_back(leg);
    const std::vector<zemw::Chunk> chunks = zemw::Nodes({top});
    // Declared after root, so the bones are destroyed before the node they hang under.
    std::vector<std::unique_ptr<CBone>> bones;
    for (const zemw::Chunk& c : chunks) {
        const zemw::Bytes bytes = zemw::Write(c);
        // The written chunk starts with 8 bytes of header, and the reader's chunk takes the
        // payload behind them. It points into the local bytes, which stay in place until the bone
        // is made.
        zem::Chunk node{zem::kTagNode, zem::Bytes(bytes.data() + 8, bytes.size() - 8)};
        // Parents are given by number and looked up among the nodes already under root, so the
        // chunks have to be read in order: "hip" must exist before "leg" names it.
        bones.push_back(CBone::CBoneFromNode(node, &root));
    }
    ASSERT_EQ(bones.size(), 2u);
    EXPECT_EQ(bones[0]->GetName(), "hip");
    EXPECT_EQ(bones[0]->GetParent(), &root);
    EXPECT_EQ(bones[1]->GetParent(), bones[0].get());
    EXPECT_EQ(bones[1]->m_modelRoot, &root);
    EXPECT_EQ(bones[1]->m_flags, 3u);
    EXPECT_EQ(bones[1]->m_pivot, Eigen::Vector3f(0, 0.5f, 0));
    // Reading stores the pose twice, as current values and as the bind pose that the reset further
    // down returns to.
    EXPECT_EQ(bones[1]->m_bindPivot, bones[1]->m_pivot);
    EXPECT_EQ(bones[1]->m_inverseBind(1, 3), 14.0f); // column-major: float 13
    EXPECT_EQ(bones[0]->m_bindTranslation, Eigen::Vector3f(0, 1, 0));

    // An index naming no node hangs the bone under the root; a short
    // "NDAT" leaves it unattached with its defaults.
    zemw::NodeDesc stray;
    stray.name = "stray";
    const zemw::Bytes far = zemw::Write(zemw::Node(stray, 99));
    auto b = CBone::CBoneFromNode(zem::Chunk{zem::kTagNode, zem::Bytes(far.data() + 8, far.size() - 8)}, &root);
    EXPECT_EQ(b->GetParent(), &root);
    zemw::Chunk shortNode = zemw::Node(stray, -1);
    // The second child of the node chunk is its "NDAT" record; 40 bytes are too few for it.
    shortNode.children[1].record.resize(40);
    const zemw::Bytes cut = zemw::Write(shortNode);
    auto s = CBone::CBoneFromNode(zem::Chunk{zem::kTagNode, zem::Bytes(cut.data() + 8, cut.size() - 8)}, &root);
    // The name is a chunk of its own and is still read.
    EXPECT_EQ(s->GetName(), "stray");
    EXPECT_EQ(s->GetParent(), nullptr);
    EXPECT_EQ(s->m_flags, 1u);

    bones[1]->m_translation << 7, 7, 7;
    bones[1]->m_pivot.setZero();
    bones[1]->ResetToBindPose();
    // "leg" was described without a translation, so its bind position is zero; the pivot comes
    // back to the value from its chunk.
    EXPECT_EQ(bones[1]->m_translation, Eigen::Vector3f::Zero());
    EXPECT_EQ(bones[1]->m_pivot, Eigen::Vector3f(0, 0.5f, 0));

    auto under = CBone::CBoneUnderRoot(&root);
    EXPECT_EQ(under->GetParent(), &root);
    // The caller owns the new bone, and root lists it as its last child, after the ones attached
    // before.
    EXPECT_EQ(root.GetChildren().back(), under.get());
}

TEST(NodeLifetime, DyingNodesLeaveNoDanglingPointers)
{
    // Parent first: the free child forgets it.
    auto bone = std::make_unique<CBone>();
    Transform carried;
    AddChildNode(bone.get(), &carried);
    bone.reset();
    EXPECT_EQ(carried.GetParent(), nullptr);
    // A leftover pointer to the dead parent would be read here, and again in the climb to the root
    // below.
    carried.UpdateTreeFromParent(true);
    EXPECT_EQ(GetRootNode(&carried), &carried);

    // Child first: the parent's list loses it.
    CBone holder;
    auto item = std::make_unique<Transform>();
    Transform sibling;
    AddChildNode(&holder, item.get());
    // The sibling is added behind the item, so the list has to close up and not just lose its end.
    AddChildNode(&holder, &sibling);
    item.reset();
    ASSERT_EQ(holder.GetChildren().size(), 1u);
    EXPECT_EQ(holder.GetChildren()[0], &sibling);
    // The walk goes through the list again and would touch the dead node if it were still there.
    holder.UpdateTree(nullptr, 0, true);
    EXPECT_EQ(FindNodeByName(&holder, "n/a"), &sibling);
}

TEST(NodeTree, PreOrderIndexAnswersAsTheWalk)
{
    // Parents by pre-order number of the tree as it is at each step: many
    // hang last in pre-order, some earlier, one is moved, one is refused.
    Transform root;
    std::vector<std::unique_ptr<Transform>> nodes;
    geom::PreOrderIndex index(&root);
    // -1 means the root, and so does 99, which names no node at that point. The numbers shift as
    // the tree grows: after four nodes the order is 0, 1, 2, 3; the fifth hangs under node 0 and
    // is numbered 3, which pushes node 3 to number 4.
    const int64_t parents[] = {-1, 0, 1, -1, 0, 2, 5, 3, 99, 0, 4, 1, 7, -1, 12};
    for (int64_t p : parents) {
        nodes.push_back(std::make_unique<Transform>());
        Transform* parent = p < 0 ? &root : index.At(p);
        // Linking goes through the index, which updates the tree and its own order together;
        // GetNodeByIndex below walks the tree afresh for comparison.
        index.Add(parent ? parent : &root, nodes.back().get());
        ASSERT_EQ(index.Size(), nodes.size());
        // Runs one past the last number, where both must answer null.
        for (size_t i = 0; i <= nodes.size(); ++i) ASSERT_EQ(index.At(int64_t(i)), GetNodeByIndex(&root, int64_t(i))) << i;
    }
    // The target lies outside the moved branch, so the move is allowed, and the numbers of the
    // whole branch change with it.
    index.Add(nodes[3].get(), nodes[1].get()); // moved with its subtree
    index.Add(nodes[2].get(), nodes[1].get()); // under its own child: refused
    index.Add(nodes[5].get(), nodes[5].get());
    // Compared again after the move and the two refusals, which must leave both the tree and the
    // index as they were.
    for (size_t i = 0; i <= nodes.size(); ++i) EXPECT_EQ(index.At(int64_t(i)), GetNodeByIndex(&root, int64_t(i))) << i;
    EXPECT_EQ(index.At(-1), nullptr);
    while (!nodes.empty()) nodes.pop_back();
}

TEST(NodeTree, ModelNodesFindParentsByPreOrderNumber)
{
    // "a" and "b" under the root, "c" under "a": "d" names 1, which is "c"
    // in pre-order though "b" came second in the file.
    zemw::Chunk modl("MODL");
    // After three rows the pre-order is a 0, c 1, b 2. Counting by position in the file would hang
    // "d" under "b" instead.
    const std::pair<const char*, int32_t> rows[] = {{"a", -1}, {"b", -1}, {"c", 0}, {"d", 1}};
    for (const auto& [name, parent] : rows) {
        zemw::NodeDesc d;
        d.name = name;
        modl.Add(zemw::Node(d, parent));
    }
    const zemw::Bytes image = zemw::Image({modl});
    CModel m(image);
    EXPECT_EQ(m.FindNode("d")->GetParent(), m.FindNode("c"));
    EXPECT_EQ(m.FindNode("c")->GetParent(), m.FindNode("a"));
}

TEST(NodeTree, DeepChainUpdatesWithoutRecursion)
{
    // Far deeper than a call per level would survive.
    constexpr int kDepth = 300000;
    Transform root;
    std::vector<std::unique_ptr<Transform>> chain;
    Transform* parent = &root;
    for (int i = 0; i < kDepth; ++i) {
        chain.push_back(std::make_unique<Transform>());
        chain.back()->m_translation = {0, 1, 0};
        // Each node goes under the one before it, so the tree is a single branch with one node per
        // level.
        AddChildNode(parent, chain.back().get());
        parent = chain.back().get();
    }
    root.UpdateTree(nullptr, 0, true);
    // Each level adds 1 to y. Whole numbers up to 2^24 are exact in a float, so 300000 is reached
    // without rounding.
    EXPECT_FLOAT_EQ(chain.back()->m_world(1, 3), float(kDepth));
    // A change at the very top has to travel down the whole chain, this time through the walk
    // without a camera argument.
    root.m_translation = {0, 0, 2};
    root.UpdateTreeFromParent(true);
    EXPECT_FLOAT_EQ(chain.back()->m_world(2, 3), 2.0f);
    while (!chain.empty()) chain.pop_back();
}

} // namespace
