#pragma once

#include <cstdint>

#include "rules/state/farmmaindata.h"

// A game kept in a slot of the handheld save memory: the length word, the
// record image, the 32-bit sum of the image's bytes. The save memory here
// keeps nothing and no image layout is built, so a load always fails at
// the length word; a save is refused before it writes, as the image does
// not fit its slot.

namespace FARMMAIN {

constexpr uint32_t kSaveImageSize = 74536;
// The length word, the image and the sum, as a slot would hold them: more
// than a slot (kSramSlotSize) or the whole memory holds, so every save is
// refused before it writes anything.
constexpr uint64_t kSaveImageSlotBytes = 4 + uint64_t{kSaveImageSize} + 4;
// Added to the save memory's error flags.
constexpr uint32_t kSaveErrorLength = 0x10000; // length or sum wrong
constexpr uint32_t kSaveErrorImage = 0x20000;  // image unreadable
constexpr uint32_t kSaveErrorSum = 0x30000;    // sum unreadable
// The name of a record whose load failed.
constexpr std::u16string_view kLoadFailedName = u"ロード失敗";

// Keeps records by slot offset in place of the save memory (tests): while
// one is set the load and the save go to it, and it returns their status.
// It holds whole records, not their bytes, so the image's size does not
// bind it; its offset does: only the start of a slot reaches it.
class SaveMemoryKeeper {
public:
    virtual ~SaveMemoryKeeper() = default;
    // Fills `out` (a blank record) when it keeps one at `offset`.
    virtual uint32_t Load(uint32_t offset, FarmMainData& out) = 0;
    virtual uint32_t Save(uint32_t offset, const FarmMainData& data) = 0;
};
void SetSaveMemoryKeeper(SaveMemoryKeeper* keeper);

} // namespace FARMMAIN
