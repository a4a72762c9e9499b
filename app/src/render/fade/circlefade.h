#pragma once

namespace pel {

class CTaskFade;

// The field's screen fades on the screen fade task: types 2, 3 and 4 close
// (fade out) or open (fade in) the circle wipe, type 1 fades to white,
// any other type to black; speed kind 1 lasts 16 frames, 2 lasts 30 and
// any other kind 8. A fade in reverses the last fade. Null does nothing.
void StartCircleFade(CTaskFade* fade, int type, int kind);
void StartCircleFadeIn(CTaskFade* fade, int type, int kind);
int CircleFadeFrames(int kind);

} // namespace pel
