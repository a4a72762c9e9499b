#pragma once

#include <string>

namespace pel {

class CWinSave;

inline constexpr int kSaveSlotCount = 9;

// "DPlaydata_" and the slot number; empty outside 0..8.
std::string SaveSlotFileName(int slot);

// Reads the nine slot files in order into the play data's slots. Each read
// is polled every 8 ms; a file that unpacks badly sets read error 12, one
// that is missing leaves its slot as it was, and one not finished within
// `limitMs` is cancelled so that its late result cannot be taken for the
// next slot. Each ended read is settled (CWinSave::SettleRead): a damaged
// file is said once and kept as ".bad", and one never read is not
// replaced. `tag` names the caller in the log.
void ReadSaveSlots(CWinSave& save, int limitMs, const char* tag);

} // namespace pel
