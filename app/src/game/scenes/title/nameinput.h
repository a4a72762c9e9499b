#pragma once

#include <cstdint>
#include <string_view>

// Opens the name input (task 2505) through the main game task's fade
// unless it runs, for name `kind` (0..8) and `value` (a record slot of the
// animal kinds); the scene reads both when it starts.
void OpenNameInputWindow(int32_t kind, int32_t value, int32_t flag);

struct NameInputRequest {
    int32_t kind = 0;
    int32_t value = 0;
};
NameInputRequest GetNameInputRequest();

// The text field kind (its prompt) of a name kind. The kind comes from an
// event script: one outside 0..8 asks as kind 0 does.
int32_t NameInputFieldKind(int32_t kind);
// Stores the entered name where the request's kind puts it, in the main
// game's record; false, storing nothing, without a main game, for a kind
// outside 0..8 or a target that is not there.
bool StoreNameInput(const NameInputRequest& request, std::u16string_view name);
