// The emulated handheld's address space, checked reads and writes, keys and interrupt table.
#include "rules/runtime/handheld.h"

#include <sys/mman.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

namespace {

// Models a handheld's memory as one block indexed directly by address, together with its keys,
// interrupt table and system services. The read and write functions go through HandheldPointer,
// which accepts a range only if it lies wholly inside one entry of kRegions. Key source, interrupt
// handlers and V-blank hook are process-wide and set without locking. Nothing here raises an
// interrupt by itself: WaitVBlank fetches the handler from the table, calls it and then calls the
// hook. The arithmetic services compute results, while the other named services mostly just print
// their name.
struct RegionSpan {
    HandheldRegion region;
    uint32_t base;
    uint32_t size;
};

constexpr RegionSpan kRegions[] = {
    {HandheldRegion::Io, kHandheldIoBase, kHandheldIoSize},
    {HandheldRegion::Palette, kHandheldPaletteBase, kHandheldPaletteSize},
    {HandheldRegion::Video, kHandheldVideoBase, kHandheldVideoSize},
    {HandheldRegion::SpriteAttributes, kHandheldSpriteBase, kHandheldSpriteSize},
    {HandheldRegion::SaveMemory, kHandheldSaveBase, kHandheldSaveSize},
};

uint8_t* MapSpace()
{
    // 256 MiB of which the rules touch a few pages: the zero-filling heap
    // would write (and so make resident) all of it, so the space comes from
    // the system's zero pages, which are only backed once written.
    void* p = mmap(nullptr, kHandheldSpaceSize, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) {
        throw std::bad_alloc();
    }
    return static_cast<uint8_t*>(p);
}

HandheldKeySource g_keySource = nullptr;
void* g_keyUser = nullptr;

HandheldInterruptHandler g_interruptTable[kHandheldInterruptCount] = {};

HandheldVBlankHook g_vblankHook = nullptr;
void* g_vblankUser = nullptr;

void PrintService(const char* name) { DebugPrintf(">HandheldSystem : %s()\n", name); }

} // namespace

uint8_t* HandheldSpace()
{
    // Mapped on first use and kept until the process ends. If the mapping throws, the static stays
    // uninitialised and the next call tries again.
    static uint8_t* const space = MapSpace();
    return space;
}

HandheldRegion HandheldRegionOf(uint32_t address, uint32_t length)
{
    for (const RegionSpan& r : kRegions) {
        // Subtracting instead of adding address and length keeps the test from wrapping. In a
        // region of 0x400 bytes, offset 0x3F0 leaves 0x10, so a length of 0x10 passes and 0x11
        // fails. A zero length still needs an address inside the region.
        if (address >= r.base && address - r.base < r.size && length <= r.size - (address - r.base)) {
            return r.region;
        }
    }
    return HandheldRegion::None;
}

uint8_t* HandheldPointer(uint32_t address, uint32_t length)
{
    if (HandheldRegionOf(address, length) == HandheldRegion::None) {
        return nullptr;
    }
    return HandheldSpace() + address;
}

// All or nothing: a range that leaves its region writes no byte. Null data is accepted only with
// length 0, and memcpy is then skipped because it must not be given a null pointer.
bool HandheldWrite(uint32_t address, const void* data, uint32_t length)
{
    uint8_t* p = HandheldPointer(address, length);
    if (p == nullptr || (data == nullptr && length != 0)) {
        return false;
    }
    if (length != 0) {
        std::memcpy(p, data, length);
    }
    return true;
}

bool HandheldRead(uint32_t address, void* out, uint32_t length)
{
    const uint8_t* p = HandheldPointer(address, length);
    if (out == nullptr && length != 0) {
        return false;
    }
    if (p == nullptr) {
        if (length != 0) {
            // A refused range reads as zeros, so callers that ignore the result never see
            // uninitialised bytes.
            std::memset(out, 0, length);
        }
        return false;
    }
    if (length != 0) {
        std::memcpy(out, p, length);
    }
    return true;
}

bool HandheldWrite16(uint32_t address, uint16_t value)
{
    // A misaligned address is refused, not rounded down. The value is stored in the host's byte
    // order.
    return (address & 1) == 0 && HandheldWrite(address, &value, sizeof value);
}

bool HandheldWrite32(uint32_t address, uint32_t value)
{
    return (address & 3) == 0 && HandheldWrite(address, &value, sizeof value);
}

// Returns 0 for a misaligned or unmapped address, which the caller cannot tell from a stored 0.
uint16_t HandheldRead16(uint32_t address)
{
    uint16_t v = 0;
    if ((address & 1) == 0) {
        HandheldRead(address, &v, sizeof v);
    }
    return v;
}

uint32_t HandheldRead32(uint32_t address)
{
    uint32_t v = 0;
    if ((address & 3) == 0) {
        HandheldRead(address, &v, sizeof v);
    }
    return v;
}

void SetHandheldKeySource(HandheldKeySource source, void* user)
{
    g_keySource = source;
    g_keyUser = user;
}

uint16_t HandheldReadKeys()
{
    // Bits 10 to 15 are no keys.
    return g_keySource != nullptr ? static_cast<uint16_t>(g_keySource(g_keyUser) & 0x03FF) : 0;
}

HandheldInterruptHandler HandheldSetInterruptHandler(int entry, HandheldInterruptHandler handler)
{
    if (entry < 0 || entry >= kHandheldInterruptCount) {
        return nullptr;
    }
    // Null is stored like any handler; WaitVBlank then skips the call for that entry.
    g_interruptTable[entry] = handler;
    return handler;
}

HandheldInterruptHandler HandheldGetInterruptHandler(int entry)
{
    if (entry < 0 || entry >= kHandheldInterruptCount) {
        return nullptr;
    }
    return g_interruptTable[entry];
}

