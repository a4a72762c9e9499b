#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render/model/transform.h"
#include "render/model/zem2.h"

// The node type of models: a Transform with a visible bit, billboard modes
// from its flags, the pose read from the file, an inverse bind matrix for
// skinning and the meshes that hang on it.

namespace pel {

class CMeshDraw;

class CBone : public geom::Transform {
public:
    static constexpr uint32_t kFlagVisible = zem::NodeRecord::kFlagVisible;
    static constexpr uint32_t kFlagPivot = zem::NodeRecord::kFlagPivot;
    static constexpr uint32_t kFlagBillboard = zem::NodeRecord::kFlagBillboard;
    static constexpr uint32_t kFlagUpright = zem::NodeRecord::kFlagUpright;
    static constexpr uint32_t kFlagPitch = zem::NodeRecord::kFlagPitch;

    CBone();
    ~CBone() override = default;

    // A bone hung directly under the model's root node.
    static std::unique_ptr<CBone> CBoneUnderRoot(geom::Transform* modelRoot);
    // A bone from the children of a "NODE" chunk: "NAME", "NDAT" (which
    // hangs it under its parent, or the root when the index names no node),
    // "SKDB". A short record is skipped. The world matrix is left for the
    // model's tree update. With `order` (over the model root's tree) the
    // parent index is looked up there, and the bone is hung through it.
    static std::unique_ptr<CBone> CBoneFromNode(const zem::Chunk& node, geom::Transform* modelRoot,
                                                geom::PreOrderIndex* order = nullptr);

    bool IsPlainTransform() const override { return false; }
    // The mode comes from the flags; the argument is ignored.
    void UpdateWorldMatrix(const geom::Camera* camera, int mode) override;
    // Flag bit 2 → full billboard, else bit 3 → upright, else bit 4 → pitch.
    int BillboardMode() const;
    // The file's pose back into the live fields, then the world matrix.
    void ResetToBindPose();

    geom::Transform* m_modelRoot = nullptr;
    Eigen::Vector4f m_bindRotation{0.0f, 0.0f, 0.0f, 1.0f};
    Eigen::Vector3f m_bindTranslation = Eigen::Vector3f::Zero();
    Eigen::Vector3f m_bindScale = Eigen::Vector3f::Ones();
    Eigen::Vector3f m_bindPivot = Eigen::Vector3f::Zero();
    std::vector<CMeshDraw*> m_meshes;
    Eigen::Matrix4f m_inverseBind = Eigen::Matrix4f::Identity();
    uint32_t m_flags = kFlagVisible;

private:
    void ReadNodeRecord(const zem::NodeRecord& record, geom::PreOrderIndex* order);
};

void SetNodeVisible(CBone* bone, bool visible);
// The bone's own bit; with walkParents, also every bone above it up to the
// first plain node (which ends the walk with true).
bool IsNodeVisible(const CBone* bone, bool walkParents);

} // namespace pel
