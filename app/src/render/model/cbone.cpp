// Model bones: building them from "NODE" chunks, their pose, billboard modes and meshes.
#include "render/model/cbone.h"

namespace pel {

CBone::CBone() = default;

std::unique_ptr<CBone> CBone::CBoneUnderRoot(geom::Transform* modelRoot)
{
    auto bone = std::make_unique<CBone>();
    bone->m_modelRoot = modelRoot;
    // The tree is handed a plain pointer while the caller receives the owning one, so the caller
    // has to keep the bone alive as long as the tree uses it.
    geom::AddChildNode(modelRoot, bone.get());
    return bone;
}

std::unique_ptr<CBone> CBone::CBoneFromNode(const zem::Chunk& node, geom::Transform* modelRoot,
                                            geom::PreOrderIndex* order)
{
    auto bone = std::make_unique<CBone>();
    // Set before the chunks are read, since ReadNodeRecord links the bone under this root.
    bone->m_modelRoot = modelRoot;
    // Chunks with other tags are skipped. The bone joins the tree only through a readable node
    // record; without one it is returned unlinked.
    for (const zem::Chunk& c : zem::Children(node)) {
        if (c.tag == zem::kTagName) {
            bone->SetName(zem::ReadString(c.payload));
        } else if (c.tag == zem::kTagNdat) {
            if (auto record = zem::ReadNode(c.payload)) bone->ReadNodeRecord(*record, order);
        } else if (c.tag == zem::kTagSkdb) {
            if (auto record = zem::ReadInverseBind(c.payload)) {
                bone->m_inverseBind = Eigen::Map<const Eigen::Matrix4f>(record->m);
            }
        }
    }
    return bone;
}

void CBone::ReadNodeRecord(const zem::NodeRecord& r, geom::PreOrderIndex* order)
{
    m_translation = Eigen::Vector3f(r.translation[0], r.translation[1], r.translation[2]);
    m_scale = Eigen::Vector3f(r.scale[0], r.scale[1], r.scale[2]);
    m_rotation = Eigen::Vector4f(r.rotation[0], r.rotation[1], r.rotation[2], r.rotation[3]);
    m_pivot = Eigen::Vector3f(r.pivot[0], r.pivot[1], r.pivot[2]);
    // The pose just read is also kept as the bind pose, which ResetToBindPose copies back after
    // animation has changed the working values.
    m_bindRotation = m_rotation;
    m_bindTranslation = m_translation;
    m_bindScale = m_scale;
    m_bindPivot = m_pivot;
    m_flags = r.flags;
    geom::Transform* parent = nullptr;
    if (r.parent != -1 && m_modelRoot) {
        // The index counts nodes already in the tree, so a parent has to be linked before its
        // children. A parent of -1, or one that isn't found, puts the bone directly under the
        // model root.
        parent = order ? order->At(r.parent) : geom::GetNodeByIndex(m_modelRoot, r.parent);
    }
    // With an index at hand the bone is added through it, so that later At lookups can find this
    // bone as a parent.
    if (order) {
        order->Add(parent ? parent : m_modelRoot, this);
    } else {
        geom::AddChildNode(parent ? parent : m_modelRoot, this);
    }
}

int CBone::BillboardMode() const
{
    // The order decides when several flags are set: billboard wins over upright, and upright over
    // pitch.
    if (m_flags & kFlagBillboard) return kModeBillboard;
    if (m_flags & kFlagUpright) return kModeUpright;
    if (m_flags & kFlagPitch) return kModePitch;
    return kModePlain;
}

void CBone::UpdateWorldMatrix(const geom::Camera* camera, int)
{
    // The caller's mode is ignored; the bone's own flags choose it.
    Transform::UpdateWorldMatrix(camera, BillboardMode());
}

void CBone::ResetToBindPose()
{
    m_rotation = m_bindRotation;
    m_translation = m_bindTranslation;
    m_scale = m_bindScale;
    m_pivot = m_bindPivot;
    // Comes last, because the world matrix is built from the four values restored above.
    Transform::UpdateWorldMatrixFromParent();
}

// Changes this bone's flag alone. Bones below keep theirs and count as hidden only when
// IsNodeVisible walks the parents.
void SetNodeVisible(CBone* bone, bool visible)
{
    if (!bone) return;
    if (visible) {
        bone->m_flags |= CBone::kFlagVisible;
    } else {
        bone->m_flags &= ~CBone::kFlagVisible;
    }
}

bool IsNodeVisible(const CBone* bone, bool walkParents)
{
    if (!bone || !(bone->m_flags & CBone::kFlagVisible)) return false;
    if (!walkParents) return true;
    // The bones above, up to the first node that is not a bone; one pass
    // answers what asking each parent in turn would.
    for (const geom::Transform* p = bone->GetParent(); p; p = p->GetParent()) {
        // Reaching a plain transform or another non-bone node ends the walk as visible, so nothing
        // above it can hide the bone.
        if (p->IsPlainTransform()) return true;
        const auto* b = dynamic_cast<const CBone*>(p);
        if (!b) return true;
        if (!(b->m_flags & CBone::kFlagVisible)) return false;
    }
    return true;
}

} // namespace pel
