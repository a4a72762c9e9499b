#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "game/field/ctaskbg.h"
#include "game/field/scenedata.h"
#include "game/field/scenetable.h"
#include "sys/task/ctask.h"

class CBgModel;
class CFarmModel;
class CFarmModel_L;
class CFarmModel_S;
namespace pel {
class CArc;
class CContext;
} // namespace pel

// The background of the farm map's 3-D view: the farm stage of the season
// with the farm's buildings as the running game has them, its light and
// shadow models. It loads no collision and answers no area queries. The
// farm map scene makes it before the view task and kills it with the view.
class CTaskMapViewBG : public pel::CTask {
public:
    static constexpr int kTaskId = 2603;

    // Keeps the screen's composite parameters for the destructor.
    CTaskMapViewBG();
    ~CTaskMapViewBG() override;

    static pel::CTask* Construct();
    static void RegisterSceneTask();
    // Null pointer: none.
    static CTaskMapViewBG* GetInstance();
    // -1 before any load and after the task is gone.
    static int32_t GetCurrentSceneIndex();

    // Nothing for the index already loaded. A record outside the scene
    // table or a missing farm image builds no model, with one log line;
    // the task still becomes loaded, so the map opens on an empty field.
    void LoadArea(int32_t mapId);
    void Update(float dt) override;
    // The models update from the second task update after LoadArea.
    bool IsLoaded() const;

    // The render passes of the view, with the current camera.
    void DrawModels(pel::CContext& context);
    void DrawShadow(pel::CContext& context);

    CFarmModel* GetFarmModel() const { return m_farm; }
    CFarmModel_L* GetLightModel() const { return m_light; }
    CFarmModel_S* GetShadowModel() const { return m_shadow.get(); }
    const std::vector<CBgModel*>& GetModels() const { return m_models; }
    const std::string& GetAreaName() const { return m_areaName; }
    const std::string& GetSceneDataName() const { return m_sceneDataName; }
    const std::vector<BgAnimEntry>& GetPropAnimations() const { return m_propAnims; }
    size_t GetAreaTriggerCount() const { return m_triggers.size(); }

private:
    using Step = void (CTaskMapViewBG::*)(float dt);

    bool ReadSceneRecord();
    void LoadModels();
    void ParseSceneData(std::span<const uint8_t> data);
    void AddPropAnimations();
    void AddPropAnimation(const char* file, bool loop);
    void UpdateIdle(float) {}
    void UpdateFirstFrame(float) { m_step = &CTaskMapViewBG::UpdateLoaded; }
    void UpdateLoaded(float dt) { UpdateModels(dt); }
    void UpdateModels(float dt);
    void ReleaseModels();
    void ClearSceneData();

    std::vector<CBgModel*> m_models;
    std::vector<std::unique_ptr<AreaTrigger>> m_triggers;
    std::vector<std::unique_ptr<CAreaFlag>> m_actionAreas;
    std::vector<ScenePoint> m_points;
    std::vector<ScenePoint> m_namedPoints;
    Step m_step = &CTaskMapViewBG::UpdateIdle;
    CFarmModel* m_farm = nullptr;
    CFarmModel_L* m_light = nullptr;
    std::unique_ptr<CFarmModel_S> m_shadow;
    std::string m_sceneDataName;
    std::string m_areaName;
    SceneTable m_sceneTable;
    std::span<const uint8_t> m_sceneData;
    bool m_sceneDataRead = false;
    std::vector<BgAnimEntry> m_propAnims;
    // Composite parameters A, C, D and B of the screen pass.
    float m_savedScreen[4] = {0.9f, 2.5f, 2.5f, 0.0f};
    bool m_screenSaved = false;
    std::vector<pel::CArc*> m_archives;
};
