// The watering minigame's explanation and its scripted demonstrations.
#include "rules/scenes/minigame/sprinklebody.h"
#include "sys/sound/soundids.h"

// The explanation with its three demonstrations, and the rules message.

struct Sprinkle::Implement::Explanation {
    // Steps 0 and 6 ask a question, 2 to 5 print a text and 8 prints the last one. After the texts
    // of steps 3 to 5 comes a demonstration, indexed as step - 3. Steps 1 and 7 only last until
    // the answered question's window has closed.
    int32_t step = 0;
    // Counts through the showing of the plots and on into the dwarf's walk; back to 0 for each
    // demonstration.
    int32_t demoFrame = 0;
    int32_t actFrame = 0;
    std::array<uint8_t, 3> demoRunning{};
    std::array<uint8_t, 3> demoDone{};
};

namespace {

// For both questions, the two answers are the next two message ids.
constexpr uint32_t kSprinkleFirstQuestion = 31000000;
constexpr uint32_t kSprinkleSecondQuestion = 31000003;
// The first of four consecutive texts, picked by step - 2.
constexpr uint32_t kSprinkleFirstText = 31000041;
constexpr uint32_t kSprinkleLastText = 31000006;
constexpr int32_t kSprinkleRulesFrames = 120;

// One entry of a demonstration's show timeline: the water effect goes over
// the plot at `effectFrame`, its mark lights 20 frames later.
struct SprinkleShown {
    int32_t effectFrame;
    int plot;
};

} // namespace

// Runs the explanation as a small state machine driven by the window: a window that has just
// opened gets its text or question, and one that has closed advances the step. Leaves when phase
// changes, which happens after step 8 closes.
void Sprinkle::Implement::RunExplanation()
{
    ClearMarks();
    SetDisplayControl(kDisplayWithWindow);
    UpdateWindow();
    MessageWindow::SetFace(window, GetFaceId());
    Explanation e;
    while (phase == kPhaseExplanation) {
        NextFrame();
        // The state is read before the update so that a change can be seen: kOpening before and
        // kOpen after is true for one frame, so each text is printed once.
        const int32_t s = MessageWindow::GetState(window);
        const int32_t r = UpdateWindow();
        if (r == MessageWindow::kClosed) {
            if (e.step == 8) {
                phase = kPhaseRulesMessage;
            } else if (e.step >= 3 && e.step <= 5) {
                const std::size_t demo = static_cast<std::size_t>(e.step - 3);
                // The demonstration waits for the step's text window to close. It then runs at the
                // end of each frame until demoDone is set; the next frame opens the window again
                // and moves on.
                e.demoRunning[demo] = 1;
                if (e.demoDone[demo] != 0) {
                    MessageWindow::Open(window);
                    ++e.step;
                    e.demoFrame = 0;
                    if (demo == 2) {
                        // ResetPlay also sets phase, but to kPhaseExplanation, so this loop goes
                        // on. The step lives in the Explanation and is not reset.
                        ResetPlay();
                        ClearMarks();
                        FadeOutAndIn(false);
                    }
                }
            } else {
                MessageWindow::Open(window);
                if (e.step == 1 || e.step == 2 || e.step == 7) {
                    ++e.step;
                }
            }
        } else if (r == MessageWindow::kOpen && s == MessageWindow::kOpening) {
            if (e.step == 0 || e.step == 6) {
                const uint32_t question = e.step == 0 ? kSprinkleFirstQuestion : kSprinkleSecondQuestion;
                const std::string q = MessageBytes(question);
                const std::string a1 = MessageBytes(question + 1);
                const std::string a2 = MessageBytes(question + 2);
                MessageWindow::AskChoicesWithCaption(window, q.c_str(), a1.c_str(), a2.c_str(), nullptr, nullptr,
                                                     nullptr);
            } else if (e.step >= 2 && e.step <= 5) {
                MessageWindow::Print(window,
                                     MessageBytes(kSprinkleFirstText + static_cast<uint32_t>(e.step - 2)).c_str());
            } else if (e.step == 8) {
                MessageWindow::Print(window, MessageBytes(kSprinkleLastText).c_str());
            }
        } else if (r == MessageWindow::kOpen && s == MessageWindow::kWaitingChoice) {
            const int32_t a = MessageWindow::GetChoice(window);
            if (a == 1) {
                // An answer moves the step only from 0 or 6, so reading the same answer again in a
                // later frame changes nothing.
                e.step = e.step == 0 ? 1 : e.step == 6 ? 7 : e.step;
            } else if (a == 2) {
                if (e.step == 0) {
                    e.step = 7;
                } else if (e.step == 6) {
                    // Replays all three demonstrations. With demoDone left set, each would be
                    // skipped as soon as its text window closed.
                    e.step = 1;
                    e.demoFrame = 0;
                    e.demoRunning = {};
                    e.demoDone = {};
                }
            }
        } else if (r == MessageWindow::kOpen &&
                   (s == MessageWindow::kClosed || s == MessageWindow::kClosing || s == MessageWindow::kOpen ||
                    s > MessageWindow::kWaitingChoice)) {
            MessageWindow::Close(window);
        }
        if (e.step >= 3 && e.step <= 5 && e.demoRunning[static_cast<std::size_t>(e.step - 3)] != 0) {
            RunDemonstration(e);
        }
        UpdateDisplay();
    }
}

