// The conversation commands.
#include "rules/script/commandtable.h"

namespace FARMMAIN::Commands {

std::span<const Entry> ConversationCommands() { return {}; }

} // namespace FARMMAIN::Commands
