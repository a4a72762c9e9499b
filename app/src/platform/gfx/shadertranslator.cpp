// Shader translation to SPIR-V through the helper program in a process of its own.
#include "platform/gfx/shadertranslator.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <semaphore>
#include <thread>

#include "platform/gfx/vulkantranslatecache.h"
#include "platform/process/pprocess.h"
#include "sys/base/log.h"

// Runs one compiled shader object through the helper program and turns what the helper writes, and
// how it ends, into a Translation. TranslateBatch spreads requests over threads that call
// TranslateContained, which checks the object, looks in the cache, and otherwise calls
// RunTranslator and hands the result to the cache. RunTranslator feeds the object in on standard
// input, collects both output pipes until exit, overflow or time-out, then kills and reaps the
// helper before judging its status. The path, the time limit and the reported flag are shared
// under one mutex, and a process-wide semaphore bounds the helpers running at once.
extern char** environ;

namespace pel::gfx::vulkan {

namespace {

std::mutex g_lock;
std::string g_path;                           // under g_lock; empty: beside the executable
std::chrono::milliseconds g_limit{5000};      // under g_lock
bool g_startReported = false;                 // under g_lock
// Atomic, so it is counted and read without g_lock; it rises only after a successful spawn.
std::atomic<uint64_t> g_spawns{0};

// No more helpers at once than cores, whichever threads create programs.
std::counting_semaphore<>& Slots()
{
    // Built once, on first use. hardware_concurrency may return 0 when the count is unknown, and a
    // semaphore of 0 would block the first acquire for good, hence the floor of 1.
    static std::counting_semaphore<> slots(std::max<std::ptrdiff_t>(1, std::thread::hardware_concurrency()));
    return slots;
}

// Sole owner of a descriptor. Copying is deleted because two owners would close the same number
// twice, and by the second close another thread may have been given that number.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { Close(); }
    void Close()
    {
        if (fd >= 0) ::close(fd);
        // Makes a second Close, or the destructor after an explicit Close, do nothing.
        fd = -1;
    }
};

const char* StageName(ShaderStage stage)
{
    return stage == ShaderStage::Vertex ? "vertex" : stage == ShaderStage::Pixel ? "pixel" : "geometry";
}

std::string FileName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Text of the helper made into one short line.
std::string OneLine(const std::string& text)
{
    std::string out;
    for (char c : text) {
        // The cast keeps bytes of 0x80 and above, such as UTF-8 text, from counting as negative
        // and so as control characters. A run of control characters becomes one space: "a\r\n\tb"
        // gives "a b".
        const bool space = static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        if (space) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    // 297 bytes plus the three dots make exactly 300.
    if (out.size() > 300) out = out.substr(0, 297) + "...";
    return out;
}

// The last line the helper wrote to its standard error.
std::string LastLine(const std::string& text)
{
    // Trailing line ends are skipped first, or the last line would come out empty. For "a\nbad
    // op\r\n" end is 7 and the newline before it is at 1, so start is 2 and the six characters
    // "bad op" remain.
    const std::size_t end = text.find_last_not_of("\r\n ");
    if (end == std::string::npos) return "";
    const std::size_t newline = text.rfind('\n', end);
    const std::size_t start = newline == std::string::npos ? 0 : newline + 1;
    return OneLine(text.substr(start, end + 1 - start));
}

bool WriteAll(int fd, const void* data, std::size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as failure too, since retrying it could loop forever.
        if (n <= 0) return false;
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

// Reads what a pipe holds now into `out` (at most `keep` bytes kept, the
// newest when `tail`); false once it is closed.
bool Drain(int fd, std::string* out, std::size_t keep, bool tail, bool* overflow)
{
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            // Appended before the limit is tested, so `out` may pass `keep` by up to one buffer
            // for a moment. Exactly `keep` bytes is still no overflow.
            out->append(buf, std::size_t(n));
            if (out->size() > keep) {
                if (!tail) {
                    *overflow = true;
                    return false;
                }
                // Drops the oldest bytes: with 4096 kept and 100 more read, the first 100 go.
                out->erase(0, out->size() - keep);
            }
            continue;
        }
        if (n == 0) return false;
        if (errno == EINTR) continue;
        // An empty pipe that is still open reports EAGAIN, which ends the loop with true. This
        // relies on a non-blocking descriptor; on a blocking one the read would wait here, past
        // any deadline.
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

const char* SignalName(int sig)
{
    const char* d = ::sigabbrev_np(sig);
    // The lookup gives null for a number without a name, and the caller appends the result to a
    // string, which must not be given null.
    return d ? d : "?";
}

} // namespace

void SetTranslatorPath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_path = path;
    // A new path earns a new report if it cannot be started either.
    g_startReported = false;
}

std::string TranslatorPath()
{
    {
        std::lock_guard<std::mutex> lock(g_lock);
        // Takes g_lock itself, and the mutex is not recursive, so callers must not hold it.
        if (!g_path.empty()) return g_path;
    }
    return platform::ExecutableFolder() + kTranslatorName;
}

void SetTranslatorTimeLimit(std::chrono::milliseconds limit)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_limit = limit;
}

