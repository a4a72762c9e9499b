#include "game/scenes/mapview/ctaskallmapscene.h"

namespace {

bool g_travelFlag = false;

} // namespace

CTaskAllMapScene::CTaskAllMapScene() { g_travelFlag = false; }

bool IsTravelFlagSet() { return g_travelFlag; }

void SetTravelFlag(bool on) { g_travelFlag = on; }
