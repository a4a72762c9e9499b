// Whole-file replacement through a synced temporary file and a rename.
#include "sys/config/durablefile.h"

#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace pel {

// Once ok turns false each later step is skipped except the close, and the temporary file is
// removed.
bool WriteFileDurably(const std::string& path, const void* data, std::size_t size,
                      const std::function<bool()>& beforeSync)
{
    if (path.empty() || path.back() == '/') return false;
    const std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const char* p = static_cast<const char*>(data);
    std::size_t left = size;
    bool ok = true;
    while (ok && left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // A write interrupted by a signal moved no bytes, so p and left still fit and the loop
            // tries again; other errors end it.
            ok = errno == EINTR;
        } else {
            p += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    if (ok && beforeSync) ok = beforeSync();
    // The sync must come before the rename, or a crash could leave the new name on data that never
    // reached the disk.
    ok = ok && ::fsync(fd) == 0;
    // The close stands left of the && so that the descriptor is released even after an earlier
    // failure.
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself lasts only once the folder is synced.
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare name such as "a.cfg" has an empty parent, so the current folder is synced.
    const std::filesystem::path folder = parent.empty() ? std::filesystem::path(".") : parent;
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace pel
