#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace pel {

// Replaces a whole file so that a crash or a full disk midway leaves the old
// one intact: "<path>.tmp" in the same folder, written, synced, then renamed
// over it, and the folder synced. The folder must exist. `beforeSync`, when
// set, runs once the bytes are written and can fail the write there. False
// on any failure; the old file stays.
bool WriteFileDurably(const std::string& path, const void* data, std::size_t size,
                      const std::function<bool()>& beforeSync = nullptr);

} // namespace pel
