// The horse race's betting board: its input and the tickets bought.
#include <algorithm>

#include "rules/runtime/handheld.h"
#include "rules/scenes/minigame/keibagamebody.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/horseracefield.h"
#include "sys/sound/soundids.h"

namespace {

using KeibaBetBody = KeibaGame::Implement;

// The display value and the layer 2 value belong together as a pair, and BoardInput always
// switches both.
constexpr uint16_t kKeibaBoardDisplay = 0x1E40;
constexpr uint16_t kKeibaBoardLayer2 = 0x1D41;
// The rules page on layer 2; sprites and the name layer off.
constexpr uint16_t kKeibaRulesDisplay = 0x0C40;
constexpr uint16_t kKeibaRulesLayer2 = 0x1F49;
// The row below the lanes. Rows 0 to 3 are runners, so this has to equal kLaneCount.
constexpr int16_t kKeibaStartRow = 4;

} // namespace

// Returns true once the tickets are paid and the race may run, false when the player leaves. Phase
// 1 takes input, 2 to 4 ask about leaving and 7 to 9 about starting; 5 and 6 or 10 and 11 then
// fade out for the one or the other.
bool KeibaBetBody::RunBetting()
{
    SetUpBoard();
    WriteBoardTexts(false);
    WriteRulesPage();
    fade.StartIn();
    while (phase != kPhaseRace) {
        BeginTurn();
        switch (phase) {
        case 0:
            if (!fade.IsRunning()) {
                cursor = 0;
                phase = 1;
            }
            break;
        case 1: BoardInput(); break;
        case 2:
        case 3:
        case 4:
        case 7:
        case 8:
        case 9: {
            const bool leaving = phase < 7;
            UpdateMessage();
            if (messageStep == kStepFinished) {
                // Answer 0 goes ahead with what was asked; any other answer returns to the board
                // with the tickets as they were.
                if (answer == 0) {
                    phase = leaving ? 5 : 10;
                } else {
                    WriteRulesPage();
                    phase = 1;
                }
            }
            break;
        }
        case 5:
        case 10:
            // Started in a phase of its own and followed by ++phase, so the fade is launched once
            // and phase 6 or 11 only waits for it.
            fade.StartOut();
            ++phase;
            break;
        case 6:
            if (!fade.IsRunning()) {
                farm.raceFlags[FARMMAIN::kRaceFlagStarted] = 1;
                return false;
            }
            break;
        case 11:
            if (!fade.IsRunning()) {
                // Money is taken here and not on the board, where moneyLeft is only a running
                // figure. Leaving before this point therefore costs nothing.
                const int32_t cost = kTicketPrice * ticketTotal;
                // Tickets never pass the money at the start: the charge is covered.
                farm.money.Spend(static_cast<uint32_t>(cost));
                moneyAtStart -= cost;
                phase = kPhaseRace;
            }
            break;
        default: phase = 1; break;
        }
        BuildBoardGlyphs(false);
        DrawBoard();
    }
    return true;
}

// Handles one frame of the board. While Select is held the rules page covers it and no other key
// is read.
void KeibaBetBody::BoardInput()
{
    const KeySet held = GetHeldKeys();
    RegisterBlock& r = GetIoRegisters();
    if (rulesPageShown != 0) {
        if (held.select == 0) {
            r.Set16(kRegDisplayControl, kKeibaBoardDisplay);
            r.Set16(kRegBg0Control + 4, kKeibaBoardLayer2);
            rulesPageShown = 0;
        }
        return;
    }
    if (held.select != 0) {
        r.Set16(kRegDisplayControl, kKeibaRulesDisplay);
        r.Set16(kRegBg0Control + 4, kKeibaRulesLayer2);
        rulesPageShown = 1;
        return;
    }
    const KeySet triggered = GetTriggeredKeys();
    const KeySet repeated = GetRepeatedKeys();
    if (triggered.up != 0) {
        // The cursor wraps over five rows: up from 0 goes to 4, and down from 4 goes to 0.
        cursor = cursor <= 0 ? kKeibaStartRow : static_cast<int16_t>(cursor - 1);
        PlaySound(SE_CURSOR_MOVE);
    } else if (triggered.down != 0) {
        cursor = cursor >= kKeibaStartRow ? 0 : static_cast<int16_t>(cursor + 1);
        PlaySound(SE_CURSOR_MOVE);
    }
    if (cursor >= 0 && cursor < kLaneCount) {
        int32_t delta = 0;
        if (repeated.right != 0) {
            delta = 1;
        } else if (repeated.left != 0) {
            delta = -1;
        } else if (repeated.r != 0) {
            delta = 10;
        } else if (repeated.l != 0) {
            delta = -10;
        }
        if (delta != 0) {
            AdjustTickets(delta);
            PlaySound(SE_CURSOR_MOVE);
            // A ticket change uses up the frame, so B or Start pressed at the same moment is
            // ignored.
            return;
        }
    }
    if (triggered.b != 0) {
        PlaySound(SE_CANCEL);
        messageStep = kStepRequested;
        phase = 2;
    } else if (triggered.start != 0 || (triggered.a != 0 && cursor == kKeibaStartRow)) {
        PlaySound(SE_DECIDE);
        int32_t total = 0;
        for (const RaceRunner& runner : runners) {
            total += runner.tickets;
        }
        ticketTotal = static_cast<int16_t>(total);
        messageStep = kStepRequested;
        // Starting without a ticket asks the leaving question instead.
        phase = ticketTotal >= 1 ? 7 : 2;
    }
}

// Changes the tickets of the cursor's lane within what the money and the per-lane maximum allow,
// then brings the total and the money left up to date.
void KeibaBetBody::AdjustTickets(int32_t delta)
{
    if (cursor < 0 || cursor >= kLaneCount) {
        return;
    }
    int32_t others = 0;
    for (int lane = 0; lane < kLaneCount; ++lane) {
        if (lane != cursor) {
            others += runners[lane].tickets;
        }
    }
    ticketTotal = static_cast<int16_t>(others);
    // What the other lanes cost comes off first: money for 7 tickets with 5 placed elsewhere
    // leaves a cap of 2. The unsigned subtraction relies on those tickets being covered, which the
    // cap on each change ensures.
    uint32_t limit = (static_cast<uint32_t>(moneyAtStart) - static_cast<uint32_t>(kTicketPrice * others)) /
                     static_cast<uint32_t>(kTicketPrice);
    if (limit > static_cast<uint32_t>(kMaxTickets)) {
        limit = kMaxTickets;
    }
    const int32_t cap = static_cast<int32_t>(limit);
    const int32_t current = runners[cursor].tickets;
    int32_t result = 0;
    // The count wraps only from the exact ends, otherwise it stops there. With a cap of 25, 20
    // plus 10 gives 25, another step up gives 0, and a step down from 0 gives 25.
    if (current == cap && delta > 0) {
        result = 0;
    } else if (current == 0 && delta < 0) {
        result = cap;
    } else {
        result = std::min(current + delta, cap);
        if (result < 0) {
            result = 0;
        }
    }
    runners[cursor].tickets = static_cast<int16_t>(result);
    ticketTotal = static_cast<int16_t>(others + result);
    moneyLeft = moneyAtStart - kTicketPrice * ticketTotal;
}
