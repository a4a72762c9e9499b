// The animal care minigame's explanation and its demonstration of keeper and stalls.
#include <algorithm>

#include "rules/scenes/minigame/domesticanimalbody.h"
#include "sys/sound/soundids.h"

using Body = DomesticAnimal::Implement;

struct DomesticAnimal::Implement::Explanation {
    // 0 asks the first question and 6 the second. 1 and 7 show no text: they are where an answer
    // leads, and the next closing of the window moves them on to 2 and 8. 2 to 5 show the
    // explanation texts, with demonstration 1 during 3, and 2 and 3 after the texts of 4 and 5. 8
    // shows the last message and then the phase ends.
    int32_t step = 0;
    int32_t pageCount = 0;
    int32_t demoFrame = 0;
    bool firstCycleDone = false;
    // Demonstration 2 spends half of this on each wait, content and wanting. Demonstration 3
    // replaces the values and uses them whole for the content time, with demoDurations for the
    // wanting time.
    std::array<int32_t, kStallCount> demoPeriods{};
    std::array<int32_t, kStallCount> demoTimers{};
    std::array<int32_t, kStallCount> demoDurations = {60, 30, 60, 30, 60};
    // The stalls in the order demonstration 3 visits them. The walking directions chosen there by
    // visitCount depend on this order.
    std::array<int32_t, kStallCount> visitOrder = {4, 0, 2, 1, 3};
    int32_t visitCount = 0;
    int32_t visitPosition = 0;
    int32_t actCounter = 0;
    // Set when the keeper acts at a stall. The animal answers in its own part of the loop, which
    // may be many frames later.
    std::array<bool, kStallCount> reached{};
    bool allGone = false;
    bool demo2Running = false;
    bool demo3Running = false;
    bool demo2Done = false;
    bool demo3Done = false;
    bool demo3Begun = false;
};

namespace {

constexpr uint32_t kFirstQuestion = 31000000;
constexpr uint32_t kSecondQuestion = 31000003;
constexpr uint32_t kLastMessage = 31000006;
constexpr uint32_t kFirstText = 31000031;
constexpr int32_t kDemoFrames = 300;
constexpr int32_t kActFrames = 30;
constexpr int32_t kRecallFrames = 120;

void SetKeeper(Body& b, int32_t state)
{
    // The redraw flag is raised on a change alone, so asking for the current state again does not
    // request a redraw.
    if (b.keeperState != state) {
        b.keeperState = state;
        b.keeperRedraw = 1;
    }
}

void SetStall(Body& b, int i, int32_t state)
{
    if (b.stallState[i] != state) {
        b.stallState[i] = state;
        b.animalRedraw[i] = 1;
    }
}

void SetReaction(Body& b, int i, int32_t reaction)
{
    b.reaction[i] = reaction;
    // Unlike a state, the same reaction set again does raise the flag. Clearing it needs none, as
    // UpdateDisplay skips a stall without a reaction.
    if (reaction != Body::kNoReaction) {
        b.reactionRedraw[i] = 1;
    }
}

bool AllStalls(const Body& b, int32_t state)
{
    return std::all_of(b.stallState.begin(), b.stallState.end(), [state](int32_t s) { return s == state; });
}

// The stall the keeper stands exactly at, or none.
int StallAt(uint8_t x)
{
    for (int i = 0; i < Body::kStallCount; ++i) {
        // An exact match is enough because the keeper walks in steps of 2 from a stall and the
        // stalls are 24 apart: 12 steps lead from 120 to 96. A step that does not divide 24 would
        // miss stalls.
        if (Body::kStallX[i] == x) {
            return i;
        }
    }
    return Body::kBetweenStalls;
}

// An animal cared for in a demonstration goes back to idle, happy.
void Served(Body& b, int i)
{
    SetStall(b, i, Body::kIdle);
    SetReaction(b, i, Body::kHappy);
    b.PlaySound(Body::kCheerPlayer, SE_SUCCESS);
}

// An animal tired of waiting leaves its stall.
void StallWalksAway(Body& b, int i)
{
    SetStall(b, i, Body::kWalkingAway);
    b.need[i] = Body::kNeedsRecall;
    b.PlaySound(Body::kActionPlayer, SE_HEN_CRY);
}

// A step of a leaving animal; true when it is gone, and missed.
bool StallStepsAway(Body& b, int i)
{
    // The test is for equality, so the animal must start above kGoneY and move one at a time. From
    // 112 to 168 takes 56 calls, and StallStepsHome needs as many back.
    if (++b.stallY[i] != Body::kGoneY) {
        return false;
    }
    SetStall(b, i, Body::kGone);
    SetReaction(b, i, Body::kMiss);
    b.PlaySound(Body::kActionPlayer, SE_WARNING);
    return true;
}

// A step of a returning animal; home, it is served.
void StallStepsHome(Body& b, int i)
{
    if (--b.stallY[i] == Body::kHomeY) {
        Served(b, i);
    }
}

} // namespace

