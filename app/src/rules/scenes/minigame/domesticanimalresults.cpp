// The animal care minigame's goal text, rules message, ready count and results.
#include <algorithm>

#include "rules/scenes/minigame/domesticanimalbody.h"
#include "sys/sound/soundids.h"

namespace {

using Body = DomesticAnimal::Implement;

constexpr int32_t kGoalMessageFrames = 120;
constexpr int32_t kReadyFrames = 121;
constexpr int32_t kResultsPauseFrames = 120;
constexpr int32_t kTallyTickFrames = 20;
// Both verdict frames are read from one counter, so the verdict stands for 180 frames, from 60 to
// 240.
constexpr int32_t kVerdictFrame = 60;
constexpr int32_t kVerdictEndFrame = 240;
constexpr int32_t kWaitFrames = 600;
constexpr int32_t kMaxShown = 99;
constexpr uint16_t kResultsVolume = 205;

} // namespace

void Body::ComposeGoalText(char* out, std::size_t capacity) const
{
    Minigame::ComposeNumberText(out, capacity, kGoalTextMessage, goal, kGoalTextEndMessage, &MessageBytes);
}

void Body::RunRulesMessage()
{
    // Clears the whole buffer, so a shorter text leaves no tail of an earlier one.
    goalText.fill('\0');
    ComposeGoalText(goalText.data(), goalText.size());
    Minigame::RunRulesMessage(*this, goalText.data(), kGoalMessageFrames, kPhaseReadyCount);
}

// Only the display runs during the count; controls, animals and clock start with RunPlay.
void Body::RunReadyCount()
{
    SetDisplayControl(kDisplayWithoutWindow);
    UpdateDisplay();
    PlaySound(kActionPlayer, SE_WHISTLE);
    for (int32_t f = 0; f < kReadyFrames && phase == kPhaseReadyCount; ++f) {
        NextFrame();
        UpdateDisplay();
    }
    phase = kPhasePlay;
}

void Body::RunResults()
{
    keeperState = kStanding;
    keeperRedraw = 1;
    for (int i = 0; i < kStallCount; ++i) {
        // An animal that has left stays away during the results; the others go to idle wherever
        // they are.
        if (stallState[i] != kGone) {
            stallState[i] = kIdle;
            animalRedraw[i] = 1;
        }
        reaction[i] = kNoReaction;
        reactionRedraw[i] = 1;
    }
    // Taken from the full counts before they are capped: 120 served and 30 missed give 90, where
    // capped counts would give 69. More misses than served give 0.
    score = std::max(0, int32_t{servedCount} - int32_t{missedCount});
    servedCount = static_cast<uint8_t>(std::min<int32_t>(servedCount, kMaxShown));
    missedCount = static_cast<uint8_t>(std::min<int32_t>(missedCount, kMaxShown));
    score = std::min(score, kMaxShown);

    SetDisplayControl(kDisplayWithWindow);
    MessageWindow::Destroy(window);
    CreateWindow();
    UpdateWindow();

    const std::array<int32_t, 3> finals = {servedCount, missedCount, score};
    std::array<int32_t, 3> shown = {0, 0, 0};
    for (int row = 0; row < 3; ++row) {
        WriteTallyRow(row, 0);
    }
    BuildResultSprites();
    FreezeCharacters();
    SoundSetVolume(players.Get(Minigame::ScenePlayers::kMusic), kResultsVolume, kSoundAllTracks);
    UpdateDisplay();

    int row = 0;
    int32_t ticks = 0;
    int32_t frames = 0;
    // resultsStage leads through the results: 0 waits, 1 opens the window and counts up, 2 shows
    // the verdict, 3 waits for a key or the time limit. The window is first updated in stage 1.
    while (phase == kPhaseResults) {
        NextFrame();
        const KeySet repeated = GetRepeatedKeys();
        const bool pressed = repeated.a != 0 || repeated.start != 0;
        if (resultsStage == 0) {
            if (++frames == kResultsPauseFrames) {
                frames = 0;
                resultsStage = 1;
            }
        } else {
            // The state before the update is needed to catch the one frame on which opening turns
            // to open; testing for open alone would print the message again on later frames.
            const int32_t before = MessageWindow::GetState(window);
            const int32_t after = UpdateWindow();
            if (after == MessageWindow::kClosed) {
                MessageWindow::Open(window);
            } else if (after == MessageWindow::kOpen && before == MessageWindow::kOpening) {
                MessageWindow::Print(window, MessageBytes(kResultsMessage).c_str());
                MessageWindow::DisableKeyContinue(window);
                tallyShown = 1;
            }
            if (resultsStage == 1 && tallyShown != 0) {
                if (pressed) {
                    // A or Start fills in all rows at once, and the test below then ends the count
                    // in the same frame.
                    shown = finals;
                    for (int r = 0; r < 3; ++r) {
                        WriteTallyRow(r, shown[r]);
                    }
                } else {
                    // Finished rows, and rows whose total is 0, are passed without a wait; row
                    // stops at 2 and so stays within the arrays.
                    while (row < 2 && shown[row] == finals[row]) {
                        ++row;
                    }
                    // ticks advances only while the row is unfinished and is not reset between
                    // rows. Totals of 2, 0 and 2 step at ticks 20, 40, 60 and 80.
                    if (shown[row] != finals[row] && ++ticks % kTallyTickFrames == 0) {
                        ++shown[row];
                        PlaySound(kActionPlayer, SE_HEN_CRY);
                        WriteTallyRow(row, shown[row]);
                    }
                }
                if (shown == finals) {
                    resultsStage = 2;
                }
            } else if (resultsStage == 2) {
                // frames is 0 on entry, since stage 0 cleared it and stage 1 leaves it alone. Keys
                // are not looked at here, so the verdict cannot be skipped.
                ++frames;
                if (frames == kVerdictFrame) {
                    verdictShown = 1;
                    PlaySound(kActionPlayer, goalFlag != 0 ? SE_GOAL_REACHED : SE_FAILURE);
                } else if (frames == kVerdictEndFrame) {
                    frames = 0;
                    resultsStage = 3;
                }
            } else if (resultsStage == 3) {
                if (pressed || ++frames == kWaitFrames) {
                    phase = kPhaseEnd;
                }
            }
        }
        UpdateDisplay();
    }
}
