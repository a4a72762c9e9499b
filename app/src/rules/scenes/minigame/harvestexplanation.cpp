// The harvest minigame's explanation, demonstration, target text and start banner.
#include "rules/scenes/minigame/harvestbody.h"
#include "sys/sound/soundids.h"

using HvBody = Harvest::Implement;

namespace {

// ShowTarget increments before a strict comparison, so it asks the window to close on the 121st
// counted frame. The frame that prints the text is the first one counted.
constexpr int32_t kHvTargetFrames = 120;
constexpr int32_t kHvBannerFrames = 121;

// Writes the strength and the refresh flag together, so no demonstration frame can change the one
// and forget the other.
void HvSetStrength(HvBody& b, int32_t value)
{
    b.strength = value;
    b.refreshAnimation = 1;
}

} // namespace

// Steps through the pages by watching the window. A closed window is reopened, a freshly opened
// one gets the current step's text from ActOnStep, and one that has stayed open for a frame is
// closed again. The loop hands over to the target screen once the start message has closed.
void HvBody::RunExplanation()
{
    demoBadPull = 0;
    demoGoodPull = 0;
    Explanation e;
    SetDisplayControl(kDisplayWithWindow);
    UpdateWindow();
    MessageWindow::SetFace(window, GetFaceId());
    while (mainState == kStateExplanation) {
        NextFrame();
        UpdateRepeatKeys();
        // The state is read on both sides of the update so that a change, such as opening to open,
        // is seen on one frame only. Testing the new state alone would print the same page again
        // on each frame.
        const int32_t before = MessageWindow::GetState(window);
        const int32_t after = UpdateWindow();
        if (after == MessageWindow::kClosed) {
            // Step 8 is set while the start message is being printed, so a closed window at step 8
            // means that message has been shown. At a lower step a closed window only means that
            // the next text is due.
            if (e.step == 8) {
                mainState = kStateTarget;
            } else {
                MessageWindow::Open(window);
                if (e.step == 5) {
                    // The flash before the second question: out, then in
                    // without waiting. A fade still running is waited for.
                    fadeTask.StartOut();
                    while (fadeTask.IsRunning()) {
                        // This inner loop calls neither UpdateWindow nor RunDemonstration, so the
                        // demonstration's counter stands still until the fade-out is over.
                        NextFrame();
                        DrawSprites();
                    }
                    fadeTask.StartIn();
                }
            }
        } else if (after == MessageWindow::kOpen) {
            if (before == MessageWindow::kOpening) {
                ActOnStep(e);
            } else if (before == MessageWindow::kWaitingChoice) {
                const int32_t choice = MessageWindow::GetChoice(window);
                // The two questions lead opposite ways. The first answer means "explain" at step 0
                // and "start" at step 6, the second the reverse. Only the step changes here; the
                // window closes on a later frame and reopens with the text of the new step.
                if (choice == 1) {
                    if (e.step == 0) {
                        e.step = 1;
                    } else if (e.step == 6) {
                        e.step = 7;
                    }
                } else if (choice == 2) {
                    if (e.step == 0) {
                        e.step = 7;
                    } else if (e.step == 6) {
                        e.step = 1;
                        // Re-arms the hold on the bad-pull page, so a second reading again waits
                        // for one full demonstration.
                        e.advanceReDisabled = false;
                    }
                }
            } else if (before == MessageWindow::kClosed || before == MessageWindow::kClosing ||
                       before == MessageWindow::kOpen) {
                MessageWindow::Close(window);
            }
        } else if (after == MessageWindow::kPrinting && before == MessageWindow::kWaitingKey &&
                   !e.advanceReDisabled && e.step == 4) {
            // A wait of the bad-pull page was passed: the next one holds
            // until the demonstration lets it go.
            MessageWindow::DisableKeyContinue(window);
        }
        // Runs after the step handling, so a page printed on this frame also gets frame 0 of its
        // demonstration on this frame.
        RunDemonstration(e);
        DrawSprites();
    }
}

// Shows the text of the current step and, for the pages, moves the step on at once. While a page
// is on screen, e.step therefore already holds the next number: the page printed at step 3 is
// accompanied by case 4 of RunDemonstration.
void HvBody::ActOnStep(Explanation& e)
{
    switch (e.step) {
    case 0:
    case 5: {
        // A question and its two answers are three consecutive message ids.
        const uint32_t question = e.step == 0 ? kFirstQuestion : kSecondQuestion;
        const std::string q = MessageBytes(question);
        const std::string a1 = MessageBytes(question + 1);
        const std::string a2 = MessageBytes(question + 2);
        MessageWindow::AskChoicesWithCaption(window, q.c_str(), a1.c_str(), a2.c_str(), nullptr, nullptr, nullptr);
        // Puts the figure back to rest before the second question. RunDemonstration has no case
        // for step 6, so nothing moves until the answer. The first question stays at step 0 and is
        // moved on by the answer itself.
        if (e.step == 5) {
            demoGoodPull = 0;
            strength = 0;
            pulling = 0;
            refreshAnimation = 1;
            e.demoCounter = 0;
            e.step = 6;
        }
        break;
    }
    case 1:
    case 2:
    case 3:
    case 4:
        MessageWindow::Print(window, MessageBytes(kFirstPage + static_cast<uint32_t>(e.step - 1)).c_str());
        // The pages printed at steps 3 and 4 carry the timed pulls, which have to begin at frame
        // 0.
        if (e.step >= 3) {
            e.demoCounter = 0;
        }
        // Keys stay off until the good pull has run through once. The bad-pull flag is cleared
        // here because that page may be left during a repeat, while the flag is still up.
        if (e.step == 4) {
            MessageWindow::DisableKeyContinue(window);
            demoBadPull = 0;
        }
        ++e.step;
        break;
    case 7:
        MessageWindow::Print(window, MessageBytes(kStartMessage).c_str());
        e.demoCounter = 0;
        e.step = 8;
        break;
    default: break;
    }
}

