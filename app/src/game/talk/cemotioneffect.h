#pragma once

#include <cstdint>
#include <memory>

#include "data/emotiontitletables.h"
#include "game/talk/cadvscene.h"
#include "render/draw2d/drawcommon.h"

namespace pel {
class CContext;
class CUIShopModel;
namespace geom {
class Camera;
}
} // namespace pel

// An emotion that plays over a conversation picture: an anchor model with
// one node per side and the emotion's own model hung under it, its Appear
// clip, then Repeat looping, and Leave when stopped.
class CEmotionEffect {
public:
    static constexpr int32_t kKindCount = 6;
    static constexpr int32_t kNoKind = -1;
    // The sad kind sits behind its picture and keeps its height.
    static constexpr int32_t kKindBehind = 3;
    static constexpr const char* kAnchorModel = "emotion_null.zem";

    // Kinds 1..6; null for any other.
    static const EmotionEffectRow* GetKindRow(int32_t kind);

    explicit CEmotionEffect(int32_t side);
    ~CEmotionEffect();
    CEmotionEffect(const CEmotionEffect&) = delete;
    CEmotionEffect& operator=(const CEmotionEffect&) = delete;

    // Starts the kind over the side's anchor node; `tint` (may be null) is
    // the picture's colour and fade, `offset` (may be null) moves and
    // scales it. A missing model starts nothing.
    void Play(int32_t kind, const pel::Color4f* tint, const CAdvScene::EmotionOffset* offset);
    // Leave, or with `immediately` the models go at once.
    void Stop(bool immediately);
    void Update(float seconds);
    void Draw(pel::CContext& context, const pel::geom::Camera& camera);

    int32_t GetKind() const { return m_kind; }
    int32_t GetSide() const { return m_side; }
    bool IsRunning() const { return m_anchor != nullptr && m_model != nullptr; }
    // Whether a state step is pending (Appear or Leave); Repeat runs without.
    bool HasState() const { return m_state != State::None; }
    pel::CUIShopModel* GetAnchorModel() const { return m_anchor; }
    pel::CUIShopModel* GetKindModel() const { return m_model; }

private:
    enum class State { None, Appear, Leave };

    void StepAppear();
    void StepLeave();
    void ReleaseModels();

    int32_t m_side = 0;
    pel::CUIShopModel* m_anchor = nullptr;
    pel::CUIShopModel* m_model = nullptr;
    State m_state = State::None;
    bool m_firstCall = false;
    const pel::Color4f* m_tint = nullptr;
    int32_t m_kind = kNoKind;
};
