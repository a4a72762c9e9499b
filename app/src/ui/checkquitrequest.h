#pragma once

// Turns the window's close request into the quit confirmation (task 3300):
// the running top scene (the title, character making or the main game with
// the scenes over it) is stopped and the confirmation is opened with the
// id of that scene to return to. A close while no such scene runs (a fade
// between them) is dropped. When the confirmation cannot be created,
// nothing stays stopped and the run ends after the current frame, so a
// close is never lost.
void CheckQuitRequest();

// Lets the tasks the last check stopped run again, as far as they belong
// to the row of `askingTask` (3100, 1001 or 100) and still exist; a task
// stopped by someone else before the check stays stopped. Nothing for any
// other id.
void ResumeQuitRow(int askingTask);
