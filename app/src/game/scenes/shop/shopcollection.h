#pragma once

#include <cstdint>

// Marks goods as obtained in the play data's collection flags. Goods 120,
// 121, 133, 134 and 135 stand for groups and mark every member; any other
// id marks itself. Nothing happens without play data.
void MarkItemCollected(int32_t itemId);
