#include "rules/map/bgmanager.h"

namespace FARMMAIN::MAP {

namespace {
BgManager* g_current = nullptr;
const CellStamp kFelledTree{};
} // namespace

BgManager* BgManager::GetCurrent() { return g_current; }
void BgManager::SetCurrent(BgManager* manager) { g_current = manager; }
const CellStamp& BgManager::FelledTreeStamp() { return kFelledTree; }

} // namespace FARMMAIN::MAP