// Holds the scene in its own frame loop until the last message has closed. The window drives it:
// when closed, it is opened for the next step; once open, it gets that step's text or question;
// when that is done, it is closed again. Demonstrations run beside this and can hold back the next
// opening.
void Body::RunExplanation()
{
    SetDisplayControl(kDisplayWithWindow);
    UpdateWindow();
    MessageWindow::SetFace(window, GetFaceId());
    if (phase != kPhaseExplanation) {
        return;
    }
    Explanation e;
    while (phase == kPhaseExplanation) {
        NextFrame();
        // The state on both sides of the update tells entering a state from staying in it. Opening
        // followed by open happens once per window, so a text is printed once and not in each
        // frame.
        const int32_t before = MessageWindow::GetState(window);
        const int32_t after = UpdateWindow();
        if (after == MessageWindow::kClosed) {
            if (e.step == 8) {
                phase = kPhaseRulesMessage;
            } else if (e.step == 4) {
                // The demonstration plays while the window is closed. Until it reports its end
                // this branch leaves the window shut, frame after frame.
                e.demo2Running = true;
                if (e.demo2Done) {
                    MessageWindow::Open(window);
                    e.step = 5;
                    e.demoFrame = 0;
                    // Demonstration 2 ends with the stalls idle, and demonstration 3 has no case
                    // for idle animals. Without this they would never want anything and its end
                    // test would be met at once.
                    SetAllStalls(kContent);
                }
            } else if (e.step == 5) {
                e.demo3Running = true;
                if (e.demo3Done) {
                    ResetRound();
                    MessageWindow::Open(window);
                    e.step = 6;
                    e.demoFrame = 0;
                    fade.StartOut();
                    // The main loop waits here, so this inner loop must end frames and refill the
                    // sprite list itself or the picture would lose its sprites during the fade.
                    while (fade.IsRunning()) {
                        NextFrame();
                        UpdateDisplay();
                    }
                    fade.StartIn();
                }
            } else {
                MessageWindow::Open(window);
                // Steps 0 and 6 change by the player's answer, not by closing. Steps 1, 2, 3 and 7
                // move on here, while 4, 5 and 8 were handled above.
                if (e.step != 0 && e.step != 6) {
                    ++e.step;
                    e.demoFrame = 0;
                    if (e.step != 2 && e.step != 8) {
                        SetAllStalls(kContent);
                    }
                    if (e.step == 4) {
                        for (int i = 0; i < kStallCount; ++i) {
                            // Gives 120 to 179 frames, so the animals do not all leave together. A
                            // draw of 31 makes 151, and demonstration 2 halves that to 75 for each
                            // wait.
                            e.demoPeriods[i] = 120 + static_cast<int32_t>(Minigame::RandBelow(60));
                            need[i] = kNoNeed;
                        }
                        SetKeeper(*this, kStanding);
                        // Demonstration 1 repeats and can be cut off at any frame once its first
                        // cycle is over. Its keeper, and stall 2's height and reaction, are
                        // therefore put back by hand, with a redraw even if the keeper was already
                        // standing.
                        keeperRedraw = 1;
                        stallY[2] = kHomeY;
                        reaction[2] = kNoReaction;
                    }
                }
            }
        } else if (after == MessageWindow::kOpen) {
            if (before == MessageWindow::kOpening) {
                switch (e.step) {
                case 0:
                case 6: {
                    // A question and its two answers have consecutive message numbers, so 31000003
                    // brings 31000004 and 31000005.
                    const uint32_t question = e.step == 0 ? kFirstQuestion : kSecondQuestion;
                    const std::string q = MessageBytes(question);
                    const std::string a1 = MessageBytes(question + 1);
                    const std::string a2 = MessageBytes(question + 2);
                    MessageWindow::AskChoicesWithCaption(window, q.c_str(), a1.c_str(), a2.c_str(), nullptr, nullptr,
                                                         nullptr);
                    break;
                }
                case 2:
                case 3:
                case 4:
                case 5:
                    // Step 2 prints 31000031 and step 5 prints 31000034.
                    MessageWindow::Print(window, MessageBytes(kFirstText + static_cast<uint32_t>(e.step - 2)).c_str());
                    break;
                case 8: MessageWindow::Print(window, MessageBytes(kLastMessage).c_str()); break;
                default: break;
                }
            } else if (before == MessageWindow::kWaitingChoice) {
                const int32_t choice = MessageWindow::GetChoice(window);
                if (choice == 1) {
                    // The first answer goes into the explanation from step 0, or on to the last
                    // message from step 6. The second skips the explanation from step 0, or
                    // repeats it from step 6.
                    e.step = e.step == 0 ? 1 : 7;
                } else if (choice == 2) {
                    if (e.step == 0) {
                        e.step = 7;
                    } else {
                        // A repeat needs fresh state: demo2Done and demo3Done left set would skip
                        // both demonstrations, and demo3Begun would skip the third one's set-up.
                        e = Explanation{};
                        e.step = 1;
                    }
                }
            } else if (before == MessageWindow::kClosed || before == MessageWindow::kClosing ||
                       before == MessageWindow::kOpen) {
                // A window that was open before and after the update has nothing left to show.
                // After an answer this is reached one frame later, and the closed branch then acts
                // on the new step.
                MessageWindow::Close(window);
            }
        } else if (after == MessageWindow::kPrinting && e.step == 3 && before == MessageWindow::kWaitingKey) {
            // Going from waiting for a key to printing means a page was turned. At the second turn
            // the key is locked until demonstration 1 has played through once; RunDemonstration1
            // unlocks it at frame 300. If the cycle is already over, nothing is locked.
            if (++e.pageCount == 2 && !e.firstCycleDone) {
                MessageWindow::DisableKeyContinue(window);
            }
        }
        if (e.step == 3) {
            RunDemonstration1(e);
        } else if (e.step == 4 && e.demo2Running) {
            RunDemonstration2(e);
        } else if (e.step == 5 && e.demo3Running) {
            RunDemonstration3(e);
        }
        ExpireReactions();
        UpdateDisplay();
    }
}

