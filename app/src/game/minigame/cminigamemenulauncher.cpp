// The minigame menu launcher task: opens a menu scene and lets the script wait for it.
#include "game/minigame/cminigamemenulauncher.h"

#include <new>

#include "game/field/ctaskmaingame.h"
#include "storage/scene/scenefactory.h"
#include "sys/task/ctaskmng.h"

CMinigameMenuLauncher::CMinigameMenuLauncher() = default;

CMinigameMenuLauncher::~CMinigameMenuLauncher() = default;

pel::CTask* CMinigameMenuLauncher::Construct() { return new (std::nothrow) CMinigameMenuLauncher; }

void CMinigameMenuLauncher::RegisterSceneTask() { pel::RegisterSceneTask(kTaskId, &CMinigameMenuLauncher::Construct); }

int32_t CMinigameMenuLauncher::SceneTaskForKind(int32_t kind)
{
    if (kind >= 0 && kind <= 4) return kAnimalSelectTask;
    if (kind == 10) return kFrisbeeRankingTask;
    if (kind == 11) return kMedalExchangeTask;
    return kNoScene;
}

void CMinigameMenuLauncher::Update(float /*dt*/)
{
    if (m_state != nullptr) (this->*m_state)();
}

void CMinigameMenuLauncher::ChangeState(StateFunc state)
{
    m_state = state;
    m_work.fill(0);
}

void CMinigameMenuLauncher::StartState()
{
    m_kind = GetParam();
    m_sceneTaskId = SceneTaskForKind(m_kind);
    if (m_sceneTaskId == kNoScene) {
        // No scene to wait for: the script gets its answer at once.
        m_finished = true;
        pel::CTaskMng::KillTask(this);
        ChangeState(nullptr);
        return;
    }
    if (CTaskMainGame* game = CTaskMainGame::GetInstance()) game->OpenSceneWithFade(m_sceneTaskId, m_kind, false, true);
    ChangeState(&CMinigameMenuLauncher::WaitState);
}

void CMinigameMenuLauncher::WaitState()
{
    m_started = false;
    int32_t& step = m_work[0];
    switch (step) {
    case 0:
    case 1:
        ++step;
        break;
    case 2: {
        // The main game has no phase that ends a talk: only the fade counts.
        const CTaskMainGame* game = CTaskMainGame::GetInstance();
        if (game == nullptr || !game->IsInOverlaySceneFadePhase()) step = 3;
        break;
    }
    case 3:
        step = 5;
        break;
    case 5:
        ChangeState(&CMinigameMenuLauncher::EndState);
        break;
    default:
        break;
    }
}

void CMinigameMenuLauncher::EndState()
{
    m_finished = true;
    // The menus without a result end themselves; the script waits for the
    // task to go.
    if (m_kind > 9) pel::CTaskMng::KillTask(this);
}
