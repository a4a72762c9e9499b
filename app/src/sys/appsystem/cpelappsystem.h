#pragma once

#include "sys/csingleton.h"

// The application system: brings up what the scenes rely on before the
// first task runs and owns it for the program's life. The game thread
// creates it once the play data, the saves, sound and the configuration
// exist, and deletes it last.
class CPelAppSystem : public pel::CSingleton<CPelAppSystem> {
public:
    CPelAppSystem();
    ~CPelAppSystem() override;

    // After a window resize: the stencil view follows the new back buffer.
    void CreateStencilView();
};
