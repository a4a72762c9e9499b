#pragma once

#include <cstdint>

#include <Eigen/Core>

#include "render/device/renderstate.h"
#include "render/draw2d/spriterenderer.h"
#include "sys/csingleton.h"

namespace pel {

class CContext;
class CTexture;

// A screen wipe the fade task drives: it closes over the screen and opens
// again, reading the fade's level each frame.
class CFadeBase {
public:
    virtual ~CFadeBase() = default;

    // `ended` is set when the wipe has ended and deleted itself; the object
    // must not be touched afterwards.
    virtual void Step(bool& ended) = 0;
    virtual void BeginClose() = 0;
    virtual void BeginOpen() = 0;
    bool IsFinished() const { return m_finished != 0; }
    virtual void BeginOpenFromClosed() = 0;
    virtual void Draw(CContext& context) = 0;

    uint8_t m_finished = 0;
    float m_level = 0.0f;
    int32_t m_value = 0;
    uint8_t m_closing = 0;
};

// The circle wipe: a hole around the player (or a set point) shrinks over
// the screen and grows again; everything outside the hole is filled.
class CRFadeCircle : public CSingleton<CRFadeCircle>, public CFadeBase {
public:
    static constexpr uint8_t kHoleStencil = 254;
    static constexpr int32_t kLingerFrames = 3;

    CRFadeCircle();
    ~CRFadeCircle() override;

    void Step(bool& ended) override;
    void BeginClose() override;
    void BeginOpen() override;
    void BeginOpenFromClosed() override;
    void Draw(CContext& context) override;

    // Centres the wipe on a world point instead of the player.
    void SetCenter(float x, float y, float z);
    // Back to centring on the player.
    void ClearCenter() { m_centre = nullptr; }
    bool HasSetCenter() const { return m_centre != nullptr; }
    // Screen pixels the hole centres on now.
    Eigen::Vector2f ScreenCentre() const;
    // The hole's placement in screen pixels, before the screen matrix.
    Eigen::Matrix4f HoleMatrix(const Eigen::Vector2f& centre) const;

    float GetProgress() const { return m_progress; }
    bool IsRunning() const { return m_running != 0; }
    const SpriteRenderer& GetSprite() const { return m_sprite; }

    // The states, public for their tests.
    CDepthState m_holeDepth;
    CDepthState m_fillDepth;
    int32_t m_easing = 0;
    float m_sizeFactor = 1.3f;

private:
    using StateStep = bool (CRFadeCircle::*)();
    bool CloseStep();
    bool OpenStep();
    bool LingerStep();
    // One frame's share of the wipe: 1 / the fade task's frames.
    float Increment() const;
    // GPU objects need a ready device; made on first use when there was
    // none at construction.
    bool EnsureResources();

    StateStep m_state = nullptr;
    uint8_t m_running = 0;
    SpriteRenderer m_sprite;
    bool m_spriteReady = false;
    CTexture* m_hole = nullptr;
    CTexture* m_fill = nullptr;
    const Eigen::Vector4f* m_centre = nullptr;
    Eigen::Vector4f m_storedCentre = Eigen::Vector4f::Zero();
    float m_progress = 0.0f;
    int32_t m_linger = 0;
    int32_t m_hold = 1;
};

} // namespace pel
