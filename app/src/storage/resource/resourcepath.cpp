/*
 * Turns content names into paths and sends reads, existence tests and listings to either the open
 * disc image or loose files. MakeResourcePath checks a name and puts the disc prefix or the loose
 * root in front; Route later recognises that front part, checks the rest again and picks the
 * store. The roots, the opened flag, the lock and the single archive slot are process-wide state
 * behind these functions. InitResourceRoots sets the roots and loads the passwords, so it belongs
 * before FindContent or OpenDiscImage, which choose the content that later names resolve to.
 */
#include "storage/resource/resourcepath.h"

#include <atomic>
#include <cstring>
#include <filesystem>

#include "storage/resource/discpassword.h"
#include "storage/resource/loosefile.h"
#include "storage/resource/resbuffer.h"
#include "sys/config/datahome.h"
#include "sys/steam/steamservices.h"

namespace pel {

namespace {

ResourceRoots g_roots;
std::atomic<bool> g_opened{false};
// Null until CreateResourceLock runs, and null again after DeleteResourceLock.
std::atomic<CWinThreadSync*> g_resourceLock{nullptr};
// Backs GetResourcePath; each call overwrites it, so earlier references and C strings from it stop
// being usable.
std::string g_pathBuffer;

// Closes the archive when the static holder is destroyed at program exit.
struct DiscSlotHolder {
    ZipArchiveSlot slot;
    ~DiscSlotHolder() { CloseZipArchive(slot); }
};

DiscSlotHolder& DiscHolder()
{
    static DiscSlotHolder holder;
    return holder;
}

bool IsDiscPath(const std::string& path)
{
    // The same six characters are cut off with substr(6) elsewhere, so discPrefix in the roots has
    // to hold this exact text.
    return path.compare(0, 6, "DISC::") == 0;
}

// The part of a resolved loose path below the loose-file root, or false
// when the path does not lie under it.
bool StripLooseRoot(const std::string& path, std::string& rest)
{
    // Both sides are brought to '/', because a resolved path may carry backslashes while the root
    // is written with slashes. The comparison itself is case-sensitive.
    const std::string root = NormaliseSeparators(g_roots.looseRoot);
    const std::string p = NormaliseSeparators(path);
    if (p.compare(0, root.size(), root) != 0) {
        return false;
    }
    rest = p.substr(root.size());
    return true;
}

// Where a resolved path is read from: the disc image, a loose file, or
// nowhere (outside the roots, or an unsafe name below them).
enum class Store { Disc, Loose, None };

// For the disc, `rest` becomes the name inside the archive; for loose files it stays the full
// path. A "DISC::" path used while the image is closed falls through to the loose test and is
// refused unless it lies under that root.
Store Route(const std::string& path, std::string& rest)
{
    if (IsDiscImageOpen() && IsDiscPath(path)) {
        rest = path.substr(6);
        return IsSafeResourceName(rest) ? Store::Disc : Store::None;
    }
    std::string below;
    // Checks just the part below the root, since the default root itself begins with "../" steps
    // that the name check refuses.
    if (!StripLooseRoot(path, below) || !IsSafeResourceName(below)) {
        return Store::None;
    }
    rest = path;
    return Store::Loose;
}

// An unsafe name resolves to "", which Route then sends to Store::None, so callers need no check
// of their own.
std::string Resolve(const std::string& path, bool resolved)
{
    if (resolved) {
        return path;
    }
    std::string out;
    MakeResourcePath(path, out, true);
    return out;
}

} // namespace

void InitResourceRoots(const std::string& exeDir)
{
    // Starts from the defaults, so the loose root and the development image keep their relative
    // paths; just the image path and the user folder are set here.
    ResourceRoots roots;
    roots.discImagePath = exeDir;
    if (!roots.discImagePath.empty() && roots.discImagePath.back() != '/' && roots.discImagePath.back() != '\\') {
        roots.discImagePath += '/';
    }
    roots.discImagePath += "./disc";
    const std::string home = UserDataHome();
    // Without both a data home and a product name the user folder stays empty, and FindContent
    // leaves out its two places.
    if (!home.empty() && !GetSteamProductName().empty()) {
        roots.userContentFolder = home + "/" + GetSteamProductName() + "/";
    }
    SetResourceRoots(roots);
    LoadDiscPasswordSetting(exeDir);
}

void SetResourceRoots(const ResourceRoots& roots)
{
    g_roots = roots;
}

const ResourceRoots& GetResourceRoots()
{
    return g_roots;
}

bool IsSafeResourceName(std::string_view name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\') {
        return false;
    }
    // Refuses drive forms such as "C:data", and with them any name whose second character is a
    // colon.
    if (name.size() >= 2 && name[1] == ':') {
        return false;
    }
    std::size_t start = 0;
    // Compares whole steps between either kind of slash, so "a\\..\\b" is refused while "a/..b"
    // passes.
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) {
            end = name.size();
        }
        if (name.substr(start, end - start) == "..") {
            return false;
        }
        start = end + 1;
    }
    // A NUL would cut the path short once it is passed on as a C string, so the name opened would
    // differ from the one checked.
    return name.find('\0') == std::string_view::npos;
}

