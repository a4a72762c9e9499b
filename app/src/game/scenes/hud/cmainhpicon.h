#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <Eigen/Core>

#include "geom/primitive/primitive.h"
#include "render/model/zem2.h"

namespace pel {
class CBone;
class CMaterial;
class CUIModel;
namespace geom {
class Transform;
}
} // namespace pel

// Stores the name, stops every clip of the model (when there is one) and
// restarts that clip.
void PlayOnlyClip(pel::CUIModel* model, std::string& stored, std::string_view name);

// One stamina icon of the hero gauge: a layout model of 15 points whose
// overlay layers cover the empty part (A) and mark a pending gain or loss
// (B, and C for the stretch of the first icon).
class CMainHpIcon {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    static constexpr const char* kModelName = "main_hp_icon.zem";
    static constexpr uint16_t kPoints = 15;
    enum LayerIndex : int { kLayerA = 0, kLayerB = 1, kLayerC = 2, kLayerCount = 3 };

    struct Layer {
        EIGEN_MAKE_ALIGNED_OPERATOR_NEW

        pel::CMaterial* material = nullptr;
        pel::CBone* node = nullptr;
        Eigen::Vector3f rest = Eigen::Vector3f::Zero();
        float width = 0.0f;
        float height = 0.0f;
        pel::geom::Aabb box{Eigen::Vector3f::Zero(), Eigen::Vector3f::Zero()};
    };

    CMainHpIcon();
    ~CMainHpIcon();
    CMainHpIcon(const CMainHpIcon&) = delete;
    CMainHpIcon& operator=(const CMainHpIcon&) = delete;

    // The icon's own model of the layout image (which must outlive it),
    // hung under `anchor` when there is one, all layers hidden and playing
    // "Default".
    void Build(pel::zem::Bytes image, pel::geom::Transform* anchor, bool shown);

    void SetFill(uint16_t fill);
    // A gain of g points on this icon; `first` for the icon the gain starts in.
    void SetGain(int32_t gain, bool first);
    // A loss of l (-15..0) points on this icon.
    void SetLoss(int32_t loss, bool first);
    // Ends a requested blink stop once its wait is over.
    void EndBlink();

    // Stores the name, stops every clip and restarts this one; "Default"
    // also hides layer B.
    void PlayClip(std::string_view name);
    void RequestBlinkStop(bool wait)
    {
        m_stopRequested = true;
        m_waitForEnd = wait;
    }
    void ClearBlinkStop()
    {
        m_stopRequested = false;
        m_blinkStopped = false;
    }
    void StepClips(float seconds);

    // "UTrans" 0.5 x f, x = rest + f x width.
    void PlaceLayer(int layer, float fraction);
    void ShowLayer(int layer, bool shown);
    void HideChange();
    // The whole icon gained or lost: layer B at 0, no stretch.
    void ShowWholeChange();
    void SetShown(bool shown);
    void UpdateModel();

    bool IsBuilt() const { return m_model != nullptr; }
    bool IsShown() const;
    bool IsLayerShown(int layer) const;
    // The layer's fraction as its node stands; 0 without a width.
    float LayerFraction(int layer) const;
    uint16_t GetFill() const { return m_fill; }
    const std::string& GetClipName() const { return m_clipName; }
    bool IsBlinkStopped() const { return m_blinkStopped; }
    const Layer& GetLayer(int layer) const { return m_layers[static_cast<size_t>(layer)]; }
    pel::CUIModel* GetModel() const { return m_model.get(); }

private:
    std::array<Layer, kLayerCount> m_layers{};
    std::unique_ptr<pel::CUIModel> m_model;
    uint16_t m_fill = 0;
    std::string m_clipName;
    bool m_stopRequested = false;
    bool m_blinkStopped = false;
    bool m_waitForEnd = false;
};
