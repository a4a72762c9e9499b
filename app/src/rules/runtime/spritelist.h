#pragma once

#include <cstdint>

// One sprite-list entry, in the 52-byte sprite-cell format of the sprite
// files: the first word carries attribute 0 (y in its low 8 bits).
struct SpriteEntry {
    int32_t attr0 = 0;
    uint8_t rest[48] = {};
};
static_assert(sizeof(SpriteEntry) == 52);

// Attribute-0 bit 9: the sprite is not shown.
constexpr int32_t kSpriteHidden = 0x200;

struct SpriteList {
    static constexpr int kEntryCount = 128;

    uint8_t nextSprite = 0;
    uint8_t firstSprite = 0;
    uint8_t nextAffine = 0;
    uint8_t firstAffine = 0;
    SpriteEntry entries[kEntryCount];
};

// Starts the list at the given slots (masked to 0..127 and 0..31) and hides
// every entry.
void InitSpriteList(SpriteList& list, uint8_t firstSprite, uint8_t firstAffine);
