#pragma once

#include <cstdint>
#include <string>

struct ShaderProgramPlan;
class CTaskMainGame;
namespace FARMMAIN::MAP {
class MapScene;
}

// Calls the application system makes into services that do not offer them
// yet. Each does nothing (or answers "none") until its service comes; the
// service then takes the call over here, in one place.
namespace appsystem_pending {

// The shader registry: one program from its stage files.
void LoadShaderProgram(const ShaderProgramPlan& plan);
// The field map manager's request queues: the message script `request` on
// `queue` of the task's field scene, through the hook the running map
// manager registers; nothing without a field scene or a hook.
void ShowMessage(CTaskMainGame* task, uint64_t request, int queue);
using FieldMessageHook = void (*)(FARMMAIN::MAP::MapScene* scene, int32_t script, int queue);
void SetFieldMessageHook(FieldMessageHook hook);

} // namespace appsystem_pending
