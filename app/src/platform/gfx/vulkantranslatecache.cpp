// The shader translation cache kept between runs, one checked file per object.
#include "platform/gfx/vulkantranslatecache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "sys/base/bytereader.h"
#include "sys/base/hash.h"

namespace pel::gfx::vulkan {

namespace {

// An entry: magic, stage, outcome, object size, payload size, version
// hash, the object, the payload (SPIR-V or the refusal), then the hash of
// all before it.
constexpr char kMagic[8] = {'P', 'E', 'L', 'S', 'P', 'V', '0', '1'};
// Eight bytes of magic, four 32-bit fields and the 64-bit version hash: 8 + 4 * 4 + 8 = 32. The
// object starts at this offset, so a change to the header has to reach the writer, the reader and
// this number together.
constexpr std::size_t kHeader = 32;

std::mutex g_folderLock;
std::optional<std::string> g_folder; // set by SetShaderCacheFolder

// Worked out on first use and then reused. It goes into both the file name and the header, so
// entries of another translator version are neither looked up nor accepted.
uint64_t VersionHash()
{
    static const uint64_t hash = HashFnv1a64(TranslatorVersion());
    return hash;
}

// Low byte first whatever the host's byte order: 0x01020304 goes out as 04 03 02 01.
void PutLe32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

void PutLe64(std::vector<uint8_t>& out, uint64_t v)
{
    for (int i = 0; i < 8; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

uint64_t LoadLe64(const uint8_t* p) { return uint64_t(LoadLe32(p)) | uint64_t(LoadLe32(p + 4)) << 32; }

// Makes each missing folder of `path` (which ends in '/').
bool MakeFolders(const std::string& path)
{
    // The search starts at 1 to step over the root slash, and the path up to each later slash is
    // made in turn: "/a/b/" gives "/a", then "/a/b". Without the closing slash the last folder
    // would not be made.
    for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
        const std::string part = path.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// Type and size are taken from the open descriptor, not the path, so they describe the very file
// being read. On false `out` may hold part of the data and must be dropped. A file that ends
// before its stated size fails; an interrupted read is tried again.
bool ReadWhole(const std::string& path, std::size_t limit, std::vector<uint8_t>* out)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) <= limit;
    if (ok) {
        out->resize(std::size_t(st.st_size));
        std::size_t got = 0;
        while (ok && got < out->size()) {
            const ssize_t n = ::read(fd, out->data() + got, out->size() - got);
            if (n > 0) {
                got += std::size_t(n);
            } else if (n == 0 || errno != EINTR) {
                ok = false;
            }
        }
    }
    ::close(fd);
    return ok;
}

} // namespace

std::string ShaderCacheFolder()
{
    {
        std::lock_guard<std::mutex> lock(g_folderLock);
        if (g_folder) {
            // An empty override is returned as it is: with a slash added, "off" would become the
            // root folder.
            if (g_folder->empty() || g_folder->back() == '/') return *g_folder;
            return *g_folder + "/";
        }
    }
    // A relative base is not one (the base-directory rules say to ignore it).
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && cache[0] == '/') return std::string(cache) + "/KVELDAR/shaders/";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.cache/KVELDAR/shaders/";
    return "";
}

void SetShaderCacheFolder(std::optional<std::string> folder)
{
    std::lock_guard<std::mutex> lock(g_folderLock);
    g_folder = std::move(folder);
}

// The version hash and the stage go in front of the object's bytes, so the same object under two
// stages gets two names. Two objects can still share a 64-bit hash, which is why the reader
// compares the stored object too.
std::string ShaderCacheKey(const void* blob, std::size_t size, ShaderStage stage)
{
    std::vector<uint8_t> keyed;
    keyed.reserve(size + 12);
    PutLe64(keyed, VersionHash());
    PutLe32(keyed, uint32_t(stage));
    const auto* b = static_cast<const uint8_t*>(blob);
    keyed.insert(keyed.end(), b, b + size);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(HashFnv1a64(keyed.data(), keyed.size())));
    return hex;
}

