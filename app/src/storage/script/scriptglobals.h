#pragma once

#include <cstdint>

namespace pel {

// Shared between engine scripts and native code: 32 integers (variable ids
// 4096-4127) and 1024 flag bits (flag ids 4096-5119). [0] is 1 when the
// title is reached again after play; [4] is the result of the title and of
// character making (0 new game or done, 1 load or cancel); [2] is shared by
// the main game task, the minigames and the field background. Zeroed when
// the script manager is created.
inline constexpr int kScriptGlobalVarCount = 32;
inline constexpr int kScriptGlobalFlagCount = 1024;
extern int32_t ScriptGlobalVars[kScriptGlobalVarCount];
extern uint32_t ScriptGlobalFlags[kScriptGlobalFlagCount / 32];

} // namespace pel
