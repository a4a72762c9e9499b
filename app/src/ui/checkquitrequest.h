#pragma once

// Turns the window's close request into the quit confirmation. Until the
// quit-confirmation scene exists, the quit is confirmed at once: the
// request is cleared and the run stops after the current frame.
void CheckQuitRequest();
