#pragma once

#include <cstdint>

// Opens the name input (task 2505) through the main game task's fade
// unless it runs, for name `kind` (0..8) and `value` (a record slot of the
// animal kinds); the scene reads both when it starts.
void OpenNameInputWindow(int32_t kind, int32_t value, int32_t flag);

struct NameInputRequest {
    int32_t kind = 0;
    int32_t value = 0;
};
NameInputRequest GetNameInputRequest();
