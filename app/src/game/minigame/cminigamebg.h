#pragma once

#include <cstdint>
#include <span>

#include <Eigen/Core>

#include "geom/primitive/primitive.h"
#include "render/model/cappmodel.h"

// A background piece of a minigame. Given an anchor (the game's world or
// far scroll) and an offset (its centring offset) it moves with the
// scroll; without them it stands at its local position.
class CMinigameBg : public CAppModel {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    // An empty image gives an empty model.
    explicit CMinigameBg(std::span<const uint8_t> image);
    // The anchor and the offset must outlive the piece; either may be null.
    CMinigameBg(std::span<const uint8_t> image, const Eigen::Vector3f* anchor, const Eigen::Vector3f* offset,
                const Eigen::Vector3f& localPosition);

    // Places the piece by the scroll, then motion, transforms and skin
    // matrices.
    void Update(float dt) override;

    const Eigen::Vector3f* anchor = nullptr;
    const Eigen::Vector3f* offset = nullptr;
    Eigen::Vector3f localPosition = Eigen::Vector3f::Zero();
    // Anchor plus local position with an anchor and an offset, else the
    // local position; set by each update.
    Eigen::Vector3f scrolledPosition = Eigen::Vector3f::Zero();
    pel::geom::Aabb box{Eigen::Vector3f::Zero(), Eigen::Vector3f::Zero()};
};
