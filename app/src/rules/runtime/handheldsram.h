#pragma once

#include <cstddef>
#include <cstdint>

#include "rules/runtime/handheld.h"

// The handheld's 32 KiB battery-backed save memory. The read and write
// services store and return nothing (the game is saved by the play data),
// so an image never checks valid here; the layout is kept for the callers.

constexpr uint32_t kSramMagicSize = 32;
constexpr uint32_t kSramSlotBitsOffset = 32;
constexpr uint32_t kSramLastSlotOffset = 36;
constexpr uint32_t kSramSlotSize = 16364;
constexpr uint32_t kSramSlotCount = 2;

// The image's magic text (Shift-JIS) with its terminating zero.
extern const uint8_t kSramMagic[kSramMagicSize];

// Error bits of the last read or write.
uint16_t HandheldSramErrorFlags();
// Sets the bit equal to `bit` for the powers of two 1 to 512; other values
// are ignored.
void HandheldSramRaiseError(uint16_t bit);

// Leaves `destination` as it was; false for length 0 and for bytes past
// the end of the memory (kHandheldSaveSize).
bool HandheldSramRead(void* destination, uint32_t offset, uint32_t length);
// Stores nothing; true when length is non-zero and the bytes lie inside
// the memory.
bool HandheldSramWrite(uint32_t offset, const void* source, uint32_t length);

// Whether a header with these contents is a valid image: the magic matches
// byte for byte, only slot bits 0 and 1 may be set, the last slot is 0 or 1.
bool HandheldSramHeaderValid(const uint8_t* magic, uint32_t slotBits, uint32_t lastSlot);
bool HandheldCheckSram();
bool HandheldInitSram();

// 0 when the image is invalid or a read fails.
uint32_t HandheldSramSlotBits();
uint32_t HandheldSramLastSlot();
constexpr uint32_t HandheldSramSlotOffset(uint32_t slot) { return 40 + kSramSlotSize * slot; }
static_assert(HandheldSramSlotOffset(kSramSlotCount) <= kHandheldSaveSize);
// Whether `length` bytes from `offset` lie inside one slot, and so inside
// the memory: a slot's image may not run into the next slot or off the end.
constexpr bool HandheldSramSlotHolds(uint32_t offset, uint64_t length)
{
    for (uint32_t slot = 0; slot < kSramSlotCount; ++slot) {
        const uint64_t start = HandheldSramSlotOffset(slot);
        if (offset >= start && offset - start + length <= kSramSlotSize) return true;
    }
    return false;
}
// The slot that begins at `offset`, or kSramSlotCount when none does.
constexpr uint32_t HandheldSramSlotAt(uint32_t offset)
{
    for (uint32_t slot = 0; slot < kSramSlotCount; ++slot) {
        if (offset == HandheldSramSlotOffset(slot)) return slot;
    }
    return kSramSlotCount;
}
// Sets or clears slot bit n (read, change, write back); false on an error
// or a slot outside the image.
bool HandheldSramSetSlotBit(uint32_t slot, bool set);
bool HandheldSramSetLastSlot(uint32_t slot);

// The save memory as its users hold it: the base of its region.
using HandheldSramHandle = uint32_t;
constexpr HandheldSramHandle kHandheldSram = 0x0E000000;
// The first call clears the error flags; returns `sram`.
HandheldSramHandle HandheldSramOpen(HandheldSramHandle sram);

// Header words kept in memory in place of the save memory's (tests: a
// save memory that keeps what is written). While one is set the slot bits
// and the last slot are read from it and written to it.
struct HandheldSramKeptWords {
    uint32_t slotBits = 0;
    uint32_t lastSlot = 0;
};
void SetHandheldSramKeeper(HandheldSramKeptWords* kept);
