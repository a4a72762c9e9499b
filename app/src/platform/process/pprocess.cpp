// The folder of the running program.
#include "platform/process/pprocess.h"

#include <unistd.h>

namespace pel::platform {

// Reads the link /proc/self/exe and keeps the path through its last slash, so /opt/app/run gives
// /opt/app/; a failed read gives the fallback.
std::string ExecutableFolder()
{
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) {
        return "./";
    }
    std::string path(buf, static_cast<std::size_t>(n));
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return "./";
    }
    return path.substr(0, slash + 1);
}

} // namespace pel::platform
