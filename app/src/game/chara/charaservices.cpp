// The installed character services and the views they hand out.
#include "game/chara/charaservices.h"

namespace {
CharaServices g_none;
// Game thread only, like the characters.
CharaServices* g_services = &g_none;
} // namespace

CharaServices* GetCharaServices() { return g_services; }

void SetCharaServices(CharaServices* services) { g_services = services != nullptr ? services : &g_none; }

CharaMapQueries* GetCharaMapQueries() { return g_services; }
CharaMapObjects* GetCharaMapObjects() { return g_services; }
CharaHud* GetCharaHud() { return g_services; }
CharaRucksack* GetCharaRucksack() { return g_services; }
CharaFieldWork* GetCharaFieldWork() { return g_services; }
CharaAnimals* GetCharaAnimals() { return g_services; }
CharaAnimalHouses* GetCharaAnimalHouses() { return g_services; }
CharaRecords* GetCharaRecords() { return g_services; }
