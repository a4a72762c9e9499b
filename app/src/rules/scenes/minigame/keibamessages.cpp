// The horse race's talk: phase texts, their replacer and the message window.
#include <cstddef>
#include <cstdint>

#include "game/talk/cmessage.h"
#include "rules/scenes/minigame/keibagamebody.h"
#include "sys/string/numbertext.h"
#include "sys/string/strconv.h"

namespace {

using KeibaTalkBody = KeibaGame::Implement;

constexpr uint32_t kKeibaFirstChoice = 31000001;
constexpr uint32_t kKeibaSecondChoice = 31000002;
constexpr uint32_t kKeibaUnderstoodChoice = 31000189;
// Full-width digits take two bytes each in CP932, so 32 bytes hold 15 of them and the terminator.
constexpr std::size_t kKeibaDigitBytes = 32;

// What each phase prints: a text, or a question with its two choices.
struct KeibaPhaseText {
    int16_t phase;
    uint32_t message;
    bool question;
    uint32_t secondChoice;
};

constexpr KeibaPhaseText kKeibaPhaseTexts[] = {
    {2, 31000176, true, kKeibaSecondChoice},
    {3, 31000177, false, 0},
    {4, 31000178, false, 0},
    {7, 31000179, true, kKeibaSecondChoice},
    {8, 31000180, false, 0},
    {9, 31000182, false, 0},
    {14, 31000183, true, kKeibaSecondChoice},
    {15, 31000184, false, 0},
    {16, 31000185, false, 0},
    {17, 31000186, false, 0},
    {18, 31000187, false, 0},
    {19, 31000188, false, 0},
    {20, 31000119, true, kKeibaUnderstoodChoice},
    {21, 31000190, false, 0},
    {22, 31000191, false, 0},
    {26, 31000192, false, 0},
    {30, 31000193, false, 0},
    {33, 31000194, false, 0},
};
// Replaces the table's text in phase 8 when the player's own horse runs.
constexpr uint32_t kKeibaOwnHorseText = 31000181;

const KeibaPhaseText* KeibaTextOf(int16_t phase)
{
    for (const KeibaPhaseText& row : kKeibaPhaseTexts) {
        if (row.phase == phase) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

// Fills in the talk's placeholders: 250 is the number, 251 the player's horse name and 252 to 255
// the four entries of horses. Any other code returns unhandled with an empty text.
ReplaceResult KeibaTalkBody::Replacer_t::Replace(int32_t code)
{
    ReplaceResult result;
    std::u16string text;
    if (code == 250) {
        char digits[kKeibaDigitBytes] = {};
        NumberToFullWidthDigits(number, digits, sizeof digits, 0);
        text = pel::Cp932ToWide(digits);
        result.handled = true;
    } else if (code == 251) {
        text = pel::Cp932ToWide(horseName);
        result.handled = true;
    } else if (code >= 252 && code <= 255) {
        // Code 254, for example, reads horses[2]. The race fills the array before the talk starts,
        // by lane for the line-up and by place for the result.
        const int32_t index = horses[static_cast<std::size_t>(code - 252)];
        // The player's horse has no entry in the message store's run of names, so its own name is
        // used.
        if (index == kPlayerHorse) {
            text = pel::Cp932ToWide(horseName);
        } else if (index >= 0 && index < kHorseCount) {
            CMessage* store = CMessage::GetInstance();
            if (store != nullptr) {
                text = store->GetText(kHorseNameFirst + static_cast<uint32_t>(index));
            }
        }
        // Handled even if the index is out of range or the store is absent; the placeholder then
        // becomes empty text.
        result.handled = true;
    }
    result.text.Assign(text);
    result.text.SyncWide();
    return result;
}

// Called once per turn by the phase that is talking. The steps run from requested through ready
// and printed to closing and finished, with questions passing through asking and back to ready.
// The caller sets the requested step and watches for the finished one.
void KeibaTalkBody::UpdateMessage()
{
    Hardware& h = GetHardware();
    const int32_t state = MessageWindow::Update(window, h.keys, h.sprites, &h.registers, &h.tasks,
                                                &GetVSyncTaskList(), windowSound);
    if (state == MessageWindow::kClosed) {
        if (messageStep == kStepRequested) {
            MessageWindow::Open(window);
            messageStep = kStepReady;
        } else {
            // Stays finished on further calls while the window is closed, until a caller requests
            // a new talk.
            messageStep = kStepFinished;
        }
    } else if (state == MessageWindow::kOpen) {
        if (messageStep == kStepPrinted) {
            MessageWindow::Close(window);
            messageStep = kStepClosing;
        } else if (messageStep == kStepAsking) {
            const int32_t choice = MessageWindow::GetChoice(window);
            messageStep = kStepReady;
            ChoosePhase(choice);
        } else if (messageStep == kStepReady) {
            // PrintPhase may change this to asking, or back to ready for a following page, so it
            // has to be set first.
            messageStep = kStepPrinted;
            PrintPhase();
        }
    }
}

void KeibaTalkBody::ChoosePhase(int32_t choice)
{
    // Only a first or second choice moves on; anything else asks again.
    if (choice != 1 && choice != 2) {
        return;
    }
    const bool first = choice == 1;
    switch (phase) {
    case 2:
        answer = first ? 0 : 1;
        phase = first ? 3 : 4;
        break;
    case 7:
        answer = first ? 0 : 1;
        phase = first ? 8 : 9;
        break;
    // The first choice enters the explanation's pages at 15, the second skips them and goes to 21.
    case 14: phase = first ? 15 : 21; break;
    case 20: phase = first ? 21 : 15; break;
    default: break;
    }
}

// Prints the current phase's text into the open window and decides by the step it leaves whether
// the window closes, asks or prints on.
void KeibaTalkBody::PrintPhase()
{
    const KeibaPhaseText* row = KeibaTextOf(phase);
    if (row == nullptr) {
        // The window closes on the next idle frame.
        return;
    }
    const uint32_t message = phase == 8 && playerHorseRuns != 0 ? kKeibaOwnHorseText : row->message;
    printedText = MessageBytes(message);
    if (row->question) {
        const std::string first = MessageBytes(kKeibaFirstChoice);
        const std::string second = MessageBytes(row->secondChoice);
        MessageWindow::AskChoicesWithCaption(window, printedText.c_str(), first.c_str(), second.c_str(), nullptr,
                                             nullptr, &replacer);
        messageStep = kStepAsking;
        return;
    }
    MessageWindow::PrintWithSpeed(window, printedText.c_str(), 256, &replacer);
    // The explanation's pages follow one another in the open window; pages
    // 3 to 5 show the gauge's middle, low and full level.
    if (phase >= 15 && phase <= 19) {
        // These values match the limits in DrawRace: 120 lies between 86 and 172, 60 lies below
        // 86, and 255 is full. Page 19 comes last, so the horse starts the race with full stamina.
        if (phase == 17) {
            runners[2].stamina = 120;
        } else if (phase == 18) {
            runners[2].stamina = 60;
        } else if (phase == 19) {
            runners[2].stamina = 255;
        }
        // The ready step makes UpdateMessage print the next page instead of closing. Page 19 thus
        // leads to the question of phase 20.
        ++phase;
        messageStep = kStepReady;
    }
}
