#pragma once

namespace FARMMAIN {

// The day's spawned forage items per area. Its fields come with the forage rules.
struct ForageSpawns {};

} // namespace FARMMAIN
