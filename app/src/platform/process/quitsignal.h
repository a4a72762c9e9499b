#pragma once

namespace pel::platform {

// SIGINT and SIGTERM become a request to close the window, taken by the
// window system's message pump, so the program ends the way a click on the
// close button ends it. Installed once; later calls do nothing.
void InstallQuitSignals();
// True once for each time a quit signal arrived since the last call.
bool TakeQuitSignal();

} // namespace pel::platform
