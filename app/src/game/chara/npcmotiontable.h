#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The motion files of the characters by index, and which of them each
// character code loads. A character's motions are the animations of its
// files appended in list order, so a motion index is a place in its list.
namespace MotionFileTable {

constexpr int32_t kSize = 566;

// The base name of file `index` (the archive item is the name + ".zem");
// empty for index 0, an index outside the table or a file whose name is
// not known.
std::string_view Name(int32_t index);
// Replaces the names (index i gets names[i]); the rest of the table reads
// empty. Tests and content bring their own rows through it.
void Replace(std::vector<std::string> names);
// Back to the built-in names.
void Restore();
// How many of the built-in names are known.
int32_t KnownCount();

} // namespace MotionFileTable

// One row of the character motion table.
struct CharaMotionRow {
    int32_t code = 0;
    const int16_t* files = nullptr;
    int16_t count = 0;
};

namespace CharaMotionTable {

constexpr int32_t kRowCount = 56;

// The first row of the code; null for a code without one.
const CharaMotionRow* Find(int32_t code);
std::span<const CharaMotionRow> Rows();

} // namespace CharaMotionTable

// The dwarfs' fifteen motion files, by list.
std::span<const int16_t> DwarfMotionFiles();
