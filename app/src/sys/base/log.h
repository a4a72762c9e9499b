#pragma once

#include <cstdarg>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <unordered_set>

namespace pel::log {

// Writes one diagnostic line, "tag: text", to standard error (just "text"
// when the tag is null or empty), or hands it to the capture hook. Safe from
// any thread; a line is written whole.
void Line(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
void LineV(const char* tag, const char* format, va_list args) __attribute__((format(printf, 2, 0)));

// The keys already logged by an owner, for faults that would otherwise
// repeat every frame: the first line of a key is written, later ones are
// dropped until the key is reset.
class Once {
public:
    Once() = default;
    Once(const Once&) = delete;
    Once& operator=(const Once&) = delete;

    // True the first time for key (and after a Reset of it).
    bool First(uint64_t key);
    void Reset(uint64_t key);
    void ResetAll();

private:
    std::mutex m_mutex;
    std::unordered_set<uint64_t> m_seen;
};

void OnceLine(Once& once, uint64_t key, const char* tag, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Content that is not there, said once a run of the program: between
// BeginMissingRun and EndMissingRun the first line about a name (a file,
// or what could not be made without one) is written and later ones are
// only counted; EndMissingRun writes how many were dropped in one line.
// Names compare without letter case and with a backslash as a slash.
// Outside a run every line is written.
void BeginMissingRun();
void MissingLine(std::string_view name, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// An item read out of `container` (an archive or a file, named as its
// MissingLine was): while the container was already said to be missing in
// this run, the item's line is only counted, since the container's line
// says it all; otherwise as MissingLine about `item`.
void MissingItemLine(std::string_view container, std::string_view item, const char* tag, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// For a fault said in more than one line: true the first time for `name`
// in this run (and outside a run), when the caller writes its lines; later
// calls are counted as dropped uses.
bool FirstMissing(std::string_view name);
void EndMissingRun();

// Tests read log lines here instead of standard error. tag is never null
// ("" for an untagged line). Returns the previous hook; nullptr restores
// standard error.
using Capture = void (*)(const char* tag, const char* text);
Capture SetCapture(Capture capture);

// A caller's fault that the program mends and goes on from, but that no
// test may pass over: written as one line, and handed to the strict hook
// when one is installed (every test program installs one that fails the
// test). Returns the previous hook.
using StrictHook = void (*)(const char* tag, const char* text);
StrictHook SetStrictHook(StrictHook hook);
void MendedFault(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace pel::log
