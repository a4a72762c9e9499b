#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "rules/script/cplayer.h"
#include "rules/script/eventvars.h"
#include "rules/script/vars/scriptvars.h"

namespace pel {
class CArc;
class CTask;
} // namespace pel

namespace FARMMAIN {

struct AnimalRecord;
struct FarmMainData;

namespace MAP {
class MapScene;
}

// The script machine bound to the game: it runs the event scripts of the
// script table against one game-state record and, while one exists, the
// running field scene, and executes their numbered commands.
class cPlayerFarm : public Script::cPlayer, public ScriptVarTable {
public:
    // `data` is never null and not owned.
    explicit cPlayerFarm(FarmMainData* data);
    cPlayerFarm(FarmMainData* data, MAP::MapScene* scene);
    ~cPlayerFarm() override;

    FarmMainData* GetFarmMainData() const { return m_data; }

    // The scene that map commands act on; none while no field scene lives.
    MAP::MapScene* GetMapScene() const { return m_mapScene; }
    void SetMapScene(MAP::MapScene* scene) { m_mapScene = scene; }
    void ClearMapScene() { m_mapScene = nullptr; }

    // Loads script `script` of the script table, replacing a running one,
    // and stores `param` whatever the outcome. A number outside the table
    // is refused like a null image: false, and a running script goes on.
    bool StartScript(int32_t script, int32_t param);
    int32_t GetStartParam() const { return m_startParam; }

    // Hands a script a value, as the field scene does after a wait; lost
    // when the stack is full.
    void PushArg(int32_t value) { Push(value); }

    // String `index` of the running script, cut before its first
    // placeholder unit (0xFF followed by 0x21..0x2C at an even offset); the
    // cut is made in the loaded image. "Error" for a number at or past the
    // string count or a string that does not end inside its chunk.
    std::string GetScriptString(uint32_t index);

    // Archives that scripts opened by name; the player owns them. Adding
    // under a name already held keeps the held archive and deletes `arc`.
    bool AddScriptArchive(const std::string& name, std::unique_ptr<pel::CArc> arc);
    // Deletes the archive of `name`; false when none is held.
    bool EraseScriptArchive(const std::string& name);
    pel::CArc* FindScriptArchive(const std::string& name) const;
    std::size_t ScriptArchiveCount() const { return m_archives.size(); }

    // The numbered script variables, ids 0..1026 taken unsigned; other ids
    // read 0 and ignore writes. A write to an event-state id also keeps the
    // record's list of ready events.
    int32_t GetVar(uint32_t id) override;
    void SetVar(uint32_t id, int32_t value) override;

    // 1 while `id` is the event on offer, else 2 once the villager's stage
    // of `kind` is at least `stage`, else 0.
    int32_t GetRelationEventState(uint32_t id, int32_t villager, uint32_t stage, EventVars::StageKind kind) const;
    // 0 withdraws the offer, 1 offers the event while the stage is below
    // `stage`, 2 raises the stage to it; nothing without a relation record.
    void SetRelationEventState(uint32_t id, int32_t villager, int32_t value, uint32_t stage,
                               EventVars::StageKind kind);
    // Stores in the villager table the date a week from today, moved past
    // birthdays (the player's, `villager`'s) and event days.
    void FixStoredDate(int32_t villager);

    // Support operations of the commands.

    // Whether the player can take one more of the item: empty hands, an
    // empty rucksack slot, or room in the shelf / refrigerator (when built)
    // as the container counts it.
    bool HasRoomForItemShelf(int32_t item) const;
    bool HasRoomForItemFridge(int32_t item) const;
    // Room for one more of the tool in the rucksack's tool slots or the
    // tool box.
    bool HasRoomForTool(int32_t tool) const;
    // Whether the item is in the hands (as goods / as food), the rucksack or
    // the shelf / refrigerator (when built).
    bool HasItemShelf(int32_t item) const;
    bool HasItemFridge(int32_t item) const;
    // Whether a rucksack tool slot or a tool-box slot holds the tool.
    bool HasTool(int32_t tool) const;
    // Kind 0 the horse (index ignored), 1 barn cow, 2 barn sheep, 3 coop
    // hen, 4 dog, 5 coop rabbit at `index`; null for an index outside the
    // building's or list's capacity (negative ones too), an empty place or
    // another kind.
    AnimalRecord* GetAnimalRecord(int32_t kind, int32_t index) const;
    // Unlocks the breeding achievements whose counters are reached.
    void CheckAchievements() const;
    // A task visitor: hands the four ints at `args` to a task that takes
    // script values; other tasks of the id are left alone.
    static void ForwardScriptArgs(pel::CTask* task, void* args);

    // 0 .. n - 1 from the engine's random generator; the raw value for 0.
    static uint32_t RandomBelow(uint32_t n);
    // Bit n of the link-trade flags' first (64-bit) and second (32-bit)
    // array. Bits outside an array read false and are never written.
    bool TestTradeFlagA(int32_t n) const;
    bool TestTradeFlagB(int32_t n) const;
    void SetTradeFlagB(int32_t n);
    void ClearTradeFlagB(int32_t n);
    // Bit n of play-data flag array 6 or 2; false without play data.
    static bool TestPlaydataFlag6(int32_t n);
    static bool TestPlaydataFlag2(int32_t n);
    // Switch n (0..8) of the field object manager's draw switches; other
    // numbers, or no manager, change nothing.
    static void SetObjMngFlag(int32_t n, bool on);

protected:
    // Commands 0..516; any other number does nothing and returns 0.
    int32_t CallCommand(uint32_t command) override;

private:
    int32_t GetSystemVar(uint32_t id) const;
    void SetSystemVar(uint32_t id, int32_t value);
    int32_t GetEventVar(uint32_t id) const;
    void SetEventVar(uint32_t id, int32_t value);
    // Stock by difference, taken wide so that no script value overflows.
    template <typename Store> static void SetStockTo(Store& store, int32_t value);
    void MarkAwayAnimal(int32_t kind);
    void StepEventState(uint32_t id, int32_t before, int32_t after);

    FarmMainData* m_data;
    MAP::MapScene* m_mapScene = nullptr;
    int32_t m_startParam = 0;
    std::map<std::string, std::unique_ptr<pel::CArc>> m_archives;
};

} // namespace FARMMAIN
