#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pel {

// An archive block starts with a table of 64-byte entries:
//   u16 count (entry 0 only: entries in the table, entry 0 included),
//   u16 type, u32 offset, u32 size, 4 bytes unused, char name[48].
// A type-120 entry is a nested table at (its table's start + offset);
// every other entry's bytes lie at (block start + offset).
constexpr std::size_t kArcEntrySize = 64;
constexpr std::size_t kArcNameSize = 48;
constexpr uint16_t kArcTypeNested = 120;
// Nested tables below the outermost one, at most.
constexpr int kArcMaxNesting = 30;

struct ArcEntryView {
    uint16_t type = 0;
    uint32_t offset = 0;
    uint32_t size = 0;
    std::string_view name;
};

// True when every table of the block lies inside it, every name ends
// within its 48 bytes, every entry's bytes lie inside the block, nesting
// stays within kArcMaxNesting and the tables hold no more entries than the
// block has room for (so a table cannot lead back into itself). The other
// functions here expect a block that passed this check.
bool ValidateArcBlock(const uint8_t* block, std::size_t size);

uint16_t ArcEntryCount(const uint8_t* table);
ArcEntryView ReadArcEntry(const uint8_t* table, uint32_t index);

// Types 2, 3, 20, 40 (texture by name), 4 (PNG), 30 (DDS) and 5 take an
// object slot; a nested table adds its own count.
bool IsArcObjectType(uint16_t type);
int CountArcObjects(const uint8_t* table);

// The first entry named exactly `name` (byte for byte), searching nested
// tables where they stand; null when there is none.
const uint8_t* FindArcEntry(const uint8_t* table, std::string_view name);
ArcEntryView EntryAt(const uint8_t* entry);

// One line on stderr about an archive that could not be used; an archive
// that is not there (kArcCannotBeRead) is said once a run.
inline constexpr const char* kArcCannotBeRead = "cannot be read";
void LogArcProblem(const std::string& path, const char* what);

} // namespace pel
