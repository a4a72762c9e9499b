#pragma once

#include <cstdint>

#include "sys/csingleton.h"

// The town map view (task 2600), reached through its global pointer,
// which is null while the view is not open. Until the view is built
// nothing creates one; tests derive a fake.
class CTaskAllMapScene : public pel::CSingleton<CTaskAllMapScene> {
public:
    CTaskAllMapScene();
    ~CTaskAllMapScene() override = default;

    // The area the player chose, as a map id.
    virtual int32_t GetChosenMapId() const { return 0; }
};

// The travel flag: a view opened for travel sets it once the player has
// chosen a destination. It lives outside the view, since the player's
// travel reads it after the view's task has ended; each view clears it
// when it is made.
bool IsTravelFlagSet();
void SetTravelFlag(bool on);
