#include "sys/appsystem/pendingservices.h"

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

void SaveToSlot(CTaskMainGame*, int) {}
void SetCurrentSaveSlot(CTaskMainGame*, int) {}
void ResetToIdle(CTaskMainGame*) {}
void ShowMessage(CTaskMainGame*, uint64_t, int) {}

} // namespace appsystem_pending
