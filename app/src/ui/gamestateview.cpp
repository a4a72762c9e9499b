// The installed game-state view and the views by service it hands out.
#include "ui/gamestateview.h"

namespace {
GameStateView g_none;
// Game thread only, like the record.
GameStateView* g_view = &g_none;
} // namespace

GameStateView* GetGameStateView() { return g_view; }

void SetGameStateView(GameStateView* view) { g_view = view != nullptr ? view : &g_none; }

FieldView* GetFieldView() { return g_view; }
RucksackView* GetRucksackView() { return g_view; }
ToolView* GetToolView() { return g_view; }
ItemTableView* GetItemTableView() { return g_view; }
HouseView* GetHouseView() { return g_view; }
AnimalHouseView* GetAnimalHouseView() { return g_view; }
CalendarLetterView* GetCalendarLetterView() { return g_view; }
RecordsView* GetRecordsView() { return g_view; }
MinigameView* GetMinigameView() { return g_view; }
PlayerView* GetPlayerView() { return g_view; }
VillagerView* GetVillagerView() { return g_view; }
ShopView* GetShopView() { return g_view; }
