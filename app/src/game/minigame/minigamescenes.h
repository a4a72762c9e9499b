#pragma once

// Registers the minigames' scene tasks with the task factory; the script
// commands create the games by task id.
void RegisterMinigameScenes();
