#pragma once

#include <string>

namespace pel {

// Replaces a whole file so that a crash or a full disk midway leaves the old
// one intact: "<path>.tmp" in the same folder, written, synced, then renamed
// over it. The folder must exist. False on any failure; the old file stays.
bool WriteFileDurably(const std::string& path, const std::string& bytes);

} // namespace pel
