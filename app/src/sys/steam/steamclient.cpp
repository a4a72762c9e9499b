// The local platform client: user, language, achievements file and queued callbacks.
#include "sys/steam/steamclient.h"

#include "sys/config/durablefile.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include "sys/base/log.h"

namespace pel::steamclient {

namespace {

// Keeps a set of achieved names in memory, loads and saves it as a small text file, and answers
// stats requests through a queue of events. RequestCurrentStats merges the file into the set and
// StoreStats writes the set back; both only queue their result, which reaches the registered
// callbacks at the next RunCallbacks. The stats calls work only between Init and Shutdown. All of
// this shares the one State behind S(), while the language comes from the test setting or the
// environment.
constexpr const char* kStatsHeader = "KVELDAR achievements 1";
constexpr std::size_t kMaxStatsFile = 64 * 1024;
constexpr std::size_t kMaxName = 64;

struct Pending {
    int id;
    StatsResult payload;
};

// Shutdown empties only the queue and the achieved names; callbacks, the handle counter, the file
// path and the test controls carry over to a later Init.
struct State {
    bool running = false;
    std::string statsFile;
    std::set<std::string> achieved;
    std::map<int, std::pair<int, Callback>> callbacks; // handle -> (id, callback)
    int nextHandle = 1;
    std::deque<Pending> queue;
    TestControls controls;
};

// The client is used from the game thread; the lock only keeps a test
// thread and a stray caller from tearing the tables.
std::recursive_mutex g_mutex;

State& S()
{
    static State s;
    return s;
}

// SetAchievement and ParseStatsFile share this rule, so a name that was accepted can be read back.
// It also keeps line breaks out of the file, where each line is one name.
bool ValidName(const std::string& name)
{
    if (name.empty() || name.size() > kMaxName) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

std::string ReadFileLimited(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string bytes;
    // One byte above the limit is asked for, so that an oversized file comes back with 65537 bytes
    // and ParseStatsFile rejects it instead of using a cut-off part.
    bytes.resize(kMaxStatsFile + 1);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

bool WriteStatsFile(const std::string& path, const std::string& bytes)
{
    std::error_code ec;
    const std::filesystem::path target(path);
    // The error code overload keeps a failure from throwing; the result of the write below is what
    // the caller gets.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    return WriteFileDurably(path, bytes.data(), bytes.size());
}

} // namespace

// For example "pt_BR.UTF-8" is cut to "pt_BR", splits into "pt" and "BR" and gives "brazilian",
// while "pt_PT" gives "portuguese". Chinese without one of the three listed countries counts as
// simplified.
std::string LanguageForLocale(const std::string& locale)
{
    // "ll_CC.codeset@modifier": the language and the country decide.
    std::string name = locale.substr(0, locale.find_first_of(".@"));
    std::string lang = name.substr(0, name.find('_'));
    std::string country = name.find('_') == std::string::npos ? std::string() : name.substr(name.find('_') + 1);
    if (lang == "zh") {
        return (country == "TW" || country == "HK" || country == "MO") ? "tchinese" : "schinese";
    }
    if (lang == "pt") return country == "BR" ? "brazilian" : "portuguese";
    static const std::map<std::string, std::string> kNames = {
        {"en", "english"}, {"ja", "japanese"}, {"de", "german"},  {"fr", "french"},  {"it", "italian"},
        {"es", "spanish"}, {"ru", "russian"},  {"ko", "koreana"}, {"da", "danish"},  {"nl", "dutch"},
        {"fi", "finnish"}, {"nb", "norwegian"}, {"nn", "norwegian"}, {"no", "norwegian"}, {"pl", "polish"},
        {"sv", "swedish"}, {"tr", "turkish"},
    };
    auto it = kNames.find(lang);
    return it != kNames.end() ? it->second : "english";
}

std::vector<std::string> ParseStatsFile(const std::string& bytes)
{
    if (bytes.size() > kMaxStatsFile) return {};
    std::istringstream in(bytes);
    std::string line;
    if (!std::getline(in, line) || line != kStatsHeader) return {};
    std::vector<std::string> names;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        // One bad name rejects the whole file, including the names already read. A carriage return
        // at the end of a line is enough for that, here and in the header.
        if (!ValidName(line)) return {};
        names.push_back(line);
    }
    return names;
}

// The names are not checked here; those from StoreStats passed ValidName when they were set or
// parsed. They come from a sorted set, so equal sets give equal bytes.
std::string FormatStatsFile(const std::vector<std::string>& names)
{
    std::string out(kStatsHeader);
    out += '\n';
    for (const std::string& n : names) {
        out += n;
        out += '\n';
    }
    return out;
}

bool Init()
{
    std::lock_guard lock(g_mutex);
    S().running = true;
    return true;
}

void Shutdown()
{
    std::lock_guard lock(g_mutex);
    State& s = S();
    s.running = false;
    s.queue.clear();
    s.achieved.clear();
}

bool IsRunning()
{
    std::lock_guard lock(g_mutex);
    return S().running;
}

// Events leave the queue before the first callback runs, so what a callback queues waits for the
// next call. This keeps a callback that makes a new request from extending the loop.
void RunCallbacks()
{
    std::deque<Pending> queue;
    {
        std::lock_guard lock(g_mutex);
        queue.swap(S().queue);
    }
    for (const Pending& p : queue) {
        // The matching callbacks are copied under the lock and called without it, so they can
        // register or unregister callbacks without disturbing the walk over the map. They run in
        // order of their handles, which is the order of registration.
        std::vector<Callback> targets;
        {
            std::lock_guard lock(g_mutex);
            for (auto& [handle, entry] : S().callbacks) {
                if (entry.first == p.id) targets.push_back(entry.second);
            }
        }
        for (Callback& c : targets) c(p.payload);
    }
}

int RegisterCallback(int callbackId, Callback callback)
{
    std::lock_guard lock(g_mutex);
    State& s = S();
    // Handles start at 1 and are not reused after an unregister, which leaves 0 free to mean no
    // callback.
    int handle = s.nextHandle++;
    s.callbacks[handle] = {callbackId, std::move(callback)};
    return handle;
}

void UnregisterCallback(int handle)
{
    std::lock_guard lock(g_mutex);
    S().callbacks.erase(handle);
}

uint64_t GetUserId() { return 0; }
uint32_t GetAppId() { return kLocalAppId; }
const char* GetIpCountry() { return ""; }

std::string GetCurrentGameLanguage()
{
    {
        std::lock_guard lock(g_mutex);
        if (!S().controls.language.empty()) return S().controls.language;
    }
    // The first variable that is not empty decides, even when its language is unknown: with LC_ALL
    // "C" and LANG "ja_JP" the answer is "english".
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v != nullptr && v[0] != '\0') return LanguageForLocale(v);
    }
    return "english";
}

