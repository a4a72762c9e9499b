/*
 * Keeps up the save memory's interface without storing anything in it: reads and writes check
 * their range and report success, but move no bytes. The header consists of a magic string, a word
 * of slot bits and a last-slot word. The accessors for those two words use the caller's kept words
 * when a keeper is set, and otherwise go through the emulated accesses, where header reads yield
 * zeros. Error flags are shared by all accesses and cleared at the start of each.
 */
#include "rules/runtime/handheldsram.h"

#include <cstring>

// "HHDTessivar" "の" "SRAM" "イメージ" " 00000" in Shift-JIS, then a zero.
const uint8_t kSramMagic[kSramMagicSize] = {
    'H', 'H', 'D', 'T', 'e', 's', 's', 'i', 'v', 'a', 'r', 0x82, 0xCC, 'S', 'R', 'A',
    'M', 0x83, 0x43, 0x83, 0x81, 0x81, 0x5B, 0x83, 0x57, ' ', '0', '0', '0', '0', '0', 0,
};

namespace {

// Zero from the module's start, cleared by every access.
uint16_t g_errorFlags = 0;
// Set by the first open and never cleared again.
bool g_opened = false;
HandheldSramKeptWords* g_kept = nullptr;

bool ReadWord(uint32_t offset, uint32_t& value)
{
    value = 0;
    // The flags must be tested after the access, because the access itself resets them.
    return HandheldSramRead(&value, offset, sizeof value) && g_errorFlags == 0;
}

bool WriteWord(uint32_t offset, uint32_t value)
{
    return HandheldSramWrite(offset, &value, sizeof value) && g_errorFlags == 0;
}

} // namespace

uint16_t HandheldSramErrorFlags() { return g_errorFlags; }

void HandheldSramRaiseError(uint16_t bit)
{
    // Accepts exactly one bit from 1 to 512. For 6, 6 & 5 is 4, so it is ignored, as are 0 and
    // 1024.
    if (bit != 0 && bit <= 512 && (bit & (bit - 1)) == 0) {
        g_errorFlags |= bit;
    }
}

bool HandheldSramRead(void* /*destination*/, uint32_t offset, uint32_t length)
{
    g_errorFlags = 0;
    // The sum is taken in 64 bits so that it can't wrap: offset 0xFFFFFFF0 plus 0x20 would come to
    // 0x10 in 32 bits and pass. Offset 0x7FFC with 4 bytes just fits.
    return length != 0 && uint64_t{offset} + length <= kHandheldSaveSize;
}

bool HandheldSramWrite(uint32_t offset, const void* /*source*/, uint32_t length)
{
    g_errorFlags = 0;
    return length != 0 && uint64_t{offset} + length <= kHandheldSaveSize;
}

bool HandheldSramHeaderValid(const uint8_t* magic, uint32_t slotBits, uint32_t lastSlot)
{
    // Slot bits may use bits 0 and 1 only, so 3 passes and 4 fails; the last slot must be 0 or 1.
    return magic != nullptr && std::memcmp(magic, kSramMagic, kSramMagicSize) == 0 && (slotBits & ~3u) == 0 &&
           lastSlot < 2;
}

bool HandheldCheckSram()
{
    // The reads fill nothing, so the buffers start zeroed.
    uint8_t magic[kSramMagicSize] = {};
    if (!HandheldSramRead(magic, 0, kSramMagicSize) || g_errorFlags != 0) {
        return false;
    }
    uint32_t slotBits = 0;
    uint32_t lastSlot = 0;
    if (!ReadWord(kSramSlotBitsOffset, slotBits) || !ReadWord(kSramLastSlotOffset, lastSlot)) {
        return false;
    }
    // With the magic still all zeros the comparison fails, so the emulated memory never counts as
    // initialised, even after HandheldInitSram.
    return HandheldSramHeaderValid(magic, slotBits, lastSlot);
}

bool HandheldInitSram()
{
    return HandheldSramWrite(0, kSramMagic, kSramMagicSize) && g_errorFlags == 0 &&
           WriteWord(kSramSlotBitsOffset, 0) && WriteWord(kSramLastSlotOffset, 0);
}

uint32_t HandheldSramSlotBits()
{
    // Kept words are returned directly, without the header check that the emulated path needs.
    if (g_kept != nullptr) {
        return g_kept->slotBits;
    }
    uint32_t bits = 0;
    if (!HandheldCheckSram() || !ReadWord(kSramSlotBitsOffset, bits)) {
        return 0;
    }
    return bits;
}

uint32_t HandheldSramLastSlot()
{
    if (g_kept != nullptr) {
        return g_kept->lastSlot;
    }
    uint32_t slot = 0;
    if (!HandheldCheckSram() || !ReadWord(kSramLastSlotOffset, slot)) {
        return 0;
    }
    return slot;
}

bool HandheldSramSetSlotBit(uint32_t slot, bool set)
{
    if (slot >= kSramSlotCount) {
        return false;
    }
    if (g_kept != nullptr) {
        g_kept->slotBits = set ? (g_kept->slotBits | (1u << slot)) : (g_kept->slotBits & ~(1u << slot));
        return true;
    }
    uint32_t bits = 0;
    if (!ReadWord(kSramSlotBitsOffset, bits)) {
        return false;
    }
    // Only the chosen bit changes: from 1, setting slot 1 gives 3, and clearing slot 0 then gives
    // 2.
    bits = set ? (bits | (1u << slot)) : (bits & ~(1u << slot));
    return WriteWord(kSramSlotBitsOffset, bits);
}

bool HandheldSramSetLastSlot(uint32_t slot)
{
    if (g_kept != nullptr) {
        g_kept->lastSlot = slot;
        return true;
    }
    return WriteWord(kSramLastSlotOffset, slot);
}

HandheldSramHandle HandheldSramOpen(HandheldSramHandle sram)
{
    // Only the first open clears the error flags; later calls just hand the argument back.
    if (!g_opened) {
        g_opened = true;
        g_errorFlags = 0;
    }
    return sram;
}

// The pointer is kept, not the words, so they must outlive their use here. Null returns the
// accessors to the emulated path.
void SetHandheldSramKeeper(HandheldSramKeptWords* kept) { g_kept = kept; }
