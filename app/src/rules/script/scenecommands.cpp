// The screen, minigame, task and tutorial commands.
#include "rules/script/commandtable.h"

namespace FARMMAIN::Commands {

std::span<const Entry> SceneCommands() { return {}; }

} // namespace FARMMAIN::Commands
