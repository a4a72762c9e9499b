/*
 * Installs item and tool tables with predictable names and puts a private game record behind the
 * global game-state view. SmithyTables covers the tables alone; SmithyRecord builds on it, sets
 * the view, starts the live game on its own data and spawns a player. Both install global pointers
 * to their own members, so two of them must not overlap. The free helpers work on any record, and
 * the methods of SmithyRecord forward to them with its own.
 */
#pragma once

// A rule-layer record behind the live game-state view for the smithy's
// tests: item and tool tables whose names are numbered by id, an empty
// tool box, and a player that records its returns to idle.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/chara/spawnplayer.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "rules/state/livegamestateview.h"
#include "ui/crmenudata.h"
#include "ui/crshopsortdata.h"
#include "shopstock.h"

namespace smithytest {

constexpr int32_t kItemNameBase = 1000;
constexpr int32_t kToolNameBase = 3000;
using shoptest::kNoGrade;

class IdleRecordingPlayer : public CPlayer {
public:
    // Counts the call without running the base version, so the player's state is left as it was.
    void ResetToIdle() override { ++resets; }
    int resets = 0;
};

inline std::vector<FARMMAIN::ItemRow> NumberedItemRows()
{
    std::vector<FARMMAIN::ItemRow> rows(FARMMAIN::kItemCount);
    // Item 287 gets name id 1287, while tool 9 gets 3009 below. The two ranges stay apart as long
    // as item ids are under 2000.
    for (int32_t id = 0; id < FARMMAIN::kItemCount; ++id) rows[static_cast<size_t>(id)].nameId = kItemNameBase + id;
    return rows;
}

inline std::vector<FARMMAIN::ToolRow> NumberedToolRows()
{
    std::vector<FARMMAIN::ToolRow> rows(FARMMAIN::kToolCount);
    for (int32_t id = 0; id < FARMMAIN::kToolCount; ++id) rows[static_cast<size_t>(id)].nameId = kToolNameBase + id;
    return rows;
}

inline ShopParamRow SmithRow(std::initializer_list<std::pair<int, int32_t>> words)
{
    ShopParamRow row;
    row.filled = true;
    row.values[ShopParamRow::kKind] = 3;
    // The given words are applied after the kind, so a pair for the kind word overrides the 3, and
    // of two pairs for one word the last wins. The index is not checked against the array.
    for (const auto& [word, value] : words) row.values[static_cast<size_t>(word)] = value;
    return row;
}

// The item and tool tables in use while it lives.
struct SmithyTables {
    SmithyTables()
    {
        FARMMAIN::ItemTable::Use(&items);
        FARMMAIN::ToolTable::Use(&tools);
    }
    ~SmithyTables()
    {
        FARMMAIN::ToolTable::Use(nullptr);
        FARMMAIN::ItemTable::Use(nullptr);
    }
    // The tables in use are pointers to this object's members, so a copy would clear them for the
    // other when it is destroyed.
    SmithyTables(const SmithyTables&) = delete;
    SmithyTables& operator=(const SmithyTables&) = delete;

    FARMMAIN::ItemTable items{NumberedItemRows()};
    FARMMAIN::ToolTable tools{NumberedToolRows()};
};

// What a test gives the player: the rucksack slot the pieces went to.
inline int16_t Carry(FARMMAIN::FarmMainData& data, int32_t item, int32_t count, bool select = false)
{
    return shoptest::Carry(data, item, count, select);
}
inline void Shelve(FARMMAIN::FarmMainData& data, int32_t item, int32_t count) { shoptest::Shelve(data, {{item, count}}); }
inline void CarryTool(FARMMAIN::FarmMainData& data, int32_t tool) { data.player.rucksack.AddTool(tool, 1); }
inline void BoxTool(FARMMAIN::FarmMainData& data, int32_t tool) { data.farm.house.GetToolBox().AddTool(tool, 1); }

// A record of its own behind the live view.
class SmithyRecord : public SmithyTables {
public:
    SmithyRecord()
    {
        // The base has already put the tables in use, and the view is set before the live game
        // starts on the record.
        SetGameStateView(&view);
        game.emplace(&data);
        player = charatest::SpawnPlayer<IdleRecordingPlayer>(&chara);
        data.farm.house.toolBox = FARMMAIN::ToolBox{};
    }
    ~SmithyRecord()
    {
        // Undone in reverse: the live game ends, then the view pointer is cleared while the view
        // still exists. The base lets go of the tables last.
        game.reset();
        SetGameStateView(nullptr);
    }

    int16_t Carry(int32_t item, int32_t count, bool select = false) { return smithytest::Carry(data, item, count, select); }
    void Shelve(int32_t item, int32_t count) { smithytest::Shelve(data, item, count); }
    void CarryTool(int32_t tool) { smithytest::CarryTool(data, tool); }
    void BoxTool(int32_t tool) { smithytest::BoxTool(data, tool); }
    void SetExperience(int32_t skill, int32_t experience) { data.player.GetToolSkill(skill).experience = experience; }
    int32_t CountCarried(int32_t item) const { return data.player.rucksack.CountItem(item); }

    FARMMAIN::FarmMainData data;
    FARMMAIN::LiveGameStateView view;
    // Optional so that the live game can start after the view is set and end before it is cleared.
    std::optional<FARMMAIN::ScopedLiveGame> game;
    CCharaMng chara;
    IdleRecordingPlayer* player = nullptr;
};

} // namespace smithytest
