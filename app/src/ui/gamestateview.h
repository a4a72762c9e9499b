#pragma once

#include "ui/gamestate/fieldview.h"
#include "ui/gamestate/rucksackview.h"
#include "ui/gamestate/toolview.h"
#include "ui/gamestate/itemtableview.h"
#include "ui/gamestate/houseview.h"
#include "ui/gamestate/animalhouseview.h"
#include "ui/gamestate/calendarletterview.h"
#include "ui/gamestate/recordsview.h"
#include "ui/gamestate/minigameview.h"
#include "ui/gamestate/playerview.h"
#include "ui/gamestate/villagerview.h"
#include "ui/gamestate/shopview.h"

// The game-state record as every area below the rules reads it, as one
// aggregate of the views by service: the rules install their live view at
// start-up; without one (or before a game runs) every read answers as a
// record that holds nothing and every change does nothing. A view reads the
// live record at each call and keeps no copies.
//
// Inheriting from every view keeps one object to install (and one class for
// the tests' fakes to derive from) while each caller reaches only the views
// it includes, through their own Get...View().
class GameStateView : public FieldView,
                      public RucksackView,
                      public ToolView,
                      public ItemTableView,
                      public HouseView,
                      public AnimalHouseView,
                      public CalendarLetterView,
                      public RecordsView,
                      public MinigameView,
                      public PlayerView,
                      public VillagerView,
                      public ShopView {
public:
    // Named here too: several views carry them.
    static constexpr int32_t kNoItem = GameStateNone::kNoItem;
    static constexpr int32_t kNoTool = GameStateNone::kNoTool;
    static constexpr int32_t kNoNameMessage = GameStateNone::kNoNameMessage;
    static constexpr int32_t kNoDescriptionMessage = GameStateNone::kNoDescriptionMessage;

    ~GameStateView() override = default;
};

// Never null: the view that answers "none" while nothing is installed.
GameStateView* GetGameStateView();
// Null puts the answering-none view back. Not owned.
void SetGameStateView(GameStateView* view);
