#pragma once

#include <Eigen/Core>

#include "sys/csingleton.h"

namespace pel {
class CContext;
}

// The auto-saving mark of the field HUD, reached through its global
// pointer, which is null while there is none. The main game creates it;
// until the mark itself is built it shows and draws nothing.
class CAutoSavingScene : public pel::CSingleton<CAutoSavingScene> {
public:
    CAutoSavingScene() = default;
    ~CAutoSavingScene() override = default;

    // Shows the mark while a save runs.
    virtual void Show() {}
    // Starts the mark's leave animation.
    virtual void StartLeave() {}
    virtual void Update(float /*dt*/) {}
    virtual void DrawOverlay(pel::CContext& /*context*/, const Eigen::Matrix4f& /*viewProjection*/) {}
};
