// The animal care minigame: its scene, window, arguments, score and goal.
#include "rules/scenes/minigame/domesticanimal.h"

#include <algorithm>

#include "game/talk/cmessage.h"
#include "rules/runtime/handheld.h"
#include "rules/runtime/handheldassets.h"
#include "rules/runtime/handhelddma.h"
#include "rules/scenes/minigame/domesticanimalbody.h"
#include "sys/string/strconv.h"

namespace {

using Body = DomesticAnimal::Implement;

} // namespace

// DomesticAnimal

DomesticAnimal::DomesticAnimal(const HandheldMinigameArgs& args) : m_body(std::make_unique<Implement>(args)) {}

// Defaulted here, where Implement is a complete type. The header only declares it, and unique_ptr
// needs the full type to delete it.
DomesticAnimal::~DomesticAnimal() = default;

std::unique_ptr<SceneGenerator> DomesticAnimal::Run() { return m_body->Run(); }

int32_t DomesticAnimal::GetScore() const { return m_body->score; }

bool DomesticAnimal::IsGoalReached() const { return m_body->IsGoalReached(); }

// The body

Body::Implement(const HandheldMinigameArgs& args) : fade(*this)
{
    CreateWindow();
    Minigame::LoadResourceFiles(files, kFileEntries);
    kind = Minigame::CheckedKind(args.kind);
    level = args.level;
    score = 0;
}

Body::~Implement() = default;

void Body::CreateWindow()
{
    MessageWindow::Create(window, 0, 24, 0, MessageWindow::kPlain, nullptr, nullptr);
}

std::unique_ptr<SceneGenerator> Body::Run()
{
    BeginForcedBlank();
    GetIoRegisters().Set16(kRegBlendControl, 63);
    fade.StartIn();
    // ResetRound must come before SetUpSprites, which reads keeperX, stallY, the states and
    // remainingSeconds to build the first picture. ApplyArguments sets faceIndex and goal, which
    // the reset leaves alone.
    ApplyArguments();
    ResetRound();
    SetUpBackground();
    SetUpSprites();
    SoundStartSong(players.Get(Minigame::ScenePlayers::kMusic), kSong);
    while (phase != kPhaseEnd) {
        NextFrame();
        // The scene moves on when phase changes. RunExplanation has a frame loop of its own, so
        // one call to it can last many frames. A value with no handler ends the scene instead of
        // looping on it.
        switch (phase) {
        case kPhaseExplanation: RunExplanation(); break;
        case kPhaseRulesMessage: RunRulesMessage(); break;
        case kPhaseReadyCount: RunReadyCount(); break;
        case kPhasePlay: RunPlay(); break;
        case kPhaseResults: RunResults(); break;
        default: phase = kPhaseEnd; break;
        }
    }
    Minigame::FadeOutDrawing(*this);
    return nullptr;
}

void Body::ApplyArguments()
{
    faceIndex = Minigame::FaceIndexOf(kind);
    struct Band {
        uint8_t upTo;
        uint8_t goal;
    };
    // The bands rise by upTo and the first match wins, so their order matters. Level 6 passes over
    // 2 and 5, stops at 8 and gets 20; level 20 or more matches no band and keeps 60.
    static constexpr Band kGoals[] = {{2, 10}, {5, 15}, {8, 20}, {10, 30}, {13, 35}, {16, 45}, {19, 55}};
    goal = 60;
    for (const Band& band : kGoals) {
        if (level <= band.upTo) {
            goal = band.goal;
            break;
        }
    }
}

// RunExplanation also calls this to undo what its demonstrations moved, and it can carry on
// afterwards because phase goes back to kPhaseExplanation. Kind, level, goal and score keep their
// values.
void Body::ResetRound()
{
    phase = kPhaseExplanation;
    paused = 0;
    resultsStage = 0;
    keeperState = kStanding;
    // 120 is kStallX[2], so the position agrees with selectedStall below.
    keeperX = 120;
    selectedStall = 2;
    actCounter = 0;
    aArmed = 1;
    for (int i = 0; i < kStallCount; ++i) {
        stallState[i] = kIdle;
        need[i] = kNoNeed;
        reaction[i] = kNoReaction;
        stallY[i] = kHomeY;
        waitTimer[i] = 0;
        recallTimer[i] = 0;
        reactionTimer[i] = 0;
        reroll[i] = 1;
        served[i] = 0;
        animalRedraw[i] = 1;
        reactionRedraw[i] = 1;
    }
    keeperRedraw = 1;
    remainingSeconds = 60;
    servedCount = 0;
    missedCount = 0;
    tallyShown = 0;
    verdictShown = 0;
    goalFlag = 0;
}

void Body::NextFrame() { Minigame::NextFrame(*this); }

int32_t Body::UpdateWindow()
{
    Hardware& h = GetHardware();
    return MessageWindow::Update(window, h.keys, h.sprites, &h.registers, &h.tasks, &GetVSyncTaskList(),
                                 players.Get(Minigame::ScenePlayers::kWindow));
}

void Body::SetDisplayControl(uint16_t value) { GetIoRegisters().Set16(kRegDisplayControl, value); }

void Body::PlaySound(int player, int id) { SoundStartSong(players.Get(player), id); }

std::string Body::MessageBytes(uint32_t id)
{
    CMessage* store = CMessage::GetInstance();
    // Without a message store the text is empty, so callers have to cope with an empty string.
    return store != nullptr ? pel::WideToCp932(store->GetText(id)) : std::string();
}

void Body::SetAllStalls(int32_t state)
{
    for (int i = 0; i < kStallCount; ++i) {
        stallState[i] = state;
        // Raised even for a stall that was already in this state.
        animalRedraw[i] = 1;
    }
}
