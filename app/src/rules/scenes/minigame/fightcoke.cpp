/*
 * Sets up the chicken fight, drives it from state to state and holds printed pages in the message
 * window until a key is pressed. FightCoke passes its calls to Implement, whose constructor writes
 * the tuning and copies the entrant. Run then takes a frame and calls the current state's method
 * until done is set, and the outcome is left in champion for IsChampion. The window methods share
 * pageHeld: Print raises it and UpdateWindow lowers it, so a page moves on only if UpdateWindow
 * keeps being called.
 */
#include "rules/scenes/minigame/fightcoke.h"

#include <algorithm>

#include "rules/runtime/handheld.h"
#include "rules/runtime/handheldassets.h"
#include "rules/runtime/keyrecord.h"
#include "rules/scenes/minigame/fightcokebody.h"
#include "sys/string/messagetext.h"
#include "sys/string/strconv.h"

namespace {

// The keys that carry a page on past its wait point.
constexpr uint16_t kFcAdvanceKeys =
    kKeyA | kKeyB | kKeySelect | kKeyStart | kKeyRight | kKeyLeft | kKeyUp | kKeyDown;

} // namespace

// FightCoke

FightCoke::FightCoke(const FightCokeEntrant* entrant)
    : m_body(std::make_unique<Implement>(entrant != nullptr ? *entrant : FightCokeEntrant{}))
{
}

// Defined here, where Implement is a complete type, as unique_ptr needs that to delete it.
FightCoke::~FightCoke() = default;

std::unique_ptr<SceneGenerator> FightCoke::Run() { return m_body->Run(); }

uint8_t FightCoke::IsChampion() const { return m_body->IsChampion(); }

// The body

FightCoke::Implement::Implement(const FightCokeEntrant& entrant) : fade(*this)
{
    ExpandTextLines(argumentText);
    CreateWindow();
    for (OwnedPaletteSlot& slot : palettes) {
        slot = OwnedPaletteSlot::Reference();
    }
    Minigame::LoadResourceFiles(files, kFileEntries);

    playerName.SyncText();
    playerName.text.fill(u'\0');
    ExpandTextRow(playerName);

    tuning.firstBout = 0;
    tuning.thinkInterval = 90;
    tuning.rivalJumpInterval = 25;
    tuning.moveInterval = 25;
    tuning.hitCheckTick = 2;
    tuning.attackReach = 16;
    tuning.normalSpeed = 25;
    tuning.speedAfterMiss = 25;
    tuning.speedAfterHit = 25;
    tuning.clashWinnerSpeed = 34;
    tuning.hitVictimSpeed = 25;
    tuning.clashLoserSpeed = 36;
    // Each pair is the strong threshold, then the weak one: here 70 and 20.
    tuning.jumpOddsInCone = {70, 20};
    tuning.jumpOddsAhead = {60, 115};
    tuning.jumpOddsElsewhere = {60, 115};
    tuning.jumpOddsBusy = {60, 115};
    constexpr int32_t kHalfAngleDegrees = 45;
    // 45 degrees become 8192, an eighth of the full turn of 65536. The multiplication has to come
    // first, as 45 / 360 is 0 in integers.
    tuning.attackHalfAngle = kHalfAngleDegrees * 65536 / 360;
    // The durations are held in uint8_t fields, so none can go above 255.
    tuning.hitDuration = 180;
    tuning.missDuration = 120;
    tuning.clashWinDuration = 180;
    tuning.clashLossDuration = 180;

    // The row holds 13 characters and a terminator; a name without one in
    // reach is cut there.
    for (std::size_t i = 0; i < NameRow::kCells; ++i) {
        playerName.text[i] = entrant.name.text[i];
        if (entrant.name.text[i] == u'\0') {
            break;
        }
    }
    playerName.text[NameRow::kCells] = u'\0';
    ExpandTextRow(playerName);
    strongOpponents = entrant.strongOpponents;
    playerStrength = entrant.strength;
    playerColour = entrant.colour;

    for (OwnedPaletteSlot& slot : palettes) {
        // Slots without a pool have nothing to allocate from and are left as they are.
        if (slot.GetPool() != nullptr) {
            slot.GetHandle() = slot.GetPool()->Alloc();
        }
    }
    MessageWindow::SetFace(window, 0);
}

FightCoke::Implement::~Implement() = default;

