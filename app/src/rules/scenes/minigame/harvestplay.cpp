// The harvest minigame's play: pull keys, presses, pulls, pause, time and results.
#include <algorithm>

#include "rules/scenes/minigame/harvestbody.h"
#include "sys/sound/soundids.h"

using HvBody = Harvest::Implement;

namespace {

constexpr int32_t kHvResultsPauseFrames = 120;
constexpr int32_t kHvCountFrames = 20;
// Both outcome frames are read off the same counter, so the outcome stands for 180 frames before a
// key can end the scene.
constexpr int32_t kHvOutcomeFrame = 60;
constexpr int32_t kHvOutcomeEndFrame = 240;
constexpr int32_t kHvFarewellFrames = 600;

struct HvResultPlace {
    int16_t x;
    int16_t y;
};
// In the order of the finals in RunResults: good pulls, bad pulls, score.
constexpr HvResultPlace kHvResultPlaces[3] = {{104, 109}, {104, 125}, {184, 141}};

} // namespace

// Runs one play state per frame until the clock leaves kStatePlay. Pulling counts presses, showing
// a pull plays out its result, and the paused states only watch for Start.
void HvBody::RunPlay()
{
    BuildSprite(banner, kPauseFile, 0, 64, 64, kBannerPalette, kSlotBanner, true);
    DrawSprites();
    int32_t second = 0;
    int32_t resultFrames = 0;
    int32_t slide = kFigureHome << 8;
    // TickTime is handed 1 to 60. With second at 59 it gets 60, takes one unit off the clock, and
    // second returns to 0. The paused states never call this, so the clock stands still in them.
    const auto tick = [this, &second] {
        TickTime(second + 1);
        second = second == 59 ? 0 : second + 1;
    };
    while (mainState == kStatePlay) {
        NextFrame();
        UpdateRepeatKeys();
        switch (playState) {
        case kPulling:
            HandlePullKeys();
            // Counted after the keys are handled, so a press sees the frames since the last
            // counted one: presses on frames 10 and 14 give 4.
            ++sincePress;
            tick();
            if (pulling != 0) {
                PlayPullingSound();
            }
            break;
        case kShowingPull:
            TogglePause();
            // Start has just paused the game, so this frame moves neither the clock nor the
            // figure.
            if (GetTriggeredKeys().start != 0) {
                break;
            }
            tick();
            if (goodPull == 0) {
                // resultFrames runs from 0 to kPullResultFrames - 1 here. kBadPullSlideFrames has
                // to stay below kPullResultFrames, or the branch that brings the figure home is
                // never reached.
                if (resultFrames < kBadPullSlideFrames) {
                    slide += kSlideStep;
                    figureX = static_cast<uint8_t>(slide >> 8);
                } else if (resultFrames == kBadPullSlideFrames) {
                    refreshAnimation = 1;
                    idleOnce = 1;
                    slide = kFigureHome << 8;
                    figureX = kFigureHome;
                }
            }
            if (++resultFrames == kPullResultFrames) {
                resultFrames = 0;
                refreshAnimation = 1;
                playState = kPulling;
            }
            break;
        default: TogglePause(); break;
        }
        if (mainState != kStatePlay) {
            // A Start on the play's last frame pauses after the clock has
            // ended the play; kept, the pause banner would stand over the
            // results.
            if (playState == kPausedPulling) {
                playState = kPulling;
            } else if (playState == kPausedShowingPull) {
                playState = kShowingPull;
                character.SetRate(kRunning);
            }
        }
        DrawSprites();
    }
}

void HvBody::HandlePullKeys()
{
    TogglePause();
    CountPress();
}

