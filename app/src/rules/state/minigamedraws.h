#pragma once

#include <cstdint>

namespace FARMMAIN {
struct FarmMainData;
}

// The draw the rule layer makes into the game-state record before a
// frisbee contest, reached through one global pointer that is null until
// the frisbee record is built, so nothing is drawn. Tests register a fake
// derived from it.
class CMinigameDraws {
public:
    virtual ~CMinigameDraws() = default;

    static CMinigameDraws* GetInstance();
    static void SetInstance(CMinigameDraws* draws);

    // 10 distinct rivals with scores by `level`.
    virtual void MakeFrisbeeRivals(FARMMAIN::FarmMainData& /*data*/, int32_t /*level*/) {}
};

void MakeFrisbeeRivals(FARMMAIN::FarmMainData& data, int32_t level);
