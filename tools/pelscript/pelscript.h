#pragma once

// Engine script images in text form.
//
// Source lines:
//   ; comment
//   .threads @a @b      entry label of each thread, in order
//   .locals N           local integer variables
//   .flags N            local flag bits
//   @label:             a position in the code
//   mnemonic operands   one instruction; operands separated by commas
// Operands: numbers (12, -3, 0x1F, 1.5 for floats), variables (L3 local,
// G4 global, V4100 any id), $L3 / $G4 for a value taken from a variable,
// "strings", and @labels for jump targets. `op N kind:value, ...` writes
// any opcode with explicit operand kinds (u16, int, float, var, str);
// `.bytes b0, b1, ...` writes an instruction byte for byte.

#include <cstdint>
#include <string>
#include <vector>

namespace pelscript {

// Returns false and sets `error` ("line N: ...") on a bad source.
bool Assemble(const std::string& source, std::vector<uint8_t>& image, std::string& error);

// The canonical listing of an image; Assemble of it gives the same bytes.
// Returns false when the header does not hold.
bool Disassemble(const std::vector<uint8_t>& image, std::string& listing, std::string& error);

} // namespace pelscript
