#pragma once

#include "render/camera/field/cfieldcamera.h"

// A field camera steered straight from the first pad, for development:
// the right stick pitches, the left stick moves the target, the triggers
// move the distance.
class CDebugCamera : public CFieldCamera {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    void UpdateFrame() override;
};