void CreateResourceLock()
{
    // Keeps a lock that is already there, so a repeated call does not replace it.
    if (g_resourceLock.load() == nullptr) {
        g_resourceLock.store(new CWinThreadSync(0));
    }
}

void DeleteResourceLock()
{
    // The pointer is emptied before the delete, so later GetResourceLock calls get null and not a
    // dead object.
    delete g_resourceLock.exchange(nullptr);
}

CWinThreadSync* GetResourceLock()
{
    return g_resourceLock.load();
}

void MakeResourcePath(std::string_view name, std::string& out, bool backslashes)
{
    // `name` must not be a view into `out`, which is cleared before the name is read.
    ScopedSyncLock<CWinThreadSync> lock(GetResourceLock());
    out.clear();
    if (!IsSafeResourceName(name)) {
        return;
    }
    // The store is decided when the path is built. A path kept across opening or closing the image
    // still names the old store.
    out = IsDiscImageOpen() ? g_roots.discPrefix : g_roots.looseRoot;
    out += name;
    if (backslashes) {
        for (char& c : out) {
            if (c == '/') {
                c = '\\';
            }
        }
    }
}

const std::string& GetResourcePath(std::string_view name, bool backslashes)
{
    // MakeResourcePath takes the same lock again inside, so this relies on the lock being
    // recursive. It covers the filling of the buffer but not the caller's later use of it.
    ScopedSyncLock<CWinThreadSync> lock(GetResourceLock());
    MakeResourcePath(name, g_pathBuffer, backslashes);
    return g_pathBuffer;
}

const char* GetResourcePathCStr(std::string_view name, bool backslashes)
{
    return GetResourcePath(name, backslashes).c_str();
}

// Example: "DISC::chara\\a.bin" becomes "chara/a.bin".
std::string ResourceNameOf(const std::string& path)
{
    if (IsDiscPath(path)) {
        return NormaliseSeparators(path.substr(6));
    }
    std::string rest;
    if (StripLooseRoot(path, rest)) {
        return rest;
    }
    return NormaliseSeparators(path);
}

uint8_t* ReadResourceFileInto(const std::string& path, void* dest, std::size_t destCapacity, uint32_t* sizeOut,
                              bool resolved)
{
    // Set before any work, so the early returns for a refused or missing file report size 0.
    if (sizeOut) {
        *sizeOut = 0;
    }
    const std::string p = Resolve(path, resolved);
    std::string rest;
    switch (Route(p, rest)) {
    case Store::Disc:
        return ReadZipItem(GetDiscSlot(), rest, dest, destCapacity, sizeOut);
    case Store::None:
        return nullptr;
    case Store::Loose:
        break;
    }
    uint64_t size = 0;
    uint8_t* bytes = ReadLooseFile(rest, &size);
    if (bytes == nullptr) {
        return nullptr;
    }
    if (dest == nullptr) {
        // The narrowing loses nothing, because ReadLooseFile refuses files of 4 GiB or more.
        if (sizeOut) {
            *sizeOut = static_cast<uint32_t>(size);
        }
        return bytes;
    }
    // The loose file is read into its own buffer first, so `dest` stays untouched when the bytes
    // do not fit.
    if (size > destCapacity) {
        FreeResourceBuffer(bytes);
        return nullptr;
    }
    std::memcpy(dest, bytes, static_cast<std::size_t>(size));
    FreeResourceBuffer(bytes);
    if (sizeOut) {
        *sizeOut = static_cast<uint32_t>(size);
    }
    return static_cast<uint8_t*>(dest);
}

uint8_t* ReadResourceFile(const std::string& path, uint32_t* sizeOut, bool resolved)
{
    // A null destination selects the branch that hands the caller a new buffer to free.
    return ReadResourceFileInto(path, nullptr, 0, sizeOut, resolved);
}

