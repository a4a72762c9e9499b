#pragma once

#include "ui/gamestateview.h"

namespace FARMMAIN {

// The game-state view of the live game: the script variables of the
// installed variable table and the records of the live record
// (GetLiveFarmMainData). Without them it answers as an empty record.
class LiveGameStateView : public GameStateView {
public:
    int32_t GetScriptVar(uint32_t id) const override;
    bool HasRelationRecord(int32_t villager) const override;
};

} // namespace FARMMAIN
