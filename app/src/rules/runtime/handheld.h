#pragma once

#include <cstddef>
#include <cstdint>

// The handheld the game rules were written for, as far as they still
// address it: one emulated 32-bit address space, its register map, the
// interrupt table and placeholders for the console's built-in routines.
// Nothing here is shown or played.

// Emulated addresses are offsets into the space.
constexpr uint32_t kHandheldSpaceSize = 256u << 20;

// Regions the rule layer uses; any access must lie inside one of them.
enum class HandheldRegion : int {
    None = 0,
    Io,
    Palette,
    Video,
    SpriteAttributes,
    SaveMemory,
};

constexpr uint32_t kHandheldIoBase = 0x04000000;
constexpr uint32_t kHandheldIoSize = 0x400;
constexpr uint32_t kHandheldPaletteBase = 0x05000000;
constexpr uint32_t kHandheldPaletteSize = 0x400;
constexpr uint32_t kHandheldVideoBase = 0x06000000;
constexpr uint32_t kHandheldVideoSize = 0x18000;
constexpr uint32_t kHandheldSpriteBase = 0x07000000;
constexpr uint32_t kHandheldSpriteSize = 0x400;
// Sprite tiles and sprite palettes within video and palette memory.
constexpr uint32_t kHandheldSpriteTileBase = kHandheldVideoBase + 0x10000;
constexpr uint32_t kHandheldSpritePaletteBase = kHandheldPaletteBase + 0x200;
constexpr uint32_t kHandheldSaveBase = 0x0E000000;
constexpr uint32_t kHandheldSaveSize = 0x8000;

// Register offsets from kHandheldIoBase.
enum HandheldRegister : uint32_t {
    kRegDisplayControl = 0x000,
    kRegDisplayStatus = 0x004,
    kRegVerticalCount = 0x006,       // VCOUNT: the scan line being drawn
    kRegBg0Control = 0x008,          // BGnCNT at 0x008 + 2n
    kRegBg0HorizontalOffset = 0x010, // BGnHOFS at 0x010 + 4n
    kRegBg0VerticalOffset = 0x012,   // BGnVOFS at 0x012 + 4n
    kRegBg1VerticalOffset = 0x016,
    kRegBg2Affine = 0x020, // PA, PB, PC, PD, then the reference point
    kRegBg3Affine = 0x030,
    kRegWindow0Horizontal = 0x040, // WIN0H: left edge high byte, right edge low byte
    kRegWindow1Horizontal = 0x042,
    kRegWindow0Vertical = 0x044,   // WIN0V: top edge high byte, bottom edge low byte
    kRegWindow1Vertical = 0x046,
    kRegWindowInside = 0x048,      // WININ
    kRegWindowOutside = 0x04A,     // WINOUT
    kRegMosaic = 0x04C,
    kRegBlendControl = 0x050, // BLDCNT
    kRegBlendAlpha = 0x052,   // BLDALPHA
    kRegBrightness = 0x054,   // BLDY
    kRegDmaChannel3 = 0x0D4,
    kRegKeyInput = 0x130,
    kRegInterruptEnable = 0x200,
    kRegInterruptRequest = 0x202,
    kRegWaitControl = 0x204,
    kRegInterruptMaster = 0x208,
};

// Display status bit 3: V-blank interrupt enable.
constexpr uint16_t kDisplayStatusVBlankIrq = 0x0008;
// Display status bit 1: horizontal blank; bit 5: V-count interrupt enable;
// bits 8 to 15: the V-count line.
constexpr uint16_t kDisplayStatusHBlank = 0x0002;
constexpr uint16_t kDisplayStatusVCountIrq = 0x0020;
// Display control bit 7: forced blank.
constexpr uint16_t kDisplayControlForcedBlank = 0x0080;

// Base of the space, made on first use and kept for the whole process.
uint8_t* HandheldSpace();

// The region that holds all of [address, address + length), or None.
HandheldRegion HandheldRegionOf(uint32_t address, uint32_t length);
// Host pointer to [address, address + length) when it lies inside one
// region, else null.
uint8_t* HandheldPointer(uint32_t address, uint32_t length);

// Checked accesses: false (and nothing written, or the output zeroed) when
// the range is outside every region or a halfword/word is misaligned.
bool HandheldWrite(uint32_t address, const void* data, uint32_t length);
bool HandheldRead(uint32_t address, void* out, uint32_t length);
bool HandheldWrite16(uint32_t address, uint16_t value);
bool HandheldWrite32(uint32_t address, uint32_t value);
uint16_t HandheldRead16(uint32_t address);
uint32_t HandheldRead32(uint32_t address);

