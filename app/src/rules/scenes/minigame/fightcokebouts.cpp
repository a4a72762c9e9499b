// The chicken fight's bouts: opponents, intro, countdown, briefing, explanation and results.
#include <cstring>

#include "rules/runtime/handheldsound.h"
#include "rules/scenes/minigame/fightcokebody.h"
#include "sys/sound/soundids.h"
#include "sys/string/messagetext.h"
#include "sys/string/strconv.h"

namespace {

// Runs everything in a bout except the fight itself, in three loops that each keep control until
// state changes. The intro picks the rival and leads to the briefing, the briefing leads to
// kFight, and the result leads back to the intro. The briefing and result loops read the message
// window's state before and after UpdateWindow and act on the pair, so that printing, asking and
// closing follow one another. Inside the briefing, RunExplanation turns the pages while
// StepDemonstration poses the fighters, and the two are tied together by demoStep and demoCounter.
constexpr uint8_t kFcFirstRival[3] = {0, 6, 13};
// The ranges adjoin: 6 rivals from 0, 7 from 6 and 7 from 13, which covers 0 to 19. If a count
// changes, the later starts in kFcFirstRival have to move with it.
constexpr uint32_t kFcRivalsOfBout[3] = {6, 7, 7};
constexpr int32_t kFcResultWait = 180;
// One past kFcResultWait, so the count in RunResult stands still until it is set to 0.
constexpr int32_t kFcResultRest = 181;
// The jump demonstration keeps the window shut while it runs.
constexpr uint8_t kFcJumpDemoFrames = 179;

// Asked only once the window is open: the frame before had no message or choice in progress, so
// the callers close the window.
bool FcIsIdleAfter(int32_t before)
{
    return before == MessageWindow::kClosed || before == MessageWindow::kClosing || before == MessageWindow::kOpen;
}

// Asked only once the window is open: a message has just ended, and the callers go on to the
// question or the next page.
bool FcIsPrintedAfter(int32_t before)
{
    return before == MessageWindow::kPrinting || before == MessageWindow::kWaitingKey;
}

} // namespace

void FightCoke::Implement::AppendToTextBuffer(TextBuffer100& buffer, const std::u16string& text)
{
    AppendTextLine(buffer, text);
}

void FightCoke::Implement::PickOpponent()
{
    // Clears the whole arrays, so that no tail of a longer name from the last bout is left when
    // the new one is set.
    for (CokeFighter& f : fighters) {
        f.displayName.fill('\0');
    }
    playerName.SyncText();
    SetDisplayName(fighters[0], pel::WideToCp932(playerName.Get()));
    // A bout outside 0 to kBoutCount - 1 draws from the first bout's rivals instead of indexing
    // past the tables.
    const std::size_t b = static_cast<std::size_t>(bout >= 0 && bout < kBoutCount ? bout : 0);
    const auto rival = static_cast<uint8_t>(kFcFirstRival[b] + Minigame::RandBelow(kFcRivalsOfBout[b]));
    // Kept because SetUpIntro chooses the portrait by this number.
    rivalOfBout[b] = rival;
    SetDisplayName(fighters[1], MessageBytes(kRivalNameBase + rival));
}

void FightCoke::Implement::RunIntro()
{
    // Has to come before SetUpIntro, which draws both display names and the portrait of the rival
    // picked here.
    PickOpponent();
    SetUpIntro();
    bool first = true;
    bool leaving = false;
    while (state == kIntro) {
        NextFrame();
        if (first) {
            fade.StartIn();
            first = false;
        } else if (!leaving) {
            // The A key counts only once the fade-in has ended, so the fade-out cannot start on
            // top of it.
            if (GetRepeatedKeys().a != 0 && !fade.IsRunning()) {
                fade.StartOut();
                leaving = true;
            }
        } else if (!fade.IsRunning()) {
            state = kBriefing;
        }
        DrawIntro();
    }
}

