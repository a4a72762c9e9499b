// The game data, record and flag commands.
#include "rules/script/commandtable.h"

namespace FARMMAIN::Commands {

std::span<const Entry> GameDataCommands() { return {}; }

} // namespace FARMMAIN::Commands
