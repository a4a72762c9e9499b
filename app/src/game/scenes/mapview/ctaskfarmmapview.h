#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include <Eigen/Core>

#include "game/scenes/mapview/cviewcamera.h"
#include "sys/csingleton.h"
#include "sys/task/ctask.h"

namespace pel {
class CContext;
class CUICamera;
} // namespace pel

// The farm map's 3-D picture: the farm background at noon with the field's
// objects and the map scene's icons, drawn by four render passes of its own
// just after the field's; the camera pans and zooms over the farm. The farm
// map scene makes it after the background task and kills it with it.
class CTaskFarmMapView : public pel::CSingleton<CTaskFarmMapView>, public pel::CTask {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    static constexpr int kTaskId = 2602;
    static constexpr uint32_t kShadowKey = 0x1012C;
    static constexpr uint32_t kShadowBlurKey = 0x2012C;
    static constexpr uint32_t kSceneKey = 0x3012C;
    static constexpr uint32_t kPostKey = 0x4012C;
    static constexpr std::array<uint32_t, 4> kPassKeys = {kShadowKey, kShadowBlurKey, kSceneKey, kPostKey};
    static constexpr int kHours = 24;
    static constexpr const char* kColorFile = "map_Base_color.zem";

    using StateFn = void (CTaskFarmMapView::*)(float seconds);
    using ColorRow = std::array<Eigen::Vector4f, kHours>;

    // The background task (2603) must exist already.
    CTaskFarmMapView();
    ~CTaskFarmMapView() override;

    static pel::CTask* Construct();
    static void RegisterSceneTask();
    // Null pointer: none.
    static CTaskFarmMapView* GetInstance();

    void Setup();
    void ResetView(bool startViewing);
    // Hour 0..23 (others wrap), fraction 0..1.
    void ApplyLightForHour(int hour, float fraction);
    void Update(float seconds) override;
    void Draw() override {}
    void OnViewing(float seconds);
    void OnResize() {}

    void DrawShadowPass(pel::CContext& context);
    void DrawShadowBlurPass(pel::CContext& context);
    void DrawScenePass(pel::CContext& context);
    void DrawPostPass(pel::CContext& context);

    CViewCamera& GetCamera() { return m_camera; }
    int32_t GetReadiness() const { return m_readiness; }
    StateFn GetState() const { return m_state; }
    const ColorRow& GetColorRow(size_t row) const { return m_colors[row < 2 ? row : 0]; }
    bool HasColorTable() const { return m_colorsRead; }
    pel::CUICamera* GetSavedCamera() const { return m_savedCamera; }
    // The last tint asked of the models; none while the colour table is unread.
    bool GetRequestedTint(Eigen::Vector4f& tint) const;

private:
    void SetState(StateFn fn);
    void ReadColorTable();
    // The pass, unless the farm map scene has closed.
    bool PassOpen() const;

    // Input settings found, put back by the destructor.
    uint32_t m_savedRepeatDelay = 0;
    uint32_t m_savedRepeatInterval = 0;
    bool m_savedHorizontalSign = false;
    bool m_inputSaved = false;
    CViewCamera m_camera;
    std::array<ColorRow, 2> m_colors{};
    bool m_colorsRead = false;
    StateFn m_state = nullptr;
    uint8_t m_work[128] = {};
    pel::CUICamera* m_savedCamera = nullptr;
    int32_t m_readiness = 0;
    Eigen::Vector4f m_tint = Eigen::Vector4f::Zero();
    bool m_tintRequested = false;
    bool m_passesRegistered = false;
};
