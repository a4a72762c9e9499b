#pragma once

#include <string>

namespace pel::platform {

// The folder of the running program, ending in '/'; "./" when unknown.
std::string ExecutableFolder();

} // namespace pel::platform
