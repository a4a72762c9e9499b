#pragma once

#include <array>
#include <cstdint>

#include "storage/script/cscripthelpertask.h"

// Task 4007: opens a minigame menu scene through the main game's fade and
// lets the event script wait for it as for a minigame. The scene writes
// result 0 of this task; the launcher writes none.
class CMinigameMenuLauncher : public pel::CScriptHelperTask {
public:
    static constexpr int kTaskId = 4007;
    static constexpr int32_t kAnimalSelectTask = 4050;
    static constexpr int32_t kFrisbeeRankingTask = 4051;
    static constexpr int32_t kMedalExchangeTask = 4053;
    static constexpr int32_t kNoScene = -1;

    using StateFunc = void (CMinigameMenuLauncher::*)();

    CMinigameMenuLauncher();
    ~CMinigameMenuLauncher() override;

    // Only the state function: the input-device check does not run here.
    void Update(float dt) override;

    // The scene task of a kind: 0-4 the animal select, 10 the frisbee
    // ranking, 11 the medal exchange; kNoScene for any other.
    static int32_t SceneTaskForKind(int32_t kind);

    static pel::CTask* Construct();
    static void RegisterSceneTask();

    int32_t GetKind() const { return m_kind; }
    int32_t GetSceneTaskId() const { return m_sceneTaskId; }
    StateFunc GetState() const { return m_state; }
    int32_t GetStep() const { return m_work[0]; }

    void StartState();
    void WaitState();
    void EndState();

private:
    void ChangeState(StateFunc state);

    StateFunc m_state = &CMinigameMenuLauncher::StartState;
    // 128 bytes; the first int is the step.
    std::array<int32_t, 32> m_work{};
    int32_t m_kind = 0;
    int32_t m_sceneTaskId = kNoScene;
};
