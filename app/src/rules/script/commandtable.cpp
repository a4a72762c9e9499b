// The script command table: one handler per command number, built from each family's list.
#include "rules/script/commandtable.h"

#include <array>

#include "sys/base/log.h"

namespace FARMMAIN::Commands {

namespace {

// Merges the families' entry lists into one array indexed by command number, so that Find is a
// plain lookup. The table is built on the first call of Find or TableIsSound and shared by later
// ones.
struct Table {
    std::array<Handler, kCount> handlers{};
    bool sound = true;
};

Table Build()
{
    Table t;
    const std::span<const Entry> families[] = {
        ControlCommands(),
        GameDataCommands(),
        PlayerCommands(),
        TownCommands(),
        FarmBuildingCommands(),
        ConversationCommands(),
        MapCommands(),
        PresentationCommands(),
        SceneCommands(),
    };
    for (const std::span<const Entry>& family : families) {
        for (const Entry& e : family) {
            // The range test comes first because it guards the index in the last one. On a
            // duplicate the earlier entry stays; the later one is logged, dropped and marks the
            // table unsound.
            if (e.number >= kCount || e.handler == nullptr || t.handlers[e.number] != nullptr) {
                pel::log::Line("Commands", "entry for command %u is out of range, empty or given twice", e.number);
                t.sound = false;
                continue;
            }
            t.handlers[e.number] = e.handler;
        }
    }
    return t;
}

const Table& GetTable()
{
    static const Table table = Build();
    return table;
}

} // namespace

// Null also for a number in range that no family gave; such a gap leaves the table sound.
Handler Find(uint32_t number) { return number < kCount ? GetTable().handlers[number] : nullptr; }

bool TableIsSound() { return GetTable().sound; }

} // namespace FARMMAIN::Commands
