#pragma once

#include <cstdint>
#include <string>

struct ShaderProgramPlan;
class CTaskMainGame;

// Calls the application system makes into services that do not offer them
// yet. Each does nothing (or answers "none") until its service comes; the
// service then takes the call over here, in one place.
namespace appsystem_pending {

// The shader registry: one program from its stage files.
void LoadShaderProgram(const ShaderProgramPlan& plan);
// The main game task.
void SaveToSlot(CTaskMainGame* task, int slot);
void SetCurrentSaveSlot(CTaskMainGame* task, int slot);
void ResetToIdle(CTaskMainGame* task);
// The field map manager's request queues.
void ShowMessage(CTaskMainGame* task, uint64_t request, int queue);

} // namespace appsystem_pending
