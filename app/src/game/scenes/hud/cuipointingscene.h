#pragma once

#include <cstdint>

#include <Eigen/Core>

#include "sys/csingleton.h"
#include "ui/scene/cruibasescene.h"

namespace pel {
class CUIShopModel;
}

// The pointer marker (task 3200): a small model that follows the mouse
// while the mouse is in use and goes after about five seconds without a
// move. Resident from the first frame; screens that want it out of the way
// hide and show it.
class CUIPointingScene : public CRUIBaseScene, public pel::CSingleton<CUIPointingScene> {
public:
    static constexpr int kTaskId = 3200;
    static constexpr const char* kModelName = "map_pointing.zem";
    static constexpr float kMarkerScale = 0.5f;
    // Frames a move keeps the marker counting down before the idle count.
    static constexpr int32_t kMoveCountdown = 10;
    static constexpr int32_t kIdleFramesLimit = 301;
    // Held in the pad word, it stops the idle count.
    static constexpr uint32_t kHoldIdleFlag = 0x8000000;

    CUIPointingScene();
    ~CUIPointingScene() override = default;

    // The scene factory makes it for its task id.
    static void RegisterSceneTask();

    void Update(float seconds) override;
    void OnLoaded() override;
    using CRUIBaseScene::Draw;
    void Draw(pel::CContext& context, const pel::geom::Camera& camera, int pass) override;

    // Hiding keeps the marker's place and ends the following; a shown
    // marker waits for a move. Nothing without the model.
    void SetShown(bool shown);
    void RestorePosition();

    // Where the marker goes for a pointer at (x, y) client pixels: the tip
    // of the model on the pointer.
    Eigen::Vector3f MarkerPositionFor(int32_t x, int32_t y);

    bool IsShown() const { return shown; }
    bool IsActive() const { return active; }
    int32_t GetIdleCountdown() const { return idleCountdown; }
    int32_t GetIdleFrames() const { return idleFrames; }
    const Eigen::Vector3f& GetSavedPosition() const { return savedPosition; }
    pel::CUIShopModel* GetMarker() const { return marker; }

private:
    static pel::CTask* Construct();
    void RunStep();
    void PlaceAt(int32_t x, int32_t y);

    pel::CUIShopModel* marker = nullptr;
    Eigen::Vector3f savedPosition = Eigen::Vector3f::Zero();
    int32_t idleCountdown = 0;
    int32_t idleFrames = 0;
    bool active = false;
    bool shown = false;
};
