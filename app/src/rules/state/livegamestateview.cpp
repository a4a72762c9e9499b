#include "rules/state/livegamestateview.h"

#include "rules/script/vars/scriptvars.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"

namespace FARMMAIN {

int32_t LiveGameStateView::GetScriptVar(uint32_t id) const { return FARMMAIN::GetScriptVar(id); }

bool LiveGameStateView::HasRelationRecord(int32_t villager) const
{
    FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->villagers.GetRelationRecordB(villager) != nullptr;
}

} // namespace FARMMAIN
