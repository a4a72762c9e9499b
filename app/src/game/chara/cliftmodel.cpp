// The held-up item's model, whose user flag follows the player map object's carry flag.
#include "game/chara/cliftmodel.h"

#include "game/chara/charaservices.h"

bool CLiftModel::GetUserFlag() const
{
    if (followsPlayer == 0) return CAppModel::GetUserFlag();
    const CharaServices* services = GetCharaServices();
    bool shown = true;
    if (!services->HasMainGame() || !services->GetPlayerCarryFlag(shown)) return true;
    return shown;
}
