#pragma once

#include "sys/csingleton.h"

// The auto-saving mark of the field HUD, reached through its global
// pointer, which is null while there is none.
class CAutoSavingScene : public pel::CSingleton<CAutoSavingScene> {
public:
    CAutoSavingScene() = default;
    ~CAutoSavingScene() override = default;

    // Shows the mark until its leave animation ends.
    virtual void Show() {}
    // Starts the mark's leave animation.
    virtual void StartLeave() {}
    virtual void Update(float /*dt*/) {}
};
