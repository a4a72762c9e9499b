#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <memory>

#include "game/field/ctaskmaingame.h"
#include "rules/state/livegame.h"
#include "storage/scene/capptask.h"

namespace FARMMAIN {
class FarmMain;
}
class CRUIBaseScene;

// The in-field game task (task 100): owns the rule layer's main scene and
// the field scene, and runs one phase a frame. The seam CTaskMainGame is
// what the rest of the program sees of it.
class CMainGameTask final : public pel::CAppTask, public CTaskMainGame, public FARMMAIN::LiveGame {
public:
    static constexpr int kTaskId = 100;
    static constexpr int kIncomeTaskId = 3000;
    static constexpr int kBackgroundTaskId = 11000;
    // Render pass keys of this task.
    static constexpr std::array<uint32_t, 6> kRenderKeys = {0x100C8, 0x200C8, 0x300C8, 0x400C8, 0x500C8, 0x700C8};
    static constexpr int kPointerBindingA = 0xF000;
    static constexpr int kPointerBindingB = 0xF001;

    using Phase = void (CMainGameTask::*)(float dt);

    // The work area every phase starts on, zeroed on each change.
    struct PhaseWork {
        int32_t step = 0;
        int32_t counterA = 0;
        int32_t counterB = 0;
        float overlayFade = 0.0f;
        float savedZoom[2] = {};
        uint8_t arrived = 0;
        uint8_t once = 0;
        uint8_t sceneCreated = 0;
        uint8_t drawQuad = 0;
        uint8_t rest[100] = {};
    };
    static_assert(sizeof(PhaseWork) == 128);

    CMainGameTask();
    ~CMainGameTask() override;

    // Scene factory entry of task 100.
    static pel::CTask* Construct();
    static void RegisterSceneTask();

    void Update(float dt) override;

    // The seam.
    uint8_t HasArrivalEvent() const override { return m_arrivalEvent; }
    void LoadArea(bool fromRules, bool music) override;
    bool IsInEventPhase() const override { return m_phase == &CMainGameTask::EventPhase; }
    void EndEventPhase() override;
    void ResumeCharactersInEvent() override;
    void SetMapPosition(int32_t x, int32_t y) override;
    void SetBgm(int32_t soundId) override { m_musicId = soundId; }
    void FadeOutBgm(float seconds) override;
    bool HasAreaBgm() const override { return m_musicHandle != 0; }
    bool IsStartOfDayPhase() const override { return m_phase == &CMainGameTask::StartDayPhase; }
    int32_t GetCurrentStage() const override { return m_stage; }
    FARMMAIN::MAP::MapScene* GetMapScene() override { return m_fieldScene.get(); }
    pel::CTask* OpenSceneWithFade(int32_t sceneId, int32_t param, bool createNow, bool drawQuad) override;
    void QueueTutorial(int tutorial) override { m_tutorials.push_back(tutorial); }

    // The live-game interface.
    FARMMAIN::FarmMainData* GetFarmMainData() override { return m_gameState; }

    void ChangePhase(Phase phase);
    Phase GetPhase() const { return m_phase; }
    PhaseWork& GetWork() { return m_work; }
    void StepFieldScene();
    void SetLoadSlot(int slot) override { m_loadSlot = slot; }
    int GetLoadSlot() const { return m_loadSlot; }
    void RestartFromSlot() override;
    void AddOpenScene(CRUIBaseScene* scene) { m_openScenes.push_back(scene); }
    void RemoveOpenScene(CRUIBaseScene* scene) { m_openScenes.remove(scene); }
    const std::list<CRUIBaseScene*>& GetOpenScenes() const { return m_openScenes; }
    float StepFade();
    void UpdateWorldOnly(float dt);
    bool EnterEventPhase(int eventId);
    void BeginSubSceneWait();
    // Asks for the area of the current stage id; nothing when it is the
    // stage shown, unless forced.
    void RequestAreaChange(int32_t stage, int32_t arrivalMode, bool force);
    void RequestEndGame() { m_endGameRequest = 1; }
    void SetArrivalKind(int32_t kind) { m_arrivalKind = kind; }

    float GetTransitionLevel() const { return m_transition; }
    int32_t GetIrisEase() const { return m_irisEase; }
    float GetIrisScale() const { return m_irisScale; }
    int32_t GetMusicId() const { return m_musicId; }
    bool IsSubSceneBusy() const { return m_subSceneBusy != 0; }
    const std::list<int>& GetQueuedTutorials() const { return m_tutorials; }
    float GetMapPositionX() const { return m_mapPosition[0]; }
    float GetMapPositionY() const { return m_mapPosition[1]; }

    // The phases.
    void StartDayPhase(float dt);
    void FieldPhase(float dt);
    void AreaChangePhase(float dt);
    void EventPhase(float dt);
    void SubSceneWaitPhase(float dt);
    void BedPhase(float dt);
    void OverlaySceneFadePhase(float dt);
    void MenuFadePhase(float dt);
    void EndGamePhase(float dt);

private:
    void Setup();
    void PauseAll();
    void ResumeAll();
    void FadeToBlack();
    void SyncPlayerToMap() {}
    // Steps 2 (the scene runs) and 10 (the fade back) of the overlay and
    // menu phases.
    void SceneWaitAndFadeBack(float speed);
    void PlayMusic(int32_t id);

    std::unique_ptr<FARMMAIN::FarmMain> m_farmMain;
    FARMMAIN::FarmMainData* m_gameState = nullptr;
    std::unique_ptr<FARMMAIN::MAP::MapScene> m_fieldScene;
    Phase m_phase = nullptr;
    PhaseWork m_work;
    float m_transition = 0.0f;
    uint8_t m_subSceneBusy = 0;
    int32_t m_stage = 41;
    int32_t m_arrivalMode = 0;
    int32_t m_arrivalKind = 0;
    uint8_t m_arrivalEvent = 0;
    int32_t m_irisEase = 17;
    float m_irisScale = 1.3f;
    uint32_t m_musicHandle = 0;
    int32_t m_musicId = 0;
    float m_mapPosition[3] = {};
    std::list<CRUIBaseScene*> m_openScenes;
    std::list<int> m_tutorials;
    uint8_t m_endGameRequest = 0;
    uint8_t m_fieldSceneStarted = 0;
    int32_t m_loadSlot = 0;
    bool m_loadingArea = false;
};