// Plays one frame of a demonstration. First the plots are shown on a timeline: in the first one,
// plot 1 gets the effect at frame 0 and its mark at 20, plot 23 at 30 and 50. Frame 60 clears the
// marks and fades, and later frames move the dwarf. The third shows three plots and so switches at
// 90.
void Sprinkle::Implement::RunDemonstration(Explanation& e)
{
    static const SprinkleShown kShownA[] = {{0, 1}, {30, 23}};
    static const SprinkleShown kShownB[] = {{0, 3}, {30, 20}};
    static const SprinkleShown kShownC[] = {{0, 5}, {30, 23}, {60, 13}};
    const int demo = e.step - 3;
    const SprinkleShown* shown = demo == 0 ? kShownA : demo == 1 ? kShownB : kShownC;
    const int count = demo == 2 ? 3 : 2;
    const int32_t last = demo == 2 ? 90 : 60;
    if (e.demoFrame < last) {
        for (int i = 0; i < count; ++i) {
            if (e.demoFrame == shown[i].effectFrame) {
                effectShown = 1;
                EffectOver(shown[i].plot);
                PlaySound(kShowPlayer, SE_DWARF_WORK);
            } else if (e.demoFrame == shown[i].effectFrame + kMarkFrame) {
                plots[static_cast<std::size_t>(shown[i].plot)].marked = 1;
            }
        }
    } else if (e.demoFrame == last) {
        effectShown = 0;
        for (int i = 0; i < count; ++i) {
            plots[static_cast<std::size_t>(shown[i].plot)].marked = 0;
        }
        FadeOutAndIn(true);
        // FadeOutAndIn returns with the fade-in still running; waiting here keeps the dwarf's walk
        // from starting in a dim picture.
        WaitForFade(true);
        // Puts the dwarf on the middle plot, at (120, 81). The scripts test for exact coordinates
        // from this start, so moving it means changing their turning points as well.
        dwarfX = kBelowFieldX;
        dwarfY = kMiddleY;
    } else if (demo == 0) {
        DemonstrationA(e);
    } else if (demo == 1) {
        DemonstrationB(e);
    } else {
        DemonstrationC(e);
    }
    ++e.demoFrame;
}

void Sprinkle::Implement::ScriptedAct(Explanation& e, int32_t act, int32_t after)
{
    // Keeps the state to resume with. The scripts also read it during the act to tell which of
    // their waterings is under way.
    stateAfterAct = after;
    SetDwarfState(act);
    e.actFrame = 0;
    if (act == kWater) {
        effectShown = 1;
        dwarfY = static_cast<uint8_t>(dwarfY - kWaterLift);
    }
}

void Sprinkle::Implement::EndScriptedAct(Explanation& e)
{
    // Read before SetDwarfState replaces the state; otherwise the effect would stay on and the
    // lift would not be taken back.
    const bool water = dwarfState == kWater;
    e.actFrame = 0;
    SetDwarfState(stateAfterAct);
    if (water) {
        effectShown = 0;
        dwarfY = static_cast<uint8_t>(dwarfY + kWaterLift);
    }
}