uint64_t GetControllerForGamepadIndex(int) { return 0; }
int GetInputTypeForHandle(uint64_t)
{
    std::lock_guard lock(g_mutex);
    return S().controls.inputType;
}

void TriggerVibration(uint64_t, uint16_t left, uint16_t right)
{
    std::lock_guard lock(g_mutex);
    TestControls& c = S().controls;
    ++c.vibrationCalls;
    c.lastLeft = left;
    c.lastRight = right;
}

bool RequestCurrentStats()
{
    std::lock_guard lock(g_mutex);
    State& s = S();
    if (!s.running) return false;
    if (s.controls.failStatsRequests > 0) {
        --s.controls.failStatsRequests;
        return false;
    }
    // Unlocks set before the request stay: the file only adds to them.
    if (!s.statsFile.empty()) {
        for (std::string& n : ParseStatsFile(ReadFileLimited(s.statsFile))) s.achieved.insert(std::move(n));
    }
    // The names are already merged when this event is delivered, so a receiver can read them with
    // GetAchievement.
    s.queue.push_back({kUserStatsReceived, {kLocalAppId, kResultOk}});
    return true;
}

bool GetAchievement(const char* name, bool* achieved)
{
    std::lock_guard lock(g_mutex);
    if (name == nullptr || achieved == nullptr || !S().running) return false;
    *achieved = S().achieved.count(name) != 0;
    return true;
}

// Changes the set in memory only; the name reaches the file with the next successful StoreStats.
// Setting a name twice has no further effect and still succeeds.
bool SetAchievement(const char* name)
{
    std::lock_guard lock(g_mutex);
    if (name == nullptr || !S().running || !ValidName(name)) return false;
    S().achieved.insert(name);
    return true;
}

bool StoreStats()
{
    std::lock_guard lock(g_mutex);
    State& s = S();
    if (!s.running) return false;
    if (s.controls.failStores > 0) {
        --s.controls.failStores;
        return false;
    }
    // Without a file path nothing is written, yet the store succeeds and its event is queued.
    if (!s.statsFile.empty()) {
        std::vector<std::string> names(s.achieved.begin(), s.achieved.end());
        // The whole file is rewritten from the set each time. A failed write queues no event, and
        // the false result lets the caller try again.
        if (!WriteStatsFile(s.statsFile, FormatStatsFile(names))) {
            pel::log::Line("achievements", "cannot write %s", s.statsFile.c_str());
            return false;
        }
    }
    s.queue.push_back({kUserStatsStored, {kLocalAppId, kResultOk}});
    return true;
}

void SetStatsFile(const std::string& path)
{
    std::lock_guard lock(g_mutex);
    S().statsFile = path;
}

TestControls& GetTestControls() { return S().controls; }

} // namespace pel::steamclient