int HandheldSetInterruptMask(uint16_t mask)
{
    HandheldWrite16(kHandheldIoBase + kRegInterruptRequest, mask);
    return 0;
}

// Hands back the old value so that a caller can restore it with a second exchange.
uint16_t HandheldExchangeInterruptEnable(uint16_t value)
{
    const uint16_t previous = HandheldRead16(kHandheldIoBase + kRegInterruptEnable);
    HandheldWrite16(kHandheldIoBase + kRegInterruptEnable, value);
    return previous;
}

// The 0 says that nothing was enabled before. InterruptHandler saves it as its state, and its
// destructor then skips HandheldRestoreInterrupts.
uint16_t HandheldDisableInterrupts(uint16_t /*mask*/) { return 0; }

void HandheldRestoreInterrupts(uint16_t /*state*/) {}

void HandheldWaitInterrupt(int /*flag*/, uint16_t /*mask*/) {}

// The hook is also a switch: without one, WaitVBlank returns before it runs the V-blank handler.
void SetHandheldVBlankHook(HandheldVBlankHook hook, void* user)
{
    g_vblankHook = hook;
    g_vblankUser = user;
}

bool HasHandheldVBlankHook() { return g_vblankHook != nullptr; }

void CallHandheldVBlankHook()
{
    // Tested again although WaitVBlank has checked already, since the handler it runs in between
    // may clear the hook.
    if (g_vblankHook != nullptr) {
        g_vblankHook(g_vblankUser);
    }
}

void DebugPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    // Flushed on each call so that the text is out even if the program stops abruptly afterwards.
    std::fflush(stdout);
}

// Takes no arguments and touches no emulated memory; like the other printing services, it only
// leaves a trace of the call.
void CpuSet() { PrintService("CpuSet"); }
void HandheldNop3() {}
void SoftReset() { PrintService("SoftReset"); }

uint32_t HandheldSquareRoot(uint32_t value)
{
    // A double holds every 32-bit value exactly; the cast drops the fraction, so 10 gives 3.
    return static_cast<uint32_t>(std::sqrt(static_cast<double>(value)));
}

int32_t HandheldArcTangent2(int16_t a, int16_t b)
{
    return static_cast<int32_t>(std::atan2(static_cast<double>(a), static_cast<double>(b)));
}

uint16_t ArcTan2(int32_t x, int32_t y)
{
    // A full turn is 65536 units. Straight up (x 0, y 1) gives 16384; straight down gives -16384,
    // which the mask turns into 49152.
    constexpr double kUnitsPerRadian = 32768.0 / 3.14159265358979323846;
    const double units = std::atan2(static_cast<double>(y), static_cast<double>(x)) * kUnitsPerRadian;
    return static_cast<uint16_t>(static_cast<int32_t>(std::lround(units)) & 0xFFFF);
}

int32_t HandheldArcTangent(int16_t value) { return static_cast<int32_t>(std::atan(static_cast<double>(value))); }

void* HandheldNullProc(const void* /*source*/, void* /*destination*/) { return nullptr; }

int32_t HandheldDivide(int32_t a, int32_t b)
{
    // Both cases are undefined in C++ and may trap: the second quotient, 2147483648, does not fit.
    // Otherwise division truncates toward zero, so -7 / 2 is -3.
    if (b == 0 || (a == std::numeric_limits<int32_t>::min() && b == -1)) {
        return 0;
    }
    return a / b;
}

// The divisor comes first: (2, 10) gives 5, and a zero first argument gives 0.
int32_t HandheldDivideSwapped(int32_t a, int32_t b) { return HandheldDivide(b, a); }

int32_t HandheldModulo(int32_t a, int32_t b)
{
    if (b == 0 || (a == std::numeric_limits<int32_t>::min() && b == -1)) {
        return 0;
    }
    // The remainder takes the sign of the dividend: -7 by 2 gives -1.
    return a % b;
}

int32_t HandheldModuloSwapped(int32_t a, int32_t b) { return HandheldModulo(b, a); }

void SoftResetRom() { PrintService("SoftResetRom"); }
void SoftResetExram() { PrintService("SoftResetExram"); }
void RegisterRamReset() { PrintService("RegisterRamReset"); }
void SoundBiasSet() { PrintService("SoundBiasSet"); }
void SoundBiasReset() { PrintService("SoundBiasReset"); }
void BgAffineSet() { PrintService("BgAffineSet"); }
void ObjAffineSet() { PrintService("ObjAffineSet"); }
void BitUnPack() { PrintService("BitUnPack"); }
void LZ77UnCompWram() { PrintService("LZ77UnCompWram"); }
void LZ77UnCompVram() { PrintService("LZ77UnCompVram"); }
void HuffUnComp() { PrintService("HuffUnComp"); }
void RLUnCompWram() { PrintService("RLUnCompWram"); }
void RLUnCompVram() { PrintService("RLUnCompVram"); }
void Diff8bitUnFilterWram() { PrintService("Diff8bitUnFilterWram"); }
void Diff8bitUnFilterVram() { PrintService("Diff8bitUnFilterVram"); }
void Diff16bitUnFilter() { PrintService("Diff16bitUnFilter"); }
void SoundDriverMode() { PrintService("SoundDriverMode"); }
void SoundDriverMain() { PrintService("SoundDriverMain"); }
void SoundDriverVSync() { PrintService("SoundDriverVSync"); }
int SoundChannelClear()
{
    PrintService("SoundChannelClear");
    return 0;
}
void SoundDriverVSyncOff() { PrintService("SoundDriverVSyncOff"); }
void SoundDriverVSyncOn() { PrintService("SoundDriverVSyncOn"); }
int MultiBoot()
{
    PrintService("MultiBoot");
    return 0;
}
