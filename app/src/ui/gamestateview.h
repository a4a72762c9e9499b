#pragma once

#include <cstdint>

// The game-state record as every area below the rules reads it: the rules
// install their live view at start-up; without one (or before a game runs)
// every read answers as a record that holds nothing. A view reads the live
// record at each call and keeps no copies.
class GameStateView {
public:
    virtual ~GameStateView() = default;

    // A numbered script variable; 0 without a record.
    virtual int32_t GetScriptVar(uint32_t /*id*/) const { return 0; }
    // Whether the record holds a relationship record for the villager.
    virtual bool HasRelationRecord(int32_t /*villager*/) const { return false; }
};

// Never null: the view that answers "none" while nothing is installed.
GameStateView* GetGameStateView();
// Null puts the answering-none view back. Not owned.
void SetGameStateView(GameStateView* view);