void Sprinkle::Implement::EndDemonstration(Explanation& e, std::initializer_list<int> demoPlots)
{
    e.demoDone[static_cast<std::size_t>(e.step - 3)] = 1;
    for (int p : demoPlots) {
        plots[static_cast<std::size_t>(p)] = {};
    }
    // kFaceUp is also the state in which each script begins, so the next demonstration starts from
    // its first move.
    SetDwarfState(kFaceUp);
    dwarfX = kBelowFieldX;
    dwarfY = kBelowFieldY;
}

// Two shown plots watered against the shown order: no bonus.
void Sprinkle::Implement::DemonstrationA(Explanation& e)
{
    // The dwarf's state doubles as the position in the script, and walking covers one pixel a
    // frame. From (120, 81) he goes right to 136 and down to 113, which is plot 23, then up to 49
    // and left to 104, which is plot 1. The plots were shown as 1, then 23.
    switch (dwarfState) {
    case kFaceUp: SetDwarfState(kWalkRight); break;
    case kWalkRight:
        if (++dwarfX == 136) SetDwarfState(kWalkDown);
        break;
    case kWalkDown:
        if (++dwarfY == 113) SetDwarfState(kFaceDown);
        break;
    case kFaceDown:
        ScriptedAct(e, kWater, kWalkUp);
        EffectOver(23);
        PlaySound(kShowPlayer, SE_DWARF_WORK);
        break;
    case kWalkUp:
        if (--dwarfY == 49) SetDwarfState(kWalkLeft);
        break;
    case kWalkLeft:
        if (--dwarfX == 104) SetDwarfState(kFaceLeft);
        break;
    case kFaceLeft:
        ScriptedAct(e, kWater, kFaceUp);
        EffectOver(1);
        PlaySound(kShowPlayer, SE_DWARF_WORK);
        break;
    case kWater:
        ++e.actFrame;
        if (e.actFrame == kMarkFrame) {
            // The state to resume tells the two waterings apart: kWalkUp follows plot 23, kFaceUp
            // follows plot 1.
            plots[stateAfterAct == kWalkUp ? 23 : 1].marked = 1;
        } else if (e.actFrame == kActFrames) {
            EndScriptedAct(e);
            // EndScriptedAct has just put the resumed state in place, and kFaceUp follows only the
            // second watering.
            if (dwarfState == kFaceUp) {
                EndDemonstration(e, {1, 23});
            }
        }
        break;
    default: break;
    }
}

// Two shown plots watered in the shown order, with their bonus marks.
void Sprinkle::Implement::DemonstrationB(Explanation& e)
{
    auto water = [this, &e](int32_t after, int plot) {
        ScriptedAct(e, kWater, after);
        EffectOver(plot);
        PlaySound(kActPlayer, SE_SUCCESS);
        PlaySound(kShowPlayer, SE_DWARF_WORK);
    };
    // From (120, 81) the dwarf goes right to 136 and up to 49, which is plot 3, then left to 88
    // and down to 113, which is plot 20: the order in which they were shown.
    switch (dwarfState) {
    case kFaceUp: SetDwarfState(kWalkRight); break;
    case kWalkRight:
        if (++dwarfX == 136) SetDwarfState(kWalkUp);
        break;
    case kWalkUp:
        if (--dwarfY == 49) SetDwarfState(kFaceLeft);
        break;
    case kFaceLeft: water(kWalkLeft, 3); break;
    case kWalkLeft:
        if (--dwarfX == 88) SetDwarfState(kWalkDown);
        break;
    case kWalkDown:
        if (++dwarfY == 113) SetDwarfState(kFaceDown);
        break;
    case kFaceDown: water(kFaceUp, 20); break;
    case kWater: {
        ++e.actFrame;
        const std::size_t plot = stateAfterAct == kWalkLeft ? 3 : 20;
        if (e.actFrame == kMarkFrame) {
            plots[plot].marked = 1;
        } else if (e.actFrame == kBonusFrame) {
            PlaySound(kActPlayer, SE_THROW);
            plots[plot].bonus = 1;
        } else if (e.actFrame == kActFrames) {
            EndScriptedAct(e);
            if (dwarfState == kFaceUp) {
                EndDemonstration(e, {3, 20});
            }
        }
        break;
    }
    default: break;
    }
}

