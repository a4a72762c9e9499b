#pragma once

#include <cstdint>

class CAdvScene;
class CMinigameTutorialWindow;

// What the step-driven games (the frisbee, the chicken battle, the horse
// race) run alike between their steps.

// A step's timer and the frame's time the steps read.
struct MinigameStepClock {
    // Seconds left; -1 while stopped.
    float timer = -1.0f;
    // The timer ran out this frame.
    bool expired = false;
    float frameTime = 0.0f;

    // Counts a running timer down by `dt`; it stops and is expired on the
    // frame it runs out.
    void CountDown(float dt);
};

// The conversation box past its opening (`subStep` 1 on): the message,
// alone when `first` is 0 or with the choices `first` and `second`, then
// the close. -1 while it runs, then the choice taken.
int32_t StepMinigameConversation(CAdvScene& adv, int32_t& subStep, int32_t messageId, int32_t first, int32_t second);

// One frame of the tutorial's reading (`subStep` 0 opens the window): true
// once it is read, and at once without the window or the guide scene.
bool StepMinigameTutorial(CMinigameTutorialWindow* window, int32_t& subStep);
