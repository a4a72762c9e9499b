// The harvest minigame: its scene, window, game run, ending, score and target.
#include "rules/scenes/minigame/harvest.h"

#include "game/talk/cmessage.h"
#include "rules/runtime/handheld.h"
#include "rules/scenes/minigame/harvestbody.h"
#include "sys/sound/soundids.h"
#include "sys/string/strconv.h"

using HvBody = Harvest::Implement;

// Harvest

Harvest::Harvest(const HandheldMinigameArgs& args) : m_body(std::make_unique<Implement>(args)) {}

// Defaulted here, where Implement is complete; the unique_ptr could not delete it from the header.
Harvest::~Harvest() = default;

std::unique_ptr<SceneGenerator> Harvest::Run() { return m_body->RunGame(); }

int32_t Harvest::GetScore() const { return m_body->score; }

bool Harvest::IsTargetReached() const { return m_body->IsTargetReached(); }

// The body

HvBody::Implement(const HandheldMinigameArgs& args) : fadeTask(*this)
{
    CreateWindow();
    Minigame::LoadResourceFiles(files, kFileEntries);
    for (int p = 0; p < kPlayerCount; ++p) {
        SoundGetPlayer(&players[static_cast<std::size_t>(p)], p);
    }
    score = 0;
    targetReached = 0;
    // A character without animations or a face plays as the first.
    characterIndex = Minigame::CheckedKind(args.kind);
    level = args.level;
}

HvBody::~Implement() = default;

void HvBody::CreateWindow() { MessageWindow::Create(window, 0, 24, 0, MessageWindow::kPlain, nullptr, nullptr); }

// Each turn begins a new frame and then lets the current state act; the handlers move mainState
// on. A value outside the listed states goes to kStateEnd, so the loop cannot spin on it. The null
// result means that no scene follows.
std::unique_ptr<SceneGenerator> HvBody::RunGame()
{
    BeginForcedBlank();
    GetIoRegisters().Set16(kRegBlendControl, 63);
    fadeTask.StartIn();
    ApplyLevel();
    // Must come before SetUpSprites, which reads timeLeft, figureX and refreshAnimation.
    ResetPlay();
    SetUpBackground();
    SetUpSprites();
    SoundStartSong(players[kMusicPlayer], kSong);
    while (mainState != kStateEnd) {
        NextFrame();
        switch (mainState) {
        case kStateExplanation: RunExplanation(); break;
        case kStateTarget: ShowTarget(); break;
        case kStateBanner: ShowStartBanner(); break;
        case kStatePlay: RunPlay(); break;
        case kStateResults: RunResults(); break;
        default: mainState = kStateEnd; break;
        }
    }
    RunEnding();
    return nullptr;
}

void HvBody::RunEnding()
{
    // A fade still running is waited for; none of its own is started then.
    fadeTask.StartOut();
    // NextFrame empties the sprite list, so the sprites are drawn again on each frame of the fade;
    // otherwise they would vanish before the picture is dark.
    while (fadeTask.IsRunning()) {
        NextFrame();
        UpdateWindow();
        DrawSprites();
    }
}

void HvBody::ApplyLevel()
{
    faceSlot = Minigame::FaceIndexOf(characterIndex);
    struct Band {
        uint8_t upTo;
        uint8_t target;
    };
    // The bands must stay in ascending order, because the first one that reaches the level wins.
    // Level 4 passes {2, 2} and stops at {5, 3}, giving target 3; level 20 and above match no band
    // and keep the 11 set beforehand.
    static constexpr Band kTargets[] = {{2, 2}, {5, 3}, {8, 4}, {10, 5}, {13, 7}, {16, 9}, {19, 10}};
    target = 11;
    for (const Band& band : kTargets) {
        if (level <= band.upTo) {
            target = band.target;
            break;
        }
    }
}

void HvBody::ResetPlay()
{
    mainState = kStateExplanation;
    playState = kPulling;
    resultState = 0;
    strength = 0;
    fastRun = 0;
    slowRun = 0;
    pressCount = 0;
    sincePress = 0;
    timeLeft = kSeconds;
    goodPulls = 0;
    badPulls = 0;
    figureX = kFigureHome;
    pulling = 0;
    goodPull = 0;
    numbersShown = 0;
    outcomeShown = 0;
    figureShown = 1;
    // Makes the first DrawSprites give the character its animation; SetUpSprites builds that
    // sprite without a frame.
    refreshAnimation = 1;
    idleOnce = 0;
    targetReached = 0;
}

// Reads the register back first, so the layer and sprite bits stay as they were.
void HvBody::SetForcedBlankBit()
{
    RegisterBlock& r = GetIoRegisters();
    r.Set16(kRegDisplayControl, r.Get16(kRegDisplayControl) | kDisplayControlForcedBlank);
}

// Kept apart from Minigame::NextFrame: here the keys are read only where a state asks for them.
void HvBody::NextFrame()
{
    WaitFrame();
    Hardware& h = GetHardware();
    // Sprites do not carry over: whatever should stay visible has to be appended again in every
    // frame.
    InitSpriteList(h.sprites, 0, 0);
    // The frame's copies went through the empty copy routine.
    h.transfers.Clear();
}

int32_t HvBody::UpdateWindow()
{
    Hardware& h = GetHardware();
    return MessageWindow::Update(window, h.keys, h.sprites, &h.registers, &h.tasks, &GetVSyncTaskList(),
                                 players[kWindowPlayer]);
}

void HvBody::SetDisplayControl(uint16_t value) { GetIoRegisters().Set16(kRegDisplayControl, value); }

// An index outside 0 to 3 becomes a null handle instead of reading past the array.
void HvBody::PlaySound(int player, int id)
{
    SoundStartSong(player >= 0 && player < kPlayerCount ? players[static_cast<std::size_t>(player)] : nullptr, id);
}

void HvBody::PlayPullingSound() { SoundStartSongMode1(players[kEffectPlayer], SE_PULL); }

// The window and tile text take CP932 bytes, in which a full-width character is two bytes long.
// Without a message store the result is an empty string.
std::string HvBody::MessageBytes(uint32_t id)
{
    CMessage* store = CMessage::GetInstance();
    return store != nullptr ? pel::WideToCp932(store->GetText(id)) : std::string();
}
