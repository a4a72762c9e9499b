// Stand-ins for services the application system calls before they exist: shaders, field requests.
#include "sys/appsystem/pendingservices.h"

#include <cstdint>

#include "game/field/ctaskmaingame.h"
#include "render/device/cdevice.h"
#include "render/shader/cshader.h"
#include "sys/appsystem/shaderpreload.h"

namespace appsystem_pending {

void LoadShaderProgram(const ShaderProgramPlan& plan)
{
    // Programs are deleted with the device; without one none is made.
    if (!pel::GetGfxDevice()) {
        return;
    }
    auto* program = new pel::CShader();
    for (const ShaderStageLoad& load : plan.loads) {
        pel::LoadShaderProgram(*program, load.path, load.stageMask);
    }
}

namespace {
// Game thread only.
FieldMessageHook g_fieldMessage = nullptr;
} // namespace

void SetFieldMessageHook(FieldMessageHook hook) { g_fieldMessage = hook; }

void ShowMessage(CTaskMainGame* task, uint64_t request, int queue)
{
    if (task == nullptr || g_fieldMessage == nullptr || request > INT32_MAX) {
        return;
    }
    if (FARMMAIN::MAP::MapScene* scene = task->GetMapScene()) {
        g_fieldMessage(scene, static_cast<int32_t>(request), queue);
    }
}

} // namespace appsystem_pending
