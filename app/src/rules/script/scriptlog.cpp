/*
 * Formats a diagnostic line into a local buffer, cut at 255 characters, and passes it to the set
 * sink or standard error; a sink must copy text it keeps.
 */
#include "rules/script/scriptlog.h"

#include <cstdarg>
#include <cstdio>

namespace Script {

namespace {
LogSink s_sink = nullptr;
}

LogSink SetLogSink(LogSink sink)
{
    LogSink old = s_sink;
    s_sink = sink;
    return old;
}

void LogLine(const char* format, ...)
{
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    if (s_sink != nullptr) {
        s_sink(line);
    } else {
        std::fprintf(stderr, "%s\n", line);
    }
}

} // namespace Script
