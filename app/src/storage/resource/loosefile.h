#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pel {

// Plain files. Paths may use '\\' or '/'; both are turned into '/' here,
// where files are opened. A path that does not exist as written is looked
// up again folder by folder without regard to the case of 'A'-'Z', so
// content named in another case is still found.
std::string NormaliseSeparators(const std::string& path);
// The path as it exists on disk, or "" when nothing matches.
std::string FindLoosePath(const std::string& path);

// The whole file in a new buffer (FreeResourceBuffer). Null, size untouched,
// when the file cannot be opened; null with size 0 when it is empty. Files
// of 4 GiB or more are refused (sizes are 32-bit further on).
uint8_t* ReadLooseFile(const std::string& path, uint64_t* sizeOut);
bool LooseFileExists(const std::string& path);
uint64_t GetLooseFileSize(const std::string& path);
// 0 when the path exists, -1 when not.
int StatLooseFile(const std::string& path);
// The file's last modification in seconds since 1970; 0 when it is not there.
int64_t GetLooseFileTime(const std::string& path);
// Every entry of the folder ("." and ".." included), or those whose
// lower-cased name contains `filter` when it is given and not empty.
void ListDirectory(std::vector<std::string>& out, const std::string& directory, const char* filter);

} // namespace pel
