#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/zip/zipkit.h"
#include "sys/thread/cwinthreadsync.h"

namespace pel {

// One open zip file with the lock that serialises its item reads.
struct ZipArchiveSlot {
    std::unique_ptr<platform::ZipReader> handle;
    std::unique_ptr<CWinThreadSync> lock;
};

// Item paths are looked up with 'A'-'Z' lower-cased and '\\' turned into
// '/'. Paths of more than 255 characters are refused, never cut short.
constexpr std::size_t kMaxZipItemPath = 255;
bool MakeZipItemKey(const std::string& itemPath, std::string& key);

bool OpenZipArchive(ZipArchiveSlot& slot, const std::string& filePath, int passwordIndex);
void CloseZipArchive(ZipArchiveSlot& slot);
// The item's bytes in a new buffer (FreeResourceBuffer), or copied into
// `dest` when it holds `destCapacity` bytes or more; null (size 0) for a
// missing item, one that does not inflate, or one that does not fit.
uint8_t* ReadZipItem(ZipArchiveSlot& slot, const std::string& itemPath, void* dest, std::size_t destCapacity,
                     uint32_t* sizeOut);
bool ZipItemExists(const ZipArchiveSlot& slot, const std::string& itemPath);
void ListZipItems(const ZipArchiveSlot& slot, std::vector<std::string>& out, const std::string& directory,
                  const char* filter);

} // namespace pel
