#include "sys/appsystem/pendingservices.h"

namespace appsystem_pending {

void StartChangeColorThread() {}
void StopChangeColorThread() {}
void LoadShaderProgram(const ShaderProgramPlan&) {}
void SaveToSlot(CTaskMainGame*, int) {}
void SetCurrentSaveSlot(CTaskMainGame*, int) {}
void ResetToIdle(CTaskMainGame*) {}
void ShowMessage(CTaskMainGame*, uint64_t, int) {}

} // namespace appsystem_pending
