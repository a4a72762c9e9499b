#pragma once

class CAppCamera;
class CRUIBaseScene;

// What the UI scenes call in the main game, which sits above them: its
// list of open scenes (whose second pass it draws over the field), the
// HUD's money counter and its overlay fade. The main game fills the links
// at its set-up and empties them when it goes; an empty link means there
// is no main game and the call does nothing.
struct UiSceneLinks {
    void (*addOpenScene)(CRUIBaseScene* scene) = nullptr;
    void (*removeOpenScene)(CRUIBaseScene* scene) = nullptr;
    // Shows the amount on the HUD's money counter when there is a HUD.
    void (*showHudMoney)(int amount) = nullptr;
    // The main game's overlay fade around the scene of the task id: the
    // field pauses and dims, the scene opens (at once with `createNow`)
    // and the field resumes once its task is gone. False when the main
    // game did not take the request (with `createNow`: no task was made).
    bool (*openSceneWithFade)(int taskId, int param, bool createNow) = nullptr;

    // The main game's field camera, which also holds its camera-facing
    // rotation; null while there is none.
    CAppCamera* (*fieldCamera)() = nullptr;
};

UiSceneLinks& GetUiSceneLinks();