// Advances the count by one frame and returns it. From 0 it climbs to kCountdownCall, shows the
// banner and the call, jumps to kCountdownCall + 3 and climbs on to kCountdownGo, where the window
// closes and go is set. The value kCountdownCall + 1 is moved by neither climbing branch.
int32_t FightCoke::Implement::StepCountdown(int32_t countdown, bool explanation)
{
    if (countdown < kCountdownCall) {
        ++countdown;
    }
    if (countdown == kCountdownCall) {
        banner = 1;
        // Keys were locked by TakeFightAnswer; they are released for the new print and locked
        // again, so that a key cannot end the call early.
        EnableKeyAdvance();
        Print(kCallToStart);
        DisableKeyAdvance();
        countdown = kCountdownCall + 3;
    } else if (countdown >= kCountdownCall + 2 && countdown < kCountdownGo) {
        ++countdown;
    }
    if (countdown == kCountdownGo) {
        banner = 0;
        EnableKeyAdvance();
        MessageWindow::Close(window);
        go = 1;
        skipToExplanation = 0;
        // The explanation keeps the count at kCountdownGo, so this block runs again on the next
        // call if the window is not closed by then.
        if (!explanation) {
            countdown = kCountdownRest;
        }
    }
    return countdown;
}

// Sets up the arena, then loops until the window closes with go set. The first frame is drawn
// before the fade-in starts, and window and countdown stand still while a fade runs.
void FightCoke::Implement::RunBriefing()
{
    MessageWindow::Destroy(window);
    CreateWindow();
    MessageWindow::SetFace(window, 0);
    int32_t countdown = kCountdownRest;
    skipToExplanation = 0;
    go = 0;
    demoCounter = 0;
    demoStep = 1;

    SetUpArena();
    PlaceFightersForBriefing();
    UpdateWindow();
    face = {1, 1};
    banner = 0;
    CreateHitEffects();
    CreateShadows();
    CreateHud(hudTileBase);

    bool first = true;
    while (state == kBriefing) {
        NextFrame();
        if (!fade.IsRunning()) {
            // The first bout goes through the explanation without asking; later bouts get there
            // when the player's answer sets skipToExplanation.
            if (bout == 0 || skipToExplanation == 1) {
                countdown = RunExplanation(countdown);
            } else {
                // Has to be read before UpdateWindow, since the pair of states is what tells a
                // window that has just opened from one that has just finished a message.
                const int32_t before = WindowState();
                const int32_t after = UpdateWindow();
                if (after == MessageWindow::kClosed) {
                    if (go != 0) {
                        state = kFight;
                    } else {
                        MessageWindow::Open(window);
                    }
                } else if (after == MessageWindow::kOpen) {
                    if (before == MessageWindow::kOpening) {
                        Print(bout == 1 ? kBoutOpening : kBoutOpening + 1);
                    } else if (FcIsIdleAfter(before)) {
                        MessageWindow::Close(window);
                    } else if (FcIsPrintedAfter(before)) {
                        // Once go is set the window is on its way out, and asking again would hold
                        // it open.
                        if (go == 0) {
                            Ask(kBoutQuestion, kBoutFirstAnswer, kSecondAnswer);
                        }
                    } else if (before == MessageWindow::kWaitingChoice) {
                        TakeFightAnswer(countdown);
                    }
                }
                if (after != MessageWindow::kClosed) {
                    countdown = StepCountdown(countdown, false);
                }
            }
        }
        DrawHud(hudTileBase);
        StepMotion();
        DrawFighters(true);
        DrawHitEffects();
        DrawShadows();
        if (first) {
            fade.StartIn();
            first = false;
        }
    }
}

// Acts on the answer and returns it. Choice 1 prints the bout's last message, locks the keys and
// starts the countdown at 0; choice 2 asks for the explanation. Another value changes nothing
// here.
int32_t FightCoke::Implement::TakeFightAnswer(int32_t& countdown)
{
    const int32_t choice = MessageWindow::GetChoice(window);
    if (choice == 1) {
        Print(kBeforeFight + static_cast<uint32_t>(bout));
        DisableKeyAdvance();
        countdown = 0;
    } else if (choice == 2) {
        skipToExplanation = 1;
    }
    return choice;
}

