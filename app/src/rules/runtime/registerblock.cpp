// The display register image: its reset, the V-blank interrupt, and writes and reads through it.
#include "rules/runtime/registerblock.h"

#include <initializer_list>

// Resets the register image and routes register access either to such an image or, when the block
// is null, to the emulated I/O area. In both cases offsets out of range read 0 and write nothing.
void ResetRegisterBlock(RegisterBlock& block)
{
    CpuSet();
    block = RegisterBlock{};
    block.Set16(kRegDisplayControl, kDisplayControlForcedBlank);
    for (uint32_t affine : {uint32_t{kRegBg2Affine}, uint32_t{kRegBg3Affine}}) {
        // 0x0100 is 1.0 in the 8.8 fixed-point format of the affine registers.
        block.Set16(affine + 0, 0x0100); // PA
        block.Set16(affine + 2, 0);      // PB
        block.Set16(affine + 4, 0);      // PC
        block.Set16(affine + 6, 0x0100); // PD
    }
}

void EnableVBlankInterrupt(RegisterBlock& block)
{
    // Starts from the block's status, not the emulated register's, so the block's other bits are
    // written out too.
    const uint16_t status = block.Get16(kRegDisplayStatus) | kDisplayStatusVBlankIrq;
    block.Set16(kRegDisplayStatus, status);
    HandheldWrite16(kHandheldIoBase + kRegDisplayStatus, status);
}

void WriteRegister(RegisterBlock* block, uint32_t offset, uint16_t value)
{
    if (block != nullptr) {
        block->Set16(offset, value);
    } else if (offset < kHandheldIoSize) {
        HandheldWrite16(kHandheldIoBase + offset, value);
    }
}

uint16_t ReadRegister(const RegisterBlock* block, uint32_t offset)
{
    if (block != nullptr) {
        return block->Get16(offset);
    }
    return offset < kHandheldIoSize ? HandheldRead16(kHandheldIoBase + offset) : 0;
}
