// The game-state view the UI reads through, and the empty one used while no game runs.
#include "ui/gamestateview.h"

namespace {
GameStateView g_none;
// Game thread only, like the record.
GameStateView* g_view = &g_none;
} // namespace

GameStateView* GetGameStateView() { return g_view; }

void SetGameStateView(GameStateView* view) { g_view = view != nullptr ? view : &g_none; }