// Runs one frame of the explanation and returns the new countdown. The window closes and reopens
// between pages; demoStep goes up when a page has been read, so the demonstration for the next
// page starts before that page is printed. Step 6 asks whether to fight, and choice 2 starts again
// from step 1.
int32_t FightCoke::Implement::RunExplanation(int32_t countdown)
{
    const int32_t before = WindowState();
    const int32_t after = UpdateWindow();
    if (after == MessageWindow::kClosed) {
        if (go != 0) {
            state = kFight;
        } else if (!(demoStep == 3 && demoCounter <= kFcJumpDemoFrames)) {
            // In step 3 the window stays shut while demoCounter is 179 or less and opens in the
            // frame that finds it at 180.
            MessageWindow::Open(window);
        }
    } else {
        if (after == MessageWindow::kOpen) {
            if (before == MessageWindow::kOpening) {
                const int32_t ring = fighters[0].ringValue;
                // Pages 4 and 5 cannot be passed until the chicken has reached the edge (ring
                // value 0) or left the ring (below 0). StepDemonstration gives the keys back at
                // that moment, so the lock is skipped if the place is already reached.
                if ((demoStep == 4 && ring > 0) || (demoStep == 5 && ring == 0)) {
                    DisableKeyAdvance();
                }
                PrintExplanationPage(demoStep);
            } else if (FcIsIdleAfter(before)) {
                MessageWindow::Close(window);
            } else if (FcIsPrintedAfter(before)) {
                if (++demoStep == 6) {
                    Ask(kExplanationQuestion, kExplanationFirstAnswer, kSecondAnswer);
                }
            } else if (before == MessageWindow::kWaitingChoice) {
                if (TakeFightAnswer(countdown) == 2) {
                    demoStep = 1;
                }
            }
        }
        countdown = StepCountdown(countdown, true);
    }
    StepDemonstration();
    return countdown;
}

void FightCoke::Implement::PrintExplanationPage(int32_t page)
{
    if (page >= 1 && page <= 5) {
        Print(kExplanationBase + static_cast<uint32_t>(page));
    }
}

// Runs once a frame for the current demoStep. It mostly sets actions, directions and timers, and
// writes positions itself only on leaving the ring in step 5 and on the reset in step 6.
void FightCoke::Implement::StepDemonstration()
{
    CokeFighter& f0 = fighters[0];
    CokeFighter& f1 = fighters[1];
    uint8_t& c = demoCounter;
    switch (demoStep) {
    case 1:
        face[1] = 1;
        face[0] = 0;
        // May wrap past 255 while page 1 stays up; nothing reads the counter before step 2 sets it
        // to 1.
        ++c;
        break;
    case 2:
        f0.action = CokeFighter::kStand;
        f0.dir = CokeFighter::kDown;
        f0.jumpTimer = 0;
        face = {1, 1};
        PlaySoundMode1(kActionPlayer, SE_SUMO_STEP);
        // Held at 1 for as long as step 2 lasts, so step 3 starts at 1 and plays its cry and hit
        // effect once.
        c = 1;
        break;
    case 3:
        if (c == 1) {
            PlaySound(kActionPlayer, SE_HEN_CRY);
            hitEffects[1].SetAnimation(2);
            f1.hurtShown = 1;
        }
        // From 1, the jump takes 59 frames (1 to 59) and the walk 120 (60 to 179); at 180 both
        // stand and the counter parks at 181.
        if (c < 60) {
            ++f0.jumpTimer;
            face[0] = 2;
            f0.action = CokeFighter::kJump;
            f1.action = CokeFighter::kStagger;
            ++c;
        } else if (c < 180) {
            face[0] = 1;
            f0.action = CokeFighter::kWalk;
            f1.action = CokeFighter::kWalk;
            f1.speed = tuning.clashWinnerSpeed;
            f1.dir = CokeFighter::kDown;
            ++c;
        } else {
            f1.hurtShown = 0;
            f0.action = CokeFighter::kStand;
            f1.action = CokeFighter::kStand;
            c = 181;
        }
        break;
    case 4:
        PlaySoundMode1(kActionPlayer, SE_SUMO_STEP);
        f0.ringValue = RingValue(f0.x, f0.y);
        f0.jumpTimer = 0;
        f0.dir = CokeFighter::kLeft;
        f1.action = CokeFighter::kPoseA;
        f1.dir = CokeFighter::kRight;
        if (f0.ringValue > 0) {
            f0.action = CokeFighter::kWalk;
        } else {
            f0.action = CokeFighter::kStand;
            EnableKeyAdvance();
        }
        // Leaves the counter ready for step 5, which cries at 1.
        c = 1;
        break;
    case 5: {
        f1.action = CokeFighter::kPoseA;
        f1.dir = CokeFighter::kRight;
        if (c == 1) {
            PlaySound(kActionPlayer, SE_HEN_CRY);
        }
        // 181 marks that the chicken is already out, so its pose and position are left alone.
        if (c == 181) {
            break;
        }
        if (c < 60) {
            ++f0.jumpTimer;
            face[0] = 2;
            f0.action = CokeFighter::kJump;
        } else if (c < 180) {
            f0.action = CokeFighter::kWalk;
            face[0] = 1;
        } else {
            // Holds at 180, still walking, until the ring value drops below 0.
            c = 180;
        }
        if (f0.ringValue >= 0) {
            f0.ringValue = RingValue(f0.x, f0.y);
            if (f0.ringValue < 0) {
                EnableKeyAdvance();
                f0.action = CokeFighter::kStand;
                if ((f0.y >> 8) < 80) {
                    f0.priority = 2;
                }
                // Positions carry 8 fraction bits, so this is a drop of 3 pixels.
                f0.y = static_cast<uint16_t>(f0.y + (3 << 8));
                c = 181;
                break;
            }
        }
        if (c < 180) {
            ++c;
        }
        break;
    }
    case 6:
        // Undoes the demonstration by returning both fighters to the places
        // PlaceFightersForBriefing uses; the two sets of numbers should stay equal.
        f0.jumpTimer = 0;
        f0.priority = 1;
        for (int i = 0; i < 2; ++i) {
            CokeFighter& f = fighters[static_cast<std::size_t>(i)];
            f.action = CokeFighter::kPoseA;
            f.x = 120 << 8;
            f.y = static_cast<uint16_t>((58 + 24 * i) << 8);
        }
        f0.dir = CokeFighter::kDown;
        f1.dir = CokeFighter::kUp;
        face[0] = 0;
        c = 1;
        break;
    default: break;
    }
}

