#pragma once

#include <cstdint>

// The 35 tutorials (0..34) and their seen marks in the play data (flag
// array 8, bit n for tutorial n). Ids outside 0..34 are no tutorial.
constexpr int32_t kTutorialCount = 35;

// Nothing without play data or for an id outside 0..34.
void SetTutorialSeen(int32_t id);
bool IsTutorialSeen(int32_t id);
// Opens the tutorial scene (task 3003, the id as parameter) through the
// main game task's fade when the tutorial exists, is unseen or `force` is
// set, and no tutorial runs; marks it seen. True when it was asked to open.
bool OpenTutorial(int32_t id, bool force);
