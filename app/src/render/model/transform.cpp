/*
 * Builds each node's local matrix from its rotation, scale, translation and pivot, places it under
 * the parent's world matrix, and keeps the parent and child links that order this work. A parent
 * must be updated before its children, since a child reads the parent's stored world matrix; the
 * tree updates get that order from one shared pre-order walk, which the searches by name and index
 * use too. The links are raw pointers and own nothing. DetachForHandOver uses them to cut a tree
 * loose from nodes that belong elsewhere, and PreOrderIndex keeps the walk's result as a flat list
 * while nodes are added.
 */
#include "render/model/transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "render/camera/camera.h"
#include "sys/base/log.h"
#include "sys/string/strconv.h"

namespace pel::geom {

namespace {

// A pivot with no component above this in magnitude counts as none.
constexpr float kPivotThreshold = 1e-5f;

// Calls `visit` on each descendant of `node` in pre-order until it answers
// true; an explicit stack, so a deep tree from a file cannot exhaust the
// call stack.
template <typename Visit>
Transform* WalkPreOrder(Transform* node, Visit visit)
{
    // `node` itself is not visited. Children are pushed in reverse so that the first is popped
    // first: with A (child C) and B under `node`, the visits run A, C, B.
    std::vector<Transform*> stack(node->GetChildren().rbegin(), node->GetChildren().rend());
    while (!stack.empty()) {
        Transform* n = stack.back();
        stack.pop_back();
        if (visit(n)) return n;
        // The children are read after the visit, so `visit` must leave the node alive.
        stack.insert(stack.end(), n->GetChildren().rbegin(), n->GetChildren().rend());
    }
    return nullptr;
}

// Null for a mode without a billboard matrix; UpdateWorldMatrix settles out-of-range and plain
// modes before it dereferences the answer.
const Eigen::Matrix4f* BillboardOf(const Camera& camera, int mode)
{
    switch (mode) {
    case Transform::kModeBillboard: return &camera.m_fullBillboard;
    case Transform::kModeUpright: return &camera.m_uprightBillboard;
    case Transform::kModePitch: return &camera.m_pitchBillboard;
    default: return nullptr;
    }
}

} // namespace

Transform::Transform() { SetName("n/a"); }

Transform::~Transform()
{
    if (m_parent) RemoveChildNode(m_parent, this);
    // The children live on as parentless nodes; without this they would point at freed memory.
    for (Transform* child : m_children) child->m_parent = nullptr;
}

void Transform::SetName(std::string_view name)
{
    m_name.assign(name);
    // FindNodeByName compares the hash first, so a name changed without it would not be found.
    m_nameHash = HashFnv1a64(m_name);
}

void Transform::ResetLocal()
{
    m_rotation = Eigen::Vector4f(0.0f, 0.0f, 0.0f, 1.0f);
    m_translation.setZero();
    m_scale.setOnes();
    m_pivot.setZero();
    m_local.setIdentity();
    m_world.setIdentity();
}

namespace {

// The pose as one key; compared by bits, so -0 against 0 or a NaN recomputes
// rather than guessing what the formula would give.
void TransformPoseKey(const Transform& t, float (&key)[13])
{
    std::memcpy(key, t.m_rotation.data(), 4 * sizeof(float));
    std::memcpy(key + 4, t.m_translation.data(), 3 * sizeof(float));
    std::memcpy(key + 7, t.m_scale.data(), 3 * sizeof(float));
    std::memcpy(key + 10, t.m_pivot.data(), 3 * sizeof(float));
}

bool TransformSameBits(const void* a, const void* b, size_t bytes) { return std::memcmp(a, b, bytes) == 0; }

} // namespace

void Transform::UpdateLocalMatrix()
{
    float key[13];
    TransformPoseKey(*this, key);
    // The matrix is compared as well as the pose: an m_local written from outside is replaced on
    // the next call even if the pose stayed the same.
    if (m_localCached && TransformSameBits(key, m_localKey, sizeof key) &&
        TransformSameBits(m_local.data(), m_localMade, sizeof m_localMade)) {
        return;
    }
    // The formula takes a unit quaternion; nothing here normalises it.
    const float x = m_rotation.x(), y = m_rotation.y(), z = m_rotation.z(), w = m_rotation.w();
    Eigen::Matrix3f b;
    b << 1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w),
        2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w),
        2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y);
    // Scaling columns gives rotation times scale, so the scale acts along the node's own axes,
    // before the turn.
    b.col(0) *= m_scale.x();
    b.col(1) *= m_scale.y();
    b.col(2) *= m_scale.z();
    m_local.setIdentity();
    m_local.topLeftCorner<3, 3>() = b;
    Eigen::Vector3f t = m_translation;
    // Keeps the pivot point fixed under rotation and scale. With scale 2, no rotation or
    // translation and pivot x = 1, t.x = 1 - 2 = -1, and the point 1 maps to 2 - 1 = 1.
    if (m_pivot.cwiseAbs().maxCoeff() > kPivotThreshold) t += m_pivot - b * m_pivot;
    m_local.block<3, 1>(0, 3) = t;
    std::memcpy(m_localKey, key, sizeof key);
    std::memcpy(m_localMade, m_local.data(), sizeof m_localMade);
    m_localCached = true;
}

