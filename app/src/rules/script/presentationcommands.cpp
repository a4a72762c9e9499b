// The sound, fade, camera, background and 3-D presentation commands.
#include "rules/script/commandtable.h"

namespace FARMMAIN::Commands {

std::span<const Entry> PresentationCommands() { return {}; }

} // namespace FARMMAIN::Commands
