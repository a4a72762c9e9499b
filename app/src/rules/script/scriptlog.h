#pragma once

namespace Script {

// One line of diagnostics about script content (a refused image, a script
// ended for a bad instruction). Lines go to standard error unless a sink is
// set; tests set one to count them.
using LogSink = void (*)(const char* line);

// Returns the previous sink; nullptr restores standard error.
LogSink SetLogSink(LogSink sink);

void LogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace Script
