#pragma once

#include <cstdint>

// Opens the field menu (task 1000) through the main game task's fade,
// unless it runs; the menu starts on `page`. Nothing without a main game
// task.
void StartMenuScene(int32_t page);
// The page the menu opens on: the one last asked for.
int32_t GetMenuStartPage();
