// The animal care minigame's play: controls, acting at the cursor, animals, clock and pause.
#include "rules/scenes/minigame/domesticanimalbody.h"
#include "sys/sound/soundids.h"

namespace {

using Body = DomesticAnimal::Implement;

// TickClock sets these on the music player: 384 against 256 plays the last seconds half as fast
// again.
constexpr uint16_t kFastTempo = 384;
constexpr uint16_t kNormalTempo = 256;
// The count is raised first and compared with >, so the keeper stands again on the 31st frame
// after the act began.
constexpr uint8_t kActFrames = 30;
constexpr uint16_t kRecallFrames = 300;
// Stays below 90, half of the shortest period of 180, so a mark set when a wait begins has
// expired, and its timer is back at 0, before the animal next wants care.
constexpr uint8_t kReactionFrames = 60;

} // namespace

// Controls run before animals, so an act takes effect in UpdateAnimals within the same frame. A
// paused pass skips every update and leaves frameCounter alone, so the clock resumes in the middle
// of its second.
void Body::RunPlay()
{
    SetAllStalls(kContent);
    BuildSprite(sign, kFilePauseSign, 0, {64, 64, 3, 0, 0, 0}, true, kSlotSign, 0);
    int32_t frameCounter = 0;
    for (;;) {
        if (phase != kPhasePlay) {
            // A Start on the play's last frame pauses after the clock has
            // ended it; kept, the pause sign would stand over the results.
            paused = 0;
            UpdateDisplay();
            return;
        }
        UpdateDisplay();
        NextFrame();
        if (paused == 0) {
            UpdateControls();
            UpdateAnimals();
            ExpireReactions();
            // frameCounter runs from 0 to 59, so TickClock is handed 1 to 60 and takes a second
            // off at 60.
            TickClock(frameCounter + 1);
            frameCounter = frameCounter == 59 ? 0 : frameCounter + 1;
        } else if (GetTriggeredKeys().start != 0) {
            TogglePause();
        }
    }
}

void Body::UpdateControls()
{
    const KeySet held = GetHeldKeys();
    if (keeperState == kStanding) {
        if (held.a != 0 && aArmed != 0) {
            ActAtCursor();
        }
        if (keeperState == kStanding) {
            if (held.left != 0) {
                keeperState = kWalkingLeft;
                keeperRedraw = 1;
            } else if (held.right != 0) {
                keeperState = kWalkingRight;
                keeperRedraw = 1;
            }
        }
    } else if (keeperState == kWalkingLeft || keeperState == kWalkingRight) {
        if (keeperState == kWalkingLeft && held.left != 0 && held.right != 0) {
            keeperState = kWalkingRight;
            keeperRedraw = 1;
        } else if (keeperState == kWalkingRight && held.left != 0) {
            keeperState = kWalkingLeft;
            keeperRedraw = 1;
        } else if (held.left == 0 && held.right == 0) {
            // Releasing the keys does not stop the keeper between stalls: the walking state stays
            // and the step below moves on until keeperX equals a stall's x exactly. Stall
            // positions must therefore be reachable in steps of 2.
            SnapToStall();
            if (selectedStall != kBetweenStalls) {
                keeperState = kStanding;
                keeperRedraw = 1;
            }
        }
    } else if (keeperState == kActing) {
        if (++actCounter > kActFrames) {
            keeperState = kStanding;
            keeperRedraw = 1;
            actCounter = 0;
            // A still held when the act ends is disarmed until its release, so one long press
            // gives one act.
            if (held.a != 0) {
                aArmed = 0;
            }
        }
    }
    if (aArmed == 0 && held.a == 0) {
        aArmed = 1;
    }
    // From 74 the last step lands on 72, from 166 on 168. Both ends need a stall there, or a
    // keeper released at the end would match none and stay in the walking state.
    if (keeperState == kWalkingLeft && keeperX >= 74) {
        keeperX = static_cast<uint8_t>(keeperX - 2);
    } else if (keeperState == kWalkingRight && keeperX <= 166) {
        keeperX = static_cast<uint8_t>(keeperX + 2);
    }
    if (GetTriggeredKeys().start != 0) {
        TogglePause();
    }
}

// Compares only and never moves the keeper; without an exact match selectedStall is left at
// kBetweenStalls.
void Body::SnapToStall()
{
    selectedStall = kBetweenStalls;
    for (int i = 0; i < kStallCount; ++i) {
        if (kStallX[i] == keeperX) {
            selectedStall = i;
        }
    }
}

