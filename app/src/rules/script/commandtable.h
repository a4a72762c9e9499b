#pragma once

#include <cstdint>
#include <span>

namespace FARMMAIN {

class cPlayerFarm;

// The numbered commands of the event scripts: one table from command
// number to handler, filled from one list per family of commands.
namespace Commands {

constexpr uint32_t kCount = 517;

// Pops the command's arguments, acts, pushes its result if it has one and
// returns 0 (go on), 1 (wait) or 2 (end the script).
using Handler = int32_t (*)(cPlayerFarm& player);

struct Entry {
    uint32_t number;
    Handler handler;
};

// The families' lists.
std::span<const Entry> ControlCommands();
std::span<const Entry> GameDataCommands();
std::span<const Entry> PlayerCommands();
std::span<const Entry> TownCommands();
std::span<const Entry> FarmBuildingCommands();
std::span<const Entry> ConversationCommands();
std::span<const Entry> MapCommands();
std::span<const Entry> PresentationCommands();
std::span<const Entry> SceneCommands();

// The handler of command `number`; null for numbers outside 0..516 and for
// commands that have none yet.
Handler Find(uint32_t number);

// False when a family list names a number outside 0..516, gives no
// handler or claims a number another entry has (logged once).
bool TableIsSound();

} // namespace Commands
} // namespace FARMMAIN
