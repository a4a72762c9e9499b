#include "sys/base/log.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace pel::log {

namespace {
std::atomic<Capture> g_capture{nullptr};
}

Capture SetCapture(Capture capture) { return g_capture.exchange(capture); }

void LineV(const char* tag, const char* format, va_list args)
{
    char small[512];
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    std::string text;
    if (n < 0) {
        return;
    }
    if (static_cast<size_t>(n) < sizeof small) {
        text.assign(small, static_cast<size_t>(n));
    } else {
        text.resize(static_cast<size_t>(n));
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    }
    const char* t = tag != nullptr ? tag : "";
    if (Capture capture = g_capture.load(); capture != nullptr) {
        capture(t, text.c_str());
        return;
    }
    std::string line;
    if (*t != '\0') {
        line.append(t).append(": ");
    }
    line.append(text).push_back('\n');
    std::fputs(line.c_str(), stderr);
}

void Line(const char* tag, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    LineV(tag, format, args);
    va_end(args);
}

bool Once::First(uint64_t key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_seen.insert(key).second;
}

void Once::Reset(uint64_t key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_seen.erase(key);
}

void Once::ResetAll()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_seen.clear();
}

void OnceLine(Once& once, uint64_t key, const char* tag, const char* format, ...)
{
    if (!once.First(key)) {
        return;
    }
    va_list args;
    va_start(args, format);
    LineV(tag, format, args);
    va_end(args);
}

} // namespace pel::log
