#pragma once

#include <cstdint>

// Where the player arrives on the next area load: written by the area
// triggers, the bed and the area-change request, read by the load. Kinds 1
// to 3 choose the arrival sound; 0 is none.
struct PlayerArrival {
    bool valid = false;
    int32_t kind = 0;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float yaw = 0.0f; // radians
};

// The stored arrival.
PlayerArrival GetPlayerPosition();
// Nothing stored: the origin, kind 0, not valid.
void ClearPlayerPosition();
// Stores the arrival and marks it valid; the consumer that places the
// player marks it used.
void SetPlayerPosition(float x, float y, float z, float yaw, int32_t kind);
// Valid cleared, the kind and position kept (the arrival cell is still
// asked for after the load).
void MarkPlayerPositionUsed();
