#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <span>
#include <vector>

#include <Eigen/Core>

#include "game/field/ctaskmaingame.h"
#include "game/scenes/hud/cincomescene.h"
#include "render/camera/cappcamera.h"
#include "render/camera/field/cdebugcamera.h"
#include "render/camera/field/cfieldcamera.h"
#include "rules/state/livegame.h"
#include "storage/scene/capptask.h"

namespace FARMMAIN {
class FarmMain;
}
class CAppModel;
class CEffectMng;
class CShadowMap;
class CRUIBaseScene;
class CPlayer;
struct StageView;
namespace pel {
class CContext;
class CModel;
class CTPeater;
struct PostChain;
}

// The in-field game task (task 100): owns the rule layer's main scene and
// the field scene, and runs one phase a frame. The seam CTaskMainGame is
// what the rest of the program sees of it.
class CMainGameTask final : public pel::CAppTask, public CTaskMainGame, public FARMMAIN::LiveGame {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    static constexpr int kTaskId = 100;
    static constexpr int kIncomeTaskId = CIncomeScene::kTaskId;
    static constexpr int kBackgroundTaskId = 11000;
    // Render pass keys of this task.
    static constexpr std::array<uint32_t, 6> kRenderKeys = {0x100C8, 0x200C8, 0x300C8, 0x400C8, 0x500C8, 0x700C8};
    static constexpr int kPointerBindingA = 0xF000;
    static constexpr int kPointerBindingB = 0xF001;
    // Where the player wakes when the stage names no "GetUpPos0".
    static constexpr float kDefaultWakeX = 150.0f;
    static constexpr float kDefaultWakeZ = 100.0f;
    static constexpr const char* kGroundPlaneFile = "it_crop_garden_00_test.zem";
    static constexpr const char* kCommonEffectFile = "common.peb";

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
    void SetBgm(int32_t soundId) override;
    void FadeOutBgm(float seconds) override;
    bool HasAreaBgm() const override { return m_musicHandle != 0; }
    bool IsStartOfDayPhase() const override { return m_phase == &CMainGameTask::StartDayPhase; }
    int32_t GetCurrentStage() const override { return m_stage; }
    void StoreCurrentStage(int32_t stage) override { m_stage = stage; }
    CFieldCamera* GetFieldCamera() override { return &m_fieldCamera; }
    CAppCamera* GetFieldView() override { return &m_fieldCamera; }
    void PlaceFieldCamera(float distance, float pitch, float height, float fieldOfView) override;
    FARMMAIN::MAP::MapScene* GetMapScene() override { return m_fieldScene.get(); }
    pel::CTask* OpenSceneWithFade(int32_t sceneId, int32_t param, bool createNow, bool drawQuad) override;
    void QueueTutorial(int tutorial) override { m_tutorials.push_back(tutorial); }
    const AreaTrigger* FindPlayerTrigger() const override;
    bool IsInFieldPhase() const override { return m_phase == &CMainGameTask::FieldPhase; }
    bool IsInOverlaySceneFadePhase() const override { return m_phase == &CMainGameTask::OverlaySceneFadePhase; }
    void QueueFieldScript(int32_t script, int32_t param, int32_t queue) override;
    // Saving and the slot files (maingamesave.cpp); the start-of-day pass
    // over the event variables (daystartflags.cpp).
    bool SaveToSlot(int32_t slot) override;
    bool SaveToSlotAsCurrent(int32_t slot) override;
    // Puts a save whose write has ended into its slot (done), or drops it
    // (failed); nothing while the write runs. Run every frame.
    void SettlePendingSave();
    bool HasPendingSave() const { return m_pendingSave != nullptr; }
    void ProbeSaveSlots();
    void ApplyDayStartFlags();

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
    float StepFade() override;
    void UpdateWorldOnly(float dt) override;
    bool EnterEventPhase(int eventId);
    void BeginSubSceneWait();
    // Asks for the area of the current stage id; nothing when it is the
    // stage shown, unless forced.
    void RequestAreaChange(int32_t stage, int32_t arrivalMode, bool force);
    void RequestEndGame() override { m_endGameRequest = 1; }
    void SetArrivalKind(int32_t kind) { m_arrivalKind = kind; }
    // The stage models' effect hooks, installed while a main game lives:
    // start a named effect in the common manager, tint every live instance
    // that is `effect` or runs under it, and kill every live instance of a
    // model.
    static pel::CTPeater* StartStageEffect(const char* name, const Eigen::Vector3f* at, const void* owner);
    static void TintStageEffect(const pel::CTPeater* effect, const float* rgb, int draw);
    static void StopStageEffects(const void* owner, const std::vector<pel::CTPeater*>& attached);
    // The stage views' hook while a main game lives: the field camera's
    // clips, distance, pitch, height, field of view and shadow range, and
    // the screen render's three composite values.
    static void ApplyStageView(const StageView& view);
    // The field pass's effects: the opaque pass where the scene left its
    // targets, then the translucent pass on the screen render's colour
    // and depth targets; `managers` first face the current camera.
    static void DrawEffectPasses(pel::CContext& context, const pel::PostChain& chain,
                                 const std::vector<std::unique_ptr<CEffectMng>>& managers);