std::optional<Translation> ReadCachedTranslation(const void* blob, std::size_t size, ShaderStage stage)
{
    const std::string folder = ShaderCacheFolder();
    if (folder.empty()) return std::nullopt;
    std::vector<uint8_t> entry;
    // The limit is the largest entry the writer makes for this object: header, object, greatest
    // payload and the 8 bytes of closing hash. A larger file is turned down before memory is set
    // aside for it.
    if (!ReadWhole(folder + ShaderCacheKey(blob, size, stage), kHeader + size + kMaxTranslatorOutput + 8, &entry))
        return std::nullopt;
    ByteReader r(entry.data(), entry.size());
    const uint8_t* magic = nullptr;
    uint32_t entryStage = 0, outcome = 0, objectSize = 0, payloadSize = 0;
    const uint8_t* version = nullptr;
    if (!r.Bytes(8, magic) || std::memcmp(magic, kMagic, 8) != 0 || !r.U32(entryStage) || !r.U32(outcome) ||
        !r.U32(objectSize) || !r.U32(payloadSize) || !r.Bytes(8, version))
        return std::nullopt;
    // The sum is done in 64 bits so that sizes read from the file cannot wrap it, and the exact
    // match keeps the object and payload pointers below inside the entry. A 100-byte object with a
    // 40-byte payload needs 32 + 100 + 40 + 8 = 180 bytes.
    if (entryStage != uint32_t(stage) || outcome > 1 || objectSize != size || LoadLe64(version) != VersionHash() ||
        entry.size() != kHeader + uint64_t(objectSize) + payloadSize + 8)
        return std::nullopt;
    const std::size_t body = entry.size() - 8;
    if (HashFnv1a64(entry.data(), body) != LoadLe64(entry.data() + body)) return std::nullopt;
    const uint8_t* object = entry.data() + kHeader;
    if (size && std::memcmp(object, blob, size) != 0) return std::nullopt;
    const uint8_t* payload = object + size;
    Translation t;
    if (outcome == 0) {
        // SPIR-V is a stream of 32-bit words, so its payload must be a positive multiple of four.
        // A refusal's text may have any length, even none.
        if (payloadSize == 0 || payloadSize % 4 != 0) return std::nullopt;
        t.outcome = Translation::Translated;
        t.spirv.resize(payloadSize / 4);
        std::memcpy(t.spirv.data(), payload, payloadSize);
    } else {
        t.outcome = Translation::Refused;
        t.error.assign(reinterpret_cast<const char*>(payload), payloadSize);
    }
    return t;
}

bool WriteCachedTranslation(const void* blob, std::size_t size, ShaderStage stage, const Translation& t)
{
    if (t.outcome != Translation::Translated && t.outcome != Translation::Refused) return false;
    const std::string folder = ShaderCacheFolder();
    if (folder.empty() || size > UINT32_MAX || !MakeFolders(folder)) return false;
    const std::size_t payloadSize = t.outcome == Translation::Translated ? t.spirv.size() * 4 : t.error.size();
    // The same bound goes into the reader's size limit; a longer payload could be written but not
    // read back.
    if (payloadSize > kMaxTranslatorOutput) return false;
    std::vector<uint8_t> entry(kMagic, kMagic + 8);
    entry.reserve(kHeader + size + payloadSize + 8);
    PutLe32(entry, uint32_t(stage));
    PutLe32(entry, t.outcome == Translation::Translated ? 0 : 1);
    PutLe32(entry, uint32_t(size));
    PutLe32(entry, uint32_t(payloadSize));
    PutLe64(entry, VersionHash());
    const auto* b = static_cast<const uint8_t*>(blob);
    entry.insert(entry.end(), b, b + size);
    const auto* p = t.outcome == Translation::Translated ? reinterpret_cast<const uint8_t*>(t.spirv.data())
                                                         : reinterpret_cast<const uint8_t*>(t.error.data());
    entry.insert(entry.end(), p, p + payloadSize);
    // The hash is taken before its own eight bytes are appended, so it covers just what the reader
    // calls `body`.
    PutLe64(entry, HashFnv1a64(entry.data(), entry.size()));

    // A temporary name of its own, so that two writers of one entry (two
    // threads, two running games) never share a half-written file. It is
    // not synced: an entry lost or cut short by a crash reads as missing.
    static std::atomic<uint64_t> serial{0};
    const std::string path = folder + ShaderCacheKey(blob, size, stage);
    const std::string temp = path + "." + std::to_string(::getpid()) + "." + std::to_string(serial++) + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < entry.size()) {
        const ssize_t n = ::write(fd, entry.data() + done, entry.size() - done);
        if (n > 0) {
            done += std::size_t(n);
        } else if (n == 0 || errno != EINTR) {
            ok = false;
        }
    }
    // The close comes first in the expression so that the descriptor is released even after a
    // failed write; an error from the close itself also keeps the entry from being renamed into
    // place.
    ok = ::close(fd) == 0 && ok;
    // Both names lie in one folder, so the rename swaps the entry in one step and a reader opens
    // either the old file or the complete new one.
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

} // namespace pel::gfx::vulkan
