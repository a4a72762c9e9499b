/*
 * Works out the per-user folder for saves, and reads and writes whole files at a given path. A
 * file name becomes a path through GetSaveFilePath, and when there is no folder the empty path
 * travels on to the read and write calls, which refuse it. The override and both hooks are shared
 * state under one mutex. It is held just long enough to copy or replace them, so a hook runs
 * unlocked and may itself call in here.
 */
#include "storage/savefile/savefolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "sys/config/datahome.h"
#include "sys/config/durablefile.h"
#include "sys/steam/steamservices.h"
#include "sys/base/log.h"

namespace pel {

namespace {

std::mutex g_mutex;
std::string g_override;
SaveWriteHook g_hook;
SaveReadHook g_readHook;

// The longest folder path the save files may use; a longer one is refused
// rather than cut, which would name another folder.
constexpr std::size_t kMaxFolderPath = 259;

} // namespace

std::string GetSaveFolder()
{
    {
        std::lock_guard lock(g_mutex);
        if (!g_override.empty()) {
            std::string folder = g_override;
            if (folder.back() != '/') folder += '/';
            return folder;
        }
    }
    std::string base = UserDataHome();
    if (base.empty()) {
        return {};
    }
    char id[17];
    // Sixteen digits and the terminating null fill the buffer exactly; id 0x1A gives
    // 000000000000001A.
    std::snprintf(id, sizeof id, "%016llX", static_cast<unsigned long long>(GetSteamUserId()));
    std::string folder = base + "/" + GetSteamProductName() + "/" + id + "/";
    // The size includes the closing slash but not the file name added later: 259 passes, 260 is
    // refused.
    if (folder.size() > kMaxFolderPath) {
        static std::once_flag reported;
        std::call_once(reported, [&] {
            pel::log::Line("save folder", "path longer than %zu characters; saves are off", kMaxFolderPath);
        });
        return {};
    }
    return folder;
}

void SetSaveFolderOverride(const std::string& folder)
{
    std::lock_guard lock(g_mutex);
    g_override = folder;
}

std::string GetSaveFilePath(const std::string& name)
{
    std::string folder = GetSaveFolder();
    return folder.empty() ? std::string{} : folder + name;
}

void SetSaveWriteHook(SaveWriteHook hook)
{
    std::lock_guard lock(g_mutex);
    g_hook = std::move(hook);
}

void SetSaveReadHook(SaveReadHook hook)
{
    std::lock_guard lock(g_mutex);
    g_readHook = std::move(hook);
}

bool WriteSaveFileDurably(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    if (path.empty() || path.back() == '/') {
        return false;
    }
    std::filesystem::path target(path);
    std::string folder = target.parent_path().string();
    std::error_code ec;
    if (!folder.empty()) {
        // This overload reports failure through ec instead of throwing. The code is not looked at,
        // so the outcome rests on the write below.
        std::filesystem::create_directories(folder, ec);
    }
    SaveWriteHook hook;
    {
        std::lock_guard lock(g_mutex);
        hook = g_hook;
    }
    return WriteFileDurably(path, data, size, [&] { return !hook || hook(path); });
}

bool ReadSaveFileWhole(const std::string& path, std::vector<std::uint8_t>& out)
{
    out.clear();
    if (path.empty()) {
        return false;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st{};
    // A directory can also be opened read-only, so the type is checked before the size is used.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    bool ok = true;
    try {
        out.resize(std::size_t(st.st_size));
    } catch (...) {
        ok = false;
    }
    std::size_t got = 0;
    while (ok && got < out.size()) {
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
        } else if (n == 0) {
            // The size was taken once, so an end of file before that many bytes means the file
            // shrank, and a partial read counts as failure. An empty file skips the loop and
            // succeeds.
            ok = false;
        } else {
            got += std::size_t(n);
        }
    }
    ::close(fd);
    if (!ok) {
        out.clear();
        return false;
    }
    SaveReadHook hook;
    {
        std::lock_guard lock(g_mutex);
        hook = g_readHook;
    }
    if (hook && !hook(path)) {
        out.clear();
        return false;
    }
    return true;
}

} // namespace pel
