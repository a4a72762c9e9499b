// The watering minigame: its scene, window, arguments, score and goal.
#include "rules/scenes/minigame/sprinkle.h"

#include "game/talk/cmessage.h"
#include "rules/runtime/handheld.h"
#include "rules/runtime/handheldassets.h"
#include "rules/scenes/minigame/sprinklebody.h"
#include "sys/string/strconv.h"

// Sprinkle

Sprinkle::Sprinkle(const HandheldMinigameArgs& args) : m_body(std::make_unique<Implement>(args)) {}

// Defaulted here rather than in the header, where Implement is only declared: the unique_ptr needs
// the complete type to delete it.
Sprinkle::~Sprinkle() = default;

std::unique_ptr<SceneGenerator> Sprinkle::Run() { return m_body->Run(); }

int32_t Sprinkle::GetScore() const { return m_body->score; }

uint8_t Sprinkle::IsGoalReached() const { return m_body->IsGoalReached(); }

// The body

Sprinkle::Implement::Implement(const HandheldMinigameArgs& args) : fade(*this)
{
    CreateWindow();
    Minigame::LoadResourceFiles(files, kFileEntries);
    score = 0;
    // GetDwarfAnimation and GetEffectAnimation multiply the kind by kAnimationsPerKind, so it goes
    // through CheckedKind before anything uses it.
    kind = Minigame::CheckedKind(args.kind);
    level = args.level;
}

// Members go in reverse order: the tile slots first, then the sound task,
// the sprites, the fade, the files and the window.
Sprinkle::Implement::~Implement() = default;

void Sprinkle::Implement::CreateWindow()
{
    MessageWindow::Create(window, 0, 24, 0, MessageWindow::kPlain, nullptr, nullptr);
}

// Plays the whole scene in one call. The set-up order matters: SetUpSprites picks animations from
// the face and kind, places the dwarf at dwarfX and dwarfY and prints secondsLeft, so ResetPlay
// must have run before it.
std::unique_ptr<SceneGenerator> Sprinkle::Implement::Run()
{
    BeginForcedBlank();
    GetIoRegisters().Set16(kRegBlendControl, 63);
    fade.StartIn();
    ApplyArguments();
    ResetPlay();
    SetUpBackground();
    SetUpSprites();
    SoundStartSong(players.Get(Minigame::ScenePlayers::kMusic), kSong);
    // A phase handler may stay in its own frame loop, as RunExplanation does, and hands over by
    // changing phase. A value outside the listed phases ends the scene.
    while (phase != kPhaseDone) {
        NextFrame();
        switch (phase) {
        case kPhaseExplanation: RunExplanation(); break;
        case kPhaseRulesMessage: RunRulesMessage(); break;
        case kPhaseShowPlots: RunShowPlots(); break;
        case kPhaseReadyCount: RunReadyCount(); break;
        case kPhasePlay: RunPlay(); break;
        case kPhaseRoundEnd: RunRoundEnd(); break;
        case kPhaseResults: RunResults(); break;
        default: phase = kPhaseDone; break;
        }
    }
    Minigame::FadeOutDrawing(*this);
    return nullptr;
}

void Sprinkle::Implement::ApplyArguments()
{
    faceIndex = Minigame::FaceIndexOf(kind);
    // The hardest row is the default; the loop takes the first threshold above the level. Level 7
    // is not below 3 or 6 but is below 9, so difficulty is 2 and the goal 3 * 5 = 15. Level 20 and
    // up keeps 7, with a goal of 30.
    difficulty = kDifficultyCount - 1;
    for (int d = 0; d < kDifficultyCount - 1; ++d) {
        if (level < kDifficultyOfLevel[static_cast<std::size_t>(d)]) {
            difficulty = d;
            break;
        }
    }
    goal = static_cast<uint8_t>(3 * Row().plotsPerRound);
}

const Sprinkle::Implement::DifficultyRow& Sprinkle::Implement::Row() const
{
    return kDifficultyRows[static_cast<std::size_t>(difficulty >= 0 && difficulty < kDifficultyCount ? difficulty : 0)];
}

// Runs before the scene and again after the third demonstration. It leaves score, goal, difficulty
// and the plot marks alone, so callers that need an empty field also call ClearMarks.
void Sprinkle::Implement::ResetPlay()
{
    dwarfState = kFaceUp;
    animationDirty = 1;
    effectShown = 0;
    phase = kPhaseExplanation;
    showStage = 0;
    paused = 0;
    resultStage = 0;
    round = 0;
    aReleased = 1;
    orderBroken = 0;
    goalReached = 0;
    resultsShown = 0;
    shadowShown = 1;
    bannerShown = 0;
    pressesThisRound = 0;
    inOrder = 0;
    pressesTotal = 0;
    misses = 0;
    waterFrame = 0;
    missFrame = 0;
    secondsLeft = kRoundSeconds;
    dwarfX = kBelowFieldX;
    dwarfY = kBelowFieldY;
    dwarfCol = 0;
    dwarfRow = 0;
    stepX = 0;
    stepY = 0;
    effectX = 0;
    effectY = 0;
    wateredThisRound = 0;
}

void Sprinkle::Implement::NextFrame() { Minigame::NextFrame(*this); }

int32_t Sprinkle::Implement::UpdateWindow()
{
    Hardware& h = GetHardware();
    return MessageWindow::Update(window, h.keys, h.sprites, &h.registers, &h.tasks, &GetVSyncTaskList(),
                                 players.Get(Minigame::ScenePlayers::kWindow));
}

void Sprinkle::Implement::SetDisplayControl(uint16_t value) { GetIoRegisters().Set16(kRegDisplayControl, value); }

void Sprinkle::Implement::PlaySound(int player, int id) { SoundStartSong(players.Get(player), id); }

std::string Sprinkle::Implement::MessageBytes(uint32_t id)
{
    CMessage* store = CMessage::GetInstance();
    // Without a message store the text is empty, which callers must accept.
    return store != nullptr ? pel::WideToCp932(store->GetText(id)) : std::string();
}

void Sprinkle::Implement::ClearMarks()
{
    for (PlotMarks& p : plots) {
        p = {};
    }
}

void Sprinkle::Implement::SetActorRates(int16_t rate)
{
    effectSlot.SetRate(rate);
    dwarfSlot.SetRate(rate);
    missSlot.SetRate(rate);
}

// UpdateDisplay sets the icon's rate to 0 when its animation wraps, so without this call a second
// miss would show a stopped icon.
void Sprinkle::Implement::RestartMissIcon()
{
    // Bound again with time, so that the next miss plays it through once.
    missSlot.Init(files[kMissFile].get(), kMissAnimation, kRunning);
}

void Sprinkle::Implement::WaitForFade(bool drawWhileWaiting)
{
    // NextFrame comes first because it starts a fresh sprite list, which UpdateDisplay then fills.
    while (fade.IsRunning()) {
        NextFrame();
        if (drawWhileWaiting) {
            UpdateDisplay();
        }
    }
}

void Sprinkle::Implement::FadeOutAndIn(bool drawWhileWaiting)
{
    fade.StartOut();
    WaitForFade(drawWhileWaiting);
    // Returns while the fade-in is still running; a caller that needs the full picture follows
    // with WaitForFade.
    fade.StartIn();
}