// A timetable for stall 2, one entry per call. Frames 0 to 60 show care given to a content animal
// as a miss, 90 to 150 care given when it is wanted, and 180 to 300 an animal that leaves and is
// called back.
void Body::RunDemonstration1(Explanation& e)
{
    constexpr int s = 2;
    switch (e.demoFrame) {
    case 0:
        SetKeeper(*this, kActing);
        SetStall(*this, s, kContent);
        PlaySound(kActionPlayer, SE_THROW);
        break;
    case 30:
        SetReaction(*this, s, kMiss);
        PlaySound(kActionPlayer, SE_WARNING);
        break;
    case 60:
        SetReaction(*this, s, kNoReaction);
        SetKeeper(*this, kStanding);
        SetStall(*this, s, kContent);
        break;
    case 90:
        need[s] = kNeedsCare;
        SetStall(*this, s, kWanting);
        SetKeeper(*this, kActing);
        PlaySound(kActionPlayer, SE_THROW);
        break;
    case 120:
        need[s] = kNoNeed;
        SetReaction(*this, s, kHappy);
        SetKeeper(*this, kStanding);
        SetStall(*this, s, kContent);
        PlaySound(kCheerPlayer, SE_SUCCESS);
        break;
    case 150: SetReaction(*this, s, kNoReaction); break;
    case 180:
        SetStall(*this, s, kWanting);
        need[s] = kNeedsCare;
        break;
    case 210:
        need[s] = kNeedsRecall;
        SetStall(*this, s, kWalkingAway);
        PlaySound(kActionPlayer, SE_HEN_CRY);
        break;
    case 240:
        SetKeeper(*this, kActing);
        need[s] = kNoNeed;
        SetStall(*this, s, kComingBack);
        PlaySound(kActionPlayer, SE_THROW);
        break;
    case 270:
        SetKeeper(*this, kStanding);
        SetStall(*this, s, kContent);
        SetReaction(*this, s, kHappy);
        PlaySound(kCheerPlayer, SE_SUCCESS);
        break;
    case kDemoFrames:
        SetReaction(*this, s, kNoReaction);
        MessageWindow::EnableKeyContinue(window);
        e.firstCycleDone = true;
        break;
    default: break;
    }
    // Runs after the switch, so the animal moves in the same frame its state changes. It leaves
    // during frames 210 to 239 and returns during 240 to 269, 30 steps each way, so stallY goes
    // from 112 to 142 and back before the cycle repeats.
    if (stallState[s] == kWalkingAway) {
        ++stallY[s];
    } else if (stallState[s] == kComingBack) {
        --stallY[s];
    }
    e.demoFrame = e.demoFrame == kDemoFrames ? 0 : e.demoFrame + 1;
}

