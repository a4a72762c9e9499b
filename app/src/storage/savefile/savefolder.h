#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pel {

// The save folder, ending in '/': the XDG data folder ($XDG_DATA_HOME, else
// ~/.local/share), the application name (GetSteamProductName: "AppName"
// until the platform start-up) and the user id in 16 upper-case hex digits. Empty when no data folder can be found or the path would be
// longer than 259 characters. An override set with
// SetSaveFolderOverride is used as it is instead.
std::string GetSaveFolder();
// Empty to clear. Used by tests and tools to keep off the real folder.
void SetSaveFolderOverride(const std::string& folder);

std::string GetSaveFilePath(const std::string& name);

// Writes a whole file so that a crash or a full disk leaves the old file
// intact: a temporary file in the same folder, flushed and synced, then
// renamed over the old one. Creates the folder when missing.
bool WriteSaveFileDurably(const std::string& path, const std::uint8_t* data, std::size_t size);

// Reads a whole file; false when it cannot be opened or read.
bool ReadSaveFileWhole(const std::string& path, std::vector<std::uint8_t>& out);

// Test hook, run after the temporary file is written and before it is
// synced and renamed; returning false fails the write there.
using SaveWriteHook = std::function<bool(const std::string& path)>;
void SetSaveWriteHook(SaveWriteHook hook);

// Test hook, run after a file is read whole and before its bytes are
// handed back (a slow disk); returning false fails the read there, as a
// file the system may not read or a disk error would.
using SaveReadHook = std::function<bool(const std::string& path)>;
void SetSaveReadHook(SaveReadHook hook);

} // namespace pel
