#pragma once

namespace FARMMAIN {
class ScriptVarTable;
struct VillagerTable;
namespace MAP {
class MapScene;
}
} // namespace FARMMAIN

// The morning after a story event: each listed event variable at 1 gets
// its follow-up (talk resets, friendship, new animals, a companion
// variable cleared) and becomes 2. Without a field scene the talk resets
// and animals are skipped; without a villager table the friendship is.
void ApplyDayStartFlags(FARMMAIN::ScriptVarTable& vars, FARMMAIN::MAP::MapScene* scene,
                        FARMMAIN::VillagerTable* villagers);
