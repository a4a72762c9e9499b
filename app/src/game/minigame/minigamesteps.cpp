// The minigames' shared steps: the step clock, the conversation and the tutorial.
#include "game/minigame/minigamesteps.h"

#include <array>

#include "game/minigame/cminigameguide.h"
#include "game/talk/cadvscene.h"

namespace {
// The unused choice slots.
constexpr int32_t kMgStepNoChoice = 38000011;
} // namespace

void MinigameStepClock::CountDown(float dt)
{
    // Cleared on each call, so the flag lasts one frame. With 0.1 left and a `dt` of 0.25 the
    // timer passes 0, is parked at -1 and cannot expire again until it is set anew.
    expired = false;
    if (timer > 0.0f) {
        timer -= dt;
        if (timer <= 0.0f) {
            timer = -1.0f;
            expired = true;
        }
    }
}

int32_t StepMinigameConversation(CAdvScene& adv, int32_t& subStep, int32_t messageId, int32_t first, int32_t second)
{
    switch (subStep) {
    case 1:
        // While the box is still opening, `subStep` stays at 1, so the message is posted once, on
        // the first call that finds it open.
        if (!adv.IsOpen()) return -1;
        if (first == 0) {
            adv.ShowMessageScaled(messageId, 256.0f, false);
        } else {
            std::array<int32_t, CAdvScene::kMaxChoices> choices;
            choices.fill(kMgStepNoChoice);
            choices[0] = first;
            choices[1] = second;
            adv.ShowMessageWithChoices(messageId, choices);
        }
        subStep = 2;
        return -1;
    case 2:
        if (adv.IsChoiceDecided()) adv.Advance();
        if (adv.IsBusy()) return -1;
        adv.Close();
        subStep = 3;
        return -1;
    // The result is read only once the closing box is idle. A `subStep` other than 1 or 2 lands
    // here too.
    default:
        if (adv.IsBusy()) return -1;
        return adv.GetChoiceResult();
    }
}

bool StepMinigameTutorial(CMinigameTutorialWindow* window, int32_t& subStep)
{
    if (window == nullptr || CMinigameGuideScene::GetInstance() == nullptr) return true;
    if (subStep == 0) {
        window->Reset();
        window->Open();
        subStep = 1;
        return false;
    }
    // Reached from the second call on, as the first one only opens the window.
    return window->UpdateReading();
}
