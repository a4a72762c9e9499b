#pragma once

// A small assembler for event scripts. One source text is one script:
//
//   ; comment (also #)
//   loop:                 a label: the code address of the next instruction
//   push 5                mnemonic and operand (decimal, 0x hex, or a label)
//   rel push8 3           the same with the relative flag (bit 7) set
//   .byte 0xA5 0x00       raw code bytes
//   .string "Hello\x81"   appends a string to the "STR " chunk
//   .switch 0 1=one 7=seven   a "JUMP" table: default target, key=target...
//
// Mnemonics by opcode: nop set addl subl mull divl modl add sub mul div mod
// and or inc dec neg not cmp load store dup drop push jmp jlt jle jz jnz jge
// jgt jmpind end call push16 push8 switch.
// Errors throw std::runtime_error naming the line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace escript {

struct SwitchTable {
    int32_t fallback = 0; // 0 or less: no default
    std::vector<std::pair<int32_t, int32_t>> entries; // key, target; ascending keys
};

struct Script {
    std::vector<uint8_t> code;
    std::vector<std::string> strings; // without their terminators
    std::vector<SwitchTable> tables;
};

Script Assemble(std::string_view source);

struct Chunk {
    std::string id; // four characters
    std::vector<uint8_t> data;
};

// Chunk data of the three known kinds.
std::vector<uint8_t> CodeData(const std::vector<uint8_t>& code);
std::vector<uint8_t> StringData(const std::vector<std::string>& strings);
std::vector<uint8_t> JumpData(const std::vector<SwitchTable>& tables);

// A RIFF "SCR " form of the chunks, in order and unpadded; the form size is
// the image length minus 8 unless one is given.
std::vector<uint8_t> BuildImage(const std::vector<Chunk>& chunks, std::optional<uint32_t> formSize = std::nullopt);
// "CODE", then "STR " and "JUMP" when the script has strings or tables.
std::vector<uint8_t> BuildImage(const Script& script);
std::vector<uint8_t> AssembleImage(std::string_view source);

// The data file: count, offsets (image i at 4 x count + offset[i]), images
// back to back after the list.
std::vector<uint8_t> BuildDataFile(const std::vector<std::vector<uint8_t>>& images);

} // namespace escript