uint64_t TranslatorSpawns() { return g_spawns.load(); }

Translation RunTranslator(const void* blob, std::size_t size, ShaderStage stage)
{
    Translation t;
    const std::string path = TranslatorPath();
    const std::string name = FileName(path);
    std::chrono::milliseconds limit;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        // Copied once, so a limit changed during the run affects neither this deadline nor the
        // number in the time-out message.
        limit = g_limit;
    }

    // The object goes in as an in-memory file: the helper reads it whole
    // before it writes, and a helper that dies early cannot stop a writer.
    Fd in(static_cast<int>(::memfd_create("shader-object", MFD_CLOEXEC)));
    // The rewind is needed because the helper's standard input shares this file offset; without it
    // the first read would find the end of the file. Failures up to the spawn keep the default
    // outcome, Failed.
    if (in.fd < 0 || !WriteAll(in.fd, blob, size) || ::lseek(in.fd, 0, SEEK_SET) != 0) {
        t.error = std::string("no file for the object: ") + std::strerror(errno);
        return t;
    }
    int outPipe[2], errPipe[2];
    // Close-on-exec matters across threads: a helper spawned at the same time elsewhere would
    // otherwise inherit this write end and hold the pipe open after its own helper had ended.
    if (::pipe2(outPipe, O_CLOEXEC) != 0) {
        t.error = std::string("no pipe: ") + std::strerror(errno);
        return t;
    }
    Fd outRead(outPipe[0]), outWrite(outPipe[1]);
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        t.error = std::string("no pipe: ") + std::strerror(errno);
        return t;
    }
    Fd errRead(errPipe[0]), errWrite(errPipe[1]);

    // Made in this order, the three take the lowest free descriptors, so
    // none is overwritten before it is put in place (a descriptor already
    // in place loses its close-on-exec flag all the same).
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.fd, 0);
    posix_spawn_file_actions_adddup2(&actions, outWrite.fd, 1);
    posix_spawn_file_actions_adddup2(&actions, errWrite.fd, 2);
    // A group of its own, so a time-out kills whatever the helper started;
    // no signal blocked or ignored that the game blocks or ignores.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // Group 0 means a new group numbered by the helper's own pid, which is what the later kill of
    // -pid depends on.
    posix_spawnattr_setpgroup(&attr, 0);
    sigset_t none, all;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    sigemptyset(&all);
    for (int s = 1; s < 32; ++s) {
        if (s != SIGKILL && s != SIGSTOP) sigaddset(&all, s);
    }
    posix_spawnattr_setsigdefault(&attr, &all);
    std::string stageArg = StageName(stage);
    char* argv[] = {const_cast<char*>(name.c_str()), stageArg.data(), nullptr};

    // Waiting for a slot does not use up the time limit, as the deadline is set after the spawn.
    // From here on, each way out must release the slot.
    Slots().acquire();
    pid_t pid = -1;
    // Returns the error number instead of setting errno, and takes the path as it is, with no
    // search through PATH.
    const int started = ::posix_spawn(&pid, path.c_str(), &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // The parent's copies of the write ends must go, or the pipes would never report their end
    // while this process held them.
    outWrite.Close();
    errWrite.Close();
    in.Close();
    if (started != 0) {
        Slots().release();
        t.outcome = Translation::Unstarted;
        t.error = "the shader translator " + path + " cannot be started: " + std::strerror(started);
        return t;
    }
    ++g_spawns;

    ::fcntl(outRead.fd, F_SETFL, O_NONBLOCK);
    ::fcntl(errRead.fd, F_SETFL, O_NONBLOCK);
    // Becomes readable when the helper exits, so poll wakes at once. If the call fails the
    // descriptor is -1 and the loop falls back to short waits.
    Fd ended(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    std::string out, err;
    bool outOpen = true, errOpen = true, exited = false, overflow = false;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!exited && !overflow) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        // The cast drops fractions of a millisecond, so `left` can be 0 with a little time
        // remaining; the waits below add 1 so that poll sleeps instead of spinning.
        if (left < 0) break;
        pollfd fds[3];
        nfds_t n = 0;
        if (outOpen) fds[n++] = {outRead.fd, POLLIN, 0};
        if (errOpen) fds[n++] = {errRead.fd, POLLIN, 0};
        if (ended.fd >= 0) fds[n++] = {ended.fd, POLLIN, 0};
        // Without a process descriptor the exit is looked for now and then.
        const int wait = ended.fd >= 0 ? int(left) + 1 : int(std::min<long long>(left + 1, 2));
        if (::poll(fds, n, wait) < 0 && errno != EINTR) break;
        // A closed pipe leaves the poll set, since its hang-up would otherwise wake every poll at
        // once.
        if (outOpen) outOpen = Drain(outRead.fd, &out, kMaxTranslatorOutput, false, &overflow);
        if (errOpen) errOpen = Drain(errRead.fd, &err, 4096, true, &overflow);
        // Zeroed because WNOHANG also returns 0 when nothing has ended, leaving si_pid at 0.
        // WNOWAIT leaves the helper unreaped, which keeps its pid reserved until the group is
        // killed.
        siginfo_t info{};
        exited = ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
    }
    if (exited) {
        // What it wrote before it ended is still in the pipes.
        if (outOpen) Drain(outRead.fd, &out, kMaxTranslatorOutput, false, &overflow);
        if (errOpen) Drain(errRead.fd, &err, 4096, true, &overflow);
    }
    // The group goes whatever happened; the helper is reaped only after,
    // so its group cannot have been handed to another process.
    ::kill(-pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    Slots().release();

    const std::string why = LastLine(err);
    const std::string said = why.empty() ? "" : " (" + why + ")";
    // Overflow and time-out are tested before the status, because in those cases the status may
    // only show the SIGKILL sent above.
    if (overflow) {
        t.outcome = Translation::Refused;
        t.error = "the translator " + name + " wrote more than " + std::to_string(kMaxTranslatorOutput) + " bytes";
    } else if (!exited) {
        t.error = "the translator " + name + " took longer than " + std::to_string(limit.count()) +
                  " ms and was stopped";
    } else if (WIFSIGNALED(status)) {
        // A kill from outside is not the object's fault; a fault signal is.
        const int sig = WTERMSIG(status);
        t.outcome = sig == SIGKILL || sig == SIGTERM || sig == SIGINT ? Translation::Failed : Translation::Refused;
        t.error = "the translator " + name + " stopped on signal " + std::to_string(sig) + " (SIG" + SignalName(sig) +
                  ")" + said;
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == kTranslatorRefused) {
        t.outcome = Translation::Refused;
        // A refusing helper gives its reason on standard output, not on standard error.
        t.error = OneLine(out);
        if (t.error.empty()) t.error = "the translator " + name + " refuses it";
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        constexpr uint32_t kSpirvMagic = 0x07230203;
        uint32_t magic = 0;
        // A SPIR-V module is whole 32-bit words and starts with a five-word header, hence at least
        // 20 bytes and a multiple of 4. Otherwise magic stays 0 and the output is refused; 24
        // bytes with the right magic give 6 words.
        if (out.size() >= 20 && out.size() % 4 == 0) std::memcpy(&magic, out.data(), 4);
        t.outcome = Translation::Refused;
        if (magic == kSpirvMagic) {
            t.outcome = Translation::Translated;
            t.spirv.resize(out.size() / 4);
            std::memcpy(t.spirv.data(), out.data(), out.size());
        } else {
            t.error = "the translator " + name + " wrote no SPIR-V";
        }
    } else {
        t.outcome = Translation::Refused;
        t.error = "the translator " + name + " ended with status " + std::to_string(WEXITSTATUS(status)) + said;
    }
    return t;
}