// Shows neglect first and recall after it: the animals leave untended, and only when the last has
// gone does the keeper set out. It ends when all have come home.
void Body::RunDemonstration2(Explanation& e)
{
    for (int i = 0; i < kStallCount; ++i) {
        switch (stallState[i]) {
        case kContent:
            if (++e.demoTimers[i] == e.demoPeriods[i] / 2) {
                e.demoTimers[i] = 0;
                SetStall(*this, i, kWanting);
                need[i] = kNeedsCare;
            }
            break;
        case kWanting:
            if (++e.demoTimers[i] == e.demoPeriods[i] / 2) {
                e.demoTimers[i] = 0;
                StallWalksAway(*this, i);
            }
            break;
        case kComingBack:
            StallStepsHome(*this, i);
            break;
        case kWalkingAway:
            StallStepsAway(*this, i);
            break;
        case kGone:
            // The timer stands at 0 until the keeper has acted here, then counts 120 frames before
            // the animal starts back.
            if (e.reached[i] && ++e.demoTimers[i] == kRecallFrames) {
                e.demoTimers[i] = 0;
                SetStall(*this, i, kComingBack);
            }
            break;
        default: break;
        }
    }
    switch (keeperState) {
    case kStanding:
        // The allGone flag makes the keeper set out once. When he is back at stall 2 he stands for
        // good, whatever the animals are doing.
        if (!e.allGone && AllStalls(*this, kGone)) {
            e.allGone = true;
            SetKeeper(*this, kWalkingLeft);
        }
        break;
    case kWalkingLeft:
    case kWalkingRight: {
        const bool left = keeperState == kWalkingLeft;
        keeperX = static_cast<uint8_t>(left ? keeperX - 2 : keeperX + 2);
        selectedStall = StallAt(keeperX);
        if (selectedStall == kBetweenStalls) {
            break;
        }
        // From stall 2 he walks left past stall 1 and acts at 0, then walks right and acts at 1,
        // 2, 3 and 4. On the way back he passes 3 and stops at 2. His first step already takes him
        // off stall 2, so that stop is not met at the start.
        const bool acts = left ? selectedStall == 0 : selectedStall >= 1;
        if (acts) {
            SetKeeper(*this, kActing);
            e.actCounter = 0;
            need[selectedStall] = kNoNeed;
            e.reached[selectedStall] = true;
            PlaySound(kActionPlayer, SE_THROW);
        } else if (left && selectedStall == 2) {
            SetKeeper(*this, kStanding);
        }
        break;
    }
    case kActing:
        if (++e.actCounter > kActFrames) {
            e.actCounter = 0;
            SetKeeper(*this, selectedStall == 4 ? kWalkingLeft : kWalkingRight);
        }
        break;
    default: break;
    }
    e.demo2Done = AllStalls(*this, kIdle);
}

