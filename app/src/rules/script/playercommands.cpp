// The player, rucksack, tool and item commands.
#include "rules/script/commandtable.h"

namespace FARMMAIN::Commands {

std::span<const Entry> PlayerCommands() { return {}; }

} // namespace FARMMAIN::Commands
