// The held-up item's model, whose user flag follows the player map object's carry flag.
#include "game/chara/cliftmodel.h"

#include "game/chara/services/mapobjects.h"
#include "game/chara/services/mapqueries.h"

bool CLiftModel::GetUserFlag() const
{
    if (followsPlayer == 0) return CAppModel::GetUserFlag();
    const CharaMapQueries* mapQueries = GetCharaMapQueries();
    const CharaMapObjects* mapObjects = GetCharaMapObjects();
    bool shown = true;
    if (!mapQueries->HasMainGame() || !mapObjects->GetPlayerCarryFlag(shown)) return true;
    return shown;
}
