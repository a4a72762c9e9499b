// One open zip file: item keys and item reads under its lock.
#include "storage/resource/zipslot.h"

#include <cstring>
#include <limits>

#include "storage/resource/discpassword.h"
#include "storage/resource/resbuffer.h"

namespace pel {

// Opens a password-protected zip into a slot and serves reads, existence checks and listings from
// it. Each lookup first folds its path into a key, so "Data\A.bin" becomes "data/a.bin"; a path
// over the limit leaves the key empty and the lookup fails. OpenZipArchive must succeed first,
// since a slot without a handle answers null, false or an empty list.
bool MakeZipItemKey(const std::string& itemPath, std::string& key)
{
    key.clear();
    if (itemPath.size() > kMaxZipItemPath) {
        return false;
    }
    key = platform::ZipKeyLower(itemPath);
    for (char& c : key) {
        if (c == '\\') {
            c = '/';
        }
    }
    return true;
}

bool OpenZipArchive(ZipArchiveSlot& slot, const std::string& filePath, int passwordIndex)
{
    slot.handle.reset();
    slot.lock = std::make_unique<CWinThreadSync>(0);
    if (filePath.size() > kMaxZipItemPath) {
        return false;
    }
    char password[kDiscPasswordMax + 1];
    UnmaskDiscPassword(passwordIndex, password);
    slot.handle = platform::ZipReader::Open(filePath, password);
    // Wiped before the result is checked, so the plain password is cleared whether or not the open
    // succeeded.
    WipeDiscPassword(password, sizeof password);
    if (slot.handle) {
        slot.handle->BuildIndex();
    }
    return slot.handle != nullptr;
}

void CloseZipArchive(ZipArchiveSlot& slot)
{
    slot.handle.reset();
    slot.lock.reset();
}

uint8_t* ReadZipItem(ZipArchiveSlot& slot, const std::string& itemPath, void* dest, std::size_t destCapacity,
                     uint32_t* sizeOut)
{
    // Zeroed first so that every early return below reports size 0.
    if (sizeOut) {
        *sizeOut = 0;
    }
    if (!slot.handle) {
        return nullptr;
    }
    ScopedSyncLock<CWinThreadSync> lock(slot.lock.get());
    std::string key;
    if (!MakeZipItemKey(itemPath, key)) {
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    // Inflate reports success as 0. The size bound keeps the cast to the 32-bit sizeOut from
    // truncating.
    if (slot.handle->Inflate(key, bytes) != 0 || bytes.size() > std::numeric_limits<uint32_t>::max()) {
        return nullptr;
    }
    uint8_t* out = static_cast<uint8_t*>(dest);
    if (out == nullptr) {
        out = AllocResourceBuffer(bytes.size());
        if (out == nullptr) {
            return nullptr;
        }
    } else if (bytes.size() > destCapacity) {
        return nullptr;
    }
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!bytes.empty()) {
        std::memcpy(out, bytes.data(), bytes.size());
    }
    if (sizeOut) {
        *sizeOut = static_cast<uint32_t>(bytes.size());
    }
    return out;
}

bool ZipItemExists(const ZipArchiveSlot& slot, const std::string& itemPath)
{
    if (!slot.handle) {
        return false;
    }
    std::string key;
    return MakeZipItemKey(itemPath, key) && slot.handle->Find(key) != nullptr;
}

void ListZipItems(const ZipArchiveSlot& slot, std::vector<std::string>& out, const std::string& directory,
                  const char* filter)
{
    out.clear();
    if (!slot.handle) {
        return;
    }
    std::string prefix;
    if (!MakeZipItemKey(directory, prefix)) {
        return;
    }
    // The closing slash stops "data/map" from also matching "data/mapold/x.bin".
    if (prefix.empty() || prefix.back() != '/') {
        prefix += '/';
    }
    for (const auto& [key, rec] : slot.handle->GetIndex()) {
        if (rec.IsDirectory() || key.size() <= prefix.size()) {
            continue;
        }
        if (key.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        // Key folding swaps characters one for one, so the prefix length also fits the stored
        // path, and the name keeps its stored case.
        std::string rest = rec.storedPath.substr(prefix.size());
        // Only direct children are listed: under "data/", "data/a/b.bin" leaves "a/b.bin" and is
        // skipped.
        if (rest.find('/') != std::string::npos) {
            continue;
        }
        // The filter is a plain, case-sensitive substring, not a wildcard; null or empty accepts
        // every name.
        if (filter == nullptr || *filter == '\0' || rest.find(filter) != std::string::npos) {
            out.push_back(std::move(rest));
        }
    }
}

} // namespace pel