// Resets the outcome, the bout and the rivals before the first state, so nothing of an earlier run
// carries over. A state value outside the four ends the run.
std::unique_ptr<SceneGenerator> FightCoke::Implement::Run()
{
    BeginForcedBlank();
    GetIoRegisters().Set16(kRegBlendControl, 63);
    paused = 0;
    done = 0;
    // Each run decides its own outcome.
    champion = 0;
    bout = tuning.firstBout;
    state = kIntro;
    rivalOfBout.fill(kNoRival);
    UpdateWindow();
    SoundStartSong(players.Get(Minigame::ScenePlayers::kMusic), kSong);
    while (done == 0) {
        NextFrame();
        switch (state) {
        case kIntro: RunIntro(); break;
        case kBriefing: RunBriefing(); break;
        case kFight: RunFight(); break;
        case kResult: RunResult(); break;
        default: done = 1; break;
        }
    }
    // done may be set while a fade is still under way; frames go on until it has finished.
    while (fade.IsRunning()) {
        NextFrame();
    }
    return nullptr;
}

void FightCoke::Implement::NextFrame() { Minigame::NextFrame(*this); }

void FightCoke::Implement::PlaySound(int player, int id) { SoundStartSong(players.Get(player), id); }

void FightCoke::Implement::PlaySoundMode1(int player, int id) { SoundStartSongMode1(players.Get(player), id); }

std::string FightCoke::Implement::MessageBytes(uint32_t id)
{
    return pel::WideToCp932(GetMessageText(id));
}

// Clearing first keeps the name terminated. Seven two-byte characters make 14 bytes, of which six
// characters fit in front of the terminator.
void FightCoke::Implement::SetDisplayName(CokeFighter& fighter, const std::string& text)
{
    fighter.displayName.fill('\0');
    std::size_t used = 0;
    Minigame::AppendWholeCharacters(fighter.displayName.data(), CokeFighter::kDisplayNameBytes, used, text);
}

// The window

void FightCoke::Implement::CreateWindow()
{
    MessageWindow::Create(window, 0, 15, 0, MessageWindow::kPlain, nullptr, nullptr);
    pageHeld = false;
}

// A window without a body counts as having key advance off.
bool FightCoke::Implement::KeyAdvanceOn() const { return window.body && window.body->continueFlag != 0; }

// A held page is reported as waiting for a key although the window itself is already open, which
// agrees with what UpdateWindow returns.
int32_t FightCoke::Implement::WindowState() const
{
    const int32_t state = MessageWindow::GetState(window);
    return pageHeld && state == MessageWindow::kOpen ? MessageWindow::kWaitingKey : state;
}

// Returns the window's own state, except for an open window with a held page, which reads as
// kWaitingKey. The frame on which a key releases the page already returns kOpen.
int32_t FightCoke::Implement::UpdateWindow()
{
    Hardware& h = GetHardware();
    const int32_t before = MessageWindow::GetState(window);
    const int32_t after = MessageWindow::Update(window, h.keys, h.sprites, &h.registers, &h.tasks,
                                                &GetVSyncTaskList(), players.Get(Minigame::ScenePlayers::kWindow));
    if (!pageHeld) {
        return after;
    }
    if (after != MessageWindow::kOpen) {
        // The hold lasts through printing. Any other state that is not open means the page is
        // gone, so the hold goes with it.
        if (after != MessageWindow::kPrinting) {
            pageHeld = false;
        }
        return after;
    }
    // The key that showed the page at once does not carry it on as well.
    if (before != MessageWindow::kPrinting && KeyAdvanceOn() && (h.keys.Triggered() & kFcAdvanceKeys) != 0) {
        pageHeld = false;
        return after;
    }
    return MessageWindow::kWaitingKey;
}

// Raises the hold at once, before the text has been shown; UpdateWindow keeps it while the window
// prints.
void FightCoke::Implement::Print(uint32_t id)
{
    MessageWindow::Print(window, MessageBytes(id).c_str());
    pageHeld = true;
}

// Lowers the hold, so an open window is not reported as waiting for a page key while a choice is
// asked.
void FightCoke::Implement::Ask(uint32_t question, uint32_t answer1, uint32_t answer2)
{
    const std::string q = MessageBytes(question);
    const std::string a1 = MessageBytes(answer1);
    const std::string a2 = MessageBytes(answer2);
    MessageWindow::AskChoicesWithCaption(window, q.c_str(), a1.c_str(), a2.c_str(), nullptr, nullptr, nullptr);
    pageHeld = false;
}

// While key advance is off, a held page stays and key presses do not release it; the caller has to
// turn it on again.
void FightCoke::Implement::DisableKeyAdvance() { MessageWindow::DisableKeyContinue(window); }

void FightCoke::Implement::EnableKeyAdvance() { MessageWindow::EnableKeyContinue(window); }