// Turns one A press into pull progress. Quick presses raise the strength, slow ones lower it, and
// CompletePull then looks at the new count. Holding A does nothing, since only newly triggered
// keys are read.
void HvBody::CountPress()
{
    const KeySet triggered = GetTriggeredKeys();
    // TogglePause has already used this frame's Start, so an A pressed together with it is not
    // counted.
    if (triggered.start != 0) {
        return;
    }
    if (triggered.a == 0) {
        // Only the pose is dropped after a while without presses. The press count and strength are
        // kept, so the next press carries on the same pull.
        if (pulling != 0 && ++idleFrames == kIdleRelease) {
            pulling = 0;
            idleFrames = 0;
            refreshAnimation = 1;
        }
        return;
    }
    if (pulling == 0) {
        refreshAnimation = 1;
    }
    ++pressCount;
    pulling = 1;
    idleFrames = 0;
    // The first press of a pull leaves the count of frames alone: the
    // second's interval runs from the last counted press.
    if (pressCount >= 2 && pressCount <= kPressesPerPull) {
        // Only unbroken runs count: a slow press clears the quick run and a quick one clears the
        // slow run. A full run starts over even when the strength is already at its limit.
        if (sincePress < kQuickBelow) {
            ++fastRun;
            slowRun = 0;
            if (fastRun >= kQuickPerLevel) {
                fastRun = 0;
                if (strength < kMaxStrength) {
                    ++strength;
                    refreshAnimation = 1;
                }
            }
        } else {
            ++slowRun;
            fastRun = 0;
            if (slowRun >= kSlowPerLevel) {
                slowRun = 0;
                if (strength > 0) {
                    --strength;
                    refreshAnimation = 1;
                }
            }
        }
        sincePress = 0;
    }
    // Called last so that the verdict includes the strength change made by this very press.
    CompletePull();
}

// Judges the pull at one press count and finishes it at another.
void HvBody::CompletePull()
{
    // The verdict is stored here and not looked at again. Later presses may still change the
    // strength but not the result; only a pull at full strength on this press is bad.
    if (pressCount == kDecisionPress) {
        goodPull = strength != kMaxStrength ? 1 : 0;
    } else if (pressCount >= kPressesPerPull) {
        fastRun = 0;
        slowRun = 0;
        pressCount = 0;
        pulling = 0;
        if (goodPull != 0) {
            // The counters are bytes, so they stop at 255 instead of wrapping to 0.
            goodPulls = static_cast<uint8_t>(std::min(255, goodPulls + 1));
            PlaySound(kEffectPlayer, SE_SUCCESS);
        } else {
            badPulls = static_cast<uint8_t>(std::min(255, badPulls + 1));
            PlaySound(kEffectPlayer, SE_WARNING);
        }
        strength = 0;
        refreshAnimation = 1;
        playState = kShowingPull;
    }
}

// Each running state has a paused twin, so resuming returns to exactly the state that was left. A
// new running state would need its own pair here.
void HvBody::TogglePause()
{
    if (GetTriggeredKeys().start == 0) {
        return;
    }
    PlaySound(kPausePlayer, SE_PAUSE);
    switch (playState) {
    case kPulling: playState = kPausedPulling; break;
    case kShowingPull:
        playState = kPausedShowingPull;
        // A rate of 0 freezes the result animation in mid-movement; resuming puts the running rate
        // back.
        character.SetRate(0);
        break;
    case kPausedPulling: playState = kPulling; break;
    case kPausedShowingPull:
        playState = kShowingPull;
        character.SetRate(kRunning);
        break;
    default: break;
    }
}

// Works once in 60 calls and ends the play when the time reaches 0.
void HvBody::TickTime(int32_t frame)
{
    if (frame != 60) {
        return;
    }
    --timeLeft;
    // An equality test, so the faster tempo is set once, on the step from 10 to 9.
    if (timeLeft == 9) {
        SoundSetTempo(players[kMusicPlayer], kFastTempo);
    }
    RefreshTime(timeLeft);
    if (timeLeft == 0) {
        // A pull not yet complete is lost.
        mainState = kStateResults;
        strength = 0;
        SoundSetTempo(players[kMusicPlayer], kNormalTempo);
        PlaySound(kEffectPlayer, SE_WHISTLE);
    }
}

