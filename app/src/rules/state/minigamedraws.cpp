/*
 * Keeps one registered draws object, not owned here, and forwards the rival draw to it, or does
 * nothing without one.
 */
#include "rules/state/minigamedraws.h"

namespace {
CMinigameDraws* g_draws = nullptr;
}

CMinigameDraws* CMinigameDraws::GetInstance() { return g_draws; }
void CMinigameDraws::SetInstance(CMinigameDraws* draws) { g_draws = draws; }

void MakeFrisbeeRivals(FARMMAIN::FarmMainData& data, int32_t level)
{
    if (g_draws != nullptr) {
        g_draws->MakeFrisbeeRivals(data, level);
    }
}
