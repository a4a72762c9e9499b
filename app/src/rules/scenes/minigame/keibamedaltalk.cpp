// The medal exchange's talk: phase texts, their replacer and the message window.
#include <cstdint>

#include "game/talk/cmessage.h"
#include "rules/scenes/minigame/keibamedalbody.h"

namespace {

using MedalTalkBody = KeibaMedal::Implement;
using MedalTalkStep = KeibaGame::Implement;

constexpr uint32_t kMedalFirstChoice = 31000001;
constexpr uint32_t kMedalSecondChoice = 31000002;
constexpr int32_t kMedalNameCode = 255;

// One row of the phase table; a question row is printed with the two fixed choices, any other row
// as plain text.
struct MedalPhaseText {
    int16_t phase;
    uint32_t message;
    bool question;
};

constexpr MedalPhaseText kMedalPhaseTexts[] = {
    {2, 31000213, true},   // stop exchanging?
    {3, 31000214, false},  // farewell
    {4, 31000215, false},  // back to the list
    {7, 31000218, false},  // not enough medals
    {8, 31000216, true},   // exchange for this prize?
    {10, 31000217, false}, // exchange declined
};

// Scans the table for the phase's row. Null means that the phase has nothing to print, as with
// phase 9, so the caller must test the result.
const MedalPhaseText* MedalTextOf(int16_t phase)
{
    for (const MedalPhaseText& row : kMedalPhaseTexts) {
        if (row.phase == phase) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

ReplaceResult MedalTalkBody::Replacer_t::Replace(int32_t code)
{
    ReplaceResult result;
    // The range test on prize comes before the table is indexed; a prize outside the table leaves
    // the code unhandled.
    if (code == kMedalNameCode && prize >= 0 && static_cast<std::size_t>(prize) < MedalPrizeTable.size()) {
        CMessage* store = CMessage::GetInstance();
        if (store != nullptr) {
            // The buffer keeps 31 characters.
            result.text.Assign(store->GetText(MedalPrizeTable[static_cast<std::size_t>(prize)].name));
        }
        // The code counts as handled even without a message store; the name is then simply empty.
        result.handled = true;
    }
    result.text.SyncWide();
    return result;
}

// Advances the talk by at most one step per call. A request opens the closed window, the open
// window prints the phase, and a printed text leads to closing and then to the finished step. Any
// other window state changes nothing, so the steps wait for it.
void MedalTalkBody::UpdateMessage()
{
    Hardware& h = GetHardware();
    const int32_t state = MessageWindow::Update(window, h.keys, h.sprites, &h.registers, &h.tasks,
                                                &GetVSyncTaskList(), windowSound);
    if (state == MessageWindow::kClosed) {
        if (messageStep == MedalTalkStep::kStepRequested) {
            MessageWindow::Open(window);
            messageStep = MedalTalkStep::kStepReady;
        } else {
            messageStep = MedalTalkStep::kStepFinished;
        }
    } else if (state == MessageWindow::kOpen) {
        if (messageStep == MedalTalkStep::kStepPrinted) {
            MessageWindow::Close(window);
            messageStep = MedalTalkStep::kStepClosing;
        } else if (messageStep == MedalTalkStep::kStepAsking) {
            const int32_t choice = MessageWindow::GetChoice(window);
            // Set before ChoosePhase, which may override it. Left as it is, the next open frame
            // prints the current phase, so an unaccepted choice repeats the question.
            messageStep = MedalTalkStep::kStepReady;
            ChoosePhase(choice);
        } else if (messageStep == MedalTalkStep::kStepReady) {
            // Must come before PrintPhase, which replaces it with the asking step when the phase
            // is a question.
            messageStep = MedalTalkStep::kStepPrinted;
            PrintPhase();
        }
    }
}

void MedalTalkBody::ChoosePhase(int32_t choice)
{
    // Only a first or second choice moves on; anything else asks again.
    if (choice != 1 && choice != 2) {
        return;
    }
    const bool first = choice == 1;
    if (phase == 2) {
        // The answer is 0 for the first choice and 1 for the second; phase 3 or 4 then prints in
        // the same window.
        answer = first ? 0 : 1;
        phase = first ? 3 : 4;
    } else if (phase == 8) {
        answer = first ? 0 : 1;
        if (first) {
            // Nothing more to say: the window closes and the prize is granted.
            messageStep = MedalTalkStep::kStepPrinted;
            phase = 9;
        } else {
            phase = 10;
        }
    }
}

void MedalTalkBody::PrintPhase()
{
    const MedalPhaseText* row = MedalTextOf(phase);
    if (row == nullptr) {
        // The step stays at printed, so the window closes on its next open frame.
        return;
    }
    printedText = MessageBytes(row->message);
    if (row->question) {
        const std::string first = MessageBytes(kMedalFirstChoice);
        const std::string second = MessageBytes(kMedalSecondChoice);
        MessageWindow::AskChoicesWithCaption(window, printedText.c_str(), first.c_str(), second.c_str(), nullptr,
                                             nullptr, &replacer);
        messageStep = MedalTalkStep::kStepAsking;
        return;
    }
    MessageWindow::PrintWithSpeed(window, printedText.c_str(), 256, &replacer);
}
