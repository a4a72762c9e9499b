#include "game/field/ctaskmaingame.h"

namespace {
CTaskMainGame* g_mainGame = nullptr;
}

CTaskMainGame* CTaskMainGame::GetInstance() { return g_mainGame; }
void CTaskMainGame::SetInstance(CTaskMainGame* task) { g_mainGame = task; }