    CDebugCamera& GetDebugCamera() { return m_debugCamera; }
    pel::CUICamera* GetUICamera() override { return &m_uiCamera; }
    CAppModel* GetGroundPlane() const { return m_groundPlane.get(); }
    CEffectMng* GetCommonEffectMng() const override { return m_commonEffect; }
    const std::vector<std::unique_ptr<CEffectMng>>& GetEffectManagers() const { return m_effectManagers; }
    std::vector<CEffectMng*> GetEffectManagerList() const override;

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

    // Free play.
    bool CheckAreaEvents(float dt);
    bool CanOpenMenu() const;
    bool CheckMenuButtons();
    void SyncPlayerToMap();
    void SetMapPositionWorld(int32_t x, int32_t y);
    const WorldPos& GetFollowPosition() const { return m_followPosition; }
    // Arrival null: the stage's entry point.
    void RequestAreaChange(int32_t stage, const scenedata::Pose* arrival, bool fade, bool force) override;
    void SetCurrentMap(int32_t stage, const scenedata::Pose* arrival, int32_t scriptId) override;
    // The area-change phase's step that waits for the after-area-change
    // call.
    static constexpr int32_t kStepAfterAreaChange = 20;
    int32_t GetArrivalCellX() const override;
    int32_t GetArrivalCellY() const override;
    int32_t GetArrivalFacing() const override;
    const AreaTrigger* FindTriggerForPlayer(const CPlayer* player) const;
    // The mouse bindings of the controller; pointer 0 left, 1 right.
    void RegisterPointerBindings();
    bool IsPointerTapOutsideHud(int pointer) const;
    bool IsPointerConfirm() const;
    bool IsPointerCancel() const;
    uint32_t PointerConfirmMask() const;
    uint32_t PointerCancelMask() const;

    // Area music.
    int32_t SelectAreaBgm() const override;
    void StartBgm(int32_t id);
    uint32_t GetMusicHandle() const { return m_musicHandle; }
    // The play data's and the sound restart's view of the area music.
    void LinkAreaMusic(bool on);

    // Time-of-day lighting.
    using ColorTable = std::vector<Eigen::Vector4f>;
    void UpdateLighting(int weather, int hour, float fraction, bool forceNoon) override;
    void UpdateLightDirection(int hour, float fraction);
    // Zero-filled to last - first + 1 entries, then frames first..last of
    // the colour file's animation; false when nothing could be read.
    static bool SampleLightTable(ColorTable& table, const char* file, int first, int last);
    // The same over a file's bytes, the animation bound to `model`.
    static bool SampleLightImage(ColorTable& table, std::span<const uint8_t> image, pel::CModel* model, int first,
                                 int last);
    // Once per task, at the first area load.
    void LoadLightTables();
    const ColorTable& GetHourColors(int table) const { return m_hourColors[table != 0 ? 1 : 0]; }
    const ColorTable& GetNewYearColors() const { return m_newYearColors; }
    const Eigen::Vector4f& GetLastTint() const { return m_tint; }
    const Eigen::Vector3f& GetLightDirection() const { return m_lightDirection; }
    float GetShadowLevel() const { return m_shadowLevel; }