// Three shown plots: a watering in order, a miss on a plot not shown, a
// watering without bonus, a miss on a watered plot and a last watering.
void Sprinkle::Implement::DemonstrationC(Explanation& e)
{
    auto water = [this, &e](int32_t after, int plot) {
        ScriptedAct(e, kWater, after);
        EffectOver(plot);
        PlaySound(kActPlayer, SE_SUCCESS);
        PlaySound(kShowPlayer, SE_DWARF_WORK);
    };
    auto miss = [this, &e](int32_t after) {
        ScriptedAct(e, kMiss, after);
        PlaySound(kActPlayer, SE_WARNING);
    };
    // The route is plot 5 (watered), plot 21 (miss), plot 23 (watered, then a miss on the same
    // plot) and plot 13 (watered). Plots 5, 23 and 13 were shown in that order.
    switch (dwarfState) {
    case kFaceUp: SetDwarfState(kWalkUp); break;
    case kWalkUp:
        // Moving before testing lets both climbs share this case. The first starts at 81, is at 80
        // when tested and runs on to 65; the second comes up from 113 and stops at 81 to water
        // plot 13.
        --dwarfY;
        if (dwarfY == 65) {
            SetDwarfState(kWalkLeft);
        } else if (dwarfY == 81) {
            water(kFaceUp, 13);
        }
        break;
    case kWalkLeft:
        if (--dwarfX == 88) water(kWalkDown, 5);
        break;
    case kWalkDown:
        if (++dwarfY == 113) SetDwarfState(kWalkRight);
        break;
    case kWalkRight:
        // The step comes before the test here too: after the miss at 104 the walk resumes at 105,
        // so the miss does not repeat.
        ++dwarfX;
        if (dwarfX == 104) {
            miss(kWalkRight);
        } else if (dwarfX == 136) {
            water(kFaceRight, 23);
        }
        break;
    case kFaceRight: miss(kWalkUp); break;
    case kWater:
        ++e.actFrame;
        if (e.actFrame == kMarkFrame) {
            // During a watering the dwarf is drawn kWaterLift higher, so the rows at 65, 81 and
            // 113 read as 55, 71 and 103. Changing the lift means changing these numbers.
            if (dwarfY == 55) plots[5].marked = 1;
            if (dwarfY == 71) plots[13].marked = 1;
            if (dwarfY == 103) plots[23].marked = 1;
        } else if (e.actFrame == kBonusFrame && dwarfY == 55) {
            PlaySound(kActPlayer, SE_THROW);
            plots[5].bonus = 1;
        } else if (e.actFrame == kActFrames) {
            EndScriptedAct(e);
            // Tested after EndScriptedAct has taken the lift back. Only the last watering, on plot
            // 13, stands at 81.
            if (dwarfY == kMiddleY) {
                EndDemonstration(e, {5, 13, 23});
            }
        }
        break;
    case kMiss:
        if (++e.actFrame == kActFrames) {
            EndScriptedAct(e);
            // The script has two misses, and the icon stops after playing once, so it is made
            // ready for the next.
            RestartMissIcon();
        }
        break;
    default: break;
    }
}

void Sprinkle::Implement::ComposeRulesLine(char* out, std::size_t capacity) const
{
    Minigame::ComposeNumberText(out, capacity, kRulesTextMessage, goal, kRulesTextEndMessage, &MessageBytes);
}

void Sprinkle::Implement::RunRulesMessage()
{
    // Clears the whole line first, so nothing from an earlier text is left behind the new one.
    rulesLine.fill('\0');
    ComposeRulesLine(rulesLine.data(), rulesLine.size());
    ClearMarks();
    // Passes on kPhaseShowPlots, the phase in which the first round's plots are shown.
    Minigame::RunRulesMessage(*this, rulesLine.data(), kSprinkleRulesFrames, kPhaseShowPlots);
}
