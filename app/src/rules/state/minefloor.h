#pragma once

namespace FARMMAIN {

// The floor of the mines the player is on, and the one-time finds. Its fields come with the mine rules.
struct MineFloor {};

} // namespace FARMMAIN
