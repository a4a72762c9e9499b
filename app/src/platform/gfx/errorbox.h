#pragma once

#include <string>

namespace pel::platform {

class WindowSystem;

// Shows a modal error box over the window when it is a desktop window
// that exists; does nothing otherwise (headless runs). Returns true when
// a box was shown.
bool ShowErrorBox(WindowSystem* window, const std::string& caption, const std::string& text);

} // namespace pel::platform
