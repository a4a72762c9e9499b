#pragma once

#include <mutex>
#include <string>

#include "sys/base/log.h"

namespace logtest {

// Collects every log line while it lives, as standard error would show it
// ("tag: text\n", or "text\n" untagged); the previous hook comes back after.
class LogCapture {
public:
    LogCapture() : m_previous(pel::log::SetCapture(&Add)) { Text().clear(); }
    ~LogCapture() { pel::log::SetCapture(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // What came since construction or the last Take, then starts afresh.
    std::string Take()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        std::string out;
        out.swap(Text());
        return out;
    }

private:
    static std::string& Text()
    {
        static std::string text;
        return text;
    }
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static void Add(const char* tag, const char* text)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        if (tag[0] != 0) Text().append(tag).append(": ");
        Text().append(text).append("\n");
    }

    pel::log::Capture m_previous;
};

} // namespace logtest
