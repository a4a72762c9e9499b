#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <Eigen/Core>

// Scene nodes: a named point in a tree with rotation, translation, scale and
// pivot, from which it derives a local and a world matrix. Nodes never own
// each other; whoever creates a node destroys it, and a dying node takes
// itself out of the tree so that no neighbour keeps a pointer to it.

namespace pel::geom {

class Camera;
class Transform;

// An object that hangs a node of its own (a label's font node, a tool
// model's root) in a tree someone else owns and may hand to the release
// thread: the hand-over takes the node out first and tells the guest.
class NodeGuest {
public:
    // Who holds the node, for the hand-over's log line.
    virtual std::string DescribeGuest() const = 0;
    // `node` is out of its tree; the tree it hung in is going.
    virtual void OnGuestDetached(Transform* node) = 0;

protected:
    ~NodeGuest() = default;
};

class Transform {
public:
    // World matrix modes: plain, then the camera's full, upright and pitch
    // billboard rotations.
    enum Mode : int { kModePlain = 0, kModeBillboard = 1, kModeUpright = 2, kModePitch = 3 };

    Transform();
    virtual ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    virtual bool IsPlainTransform() const { return true; }
    // Modes 1-3 without a camera count as mode 0.
    virtual void UpdateWorldMatrix(const Camera* camera, int mode);
    virtual void UpdateWorldMatrixFromParent();
    // Children are visited even when this node's update is disabled.
    virtual void UpdateTree(const Camera* camera, int mode, bool updateSelf);
    virtual void UpdateTreeFromParent(bool updateSelf);

    // T(translation) · T(pivot) · R · S · T(−pivot); a pivot within 1e-5 on
    // every axis adds no term. Skipped while the pose and m_local are, to the
    // bit, what the last computation read and wrote: the fields are public,
    // so the cache compares rather than trusting a flag a direct write skips.
    void UpdateLocalMatrix();
    // Pose back to the defaults; local and world matrix identity.
    void ResetLocal();

    void SetName(std::string_view name);
    const std::string& GetName() const { return m_name; }
    uint64_t GetNameHash() const { return m_nameHash; }
    Transform* GetParent() const { return m_parent; }
    const std::vector<Transform*>& GetChildren() const { return m_children; }
    // Set while the node hangs as a guest (AddGuestNode).
    NodeGuest* GetGuest() const { return m_guest; }

    Eigen::Vector4f m_rotation{0.0f, 0.0f, 0.0f, 1.0f}; // quaternion x, y, z, w, used as stored
    Eigen::Vector3f m_translation = Eigen::Vector3f::Zero();
    Eigen::Vector3f m_scale = Eigen::Vector3f::Ones();
    Eigen::Vector3f m_pivot = Eigen::Vector3f::Zero();
    Eigen::Matrix4f m_local = Eigen::Matrix4f::Identity();
    Eigen::Matrix4f m_world = Eigen::Matrix4f::Identity();
    bool m_updateEnabled = true;

private:
    friend void AddChildNode(Transform* parent, Transform* child);
    friend void RemoveChildNode(Transform* parent, Transform* child);
    friend void AddGuestNode(Transform* parent, Transform* child, NodeGuest* guest);

    // m_world = parent · m_local (or m_local), skipped while the parent, its
    // world, m_local and m_world are what the last product read and wrote.
    void UpdatePlainWorld();

    // Pose read (rotation, translation, scale, pivot) and matrix written by
    // the last local computation.
    float m_localKey[13] = {};
    float m_localMade[16] = {};
    bool m_localCached = false;
    // Parent world and local read, and world written, by the last plain product.
    const Transform* m_worldParent = nullptr;
    float m_worldKey[32] = {};
    float m_worldMade[16] = {};
    bool m_worldCached = false;

    std::string m_name;
    Transform* m_parent = nullptr;
    NodeGuest* m_guest = nullptr;
    uint64_t m_nameHash = 0;
    std::vector<Transform*> m_children;
};

// Appends `child` to `parent`'s children, detaching it from a previous
// parent first. A null node, the parent itself or one of its ancestors is
// refused: the tree would become a loop.
void AddChildNode(Transform* parent, Transform* child);
// Takes `child` out of the list; nothing when it is not a child.
void RemoveChildNode(Transform* parent, Transform* child);
// AddChildNode, the child marked as `guest`'s until it is taken out or
// hung again.
void AddGuestNode(Transform* parent, Transform* child, NodeGuest* guest);
// Before the tree below `root` leaves the giving thread: `root` comes out
// of a tree it hangs in; every guest node in it comes out (its guest told,
// one line logged naming it, the strict hook told); and with `isOwn`, every
// other node it answers false for comes out silently, whoever owns it. The
// walk does not go below a node taken out. Answers how many guests were
// found.
int DetachForHandOver(Transform* root, std::string_view treeName, bool (*isOwn)(const Transform* node, const void* tree) = nullptr,
                      const void* tree = nullptr);
Transform* GetRootNode(Transform* node);
// The first descendant (the node itself excluded) in pre-order whose name
// hash and name match; null when none.
Transform* FindNodeByName(Transform* node, std::string_view name);
Transform* FindNodeFromRoot(Transform* node, std::string_view name);
// The descendant of the root with that pre-order number (the root's first
// child is 0); null when the index is out of range.
Transform* GetNodeByIndex(Transform* node, int64_t index);

// GetNodeByIndex over a tree that grows while it is asked, as a model's
// tree does while its nodes are read: the pre-order list is kept instead of
// walked for every lookup. A node hung as the last in pre-order (each node
// of a file written in pre-order) costs nothing; any other change of the
// tree through Add lists it afresh. Changes not made through Add go unseen.
class PreOrderIndex {
public:
    // Lists the descendants of the node's root there are now.
    explicit PreOrderIndex(Transform* node);
    Transform* At(int64_t index) const;
    // AddChildNode (parent, child), and the list follows.
    void Add(Transform* parent, Transform* child);
    size_t Size() const { return m_order.size(); }

private:
    void Rebuild();

    Transform* m_root;
    std::vector<Transform*> m_order;
    // The path from the root to the last node in pre-order: a node hung
    // under one of these becomes the last.
    std::vector<Transform*> m_spine;
    std::unordered_set<const Transform*> m_onSpine;
};

} // namespace pel::geom
