// The horse race's payout: the winner's tickets times the odds, counted up in race medals.
#include <algorithm>

#include "rules/scenes/minigame/keibagamebody.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/horseracefield.h"
#include "sys/sound/soundids.h"

namespace {

using KeibaPayBody = KeibaGame::Implement;

constexpr int16_t kKeibaFirstWait = 60;
constexpr int16_t kKeibaFirstDelay = 8;
constexpr int16_t kKeibaAfterCount = 30;
constexpr int16_t kKeibaFasterEvery = 5;
// The race day's selector for the next race's runners.
constexpr int32_t kKeibaNextSelector = 1;

} // namespace

// Runs phases 29 to 35, with one phase step and one board drawing per turn; any other phase ends
// the loop. The board's palettes must be taken before SetUpBoard writes colours to them, and
// SetUpBoard must run before WriteBoardTexts fills the map it clears.
void KeibaPayBody::RunPayout()
{
    BeginForcedBlank();
    ReleaseRacePalettes();
    TakeBoardPalettes();
    // A negative cursor keeps DrawBoard from drawing one.
    cursor = -1;
    SetUpBoard();
    WriteBoardTexts(true);
    const RaceRunner& winner = runners[Winner()];
    payout = static_cast<int16_t>(winner.tickets * winner.odds);
    fade.StartIn();
    while (phase != kPhaseEnd) {
        BeginTurn();
        switch (phase) {
        case 29:
            if (!fade.IsRunning()) {
                MessageWindow::HideFace(window);
                messageStep = kStepRequested;
                phase = 30;
            }
            break;
        case 30:
            replacer.number = raceIndex + 1;
            UpdateMessage();
            if (messageStep == kStepFinished) {
                // From here on ticketTotal counts the medals paid out, which sets the pace in
                // CountUp.
                ticketTotal = 0;
                countDelay = kKeibaFirstDelay;
                timer = kKeibaFirstWait;
                phase = 31;
            }
            break;
        case 31: CountUp(); break;
        case 32:
            if (--timer < 1) {
                MessageWindow::SetFace(window, kFace);
                messageStep = kStepRequested;
                phase = 33;
            }
            break;
        case 33:
            UpdateMessage();
            if (messageStep == kStepFinished && GetTriggeredKeys().a != 0) {
                phase = 34;
            }
            break;
        case 34:
            fade.StartOut();
            phase = 35;
            break;
        case 35:
            if (!fade.IsRunning()) {
                phase = kPhaseEnd;
                FARMMAIN::StartNextHorseRace(farm, kKeibaNextSelector);
            }
            break;
        default: phase = kPhaseEnd; break;
        }
        BuildBoardGlyphs(true);
        DrawBoard();
    }
}

// Moves one medal per call from payout to medals once timer has run out. A delay of 8 gives one
// medal every nine turns.
void KeibaPayBody::CountUp()
{
    if (GetTriggeredKeys().a != 0) {
        // The button removes the delay for good, but a running wait still ends first. Pressed with
        // timer at 0, it pays the whole rest, and the same call then takes the branch that closes
        // the count.
        countDelay = 0;
        if (timer == 0) {
            medals = std::min(medals + payout, kMaxMedals);
            payout = 0;
            PlaySound(SE_MEDAL);
        }
    }
    if (timer > 0) {
        --timer;
        return;
    }
    if (payout > 0) {
        PlaySound(SE_MEDAL);
        --payout;
        medals = std::min(medals + 1, kMaxMedals);
        ++ticketTotal;
        // The delay drops by one after every fifth medal, so from 8 it reaches 0 after 40 medals
        // and each further turn pays one.
        if (ticketTotal % kKeibaFasterEvery == 0 && countDelay > 0) {
            --countDelay;
        }
        timer = countDelay;
    } else {
        // The farm's count is written only here, after the last medal; until then the sum lives in
        // medals alone.
        farm.medalCount = medals;
        timer = kKeibaAfterCount;
        phase = 32;
    }
}
