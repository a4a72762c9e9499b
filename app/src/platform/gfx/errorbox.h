#pragma once

#include <functional>
#include <string>

namespace pel::platform {

class WindowSystem;

// Shows a modal error box over the window when it is a desktop window
// that exists; does nothing otherwise (headless runs). Returns true when
// a box was shown.
bool ShowErrorBox(WindowSystem* window, const std::string& caption, const std::string& text);

// Tests see each box asked for here, on any window, instead of a box being
// shown; the hook's answer is ShowErrorBox's. Empty restores the box.
using ErrorBoxHook = std::function<bool(const std::string& caption, const std::string& text)>;
void SetErrorBoxHook(ErrorBoxHook hook);

} // namespace pel::platform
