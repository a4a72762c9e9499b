#include "game/field/cenvironmentmng.h"

namespace {
CEnvironmentMng* g_environment = nullptr;
}

CEnvironmentMng* CEnvironmentMng::GetInstance() { return g_environment; }
void CEnvironmentMng::SetInstance(CEnvironmentMng* mng) { g_environment = mng; }
