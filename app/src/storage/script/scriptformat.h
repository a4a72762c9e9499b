#pragma once

#include <string>
#include <string_view>

namespace pel {

// printf-style formatting of script-supplied text with integer arguments.
// Only "%%" and the integer conversions d, i, u, x, X, o (with the flags
// "-+ #0" and a decimal width) are filled; anything else is copied as it
// stands, so script text never reaches the C library's printf.
// Returns false when the result would be longer than `maxLength`.
bool FormatScriptText(std::string_view format, const int* args, int argCount, std::size_t maxLength,
                      std::string& out);

} // namespace pel
