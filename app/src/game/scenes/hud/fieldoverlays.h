#pragma once

#include <Eigen/Core>

namespace pel {
class CContext;
}

// The field's interface scenes that draw over the composite (action
// guide, post icon, mood icon), each when it exists.
void DrawFieldOverlayScenes(pel::CContext& context, const Eigen::Matrix4f& viewProjection);
