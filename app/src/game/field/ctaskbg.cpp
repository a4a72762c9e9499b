#include "game/field/ctaskbg.h"

namespace {
CTaskBG* g_taskBg = nullptr;
}

CTaskBG* CTaskBG::GetInstance() { return g_taskBg; }
void CTaskBG::SetInstance(CTaskBG* task) { g_taskBg = task; }
