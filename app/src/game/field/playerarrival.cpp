#include "game/field/playerarrival.h"

namespace {
// Game thread only.
PlayerArrival g_arrival;
} // namespace

PlayerArrival GetPlayerPosition() { return g_arrival; }

void ClearPlayerPosition() { g_arrival = PlayerArrival{}; }
