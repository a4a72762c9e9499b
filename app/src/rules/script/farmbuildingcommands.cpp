// The farm building and animal commands.
#include "rules/script/commandtable.h"

namespace FARMMAIN::Commands {

std::span<const Entry> FarmBuildingCommands() { return {}; }

} // namespace FARMMAIN::Commands
