#pragma once

namespace pel {

// The program's string resources, in one place.
// 103: the window title.
inline constexpr char16_t kAppWindowTitle[] = u"Kveldar";
// 104: the short product name; it names the save folder.
inline constexpr char kAppShortProductName[] = "KVELDAR";
// 109: the window class name.
inline constexpr char16_t kAppWindowClassName[] = u"KveldarWindowClass";

} // namespace pel
