// The watering minigame's rounds: showing the plots, the ready count, the clock, round ends.
#include "rules/scenes/minigame/sprinklebody.h"
#include "sys/sound/soundids.h"

// A round: the shown plots, the ready count, the clock and the round's end.

void Sprinkle::Implement::RunShowPlots()
{
    dwarfX = kBelowFieldX;
    dwarfY = kBelowFieldY;
    dwarfState = kFaceUp;
    animationDirty = 1;
    const DifficultyRow& row = Row();
    const int n = row.plotsPerRound;
    ClearMarks();
    // Old end marks must go, or a leftover one would cut the new list short.
    for (WateringTarget& t : targets) {
        t.end = 0;
        t.watered = 0;
    }
    // Each plot by its rank among those not chosen yet.
    std::array<bool, kPlotCount> chosen{};
    for (int k = 0; k < n && k < kTargetCount; ++k) {
        // Draws a rank among the plots still free, so no plot comes twice and nothing is redrawn.
        // With plots 0 and 2 taken, rank 1 passes over 0, counts down at 1, passes over 2 and
        // takes 3.
        uint32_t rank = Minigame::RandBelow(static_cast<uint32_t>(kPlotCount - k));
        for (int p = 0; p < kPlotCount; ++p) {
            if (chosen[static_cast<std::size_t>(p)]) {
                continue;
            }
            if (rank == 0) {
                chosen[static_cast<std::size_t>(p)] = true;
                targets[static_cast<std::size_t>(k)].plot = static_cast<uint8_t>(p);
                break;
            }
            --rank;
        }
    }
    // A list that fills the whole array gets no end mark; its readers stop at kTargetCount as
    // well.
    if (n < kTargetCount) {
        targets[static_cast<std::size_t>(n)].end = 1;
    }
    SetDisplayControl(kDisplayWithoutWindow);
    UpdateDisplay();

    // t counts the frames of the plot being shown, d is its place in targets, and w counts the
    // frames after the last one.
    int32_t t = 0;
    int d = 0;
    int32_t w = 0;
    while (phase == kPhaseShowPlots) {
        NextFrame();
        if (showStage == 0) {
            if (t == 0) {
                // Plots are shown in the order of targets, the same order TryWater rewards.
                if (d >= kTargetCount || targets[static_cast<std::size_t>(d)].end != 0) {
                    showStage = 1;
                } else {
                    effectShown = 1;
                    PlaySound(kShowPlayer, SE_DWARF_WORK);
                    EffectOver(targets[static_cast<std::size_t>(d)].plot);
                    t = 1;
                }
            } else if (t == kMarkFrame) {
                plots[targets[static_cast<std::size_t>(d)].plot].marked = 1;
                t = kMarkFrame + 1;
            } else if (t == row.showFrames) {
                effectShown = 0;
                ++d;
                t = 0;
            } else {
                ++t;
            }
        } else if (showStage == 1) {
            if (w == row.tailFrames) {
                // The fade out starts once the marks have stayed for tailFrames; stage 2 then
                // waits for it to finish.
                showStage = 2;
                fade.StartOut();
            }
            ++w;
        } else if (!fade.IsRunning()) {
            phase = kPhaseReadyCount;
            // The next round's showing starts from this stage again.
            showStage = 0;
        }
        UpdateDisplay();
    }
}

// Turns a plot number back into column and row, the reverse of row * kColumns + column as used by
// TryWater.
void Sprinkle::Implement::EffectOver(int plot)
{
    effectX = static_cast<uint8_t>(kFieldLeft + kPlotSize * (plot % kColumns));
    effectY = static_cast<uint8_t>(kFieldTop + 15 + kPlotSize * (plot / kColumns));
}

void Sprinkle::Implement::RunReadyCount()
{
    ClearMarks();
    dwarfX = kBelowFieldX;
    dwarfY = kMiddleY;
    // Cell and pixel position are kept apart: watering reads only the cell and the edges test only
    // the pixels. Both must be set to the same plot, with no step begun.
    dwarfCol = 2;
    dwarfRow = 2;
    stepX = 0;
    stepY = 0;
    fade.StartIn();
    UpdateDisplay();
    PlaySound(kShowPlayer, SE_WHISTLE);
    for (int32_t c = 0; phase == kPhaseReadyCount; ++c) {
        NextFrame();
        // 120 frames are two seconds on the clock RunPlay keeps.
        if (c == 120) {
            phase = kPhasePlay;
        }
        UpdateDisplay();
    }
}

// Called on each unpaused frame, it acts only on the 60th, so a second is 60 frames of play.
void Sprinkle::Implement::TickClock(int32_t frameCount)
{
    if (frameCount != 60) {
        return;
    }
    --secondsLeft;
    // Equality makes the tempo change happen once; EndRound sets the normal tempo again.
    if (secondsLeft == 9) {
        SoundSetTempo(players.Get(Minigame::ScenePlayers::kMusic), kFastTempo);
    }
    WriteClock();
    if (secondsLeft == 0) {
        EndRound();
    }
}

// Only sets the phase, and RunPlay's loop ends at its next test. The presses are kept, since
// RunRoundEnd still has to add them to the total.
void Sprinkle::Implement::EndRound()
{
    wateredThisRound = 0;
    phase = kPhaseRoundEnd;
    SoundSetTempo(players.Get(Minigame::ScenePlayers::kMusic), kNormalTempo);
    PlaySound(kShowPlayer, SE_WHISTLE);
}

void Sprinkle::Implement::RunRoundEnd()
{
    // Both actors stay stopped until SetActorRates at the bottom starts them for another round.
    effectSlot.SetRate(0);
    dwarfSlot.SetRate(0);
    RestartMissIcon();
    animationDirty = 1;
    effectShown = 0;
    dwarfState = kFaceDown;
    UpdateDisplay();
    for (int32_t c = 0; phase == kPhaseRoundEnd;) {
        NextFrame();
        // With round at 2 or more the results follow at once, without the 180-frame wait, but the
        // last presses are added first because RunResults works from the total.
        if (round >= 2) {
            phase = kPhaseResults;
            pressesTotal = static_cast<uint8_t>(pressesTotal + pressesThisRound);
        } else {
            if (c == 180) {
                ++round;
                phase = kPhaseShowPlots;
                orderBroken = 0;
                BuildSign(kSignFile);
                // Must come before pressesThisRound is cleared, or the round's presses would be
                // lost from the score.
                pressesTotal = static_cast<uint8_t>(pressesTotal + pressesThisRound);
                pressesThisRound = 0;
                waterFrame = 0;
                missFrame = 0;
                effectShown = 0;
            }
            ++c;
        }
        UpdateDisplay();
    }
    // Skipped when the results come next; these lines only prepare another round.
    if (phase == kPhaseShowPlots) {
        FadeOutAndIn(true);
        // A Start on the round's last frame toggles the pause after the
        // step that ended it; kept, the next round would begin paused.
        paused = 0;
        SetActorRates(kRunning);
        secondsLeft = kRoundSeconds;
        WriteClock();
    }
}
