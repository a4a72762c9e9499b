// The watering minigame's play: watering, the dwarf's walk and states, and pause.
#include "rules/scenes/minigame/sprinklebody.h"
#include "sys/sound/soundids.h"

// The play: steering the dwarf plot by plot, watering, misses and the pause.

namespace {

// The test is a range check, so it rests on the order of the state values: any state placed
// between kFaceLeft and kFaceDown counts as standing.
bool SprinkleIsStanding(int32_t state)
{
    return state >= Sprinkle::Implement::kFaceLeft && state <= Sprinkle::Implement::kFaceDown;
}

} // namespace

// Runs one pass a frame until EndRound changes phase, which StepDwarf does on the last watering
// and TickClock does when time runs out. The pass in which that happens still runs to its end,
// pause check and display included.
void Sprinkle::Implement::RunPlay()
{
    BuildSign(kPauseSignFile);
    UpdateDisplay();
    int32_t g = 0;
    while (phase == kPhasePlay) {
        NextFrame();
        // While paused only the Start key is read, so g, the walk and the clock all stand still.
        if (paused == 1) {
            TogglePause();
        } else {
            // Watering is tried before walking: with A and a direction both held, the state
            // becomes kWater and the test below then keeps ChooseWalk from replacing it.
            TryWater();
            if (dwarfState < kWater) {
                ChooseWalk();
            }
            StepDwarf();
            TogglePause();
            ++g;
            // g is counted up first and cleared after, so TickClock sees the value 60 exactly once
            // in 60 unpaused frames.
            TickClock(g);
            if (g == 60) {
                g = 0;
            }
        }
        UpdateDisplay();
    }
}

// Starts an act when A is held, the dwarf stands on a plot and aReleased is set. StepDwarf clears
// aReleased if A is still down when an act ends, so one long hold gives one act.
void Sprinkle::Implement::TryWater()
{
    if (GetHeldKeys().a == 0 || !SprinkleIsStanding(dwarfState) || aReleased == 0) {
        return;
    }
    ++pressesThisRound;
    // StepDwarf puts this facing back when the act ends.
    stateAfterAct = dwarfState;
    const int p = dwarfRow * kColumns + dwarfCol;
    int watering = -1;
    for (int i = 0; i < kTargetCount; ++i) {
        const WateringTarget& t = targets[static_cast<std::size_t>(i)];
        // The list stops at the first entry with end set, or at kTargetCount when it is full.
        if (t.end != 0) {
            break;
        }
        if (t.plot == p) {
            // A plot already watered counts as a miss, just like a plot that was not shown.
            watering = t.watered != 0 ? -1 : i;
            break;
        }
    }
    animationDirty = 1;
    if (watering >= 0) {
        targets[static_cast<std::size_t>(watering)].watered = 1;
        // Targets lie in the order they were shown, so the third press of the round must hit index
        // 2. Any slip sets orderBroken, which lasts until RunRoundEnd clears it.
        if (watering == pressesThisRound - 1 && orderBroken == 0) {
            ++inOrder;
        } else {
            orderBroken = 1;
        }
        dwarfState = kWater;
        PlaySound(kActPlayer, SE_SUCCESS);
        PlaySound(kShowPlayer, SE_DWARF_WORK);
        ++wateredThisRound;
    } else {
        ++misses;
        dwarfState = kMiss;
        orderBroken = 1;
        PlaySound(kActPlayer, SE_WARNING);
    }
}

// From standing, any direction may start, with left tried first, then right, up and down. In
// mid-step only the opposite direction is taken, so the dwarf can't leave the line between two
// plots.
void Sprinkle::Implement::ChooseWalk()
{
    const KeySet held = GetHeldKeys();
    const bool standing = SprinkleIsStanding(dwarfState);
    int32_t next = -1;
    if (held.left != 0 && (standing || dwarfState == kWalkRight)) {
        next = kWalkLeft;
    } else if (held.right != 0 && (standing || dwarfState == kWalkLeft)) {
        next = kWalkRight;
    } else if (held.up != 0 && (standing || dwarfState == kWalkDown)) {
        next = kWalkUp;
    } else if (held.down != 0 && (standing || dwarfState == kWalkUp)) {
        next = kWalkDown;
    }
    // Without a new direction the state stays, and StepDwarf carries the present step on by
    // itself.
    if (next >= 0) {
        dwarfState = next;
        animationDirty = 1;
    }
}