// Shows two messages, one per opening of the window, then fades out and returns to the intro. Only
// the HUD is created again here; the fighter sprites and shadows have to exist already.
void FightCoke::Implement::RunResult()
{
    MessageWindow::Destroy(window);
    CreateWindow();
    MessageWindow::SetFace(window, 0);
    argumentText.text.fill(u'\0');
    ExpandTextLines(argumentText);
    // The bout's outcome as the fight decided it: out together, the
    // player's chicken lost.
    const bool won = PlayerWon();
    const CokeFighter& winner = fighters[won ? 0 : 1];
    // Bounded by the array size, because the name may fill the array without a terminator.
    const std::size_t nameBytes = strnlen(winner.displayName.data(), winner.displayName.size());
    AppendToTextBuffer(argumentText, pel::Cp932ToWide(std::string_view(winner.displayName.data(), nameBytes)));
    int32_t step = 0;
    int32_t countdown = kFcResultRest;

    SetUpArena();
    UpdateWindow();
    // Makes DrawFighter fetch and copy both frames again even if neither animation has moved on.
    fighters[0].framesDirty = 1;
    fighters[1].framesDirty = 1;
    const bool fighter0Out = fighters[0].ringValue < 0;
    DrawFighters(!fighter0Out);
    CreateHud(hudTileBase);
    SoundStartSongMode2(players.Get(kResultPlayer), SE_RESULT);

    bool leaving = false;
    while (state == kResult) {
        NextFrame();
        const int32_t before = WindowState();
        const int32_t after = UpdateWindow();
        if (!leaving) {
            if (after == MessageWindow::kClosed) {
                if (step < 2) {
                    MessageWindow::Open(window);
                } else {
                    leaving = true;
                    fade.StartOut();
                    if (won) {
                        // With bouts left, a win moves on to the next; winning the last sets
                        // champion as well as done, and a loss sets done alone.
                        if (bout < kBoutCount - 1) {
                            ++bout;
                        } else {
                            done = 1;
                            champion = 1;
                        }
                    } else {
                        done = 1;
                    }
                }
            } else if (after == MessageWindow::kOpen) {
                if (before == MessageWindow::kOpening) {
                    if (step == 0) {
                        Print(kResultFirst);
                        step = 1;
                    } else if (step == 1) {
                        SoundStopSong(players.Get(kResultPlayer));
                        face = {0, 1};
                        banner = 0;
                        AppendToTextBuffer(argumentText, GetMessageText(kResultSecond));
                        Print(kResultSecond);
                        DisableKeyAdvance();
                        // Starts the wait: the keys locked above come back 180 frames later, so
                        // the second message cannot be skipped at once.
                        countdown = 0;
                        step = 2;
                    }
                } else {
                    MessageWindow::Close(window);
                }
            }
        } else if (!fade.IsRunning()) {
            state = kIntro;
        }
        if (countdown < kFcResultWait) {
            if (++countdown == kFcResultWait) {
                EnableKeyAdvance();
            }
        }
        DrawFighters(!fighter0Out);
        DrawHud(hudTileBase);
        DrawShadows();
    }
}
