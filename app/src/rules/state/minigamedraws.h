#pragma once

#include <cstdint>

namespace FARMMAIN {
struct FarmMainData;
}

// The draws the rule layer makes into the game-state record before a race
// or a frisbee contest, reached through one global pointer that is null
// until the horse race and frisbee records are built, so nothing is
// drawn. Tests register a fake derived from it.
class CMinigameDraws {
public:
    virtual ~CMinigameDraws() = default;

    static CMinigameDraws* GetInstance();
    static void SetInstance(CMinigameDraws* draws);

    // 12 distinct horses of 40 and the stats of the race's 4 runners.
    virtual void MakeHorseRaceField(FARMMAIN::FarmMainData& /*data*/, bool /*flag*/, int32_t /*year*/) {}
    // 10 distinct rivals with scores by `level`.
    virtual void MakeFrisbeeRivals(FARMMAIN::FarmMainData& /*data*/, int32_t /*level*/) {}
};

void MakeHorseRaceField(FARMMAIN::FarmMainData& data, bool flag, int32_t year);
void MakeFrisbeeRivals(FARMMAIN::FarmMainData& data, int32_t level);