Translation TranslateContained(const void* blob, std::size_t size, ShaderStage stage)
{
    Translation t;
    std::string why;
    if (!CheckObject(blob, size, stage, &why)) {
        t.outcome = Translation::Refused;
        t.error = why;
    } else if (std::optional<Translation> cached = ReadCachedTranslation(blob, size, stage)) {
        t = std::move(*cached);
    } else {
        t = RunTranslator(blob, size, stage);
        // Passed on whatever the outcome, failures included.
        WriteCachedTranslation(blob, size, stage, t);
    }
    if (t.outcome == Translation::Translated) return t;
    if (t.outcome == Translation::Unstarted) {
        std::unique_lock<std::mutex> lock(g_lock);
        // Later failures to start are returned with their error but not logged, until
        // SetTranslatorPath clears the flag.
        if (g_startReported) return t;
        g_startReported = true;
        // Released before logging, so other threads do not wait on g_lock while the line is
        // written.
        lock.unlock();
        pel::log::Line("CDevice Error", "CreateShader: %s; compiled shader objects are refused", t.error.c_str());
        return t;
    }
    pel::log::Line("CDevice Error", "CreateShader: the compiled %s object %s is refused: %s", StageName(stage),
                   ShaderCacheKey(blob, size, stage).c_str(), t.error.c_str());
    return t;
}

std::vector<Translation> TranslateBatch(const std::vector<TranslationRequest>& requests)
{
    std::vector<Translation> results(requests.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // Each index is handed out once, so threads write separate elements of `results`, which is
        // never resized, and need no lock.
        for (std::size_t i = next++; i < requests.size(); i = next++)
            results[i] = TranslateContained(requests[i].blob, requests[i].size, requests[i].stage);
    };
    const std::size_t helpers = std::min<std::size_t>(requests.size(), std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread works too: 10 requests on 4 cores make 3 threads plus
    // the caller. With no requests nothing starts and the result is empty.
    for (std::size_t i = 1; i < helpers; ++i) threads.emplace_back(work);
    work();
    // The threads use this function's locals by reference, so all must be joined before it
    // returns.
    for (std::thread& th : threads) th.join();
    return results;
}

} // namespace pel::gfx::vulkan
