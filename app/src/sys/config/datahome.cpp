#include "sys/config/datahome.h"

#include <cstdlib>

namespace pel {

std::string UserDataHome()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are ignored, as the XDG rules ask.
    if (xdg != nullptr && xdg[0] == '/') {
        return xdg;
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return std::string(home) + "/.local/share";
    }
    return {};
}

} // namespace pel
