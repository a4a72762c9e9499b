#pragma once

#include <cstdint>

#include "rules/runtime/handheld.h"

// An image of the first 88 bytes of the display registers, laid out as the
// handheld's register map (offsets kRegDisplayControl .. kRegBrightness).
struct RegisterBlock {
    static constexpr uint32_t kSize = 88;

    uint16_t halfwords[kSize / 2] = {};

    // Out-of-range or odd offsets read 0 and write nothing.
    uint16_t Get16(uint32_t offset) const
    {
        return (offset & 1) == 0 && offset < kSize ? halfwords[offset / 2] : 0;
    }
    void Set16(uint32_t offset, uint16_t value)
    {
        if ((offset & 1) == 0 && offset < kSize) {
            halfwords[offset / 2] = value;
        }
    }
};
static_assert(sizeof(RegisterBlock) == RegisterBlock::kSize);

// Zeroes the block (through the memory-set service, then for certain: the
// service fills nothing), sets forced blank and identity affine matrices
// for backgrounds 2 and 3.
void ResetRegisterBlock(RegisterBlock& block);
// Sets the V-blank interrupt enable bit of the block's display status and
// writes the new status to the emulated display status register.
void EnableVBlankInterrupt(RegisterBlock& block);

// Writes one register of a block, or of the emulated I/O area when the
// block is null.
void WriteRegister(RegisterBlock* block, uint32_t offset, uint16_t value);
uint16_t ReadRegister(const RegisterBlock* block, uint32_t offset);