// The key read. The rule layer has no key source of its own, so the read
// yields no key unless a source is set (tests, or a future input bridge).
// Bits from 0: A, B, Select, Start, Right, Left, Up, Down, R, L.
using HandheldKeySource = uint16_t (*)(void* user);
void SetHandheldKeySource(HandheldKeySource source, void* user);
uint16_t HandheldReadKeys();

// Interrupt table: one handler per interrupt source, entry 0 the V-blank.
using HandheldInterruptHandler = void (*)();
constexpr int kHandheldInterruptCount = 14;
// Stores the handler in the entry and returns it; an entry outside the
// table is ignored and null is returned.
HandheldInterruptHandler HandheldSetInterruptHandler(int entry, HandheldInterruptHandler handler);
HandheldInterruptHandler HandheldGetInterruptHandler(int entry);
// Writes the mask to the register at 0x202; returns 0.
int HandheldSetInterruptMask(uint16_t mask);
// Writes the interrupt-enable register and returns what it held.
uint16_t HandheldExchangeInterruptEnable(uint16_t value);
// Returns the previous state, always 0: nothing to restore.
uint16_t HandheldDisableInterrupts(uint16_t mask);
void HandheldRestoreInterrupts(uint16_t state);
// Returns at once: the emulated V-blank is never raised.
void HandheldWaitInterrupt(int flag, uint16_t mask);

// Called at every wait for the V-blank. None is set in the program, so the
// rule layer's task lists never run there; a test sets one to drive a
// scene frame by frame, and while it is set each wait raises the emulated
// V-blank first (see WaitVBlank).
using HandheldVBlankHook = void (*)(void* user);
void SetHandheldVBlankHook(HandheldVBlankHook hook, void* user);
bool HasHandheldVBlankHook();
// Calls the hook when one is set; it may throw.
void CallHandheldVBlankHook();

// Disables interrupts for a scope and restores them on leaving, when the
// saved state says there is something to restore.
class HandheldInterruptGuard {
public:
    explicit HandheldInterruptGuard(uint16_t mask = 1) : m_state(HandheldDisableInterrupts(mask)) {}
    ~HandheldInterruptGuard()
    {
        if (m_state != 0) {
            HandheldRestoreInterrupts(m_state);
        }
    }
    HandheldInterruptGuard(const HandheldInterruptGuard&) = delete;
    HandheldInterruptGuard& operator=(const HandheldInterruptGuard&) = delete;

private:
    uint16_t m_state;
};

// Formatted print to standard output.
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Placeholders for the console's system routines.
void CpuSet();      // copies or fills nothing
void HandheldNop3(); // the fast block copy: nothing, silently
void SoftReset();
uint32_t HandheldSquareRoot(uint32_t value);
int32_t HandheldArcTangent2(int16_t a, int16_t b);
// The direction of (x, y), y pointing up, as a 16-bit angle: 0 along +x,
// 0x4000 along +y, a full turn 0x10000; (0, 0) gives 0.
uint16_t ArcTan2(int32_t x, int32_t y);
int32_t HandheldArcTangent(int16_t value);
void* HandheldNullProc(const void* source, void* destination);
// Division by zero and the one overflowing quotient give 0.
int32_t HandheldDivide(int32_t a, int32_t b);
int32_t HandheldDivideSwapped(int32_t a, int32_t b);
int32_t HandheldModulo(int32_t a, int32_t b);
int32_t HandheldModuloSwapped(int32_t a, int32_t b);

void SoftResetRom();
void SoftResetExram();
void RegisterRamReset();
void SoundBiasSet();
void SoundBiasReset();
void BgAffineSet();
void ObjAffineSet();
void BitUnPack();
void LZ77UnCompWram();
void LZ77UnCompVram();
void HuffUnComp();
void RLUnCompWram();
void RLUnCompVram();
void Diff8bitUnFilterWram();
void Diff8bitUnFilterVram();
void Diff16bitUnFilter();
void SoundDriverMode();
void SoundDriverMain();
void SoundDriverVSync();
int SoundChannelClear();
void SoundDriverVSyncOff();
void SoundDriverVSyncOn();
int MultiBoot();