void Transform::UpdatePlainWorld()
{
    // m_worldKey holds the parent's world matrix, then the local one. The parent half goes stale
    // while there is no parent, but gaining one changes m_worldParent and forces the product. A
    // world matrix left by a billboard update differs from m_worldMade and is remade too.
    if (m_worldCached && m_worldParent == m_parent &&
        TransformSameBits(m_local.data(), m_worldKey + 16, 16 * sizeof(float)) &&
        TransformSameBits(m_world.data(), m_worldMade, sizeof m_worldMade) &&
        (!m_parent || TransformSameBits(m_parent->m_world.data(), m_worldKey, 16 * sizeof(float)))) {
        return;
    }
    if (m_parent) {
        m_world = Eigen::Matrix4f(m_parent->m_world * m_local);
        std::memcpy(m_worldKey, m_parent->m_world.data(), 16 * sizeof(float));
    } else {
        m_world = m_local;
    }
    std::memcpy(m_worldKey + 16, m_local.data(), 16 * sizeof(float));
    std::memcpy(m_worldMade, m_world.data(), sizeof m_worldMade);
    m_worldParent = m_parent;
    m_worldCached = true;
}

void Transform::UpdateWorldMatrixFromParent()
{
    if (!m_updateEnabled) return;
    UpdateLocalMatrix();
    UpdatePlainWorld();
}

void Transform::UpdateWorldMatrix(const Camera* camera, int mode)
{
    if (!m_updateEnabled) return;
    UpdateLocalMatrix();
    // An unknown mode still refreshes the local matrix but keeps the old world matrix.
    if (mode < kModePlain || mode > kModePitch) return;
    if (!camera) mode = kModePlain;
    if (mode == kModePlain) {
        UpdatePlainWorld();
        return;
    }
    const Eigen::Matrix4f q = m_parent ? Eigen::Matrix4f(m_parent->m_world * m_local) : m_local;
    // The billboard would also swing the position about the origin, so the translation is put back
    // below.
    m_world = *BillboardOf(*camera, mode) * q;
    // Without a parent the upright and pitch forms keep the bare translation.
    if (!m_parent && mode != kModeBillboard) {
        // This leaves out the pivot correction that q's translation carries.
        m_world.block<3, 1>(0, 3) = m_translation;
    } else {
        m_world.block<3, 1>(0, 3) = q.block<3, 1>(0, 3);
    }
}

// Pre-order puts every parent before its children.
void Transform::UpdateTree(const Camera* camera, int mode, bool updateSelf)
{
    if (updateSelf) UpdateWorldMatrix(camera, mode);
    // A node with updates disabled keeps its matrices, yet its children are still walked and build
    // on its world matrix as it stands.
    WalkPreOrder(this, [&](Transform* n) {
        n->UpdateWorldMatrix(camera, mode);
        return false;
    });
}

void Transform::UpdateTreeFromParent(bool updateSelf)
{
    if (updateSelf) UpdateWorldMatrixFromParent();
    WalkPreOrder(this, [](Transform* n) {
        n->UpdateWorldMatrixFromParent();
        return false;
    });
}

// Null, a node under itself and a link that would close a loop are refused silently. Adding a
// child again under the same parent moves it to the end of the list.
void AddChildNode(Transform* parent, Transform* child)
{
    if (!parent || !child || parent == child) return;
    // Only a node with children can be an ancestor of another.
    if (!child->m_children.empty()) {
        for (Transform* n = parent; n; n = n->m_parent) {
            if (n == child) return;
        }
    }
    if (child->m_parent) RemoveChildNode(child->m_parent, child);
    parent->m_children.push_back(child);
    child->m_parent = parent;
    child->m_guest = nullptr;
}

void AddGuestNode(Transform* parent, Transform* child, NodeGuest* guest)
{
    AddChildNode(parent, child);
    // Set after the link, because AddChildNode clears the mark.
    if (child != nullptr && child->m_parent == parent) child->m_guest = guest;
}