void HvBody::RunResults()
{
    // Bad pulls cancel good ones but the score never goes below zero: 3 good and 5 bad give 0. The
    // subtraction is done in 32 bits because both counters are unsigned bytes.
    score = std::max(0, int32_t{goodPulls} - int32_t{badPulls});
    const std::array<int32_t, 3> finals = {goodPulls, badPulls, score};
    std::array<int32_t, 3> shown = {0, 0, 0};

    SetDisplayControl(kDisplayWithWindow);
    MessageWindow::Destroy(window);
    CreateWindow();
    UpdateWindow();

    BuildSprite(decor, kDecorFile, kDecorAnimation, 96, 117, kDecorPalette, kSlotDecor, true);
    if (Minigame::SpritePlacement* at = mark.GetPlacement()) {
        at->x = 88;
        at->y = 125;
    }
    mark.QueueFrameCopies(GetTransferQueue(), tileSlots.TileIndex(kSlotMark), 0);
    for (int k = 0; k < 3; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        resultCells[i] = SpriteEntry{};
        ShowResultNumber(k, 0);
        // Each number has 8 tiles of its own, at offsets 0, 8 and 16 in the results slot.
        const uint32_t tile = tileSlots.TileIndex(kSlotResults) + static_cast<uint32_t>(8 * k);
        SpriteEntry::Init(resultCells[i], kHvResultPlaces[i].x, kHvResultPlaces[i].y, static_cast<uint16_t>(tile),
                          kTextPalette, 0, 2, 1);
    }
    File file = kFailedFile;
    // A score equal to the target is enough. The picture is built now but announced only when the
    // loop raises outcomeShown.
    if (score >= target) {
        file = kClearedFile;
        targetReached = 1;
    }
    BuildSprite(outcome, file, 0, 64, 64, kOutcomePalette, kSlotOutcome, true);
    SoundSetVolume(players[kMusicPlayer], kResultsVolume, kSoundAllTracks);
    DrawSprites();

    int k = 0;
    int32_t countFrames = 0;
    int32_t stateFrames = 0;
    while (mainState == kStateResults) {
        NextFrame();
        UpdateRepeatKeys();
        if (resultState == 0) {
            // The window is not updated during this first pause, so the message cannot open before
            // it is over.
            if (++stateFrames == kHvResultsPauseFrames) {
                stateFrames = 0;
                resultState = 1;
            }
        } else {
            const KeySet repeated = GetRepeatedKeys();
            const bool pressed = repeated.a != 0 || repeated.start != 0;
            const int32_t before = MessageWindow::GetState(window);
            const int32_t after = UpdateWindow();
            if (after == MessageWindow::kClosed) {
                MessageWindow::Open(window);
            } else if (after == MessageWindow::kOpen && before == MessageWindow::kOpening) {
                MessageWindow::Print(window, MessageBytes(kResultMessage).c_str());
                MessageWindow::DisableKeyContinue(window);
                numbersShown = 1;
            }
            // The counting waits for the message, since numbersShown is raised when the text is
            // printed.
            if (resultState == 1 && numbersShown != 0) {
                // A press skips the counting and puts all three final numbers up at once.
                if (pressed) {
                    shown = finals;
                    for (int n = 0; n < 3; ++n) {
                        ShowResultNumber(n, shown[static_cast<std::size_t>(n)]);
                    }
                } else {
                    // Moves on past numbers that are already right, such as a count of zero.
                    // Stopping at 2 keeps the index inside the arrays.
                    while (k < 2 && shown[static_cast<std::size_t>(k)] == finals[static_cast<std::size_t>(k)]) {
                        ++k;
                    }
                    const std::size_t i = static_cast<std::size_t>(k);
                    // One step every 20 frames, so a 5 takes 100 frames. The counter advances only
                    // while a number is still short, and it carries over from one number to the
                    // next.
                    if (shown[i] != finals[i] && ++countFrames % kHvCountFrames == 0) {
                        ++shown[i];
                        PlaySound(kEffectPlayer, SE_HOLD_UP);
                        ShowResultNumber(k, shown[i]);
                    }
                }
                // With no pulls at all the numbers match from the start, and the outcome follows
                // without any counting.
                if (shown == finals) {
                    resultState = 2;
                }
            } else if (resultState == 2) {
                ++stateFrames;
                if (stateFrames == kHvOutcomeFrame) {
                    outcomeShown = 1;
                    PlaySound(kEffectPlayer, targetReached != 0 ? SE_GOAL_REACHED : SE_FAILURE);
                } else if (stateFrames == kHvOutcomeEndFrame) {
                    stateFrames = 0;
                    resultState = 3;
                }
            } else if (resultState == 3) {
                // Leaves on A or Start, or by itself after 600 frames in this state.
                if (pressed || ++stateFrames == kHvFarewellFrames) {
                    mainState = kStateEnd;
                }
            }
        }
        DrawSprites();
    }
}