namespace {

// One frame of a step along one axis. `forward` walks towards higher
// coordinates; the step is complete back at 0 or a plot on; returns true
// when the dwarf is to stand (complete with its key released, or at the
// edge).
bool SprinkleStepAxis(uint8_t& position, uint8_t& step, uint8_t& cell, bool forward, uint8_t edge, bool keyHeld)
{
    bool complete = false;
    if (forward ? position < edge : position > edge) {
        const int delta = forward ? Sprinkle::Implement::kStepPixels : -Sprinkle::Implement::kStepPixels;
        position = static_cast<uint8_t>(position + delta);
        // Walking backwards wraps the byte: from 0 the first step gives 256 - kStepPixels, and a
        // whole plot gives 256 - kPlotSize, the value tested below.
        step = static_cast<uint8_t>(step + delta);
        constexpr uint8_t kWhole = Sprinkle::Implement::kPlotSize;
        // The test is for equality, so kPlotSize must be a multiple of kStepPixels for a step to
        // end on the plot.
        if (step == (forward ? kWhole : static_cast<uint8_t>(256 - kWhole))) {
            // The cell changes only here, at the end of a whole plot; a step turned back halfway
            // leaves it as it was.
            cell = static_cast<uint8_t>(forward ? cell + 1 : cell - 1);
            step = 0;
            complete = true;
        } else if (step == 0) {
            complete = true;
        }
    }
    // With the key still held the walk runs on into the next plot without standing. The edge stops
    // it either way.
    return (complete && !keyHeld) || position == edge;
}

} // namespace

void Sprinkle::Implement::StepDwarf()
{
    const KeySet held = GetHeldKeys();
    switch (dwarfState) {
    case kWalkLeft:
        if (SprinkleStepAxis(dwarfX, stepX, dwarfCol, false, kFieldLeft, held.left != 0)) {
            SetDwarfState(kFaceLeft);
        }
        break;
    case kWalkRight:
        if (SprinkleStepAxis(dwarfX, stepX, dwarfCol, true, kFieldRight, held.right != 0)) {
            SetDwarfState(kFaceRight);
        }
        break;
    case kWalkUp:
        if (SprinkleStepAxis(dwarfY, stepY, dwarfRow, false, kFieldTop, held.up != 0)) {
            SetDwarfState(kFaceUp);
        }
        break;
    case kWalkDown:
        if (SprinkleStepAxis(dwarfY, stepY, dwarfRow, true, kFieldBottom, held.down != 0)) {
            SetDwarfState(kFaceDown);
        }
        break;
    case kWater: {
        const uint8_t f = waterFrame;
        const std::size_t plot = static_cast<std::size_t>(dwarfRow * kColumns + dwarfCol) % kPlotCount;
        // The lift on frame 0 is undone when waterFrame reaches kActFrames, so dwarfY is off its
        // plot only during the act.
        if (f == 0) {
            dwarfY = static_cast<uint8_t>(dwarfY - kWaterLift);
            effectShown = 1;
        } else if (f == kMarkFrame) {
            plots[plot].marked = 1;
        } else if (f == kBonusFrame && orderBroken == 0) {
            plots[plot].bonus = 1;
            PlaySound(kActPlayer, SE_THROW);
        }
        waterFrame = static_cast<uint8_t>(f + 1);
        if (waterFrame == kActFrames) {
            dwarfY = static_cast<uint8_t>(dwarfY + kWaterLift);
            dwarfState = stateAfterAct;
            animationDirty = 1;
            effectShown = 0;
            waterFrame = 0;
            if (held.a != 0) {
                aReleased = 0;
            }
            // Checked only when the act is over, so the last watering plays to its end before the
            // round does.
            if (wateredThisRound == Row().plotsPerRound) {
                EndRound();
            }
        }
        break;
    }
    case kMiss:
        if (++missFrame == kActFrames) {
            dwarfState = stateAfterAct;
            missFrame = 0;
            animationDirty = 1;
            RestartMissIcon();
            if (held.a != 0) {
                aReleased = 0;
            }
        }
        break;
    default: break;
    }
    // Looked at in every state, so letting go of A while walking also allows the next act.
    if (aReleased == 0 && held.a == 0) {
        aReleased = 1;
    }
}

void Sprinkle::Implement::SetDwarfState(int32_t state)
{
    dwarfState = state;
    animationDirty = 1;
}

void Sprinkle::Implement::TogglePause()
{
    // Start counts on the frame it goes down, and RunPlay calls this once a frame in either
    // branch, so one press toggles once.
    if (GetTriggeredKeys().start == 0) {
        return;
    }
    PlaySound(kPausePlayer, SE_PAUSE);
    paused = paused == 0 ? 1 : 0;
    SetActorRates(paused != 0 ? 0 : kRunning);
}
