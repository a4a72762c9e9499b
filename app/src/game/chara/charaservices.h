#pragma once

#include "game/chara/services/mapqueries.h"
#include "game/chara/services/mapobjects.h"
#include "game/chara/services/hud.h"
#include "game/chara/services/rucksack.h"
#include "game/chara/services/fieldwork.h"
#include "game/chara/services/animals.h"
#include "game/chara/services/animalhouses.h"
#include "game/chara/services/records.h"

// What the characters call above them that is not the game-state record,
// one view per service. The rules install one implementation of all of
// them at start-up; without one every call answers "none" and does
// nothing, so the characters run alone in tests. A caller holds the view
// it needs (`GetCharaMapQueries()` and the like) and includes only its
// header; a fake derives from the whole and overrides what its test needs.
class CharaServices : public CharaMapQueries,
                      public CharaMapObjects,
                      public CharaHud,
                      public CharaRucksack,
                      public CharaFieldWork,
                      public CharaAnimals,
                      public CharaAnimalHouses,
                      public CharaRecords {
public:
    ~CharaServices() override = default;
};

// Never null: the services that answer "none" while nothing is installed.
CharaServices* GetCharaServices();
// Null puts the answering-none services back. Not owned.
void SetCharaServices(CharaServices* services);