// Plays the pull that belongs to the page on screen, one counter value per frame. It writes
// strength and the result flags directly and reads no keys.
void HvBody::RunDemonstration(Explanation& e)
{
    int32_t& c = e.demoCounter;
    switch (e.step) {
    case 3:
        if (c == 0) {
            pulling = 1;
            refreshAnimation = 1;
            c = 1;
        }
        PlayPullingSound();
        break;
    case 4: // the bad pull
        if (demoBadPull == 0) {
            PlayPullingSound();
        }
        // The counter gives the strength: 30 sets 1, 60 sets 2 and 90 sets 3. Nothing eases it off
        // again, so the pull fails at 120.
        if (c == 30 || c == 60 || c == 90) {
            HvSetStrength(*this, c / 30);
        } else if (c == 120) {
            demoBadPull = 1;
            refreshAnimation = 1;
            PlaySound(kEffectPlayer, SE_WARNING);
        } else if (c >= 121 && c <= 149) {
            e.slide += kSlideStep;
            // The slide is kept in 1/256 pixel and figureX takes the whole pixels, so steps
            // smaller than a pixel still add up.
            figureX = static_cast<uint8_t>(e.slide >> 8);
        } else if (c == 150) {
            e.slide = kFigureHome << 8;
            figureX = kFigureHome;
            demoBadPull = 0;
            HvSetStrength(*this, 0);
            e.advanceReDisabled = true;
            MessageWindow::EnableKeyContinue(window);
            // The break skips the increment below, so a repeat starts at 1. The first run takes
            // 151 frames and each repeat 150.
            c = 1;
            break;
        }
        ++c;
        break;
    case 5: // the good pull
        if (demoGoodPull == 0) {
            PlayPullingSound();
        }
        switch (c) {
        case 0:
            demoGoodPull = 0;
            HvSetStrength(*this, 0);
            break;
        // Strength climbs to 3 at frame 90 and is eased back to 2 and 1 before the end, which is
        // what sets this pull apart from the bad one.
        case 30:
        case 150: HvSetStrength(*this, 1); break;
        case 60:
        case 120: HvSetStrength(*this, 2); break;
        case 90: HvSetStrength(*this, 3); break;
        case 180:
            demoGoodPull = 1;
            refreshAnimation = 1;
            PlaySound(kEffectPlayer, SE_SUCCESS);
            break;
        case 210:
            MessageWindow::EnableKeyContinue(window);
            refreshAnimation = 1;
            c = 0;
            // Returning skips the increment, so the next frame is 0 and case 0 takes the success
            // pose down.
            return;
        default: break;
        }
        ++c;
        break;
    default: break;
    }
}

void HvBody::ComposeTargetText(char* out, std::size_t capacity) const
{
    Minigame::ComposeNumberText(out, capacity, kTargetMessage, target, kTargetEndMessage, &MessageBytes);
}

// Not Minigame::RunRulesMessage: here the count starts once the text is
// printed, and the keys repeat meanwhile.
void HvBody::ShowTarget()
{
    // Cleared first so that no bytes of a longer earlier text are left behind the new one.
    targetText.fill('\0');
    ComposeTargetText(targetText.data(), targetText.size());
    bool pending = true;
    int32_t counter = 0;
    SetDisplayControl(kDisplayWithWindow);
    MessageWindow::HideFace(window);
    UpdateWindow();
    DrawSprites();
    while (mainState == kStateTarget) {
        NextFrame();
        UpdateRepeatKeys();
        const int32_t before = MessageWindow::GetState(window);
        const int32_t after = UpdateWindow();
        if (after == MessageWindow::kClosed) {
            // Tells the two closed states apart: before the text is printed the window still has
            // to open, afterwards the screen is done.
            if (pending) {
                MessageWindow::Open(window);
            } else {
                mainState = kStateBanner;
            }
        } else if (after == MessageWindow::kOpen && before == MessageWindow::kOpening) {
            MessageWindow::Print(window, targetText.data());
            MessageWindow::DisableKeyContinue(window);
            pending = false;
        }
        if (!pending && ++counter > kHvTargetFrames) {
            // It closes by itself, whatever the keys.
            MessageWindow::EnableKeyContinue(window);
            // Asked again on each further frame until the loop sees the window closed.
            MessageWindow::Close(window);
        }
        DrawSprites();
    }
}

void HvBody::ShowStartBanner()
{
    SetDisplayControl(kDisplayWithoutWindow);
    DrawSprites();
    PlaySound(kEffectPlayer, SE_WHISTLE);
    for (int32_t f = 0; f < kHvBannerFrames && mainState == kStateBanner; ++f) {
        NextFrame();
        DrawSprites();
    }
    mainState = kStatePlay;
}
