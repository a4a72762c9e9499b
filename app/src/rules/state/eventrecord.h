#pragma once

namespace FARMMAIN {

// The pending-event set, the current event and the event ints behind the script variables. Its fields come with the event variables.
struct EventRecord {};

} // namespace FARMMAIN
