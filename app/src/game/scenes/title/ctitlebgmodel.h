#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include <Eigen/Core>

#include "game/chara/chit.h"
#include "render/model/cappmodel.h"

namespace pel {
class CContext;
}

// A piece of the title's scenery: its first animation looping, an optional
// collision body from a collision mesh, a shift along x so that the strip
// of tiles wraps around the camera, and a draw of one node layer at a time
// so that the sky's layers stack across all tiles.
class CTitleBgModel : public CAppModel {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    // An empty image builds a model without nodes. The image must outlive
    // the model.
    explicit CTitleBgModel(pel::zem::Bytes image);
    // Deletes the collision body, which leaves the sweep list with it.
    ~CTitleBgModel() override;

    // The body of the named collision mesh of a loaded archive; none, and
    // the model unchanged, when no archive holds it.
    CHit* AttachCollision(std::string_view name, int32_t kind);
    // The x shift that brings the model within half a width of the eye.
    float GetWrapShift(const Eigen::Vector3f& eye, float width) const;
    void ShiftX(float shift);
    void Step(float seconds);
    // Kept for DrawLayer; answers the node count.
    int32_t SetDrawContext(pel::CContext* context, const Eigen::Matrix4f& viewProjection);
    // Only node j of nodes 1.. shows; nothing for j below 1 or past the nodes.
    void DrawLayer(int32_t layer);

    CHit* GetCollision() const { return m_collision.get(); }
    float GetX() const { return m_root.m_translation.x(); }

private:
    // Places the body where the model stands.
    void RebuildCollisionMatrix();

    std::unique_ptr<CHit> m_collision;
    pel::CContext* m_context = nullptr;
    Eigen::Matrix4f m_viewProjection = Eigen::Matrix4f::Identity();
};
