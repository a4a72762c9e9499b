// The one achievement service instance.
#include "sys/steam/ccrossachieve.h"

namespace pel {

namespace {
CCrossCAchieve* g_achieve = nullptr;
}

CCrossCAchieve* GetAchieveInstance() { return g_achieve; }
void SetAchieveInstance(CCrossCAchieve* service) { g_achieve = service; }

} // namespace pel
