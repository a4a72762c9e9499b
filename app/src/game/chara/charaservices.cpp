// The installed character services, falling back to one that answers "none" to every call.
#include "game/chara/charaservices.h"

namespace {
CharaServices g_none;
// Game thread only, like the characters.
CharaServices* g_services = &g_none;
} // namespace

CharaServices* GetCharaServices() { return g_services; }

void SetCharaServices(CharaServices* services) { g_services = services != nullptr ? services : &g_none; }