bool ResourceFileExists(const std::string& path, bool resolved)
{
    const std::string p = Resolve(path, resolved);
    std::string rest;
    switch (Route(p, rest)) {
    case Store::Disc:
        return ZipItemExists(GetDiscSlot(), rest);
    case Store::Loose:
        return LooseFileExists(rest);
    case Store::None:
        break;
    }
    return false;
}

void ListResourceFiles(std::vector<std::string>& out, const std::string& directory, const char* filter)
{
    out.clear();
    if (IsDiscImageOpen() && IsDiscPath(directory)) {
        const std::string rest = directory.substr(6);
        if (IsSafeResourceName(rest)) {
            ListZipItems(GetDiscSlot(), out, rest, filter);
        }
        return;
    }
    std::string below;
    // The root folder itself may be listed.
    if (!StripLooseRoot(directory, below) || (!below.empty() && !IsSafeResourceName(below))) {
        return;
    }
    ListDirectory(out, directory, filter);
}

void OpenDiscImage()
{
    ZipArchiveSlot& slot = GetDiscSlot();
    const int index = GetDiscPasswordIndex();
    OpenZipArchive(slot, g_roots.discImagePath, index);
    // The development image is tried when the first open leaves no handle, with the same password
    // index.
    if (!slot.handle) {
        OpenZipArchive(slot, g_roots.developmentImagePath, index);
    }
    g_opened = slot.handle != nullptr;
}

namespace {

// Makes a path readable for the user: "/game/./disc" becomes "/game/disc". The clean-up works on
// the text alone, and if no absolute path can be formed the input is used as given.
std::string AbsolutePlace(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(NormaliseSeparators(path), ec);
    std::string out = (ec ? std::filesystem::path(path) : full.lexically_normal()).string();
    // A folder keeps its closing slash, so that it reads as one.
    if (!path.empty() && (path.back() == '/' || path.back() == '\\') && !out.empty() && out.back() != '/') {
        out += '/';
    }
    return out;
}

} // namespace

std::vector<ContentPlace> FindContent()
{
    using Kind = ContentPlace::Kind;
    using State = ContentPlace::State;
    struct Candidate {
        Kind kind;
        std::string path;
    };
    // The order is the priority, and the search stops at the first usable place. An existing loose
    // root therefore wins over an image in the user folder.
    std::vector<Candidate> candidates = {
        {Kind::Image, g_roots.discImagePath},
        {Kind::Image, g_roots.developmentImagePath},
        {Kind::Folder, g_roots.looseRoot},
    };
    if (!g_roots.userContentFolder.empty()) {
        candidates.push_back({Kind::Image, g_roots.userContentFolder + "disc"});
        candidates.push_back({Kind::Folder, g_roots.userContentFolder + "disc_test/"});
    }

    // Starts from a closed slot and a cleared flag, so a second search does not keep an image from
    // the first.
    CloseDiscImage();
    g_opened = false;
    std::vector<ContentPlace> places;
    const int index = GetDiscPasswordIndex();
    for (const Candidate& c : candidates) {
        // The absolute path is for the report; opening uses the candidate's own path.
        ContentPlace place{c.kind, AbsolutePlace(c.path), State::Absent};
        if (c.kind == Kind::Image) {
            std::error_code ec;
            const std::filesystem::path file(NormaliseSeparators(c.path));
            // Testing for the file first is what separates Absent from Damaged when an open fails.
            if (std::filesystem::exists(file, ec)) {
                if (OpenZipArchive(GetDiscSlot(), c.path, index)) {
                    g_opened = true;
                    place.state = State::Used;
                } else {
                    // Cleans up the shared slot after the failed open, before the next candidate
                    // uses it.
                    CloseZipArchive(GetDiscSlot());
                    place.state = State::Damaged;
                }
            }
        } else {
            const std::string found = FindLoosePath(c.path);
            std::error_code ec;
            if (!found.empty() && std::filesystem::is_directory(found, ec)) {
                // Stores the path as configured, not the spelling found on disk. StripLooseRoot
                // compares against this text, and the loose-file functions repeat the case-blind
                // lookup on each access.
                g_roots.looseRoot = c.path;
                place.state = State::Used;
            }
        }
        places.push_back(std::move(place));
        if (places.back().state == State::Used) break;
    }
    return places;
}

void CloseDiscImage()
{
    // Leaves g_opened as it is; IsDiscImageOpen looks at the handle as well.
    CloseZipArchive(GetDiscSlot());
}

bool IsDiscImageOpen()
{
    return g_opened.load() && GetDiscSlot().handle != nullptr;
}

ZipArchiveSlot& GetDiscSlot()
{
    return DiscHolder().slot;
}

} // namespace pel
