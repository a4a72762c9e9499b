/*
 * Formats diagnostic lines, sends them to the capture hook or standard error, and holds back
 * repeats. The writers all end in LineV; those that filter first decide under a mutex and let go
 * of it before formatting. Names of missing content sit in one record shared by the whole process,
 * which filters only while a run is open. The two hooks are atomics, so they can be swapped while
 * other threads log.
 */
#include "sys/base/log.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <unordered_set>

namespace pel::log {

namespace {
std::atomic<Capture> g_capture{nullptr};
std::atomic<StrictHook> g_strict{nullptr};

struct MissingRun {
    std::mutex mutex;
    bool open = false;
    std::unordered_set<std::string> said;
    uint64_t dropped = 0;
};

MissingRun& Missing()
{
    // Built on the first call, which C++ makes thread-safe, so logging works even during static
    // initialisation.
    static MissingRun run;
    return run;
}

// Only ASCII letters are folded: "Data\Map.ARC" and "data/map.arc" share a key, while other bytes
// stay as they are.
std::string MissingKey(std::string_view name)
{
    std::string key(name);
    for (char& c : key) {
        if (c == '\\') c = '/';
        else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}
} // namespace

Capture SetCapture(Capture capture) { return g_capture.exchange(capture); }

void LineV(const char* tag, const char* format, va_list args)
{
    char small[512];
    va_list copy;
    // The first vsnprintf uses up its argument list; the copy leaves args intact for the second
    // pass.
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    std::string text;
    if (n < 0) {
        return;
    }
    // n leaves out the terminator, so 511 characters still fit the buffer and 512 take the second
    // pass.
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
    // One call for the whole line, newline included, keeps lines of different threads from mixing.
    std::fputs(line.c_str(), stderr);
}

StrictHook SetStrictHook(StrictHook hook) { return g_strict.exchange(hook); }

void MendedFault(const char* tag, const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The text, cut to 511 characters, goes through "%s" so that a percent sign in it is not read
    // as a format again.
    Line(tag, "%s", text);
    if (StrictHook hook = g_strict.load(); hook != nullptr) hook(tag != nullptr ? tag : "", text);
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

void BeginMissingRun()
{
    MissingRun& run = Missing();
    std::lock_guard<std::mutex> lock(run.mutex);
    run.open = true;
    run.said.clear();
    run.dropped = 0;
}

void MissingLine(std::string_view name, const char* tag, const char* format, ...)
{
    {
        MissingRun& run = Missing();
        std::lock_guard<std::mutex> lock(run.mutex);
        // The open test comes first, so outside a run no name is recorded.
        if (run.open && !run.said.insert(MissingKey(name)).second) {
            ++run.dropped;
            return;
        }
    }
    va_list args;
    va_start(args, format);
    LineV(tag, format, args);
    va_end(args);
}

void MissingItemLine(std::string_view container, std::string_view item, const char* tag, const char* format, ...)
{
    {
        MissingRun& run = Missing();
        std::lock_guard<std::mutex> lock(run.mutex);
        // An item dropped because of its container is not recorded, so its first line from another
        // container is still written.
        if (run.open && (run.said.count(MissingKey(container)) != 0 || !run.said.insert(MissingKey(item)).second)) {
            ++run.dropped;
            return;
        }
    }
    va_list args;
    va_start(args, format);
    LineV(tag, format, args);
    va_end(args);
}

bool FirstMissing(std::string_view name)
{
    MissingRun& run = Missing();
    std::lock_guard<std::mutex> lock(run.mutex);
    if (run.open && !run.said.insert(MissingKey(name)).second) {
        ++run.dropped;
        return false;
    }
    return true;
}

void EndMissingRun()
{
    MissingRun& run = Missing();
    size_t said = 0;
    uint64_t dropped = 0;
    {
        std::lock_guard<std::mutex> lock(run.mutex);
        if (!run.open) return;
        said = run.said.size();
        dropped = run.dropped;
        run.open = false;
        run.said.clear();
        run.dropped = 0;
    }
    // The totals were copied out because Line must run without the lock. One name reported three
    // times gives said 1 and dropped 2.
    if (said != 0) {
        Line("missing content", "%llu further uses of the %zu missing names above were not logged",
             static_cast<unsigned long long>(dropped), said);
    }
}

} // namespace pel::log
