#pragma once

#include <cstdint>

// Opens a house container through the main game task's fade unless it
// runs: kind 0 the tool box (task 1002), 1 the refrigerator (1003), 2 the
// order shelf (1004), 3 the shipping box (1005). Other kinds open nothing.
void StartBoxScene(int32_t kind);
