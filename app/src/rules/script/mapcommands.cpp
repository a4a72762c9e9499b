// The map, scroll, clock and object commands.
#include "rules/script/commandtable.h"

namespace FARMMAIN::Commands {

std::span<const Entry> MapCommands() { return {}; }

} // namespace FARMMAIN::Commands
