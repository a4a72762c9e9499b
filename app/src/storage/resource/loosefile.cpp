// Plain content files: separator handling, case-blind lookup and whole-file reads.
#include "storage/resource/loosefile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <dirent.h>
#include <sys/stat.h>

#include "storage/resource/resbuffer.h"

namespace pel {

namespace {

// Folds just 'A' to 'Z', whatever the locale. Other bytes, such as those of accented UTF-8
// letters, must match exactly.
bool EqualsNoCase(const std::string& a, const char* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) {
            return false;
        }
    }
    // Both strings must end together, otherwise "data" would match "data1".
    return i == a.size() && b[i] == '\0';
}

bool PathExists(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0;
}

// The entry of `dir` that equals `name` without regard to case; the first
// in byte order when several do, so the choice does not vary.
bool MatchInFolder(const std::string& dir, const std::string& name, std::string& found)
{
    // An empty `dir` comes from the first part of a relative path and means the current folder.
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) {
        return false;
    }
    std::vector<std::string> hits;
    // All matches are gathered before choosing, because readdir promises no order.
    while (dirent* e = ::readdir(d)) {
        if (EqualsNoCase(name, e->d_name)) {
            hits.emplace_back(e->d_name);
        }
    }
    ::closedir(d);
    if (hits.empty()) {
        return false;
    }
    found = *std::min_element(hits.begin(), hits.end());
    return true;
}

std::FILE* OpenLoose(const std::string& path)
{
    const std::string found = FindLoosePath(path);
    if (found.empty()) {
        return nullptr;
    }
    struct stat st{};
    // Opening a folder for reading can succeed on some systems, so anything but a regular file is
    // turned away before fopen.
    if (::stat(found.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return nullptr;
    }
    return std::fopen(found.c_str(), "rb");
}

} // namespace

std::string NormaliseSeparators(const std::string& path)
{
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

std::string FindLoosePath(const std::string& path)
{
    const std::string p = NormaliseSeparators(path);
    if (p.empty()) {
        return {};
    }
    // The exact spelling wins and costs one stat; the folder walk runs only when it fails.
    if (PathExists(p)) {
        return p;
    }
    // `built` holds the part of the path already matched, with a closing '/' after each folder, so
    // it serves both as a prefix and as the folder to search. For "DATA/Win/a.bin" it may grow as
    // "data/", "data/win/", "data/win/A.BIN".
    std::string built = p[0] == '/' ? "/" : "";
    std::size_t start = p[0] == '/' ? 1 : 0;
    while (start <= p.size()) {
        std::size_t end = p.find('/', start);
        if (end == std::string::npos) {
            end = p.size();
        }
        const std::string part = p.substr(start, end - start);
        const bool last = end == p.size();
        // Empty parts come from doubled or closing slashes. Skipping them makes "a//b" resolve
        // like "a/b", and "a/" keeps its slash.
        if (!part.empty()) {
            std::string next = built + part;
            // A step that exists as written is taken without a scan. "." and ".." are copied as
            // they stand and are not checked here.
            if (part != "." && part != ".." && !PathExists(next)) {
                std::string found;
                if (!MatchInFolder(built, part, found)) {
                    return {};
                }
                next = built + found;
            }
            built = next;
            if (!last) {
                built += '/';
            }
        }
        if (last) {
            break;
        }
        start = end + 1;
    }
    // Needed because "." and ".." steps were not tested during the walk.
    return PathExists(built) ? built : std::string();
}

// Measures the file by seeking to its end, then reads it in one go. Any failure after opening also
// returns null and leaves the caller's size alone.
uint8_t* ReadLooseFile(const std::string& path, uint64_t* sizeOut)
{
    std::FILE* f = OpenLoose(path);
    if (f == nullptr) {
        return nullptr;
    }
    uint8_t* buf = nullptr;
    uint64_t size = 0;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    const long end = ok ? std::ftell(f) : -1;
    ok = ok && end >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok && static_cast<uint64_t>(end) < (uint64_t(1) << 32)) {
        size = static_cast<uint64_t>(end);
        buf = AllocResourceBuffer(static_cast<std::size_t>(size));
        // A short read, for example of a file that shrank meanwhile, discards the buffer so that
        // no partly filled content is returned.
        if (buf && std::fread(buf, 1, static_cast<std::size_t>(size), f) != size) {
            FreeResourceBuffer(buf);
            buf = nullptr;
        }
        // AllocResourceBuffer gives null for size 0, so a null buffer is an error just for a file
        // with bytes in it. An empty file goes on to report size 0.
        if (buf == nullptr && size != 0) {
            ok = false;
        }
    } else {
        ok = false;
    }
    std::fclose(f);
    if (!ok) {
        return nullptr;
    }
    if (sizeOut) {
        *sizeOut = size;
    }
    return buf;
}

// True for a regular file that can actually be opened; a folder or an unreadable file gives false.
bool LooseFileExists(const std::string& path)
{
    std::FILE* f = OpenLoose(path);
    if (f == nullptr) {
        return false;
    }
    std::fclose(f);
    return true;
}

// Zero covers a missing path, a folder and an empty file alike, so it does not tell them apart.
uint64_t GetLooseFileSize(const std::string& path)
{
    const std::string found = FindLoosePath(path);
    struct stat st{};
    if (found.empty() || ::stat(found.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return 0;
    }
    return static_cast<uint64_t>(st.st_size);
}

int StatLooseFile(const std::string& path)
{
    const std::string found = FindLoosePath(path);
    struct stat st{};
    // Folders count as existing here, unlike in LooseFileExists.
    return !found.empty() && ::stat(found.c_str(), &st) == 0 ? 0 : -1;
}

int64_t GetLooseFileTime(const std::string& path)
{
    const std::string found = FindLoosePath(path);
    struct stat st{};
    if (found.empty() || ::stat(found.c_str(), &st) != 0) {
        return 0;
    }
    return static_cast<int64_t>(st.st_mtime);
}

void ListDirectory(std::vector<std::string>& out, const std::string& directory, const char* filter)
{
    // Cleared before the lookup, so a missing or unreadable folder yields an empty list and no
    // leftovers.
    out.clear();
    const std::string found = FindLoosePath(directory);
    if (found.empty()) {
        return;
    }
    DIR* d = ::opendir(found.c_str());
    if (d == nullptr) {
        return;
    }
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
        names.emplace_back(e->d_name);
    }
    ::closedir(d);
    // Sorting by bytes makes the result independent of the file system's order.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (filter == nullptr || *filter == '\0') {
            out.push_back(name);
            continue;
        }
        // The lower-cased copy serves the comparison alone; the name is returned in its own case.
        // The filter is not lowered, so it has to be given in lower case: ".pac" finds
        // "Chara.PAC".
        std::string lower = name;
        for (char& c : lower) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (lower.find(filter) != std::string::npos) {
            out.push_back(name);
        }
    }
}

} // namespace pel
