// The townspeople and relationship commands.
#include "rules/script/commandtable.h"

namespace FARMMAIN::Commands {

std::span<const Entry> TownCommands() { return {}; }

} // namespace FARMMAIN::Commands
