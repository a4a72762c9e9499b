#pragma once

// Turns the window's close request into the quit confirmation (task 3300):
// the running top scene (the title, character making or the main game with
// the scenes over it) is stopped and the confirmation is opened with the
// id of that scene to return to. When no such scene runs, or the
// confirmation cannot be created, nothing stays stopped and the run ends
// after the current frame, so a close is never lost.
void CheckQuitRequest();
