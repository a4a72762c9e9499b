#pragma once

#include <cstdint>

// The notice scene over the field (task 3150): what it tells is a kind
// (0 rucksack full, 5 tool found, 6 tool skill level, ...) and a value.
inline constexpr int kErrorSceneTaskId = 3150;

// Starts the notice unless one runs. Until the scene is built nothing
// starts, so no notice is ever running.
void StartErrorScene(int32_t kind, int32_t value);