// The keeper looks after one stall at a time in visitOrder, waiting beside each until its animal
// wants something. With these periods he finds some still wanting, one walking away and one
// already gone.
void Body::RunDemonstration3(Explanation& e)
{
    if (!e.demo3Begun) {
        e.demo3Begun = true;
        e.demoPeriods = {120, 210, 180, 210, 60};
        selectedStall = 4;
        keeperX = kStallX[4];
        SetKeeper(*this, kStanding);
        keeperRedraw = 1;
        e.actCounter = 0;
        e.reached = {};
    }
    for (int i = 0; i < kStallCount; ++i) {
        switch (stallState[i]) {
        case kContent:
            if (++e.demoTimers[i] == e.demoPeriods[i]) {
                e.demoTimers[i] = 0;
                SetStall(*this, i, kWanting);
                need[i] = kNeedsCare;
            }
            break;
        case kWanting:
            if (++e.demoTimers[i] == e.demoDurations[i]) {
                e.demoTimers[i] = 0;
                StallWalksAway(*this, i);
            }
            // The keeper acts below this loop, so an animal notices him on the next call.
            if (e.reached[i]) {
                Served(*this, i);
            }
            break;
        case kComingBack:
            StallStepsHome(*this, i);
            break;
        case kWalkingAway:
            // The step must come first in this condition, or an animal not yet reached would stop
            // walking. One called while leaving still goes all the way to kGoneY, counts as a miss
            // and turns back in the same call.
            if (StallStepsAway(*this, i) && e.reached[i]) {
                SetStall(*this, i, kComingBack);
            }
            break;
        case kGone:
            if (e.reached[i]) {
                SetStall(*this, i, kComingBack);
            }
            break;
        default: break;
        }
    }
    // The position runs past the end after the fifth visit, while the last animal may still be
    // walking home, so it must be checked before the array is read.
    const int target = e.visitPosition < kStallCount ? e.visitOrder[e.visitPosition] : kBetweenStalls;
    switch (keeperState) {
    case kStanding:
        // Relies on the order of the Stall enum: idle and content come first, so anything above
        // content is wanting or has left.
        if (target != kBetweenStalls && stallState[target] > kContent) {
            SetKeeper(*this, kActing);
            e.reached[target] = true;
            need[target] = kNoNeed;
            PlaySound(kActionPlayer, SE_THROW);
        }
        break;
    case kWalkingLeft:
    case kWalkingRight:
        keeperX = static_cast<uint8_t>(keeperState == kWalkingLeft ? keeperX - 2 : keeperX + 2);
        selectedStall = StallAt(keeperX);
        if (target != kBetweenStalls && keeperX == kStallX[target]) {
            SetKeeper(*this, kStanding);
        }
        break;
    case kActing:
        if (++e.actCounter >= kActFrames) {
            e.actCounter = 0;
            // Directions between visits: from stall 4 left to 0, right to 2, left to 1, right to
            // 3. After the fifth visit neither case applies and the keeper keeps acting until the
            // demonstration ends.
            if (e.visitCount == 0 || e.visitCount == 2) {
                SetKeeper(*this, kWalkingLeft);
            } else if (e.visitCount == 1 || e.visitCount == 3) {
                SetKeeper(*this, kWalkingRight);
            }
            ++e.visitCount;
            ++e.visitPosition;
        }
        break;
    default: break;
    }
    e.demo3Done = AllStalls(*this, kIdle);
}
