// The crash report: fatal-signal handlers writing the signal, thread and backtrace to a file.
#include "sys/crash/crashreport.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <new>

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/process/pprocess.h"
#include "sys/thread/cwinthread.h"

namespace pel {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t kFolderMax = 4096;
constexpr std::size_t kAltStackSize = 64 * 1024;

// Filled before any handler can run; the handler only reads them.
char g_folder[kFolderMax] = {};
long g_utcOffset = 0;
std::mutex g_installMutex;

// Small formatting helpers that stay async-signal-safe.
struct Out {
    char buf[1024];
    std::size_t n = 0;
    void Text(const char* s)
    {
        while (*s && n + 1 < sizeof buf) buf[n++] = *s++;
        buf[n] = 0;
    }
    void Num(long v, int width)
    {
        char d[24];
        int i = 0;
        bool neg = v < 0;
        unsigned long u = neg ? 0ul - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
        do {
            d[i++] = char('0' + u % 10);
            u /= 10;
        } while (u != 0 && i < 20);
        while (i < width && i < 20) d[i++] = '0';
        if (neg) Text("-");
        while (i > 0 && n + 1 < sizeof buf) buf[n++] = d[--i];
        buf[n] = 0;
    }
};

void WriteAll(int fd, const char* p, std::size_t len)
{
    while (len > 0) {
        ssize_t w = ::write(fd, p, len);
        if (w <= 0) return;
        p += w;
        len -= std::size_t(w);
    }
}

// Civil date from days since 1970-01-01 (proleptic Gregorian).
void CivilFromDays(long z, long& y, long& m, long& d)
{
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = yoe + era * 400;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2) ++y;
}

const char* SignalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV (invalid memory access)";
    case SIGBUS: return "SIGBUS (bus error)";
    case SIGFPE: return "SIGFPE (arithmetic fault)";
    case SIGILL: return "SIGILL (illegal instruction)";
    case SIGABRT: return "SIGABRT (abort)";
    default: return "fatal signal";
    }
}

void OnFatalSignal(int sig, siginfo_t* info, void*)
{
    const long t = static_cast<long>(::time(nullptr)) + g_utcOffset;
    long days = t / 86400, secs = t % 86400;
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    long y, mo, d;
    CivilFromDays(days, y, mo, d);

    Out path;
    path.Text(g_folder);
    path.Text("Clash_");
    path.Num(y, 4);
    path.Text("_");
    path.Num(mo, 2);
    path.Text("_");
    path.Num(d, 2);
    path.Text("_");
    path.Num(secs / 3600, 2);
    path.Text("_");
    path.Num(secs / 60 % 60, 2);
    path.Text("_");
    path.Num(secs % 60, 2);
    path.Text(".dmp");

    int fd = ::open(path.buf, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        Out head;
        head.Text("signal: ");
        head.Num(sig, 0);
        head.Text(" ");
        head.Text(SignalName(sig));
        head.Text("\naddress: ");
        const unsigned long addr = info ? reinterpret_cast<unsigned long>(info->si_addr) : 0ul;
        char hex[19] = "0x0000000000000000";
        for (int i = 0; i < 16; ++i) hex[17 - i] = "0123456789abcdef"[(addr >> (4 * i)) & 0xF];
        head.Text(hex);
        head.Text("\nthread: ");
        const char* name = GetCurrentThreadName();
        head.Text(name && name[0] ? name : "(unnamed)");
        head.Text("\nbacktrace:\n");
        WriteAll(fd, head.buf, head.n);
        void* frames[64];
        int count = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, count, fd);
        ::fsync(fd);
        ::close(fd);
    }
    Out note;
    note.Text("crash: report written to ");
    note.Text(path.buf);
    note.Text("\n");
    WriteAll(STDERR_FILENO, note.buf, note.n);

    // The default action ends the process with the signal's status.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

} // namespace

std::string CrashReportFileName(int year, int month, int day, int hour, int minute, int second)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "Clash_%04d_%02d_%02d_%02d_%02d_%02d.dmp", year, month, day, hour, minute, second);
    return buf;
}

void PrepareCrashStackForThread()
{
    // One stack per thread for the life of the process; threads that end
    // leave theirs behind, which is bounded by the few threads that ask.
    static thread_local void* stack = nullptr;
    if (stack != nullptr) return;
    // A stack someone else set up (a sanitizer's runtime) is kept: its
    // owner frees it when the thread ends.
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) &&
        current.ss_size >= static_cast<std::size_t>(MINSIGSTKSZ)) {
        return;
    }
    stack = ::operator new(kAltStackSize, std::nothrow);
    if (stack == nullptr) return;
    stack_t ss{};
    ss.ss_sp = stack;
    ss.ss_size = kAltStackSize;
    ::sigaltstack(&ss, nullptr);
}

void InstallCrashHandler(const std::string& folder)
{
    std::lock_guard lock(g_installMutex);
    std::string f = folder.empty() ? platform::ExecutableFolder() : folder;
    if (!f.empty() && f.back() != '/') f += '/';
    if (f.size() >= kFolderMax - 64) f = "./";
    std::memcpy(g_folder, f.c_str(), f.size() + 1);

    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    g_utcOffset = local.tm_gmtoff;

    // backtrace loads its unwinder on first use; do it here, not in the handler.
    void* warm[2];
    ::backtrace(warm, 2);

    struct sigaction sa{};
    sa.sa_sigaction = &OnFatalSignal;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    for (int sig : kSignals) ::sigaction(sig, &sa, nullptr);
}

} // namespace pel
