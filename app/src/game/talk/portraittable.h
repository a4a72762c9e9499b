#pragma once

#include <cstdint>
#include <string>

#include "game/talk/cadvscene.h"

// The conversation's portrait pictures by index, and where an emotion
// overlay sits on each.

constexpr int32_t kPortraitCount = 235;
// What callers pass for no portrait.
constexpr int32_t kNoPortrait = 235;

// "adv_" + character number + "_00_" + expression; "" outside 0..234.
std::string GetPortraitName(int32_t index);
// The character number of the picture (26 for "adv_026_..."); -1 outside
// the table.
int32_t GetPortraitCharacter(int32_t index);

// The overlay offset of a picture: x, y and a scale percent (0: none).
// Zeros outside the table.
CAdvScene::EmotionOffset GetEmotionOffsetRow(int32_t index);
// A caller's overlay offset on a picture: the row's x and y added, its
// scale percent taken for a caller's 0 and multiplied in otherwise. A
// picture outside the table leaves the offset as given.
CAdvScene::EmotionOffset ApplyEmotionOffsetRow(int32_t index, const CAdvScene::EmotionOffset& offset);
