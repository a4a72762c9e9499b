// The watering minigame's results.
#include <algorithm>

#include "rules/scenes/minigame/sprinklebody.h"
#include "sys/sound/soundids.h"

// The results: the score, the four counted rows and the banner.

namespace {

constexpr int32_t kSprinkleResultsPause = 120;
constexpr int32_t kSprinkleTickFrames = 20;
// Both this and kSprinkleVerdictFrames count from the start of stage 2, so the banner stands for
// 180 frames before stage 3.
constexpr int32_t kSprinkleBannerFrame = 60;
constexpr int32_t kSprinkleVerdictFrames = 240;
constexpr int32_t kSprinkleWaitFrames = 600;
constexpr uint16_t kSprinkleResultsVolume = 205;

} // namespace

// Steps resultStage from the opening wait (0) through counting the rows up (1) and the banner (2)
// to the last wait (3), then ends the phase.
void Sprinkle::Implement::RunResults()
{
    // Each press is either a watering or a miss, so the difference is the plots watered. With 12
    // presses, 2 misses and 6 in order, watered is 10 and the score 10 + 6 - 2 = 14; a sum below 0
    // becomes 0.
    const int32_t watered = int32_t{pressesTotal} - int32_t{misses};
    score = std::max(0, watered + int32_t{inOrder} - int32_t{misses});
    if (score >= goal) {
        goalReached = 1;
    }
    SetDisplayControl(kDisplayWithWindow);
    MessageWindow::Destroy(window);
    CreateWindow();
    UpdateWindow();
    BuildBanner();
    // The order fixes the rows: row 2 is the misses, which is why the count-down sound is chosen
    // for it below.
    const std::array<int32_t, kResultRows> finals = {watered, inOrder, misses, score};
    std::array<int32_t, kResultRows> shown{};
    for (int row = 0; row < kResultRows; ++row) {
        resultNumbers[static_cast<std::size_t>(row)] = SpriteEntry{};
        WriteResultRow(row, 0);
    }
    BuildResultIcons();
    SoundSetVolume(players.Get(Minigame::ScenePlayers::kMusic), kSprinkleResultsVolume, kSoundAllTracks);
    UpdateDisplay();

    int32_t wait = 0;
    int32_t stageFrames = 0;
    int32_t ticks = 0;
    int row = 0;
    while (phase == kPhaseResults) {
        NextFrame();
        if (resultStage == 0) {
            if (++wait == kSprinkleResultsPause) {
                resultStage = 1;
            }
        } else {
            const KeySet repeated = GetRepeatedKeys();
            const bool pressed = repeated.a != 0 || repeated.start != 0;
            // Read before the update, so the single frame on which the window goes from opening to
            // open can be told and the message is printed once.
            const int32_t s = MessageWindow::GetState(window);
            const int32_t r = UpdateWindow();
            if (r == MessageWindow::kClosed) {
                MessageWindow::Open(window);
            } else if (r == MessageWindow::kOpen && s == MessageWindow::kOpening) {
                MessageWindow::Print(window, MessageBytes(kResultsMessage).c_str());
                MessageWindow::DisableKeyContinue(window);
                resultsShown = 1;
            }
            if (resultStage == 1) {
                if (resultsShown != 0) {
                    // One unit is added every 20 frames, so a row that ends at 10 takes 200
                    // frames.
                    if (++ticks == kSprinkleTickFrames && row < kResultRows) {
                        ticks = 0;
                        ++shown[static_cast<std::size_t>(row)];
                        PlaySound(kActPlayer, row == 2 ? SE_COUNT_DOWN : SE_COUNT_UP);
                        WriteResultRow(row, shown[static_cast<std::size_t>(row)]);
                    }
                    // Passes finished rows on every frame, so a row whose final value is 0 is
                    // skipped without a tick or a sound, even several in a row.
                    while (row < kResultRows && shown[static_cast<std::size_t>(row)] >= finals[static_cast<std::size_t>(row)]) {
                        ++row;
                    }
                    // A press fills in all rows at once. It can't also leave the results, since
                    // the later stages are other branches of the same chain.
                    if (pressed) {
                        shown = finals;
                        for (int k = 0; k < kResultRows; ++k) {
                            WriteResultRow(k, shown[static_cast<std::size_t>(k)]);
                        }
                        row = kResultRows;
                    }
                    if (shown == finals) {
                        resultStage = 2;
                    }
                }
            } else if (resultStage == 2) {
                // Keys are not looked at in this stage, so the banner can't be skipped.
                ++stageFrames;
                if (stageFrames == kSprinkleBannerFrame) {
                    bannerShown = 1;
                    PlaySound(kShowPlayer, goalReached != 0 ? SE_GOAL_REACHED : SE_FAILURE);
                } else if (stageFrames == kSprinkleVerdictFrames) {
                    // Stage 3 uses the same counter for its own wait and needs it to start from 0.
                    stageFrames = 0;
                    resultStage = 3;
                }
            } else if (resultStage == 3) {
                // A or Start ends the results early; otherwise they close by themselves after 600
                // frames.
                if (pressed || ++stageFrames == kSprinkleWaitFrames) {
                    phase = kPhaseDone;
                }
            }
        }
        UpdateDisplay();
    }
}
