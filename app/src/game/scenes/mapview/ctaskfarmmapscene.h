#pragma once

#include <cstdint>
#include <memory>

#include "game/scenes/mapview/cmapscenebase.h"
#include "sys/csingleton.h"
#include "ui/scene/cruibaseobj.h"

namespace pel {
class CArcLoader;
class CUIShopModel;
} // namespace pel
struct FarmMapSources;

// The farm map: the frame with its scroll arrows and the icons over the
// farm's animals, pets, dwarfs, objects and the player; the farm map view
// (2602) over its background (2603) draws the picture behind them.
class CTaskFarmMapScene : public CMapSceneBase, public pel::CSingleton<CTaskFarmMapScene> {
public:
    static constexpr int kTaskId = 2601;
    static constexpr const char* kArchive = "resource/ui/map/ui_map_farm.lzs";
    static constexpr int32_t kGuideType = 56;
    static constexpr int32_t kTaskPriority = 100;

    CTaskFarmMapScene();
    ~CTaskFarmMapScene() override;

    static pel::CTask* Construct();
    static void RegisterSceneTask();
    static CTaskFarmMapScene* GetInstance() { return pel::CSingleton<CTaskFarmMapScene>::GetInstance(); }

    void Update(float seconds) override;
    void Draw() override;
    using CMapSceneBase::Draw;
    void OnLoaded() override;
    void BuildWindows() override;
    void SuspendFieldTasks() override;
    void ResumeFieldTasks(int flag) override;
    bool IsViewReady() override;

    void BuildIcons(const FarmMapSources& sources);
    // Maps other than 2, 10, 18, 30 and 38 get no icon.
    void AddIcon(int32_t map, float x, float y, int32_t kind);

private:
    void AddPlacement(size_t list, int32_t x, int32_t y, int32_t kind);
    void CreateIconObjects();

    pel::CArcLoader* m_loader = nullptr;
};

// The farm map's frame: a title and four arrows that show where the view
// can still scroll.
class CMapObj_map_farm : public CRUIBaseObj {
public:
    static constexpr const char* kModelName = "map_farm.zem";
    static constexpr int32_t kTitleMessage = 6000392;
    static constexpr int kTitleNode = 4;
    static constexpr int kLeftArrow = 11;
    static constexpr int kRightArrow = 13;
    static constexpr int kNearArrow = 7;
    static constexpr int kFarArrow = 9;

    explicit CMapObj_map_farm(CRUIBaseScene* scene);

    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    void Update(float seconds) override;
    void UpdateScrollArrows(float seconds);
};
