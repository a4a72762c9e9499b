#pragma once

#include "sys/csingleton.h"

class CPlayer;

// The registry of the 3-D characters. Only what start-up and the options
// need is here so far: no character registers yet.
class CCharaMng : public pel::CSingleton<CCharaMng> {
public:
    CCharaMng() = default;
    ~CCharaMng() override = default;

    // Creates the manager when there is none.
    static void Create();

    // The registered player character, null when none is registered.
    CPlayer* GetPlayer() { return nullptr; }
    // The target cursor models of a variant; nothing to load yet.
    void LoadCursorModels(int /*variant*/) {}
};