int DetachForHandOver(Transform* root, std::string_view treeName, bool (*isOwn)(const Transform* node, const void* tree),
                      const void* tree)
{
    if (root == nullptr) return 0;
    if (root->GetParent() != nullptr) RemoveChildNode(root->GetParent(), root);
    // Gathered first, then taken out: the walk must not see the lists
    // change. What is taken out is someone else's and is not walked.
    std::vector<Transform*> guests;
    std::vector<Transform*> foreign;
    std::vector<Transform*> pending{root};
    while (!pending.empty()) {
        Transform* node = pending.back();
        pending.pop_back();
        for (Transform* child : node->GetChildren()) {
            // Tested before ownership, so a marked node is reported to its guest even if `isOwn`
            // would accept it. Without `isOwn`, unmarked nodes all count as own.
            if (child->GetGuest() != nullptr) {
                guests.push_back(child);
            } else if (isOwn != nullptr && !isOwn(child, tree)) {
                foreign.push_back(child);
            } else {
                pending.push_back(child);
            }
        }
    }
    for (Transform* node : foreign) RemoveChildNode(node->GetParent(), node);
    for (Transform* node : guests) {
        // The guest, its description and the parent's name are taken first, since RemoveChildNode
        // clears both the mark and the parent link.
        NodeGuest* guest = node->GetGuest();
        const std::string who = guest->DescribeGuest();
        const std::string_view parentName = node->GetParent()->GetName();
        RemoveChildNode(node->GetParent(), node);
        log::MendedFault("ReleaseDeferred", "%s still hung under node \"%.*s\" of \"%.*s\" as it was handed over; detached",
                         who.c_str(), static_cast<int>(parentName.size()), parentName.data(),
                         static_cast<int>(treeName.size()), treeName.data());
        guest->OnGuestDetached(node);
    }
    // Foreign nodes are taken out without a log entry and are not counted.
    return static_cast<int>(guests.size());
}

void RemoveChildNode(Transform* parent, Transform* child)
{
    if (!parent) return;
    // A node is a child once at most; from the back, so that taking the
    // children out last to first costs nothing.
    auto it = std::find(parent->m_children.rbegin(), parent->m_children.rend(), child);
    if (it == parent->m_children.rend()) return;
    child->m_parent = nullptr;
    child->m_guest = nullptr;
    // A reverse iterator's base lies one element further on, hence the step: for B in [A, B, C],
    // it.base() is C and std::next(it).base() is B.
    parent->m_children.erase(std::next(it).base());
}

Transform* GetRootNode(Transform* node)
{
    if (!node) return nullptr;
    while (node->GetParent()) node = node->GetParent();
    return node;
}

Transform* FindNodeByName(Transform* node, std::string_view name)
{
    if (!node) return nullptr;
    const uint64_t hash = HashFnv1a64(name);
    return WalkPreOrder(node, [&](Transform* n) { return n->GetNameHash() == hash && n->GetName() == name; });
}

Transform* FindNodeFromRoot(Transform* node, std::string_view name)
{
    return FindNodeByName(GetRootNode(node), name);
}

Transform* GetNodeByIndex(Transform* node, int64_t index)
{
    if (!node || index < 0) return nullptr;
    int64_t seen = 0;
    // Index 0 is the root's first child, whichever node of the tree was passed; the root itself is
    // not counted.
    return WalkPreOrder(GetRootNode(node), [&](Transform*) { return seen++ == index; });
}

PreOrderIndex::PreOrderIndex(Transform* node) : m_root(GetRootNode(node)) { Rebuild(); }

void PreOrderIndex::Rebuild()
{
    m_order.clear();
    m_spine.clear();
    m_onSpine.clear();
    if (!m_root) return;
    WalkPreOrder(m_root, [&](Transform* n) {
        m_order.push_back(n);
        return false;
    });
    // The spine is the path from the root to the last node in pre-order, or the root alone in an
    // empty tree. A new last child of a node on it comes last in the whole order.
    for (Transform* n = m_order.empty() ? m_root : m_order.back(); n; n = n->GetParent()) m_spine.push_back(n);
    std::reverse(m_spine.begin(), m_spine.end());
    m_onSpine.insert(m_spine.begin(), m_spine.end());
}

Transform* PreOrderIndex::At(int64_t index) const
{
    return index >= 0 && uint64_t(index) < m_order.size() ? m_order[size_t(index)] : nullptr;
}

void PreOrderIndex::Add(Transform* parent, Transform* child)
{
    if (!parent || !child) return;
    // A child that has a parent or children of its own would shift or add other entries, so only a
    // lone node can simply be appended.
    const bool last = parent != child && !child->GetParent() && child->GetChildren().empty() &&
                      m_onSpine.count(parent) != 0;
    AddChildNode(parent, child);
    if (!last) {
        Rebuild();
        return;
    }
    // With A under the root and B under A, the spine is root, A, B. Adding C under A drops B and
    // ends in root, A, C, with the order A, B, C; adding D under B after that needs a rebuild, as
    // D belongs before C.
    while (m_spine.back() != parent) {
        m_onSpine.erase(m_spine.back());
        m_spine.pop_back();
    }
    m_spine.push_back(child);
    m_onSpine.insert(child);
    m_order.push_back(child);
}

} // namespace pel::geom
