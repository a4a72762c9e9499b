#pragma once

#include <cstdint>
#include <memory>

#include <Eigen/Core>

#include "render/device/cbuffer.h"
#include "sys/csingleton.h"
#include "ui/scene/cruibasescene.h"

class CAppModel;

namespace pel {
class CContext;
}

// The letter icon that blinks over the farm's mailbox while unread mail
// waits, reached through its global pointer, which is null while there is
// none. The main game owns, updates and draws it; it is no task.
class CPostIconScene : public CRUIBaseScene, public pel::CSingleton<CPostIconScene> {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    static constexpr const char* kModelName = "post_icon.zem";
    static constexpr int32_t kFarmMap = 2;
    // House choice C places the mailbox.
    static constexpr int32_t kMailboxChoice = 2;
    static constexpr float kBlinkPeriod = 1.333f;
    static constexpr float kScale = 7.0f;
    static constexpr float kCullMargin = 1.3f;

    // One instance as the instanced colour programs read it.
    struct STransformBuffer {
        float world[16];
        float colour[4];
        uint8_t unused[16];
    };
    static_assert(sizeof(STransformBuffer) == 96);

    CPostIconScene();
    ~CPostIconScene() override;

    // Decides afresh whether the icon shows and, when it does, writes its
    // instance.
    void Update(float seconds) override;
    // The icon is drawn only by DrawIcon.
    using CRUIBaseScene::Draw;
    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/, int /*pass*/) override {}
    // The field chain's overlay, drawn with the HUD camera's view-projection;
    // the icon has none.
    virtual void DrawOverlay(pel::CContext& /*context*/, const Eigen::Matrix4f& /*viewProjection*/) {}
    // The field pass's draw: one instance with the current camera.
    virtual void DrawIcon(pel::CContext& context);

    // Where the icon floats for a house choice.
    static Eigen::Vector3f PositionOfChoice(int32_t choice);

    bool IsIconVisible() const { return m_visible; }
    float GetBlinkTime() const { return m_blinkTime; }
    CAppModel* GetIcon() const { return m_icon.get(); }
    pel::CStructuredBuffer<STransformBuffer>* GetTransforms() const { return m_transforms.get(); }

private:
    std::unique_ptr<CAppModel> m_icon;
    std::unique_ptr<pel::CStructuredBuffer<STransformBuffer>> m_transforms;
    bool m_visible = false;
    float m_blinkTime = 0.0f;
};