    // Render passes.
    using RenderPass = void (CMainGameTask::*)(pel::CContext& context);
    void RegisterRenderPasses();
    // The pass this task has under the key; null for none.
    RenderPass GetRenderPass(uint32_t key) const;
    void EnableMinigamePasses() override;
    void EnableFieldPasses() override;
    void DrawShadowPass(pel::CContext& context);
    void DrawMinigameShadowPass(pel::CContext& context);
    // The ground plane into the shadow map, every mesh.
    void DrawGroundPlaneShadow(pel::CContext& context);
    void DrawPreDepthPass(pel::CContext& context);
    void DrawFieldPass(pel::CContext& context);
    void DrawMinigamePass(pel::CContext& context);
    void DrawPostPass(pel::CContext& context);
    void DrawOverlayPass(pel::CContext& context);
    void DrawMinigameScenePass(pel::CContext& context);
    void DrawEventTalkPass(pel::CContext& context);
    void DrawOpenScenes(pel::CContext& context);
    void DrawTransition(pel::CContext& context);
    // The fade quad of this frame (alpha), drawn and emptied by the
    // transition.
    void QueueFadeQuad(float alpha) { m_fadeQuads.push_back(alpha); }
    const std::vector<float>& GetFadeQuads() const { return m_fadeQuads; }
    void SetIrisScreenCentred(bool on) override { m_irisScreenCentred = on ? 1 : 0; }
    // The iris circle of the last transition draw, in pixels.
    const Eigen::Vector2f& GetIrisCircleSize() const { return m_irisSize; }
    const Eigen::Vector2f& GetIrisCentre() const { return m_irisCentre; }

private:
    struct IrisResources;
    void FieldPhaseBody(float dt);
    void StartDayStep(float dt);
    // The lighting of the field scene's clock, for the phases that keep
    // the world still.
    void UpdateLightingOnly() override;
    bool TriggerCounts(const AreaTrigger& trigger) const;
    bool FireTrigger(const AreaTrigger& trigger);
    bool InEventMode() const;
    void Setup();
    void SetupCameras();
    void CreateEffectSystem();
    // Per effect manager: faces the current camera and advances.
    void UpdateEffectManagers(float dt);
    void SetCloudShadow();
    // The weather and season effects of the current map.
    void SwitchEnvironment() override;
    // Start of day step 2: the slot's game in place of the running one.
    void LoadSlotGame();
    void PauseAll();
    void ResumeAll();
    // The area-change phase's end: the field phase, or the wait for the
    // after-area-change call.
    void EndAreaChange();
    void FadeToBlack();
    // Steps 2 (the scene runs) and 10 (the fade back) of the overlay and
    // menu phases.
    void SceneWaitAndFadeBack(float speed);
    void PlayMusic(int32_t id);
    bool Save(int32_t slot, bool makeCurrent);

    // A save whose file is being written: the slot takes it once the
    // write is done, so a failed write leaves the slot as it was.
    struct PendingSave;
    struct PendingSaveDelete {
        void operator()(PendingSave* save) const;
    };
    std::unique_ptr<PendingSave, PendingSaveDelete> m_pendingSave;

    // The shadow map this game made because none was there (the app
    // system makes the running game's); first, so it goes last.
    std::unique_ptr<CShadowMap> m_ownShadowMap;
    CFieldCamera m_fieldCamera;
    CDebugCamera m_debugCamera;
    pel::CUICamera m_uiCamera;
    CAppCamera m_spareCamera;
    std::unique_ptr<CAppModel> m_groundPlane;
    std::vector<std::unique_ptr<CEffectMng>> m_effectManagers;
    CEffectMng* m_commonEffect = nullptr;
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
    WorldPos m_followPosition;
    ColorTable m_hourColors[2];
    ColorTable m_newYearColors;
    bool m_lightTablesLoaded = false;
    Eigen::Vector4f m_tint = Eigen::Vector4f::Zero();
    Eigen::Vector3f m_lightDirection = Eigen::Vector3f::Zero();
    float m_shadowLevel = 0.0f;
    std::vector<float> m_fadeQuads;
    uint8_t m_irisScreenCentred = 0;
    Eigen::Vector2f m_irisSize = Eigen::Vector2f::Zero();
    Eigen::Vector2f m_irisCentre = Eigen::Vector2f::Zero();
    std::shared_ptr<IrisResources> m_iris;
    std::array<RenderPass, kRenderKeys.size()> m_passes{};
    void SetPass(uint32_t key, RenderPass pass);
};
