#pragma once

#include "rules/script/cplayerfarm.h"
#include "rules/state/farmmaindata.h"

// What every family of commands reads and pushes through.
namespace FARMMAIN::Commands {

// A player always plays on a record.
inline FarmMainData& Data(cPlayerFarm& p) { return *p.GetFarmMainData(); }

inline void PushFlag(cPlayerFarm& p, bool on) { p.Push(on ? 1 : 0); }

} // namespace FARMMAIN::Commands
