#pragma once

#include <Eigen/Core>

#include "game/scenes/menu/crmenucharacamera.h"

// The menu camera of an animal: from a little above, with the eye shifted
// by a fixed offset so that it looks from the side while the animal stays
// at the look-at point.
class CRMenuPetCamera : public CRMenuCharaCamera {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    CRMenuPetCamera();
    ~CRMenuPetCamera() override = default;

    void UpdateFrame() override;

    // Added to the eye only.
    Eigen::Vector3f eyeOffset = Eigen::Vector3f::Zero();
};
