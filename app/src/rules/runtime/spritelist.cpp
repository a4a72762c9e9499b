#include "rules/runtime/spritelist.h"

void InitSpriteList(SpriteList& list, uint8_t firstSprite, uint8_t firstAffine)
{
    list.nextSprite = list.firstSprite = firstSprite & 0x7F;
    list.nextAffine = list.firstAffine = firstAffine & 0x1F;
    for (SpriteEntry& e : list.entries) {
        e.attr0 |= kSpriteHidden;
    }
}
