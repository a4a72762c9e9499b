#pragma once

class CMinigame;

// What the games that take the field over do with it: at the start the
// main game draws the minigame passes, the weather and season effects stop
// and are released and the action guide's balloons are hidden; at the end
// the base gives its saved state back (the script's area among it), the
// field passes return, the environment is enabled and switched for the
// current map, the balloons come back unless the options hide them and the
// area music plays again.
void TakeFieldForMinigame();
void HandFieldBackFromMinigame(CMinigame& game);