// The act and its frames are spent whatever the stall needs, also when nothing there changes.
void Body::ActAtCursor()
{
    SnapToStall();
    keeperState = kActing;
    keeperRedraw = 1;
    if (selectedStall >= kStallCount) {
        return; // never between stalls: the keeper stands only at one
    }
    const int i = selectedStall;
    switch (need[i]) {
    case kNoNeed:
        // Acting on a content animal counts as a miss and restarts its wait with the same period.
        // An animal already called back has no need either, but is not content, so a second call
        // costs nothing more.
        if (stallState[i] == kContent) {
            waitTimer[i] = 0;
            reaction[i] = kMiss;
            reactionTimer[i] = 0;
            reactionRedraw[i] = 1;
            ++missedCount;
            PlaySound(kActionPlayer, SE_WARNING);
        }
        break;
    case kNeedsCare:
        need[i] = kNoNeed;
        waitTimer[i] = 0;
        // reroll and served are requests that UpdateAnimals carries out later in this frame: it
        // draws a new period and counts the animal as served.
        reroll[i] = 1;
        stallState[i] = kContent;
        reaction[i] = kHappy;
        animalRedraw[i] = 1;
        reactionRedraw[i] = 1;
        served[i] = 1;
        PlaySound(kActionPlayer, SE_THROW);
        break;
    case kNeedsRecall:
        PlaySound(kActionPlayer, SE_THROW);
        need[i] = kNoNeed;
        // The credit waits until the animal is content again, so a recall whose animal is not home
        // when the clock ends is not counted.
        served[i] = 1;
        if (stallState[i] == kWalkingAway) {
            stallState[i] = kComingBack;
            animalRedraw[i] = 1;
        } else if (stallState[i] == kGone) {
            stallState[i] = kCalledBack;
            animalRedraw[i] = 1;
        }
        break;
    default: break;
    }
}

void Body::UpdateAnimals()
{
    for (int i = 0; i < kStallCount; ++i) {
        if (reroll[i] != 0) {
            // Half the period is spent content and half wanting: a draw of 20 gives 200, so 100
            // frames each. The waits test for equality, so waitTimer has to be 0 whenever a new
            // period is drawn, or it could already be past the new half.
            period[i] = static_cast<uint16_t>(180 + Minigame::RandBelow(180));
            reroll[i] = 0;
        }
        switch (stallState[i]) {
        case kContent:
            if (++waitTimer[i] == period[i] / 2) {
                waitTimer[i] = 0;
                stallState[i] = kWanting;
                need[i] = kNeedsCare;
                animalRedraw[i] = 1;
            }
            if (served[i] != 0) {
                ++servedCount;
                served[i] = 0;
                PlaySound(kCheerPlayer, SE_SUCCESS);
            }
            break;
        case kWanting:
            if (++waitTimer[i] == period[i] / 2) {
                waitTimer[i] = 0;
                stallState[i] = kWalkingAway;
                need[i] = kNeedsRecall;
                animalRedraw[i] = 1;
                PlaySound(kActionPlayer, SE_HEN_CRY);
            }
            break;
        case kComingBack:
            // A recall on the frame right after the animal turns to leave finds it still at
            // kHomeY. Without this test it would step past home and the equality below would not
            // be met.
            if (stallY[i] > kHomeY) {
                --stallY[i];
            }
            if (stallY[i] == kHomeY) {
                stallState[i] = kContent;
                reaction[i] = kHappy;
                reroll[i] = 1;
                waitTimer[i] = 0;
                animalRedraw[i] = 1;
                reactionRedraw[i] = 1;
            }
            break;
        case kWalkingAway:
            // The miss is counted here, once. need stays at kNeedsRecall, so a gone animal can
            // still be called; it then waits kRecallFrames before walking home.
            if (++stallY[i] >= kGoneY) {
                stallState[i] = kGone;
                reaction[i] = kMiss;
                ++missedCount;
                animalRedraw[i] = 1;
                reactionRedraw[i] = 1;
                PlaySound(kActionPlayer, SE_WARNING);
            }
            break;
        case kCalledBack:
            if (++recallTimer[i] == kRecallFrames) {
                recallTimer[i] = 0;
                stallState[i] = kComingBack;
                animalRedraw[i] = 1;
            }
            break;
        default: break;
        }
    }
}

void Body::ExpireReactions()
{
    for (int i = 0; i < kStallCount; ++i) {
        if (reaction[i] == kMiss || reaction[i] == kHappy) {
            if (++reactionTimer[i] == kReactionFrames) {
                reactionTimer[i] = 0;
                reaction[i] = kNoReaction;
                reactionRedraw[i] = 1;
            }
        }
    }
}

void Body::TickClock(int32_t frameCount)
{
    if (frameCount != 60) {
        return;
    }
    --remainingSeconds;
    if (remainingSeconds == 9) {
        SoundSetTempo(players.Get(Minigame::ScenePlayers::kMusic), kFastTempo);
    }
    // Written before the end test, so the clock's 0 is written too. RunPlay notices the new phase
    // at the top of its next pass.
    WriteClock();
    if (remainingSeconds == 0) {
        phase = kPhaseResults;
        SoundSetTempo(players.Get(Minigame::ScenePlayers::kMusic), kNormalTempo);
        PlaySound(kActionPlayer, SE_WHISTLE);
    }
}

// Called from UpdateControls while running and from RunPlay while paused; a frame takes only one
// of these paths, so one Start press cannot toggle twice.
void Body::TogglePause()
{
    PlaySound(kPausePlayer, SE_PAUSE);
    paused = paused != 0 ? 0 : 1;
    if (paused != 0) {
        FreezeCharacters();
    } else {
        ResumeCharacters();
    }
}

namespace {

// Only the sprites' rates change here. The rules stand still because RunPlay skips its updates,
// and RunResults uses the same freeze without setting paused.
void SetCharacterRates(Body& body, int16_t rate)
{
    body.keeper.SetRate(rate);
    for (int i = 0; i < Body::kStallCount; ++i) {
        body.animals[i].SetRate(rate);
        body.reactions[i].SetRate(rate);
    }
}

} // namespace

void Body::FreezeCharacters() { SetCharacterRates(*this, 0); }

void Body::ResumeCharacters() { SetCharacterRates(*this, kRunning); }
