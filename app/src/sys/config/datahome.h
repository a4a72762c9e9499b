#pragma once

#include <string>

namespace pel {

// The user's data folder as the XDG rules give it: $XDG_DATA_HOME when it
// is an absolute path, else $HOME/.local/share, else "" (no such folder).
// No trailing '/'. Saves and the user's own content live below it.
std::string UserDataHome();

} // namespace pel
