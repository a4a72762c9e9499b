#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Message group files ("msg_<group>.bin": a table of 32-bit offsets, then
// UTF-16LE texts each ended by a zero unit) and the ".lzs" archive of one
// language that holds them.
namespace pel::tools {

// The table, then the texts in order.
std::vector<uint8_t> BuildGroupFile(const std::vector<std::u16string>& texts);
// The offsets written as given, then `tail` right after them, for
// malformed files and texts at chosen (odd) offsets.
std::vector<uint8_t> BuildRawGroupFile(const std::vector<uint32_t>& offsets, const std::vector<uint8_t>& tail);

// The ".lzs" block of an archive of group files, each under its group's
// file name. False for a group outside 0..38.
bool BuildMessageArchive(const std::map<int, std::vector<uint8_t>>& groups, std::vector<uint8_t>& lzs);

} // namespace pel::tools
