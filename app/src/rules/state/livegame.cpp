// The registered live game and what the rules read of it when not handed the record.
#include "rules/state/livegame.h"

namespace FARMMAIN {

namespace {

LiveGame* g_liveGame = nullptr;

} // namespace

void RegisterLiveGame(LiveGame* game) { g_liveGame = game; }

void UnregisterLiveGame(LiveGame* game)
{
    if (g_liveGame == game) {
        g_liveGame = nullptr;
    }
}

LiveGame* GetLiveGame() { return g_liveGame; }

bool IsInFieldGame() { return g_liveGame != nullptr; }

FarmMainData* GetLiveFarmMainData() { return g_liveGame ? g_liveGame->GetFarmMainData() : nullptr; }

ScopedLiveGame::ScopedLiveGame(FarmMainData* data) : m_data(data), m_previous(g_liveGame)
{
    g_liveGame = this;
}

ScopedLiveGame::~ScopedLiveGame()
{
    if (g_liveGame == this) {
        g_liveGame = m_previous;
    }
}

} // namespace FARMMAIN
