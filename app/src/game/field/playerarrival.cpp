// Where the player arrives on the next area load, and its arrival kind.
#include "game/field/playerarrival.h"

namespace {
// Game thread only.
PlayerArrival g_arrival;
} // namespace

PlayerArrival GetPlayerPosition() { return g_arrival; }

void ClearPlayerPosition() { g_arrival = PlayerArrival{}; }
void MarkPlayerPositionUsed() { g_arrival.valid = false; }

void SetPlayerPosition(float x, float y, float z, float yaw, int32_t kind)
{
    g_arrival = PlayerArrival{true, kind, x, y, z, yaw};
}
