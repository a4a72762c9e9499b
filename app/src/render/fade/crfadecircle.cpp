// The circle wipe: a stencilled hole around the player that shrinks over the screen and grows.
#include "render/fade/crfadecircle.h"

#include <algorithm>

#include "geom/mathkit.h"
#include "render/camera/cuicamera.h"
#include "render/device/cdevice.h"
#include "render/drawmovieshader.h"
#include "render/fade/ctaskfade.h"
#include "render/texture/ctexture.h"

namespace pel {

namespace {

constexpr uint8_t kCompareNotEqual = 5;
constexpr uint8_t kCompareAlways = 7;
constexpr uint8_t kStencilReplace = 2;

bool DeviceReady() { return HasDevice() && GetDevice()->IsReady(); }

// Every texel that survives the shader's clip writes kHoleStencil, whatever depth or stencil held
// before. Front and back faces are set alike, so the quad's winding does not matter.
DepthDesc HoleDesc()
{
    DepthDesc d;
    d.depthTest = 1;
    d.depthWrite = 1;
    d.depthCompare = kCompareAlways;
    d.stencilTest = 1;
    d.frontPass = kStencilReplace;
    d.frontCompare = kCompareAlways;
    d.backPass = kStencilReplace;
    d.backCompare = kCompareAlways;
    d.stencilRef = CRFadeCircle::kHoleStencil;
    return d;
}

// The counterpart of HoleDesc: passes only where the stencil differs from kHoleStencil, which is
// everything outside the hole.
DepthDesc FillDesc()
{
    DepthDesc d;
    d.stencilTest = 1;
    d.frontCompare = kCompareNotEqual;
    d.backCompare = kCompareNotEqual;
    d.stencilRef = CRFadeCircle::kHoleStencil;
    return d;
}

} // namespace

CRFadeCircle::CRFadeCircle()
    : m_hole(FindTexture("area_change_fade")), m_fill(FindTexture("area_change_fill"))
{
    // Without a ready device this makes nothing, and Draw tries again later.
    EnsureResources();
}

CRFadeCircle::~CRFadeCircle()
{
    // The sprite is set up only in EnsureResources, so it is torn down only if that got through.
    if (m_spriteReady) DestroySpriteRendererAt(&m_sprite);
    // The wipe fills with the fade's from colour, so its red, green and blue go back to black
    // here; the alpha is kept.
    if (CTaskFade* fade = CTaskFade::GetInstance()) fade->SetFromRgb(0.0f, 0.0f, 0.0f);
}

bool CRFadeCircle::EnsureResources()
{
    if (m_spriteReady) return true;
    if (!DeviceReady()) return false;
    CreateSpriteRenderer(&m_sprite);
    m_holeDepth.Create(HoleDesc());
    m_fillDepth.Create(FillDesc());
    m_spriteReady = true;
    return true;
}

// Read anew on each step, so a changed frame count alters the speed of a wipe already under way.
// 16 frames give 0.0625 a step; a negative count is treated like zero.
float CRFadeCircle::Increment() const
{
    const CTaskFade* fade = CTaskFade::GetInstance();
    const int32_t frames = fade != nullptr ? fade->GetFrames() : 0;
    // A zero-length wipe jumps in one frame.
    return frames > 0 ? 1.0f / static_cast<float>(frames) : 1.0f;
}

void CRFadeCircle::Step(bool& ended)
{
    ended = false;
    // The state may delete this object. `ended` refers to the caller's variable, so it can still
    // be written afterwards, but no member may be used from here on.
    if (m_state != nullptr) ended = (this->*m_state)();
    // When ended, this object is gone.
}

// Progress is not reset, so closing during an unfinished opening carries on from the size the hole
// has now.
void CRFadeCircle::BeginClose()
{
    m_state = &CRFadeCircle::CloseStep;
    m_running = 1;
    m_finished = 0;
    m_closing = 1;
    m_hold = 1;
}

void CRFadeCircle::BeginOpen()
{
    m_state = &CRFadeCircle::OpenStep;
    m_running = 1;
    m_finished = 0;
    m_closing = 0;
}

void CRFadeCircle::BeginOpenFromClosed()
{
    // Progress 1 is fully closed. A new wipe stands at 0, and opening from there would be over at
    // its first step.
    m_progress = 1.0f;
    BeginOpen();
}

// Holds the closed picture for one more step before reporting the end. With 16 frames, step 16
// reaches progress 1 and takes m_hold from 1 to 0; step 17 finds 0 and sets m_finished. It returns
// false throughout, so a closed wipe stays alive and keeps covering the screen.
bool CRFadeCircle::CloseStep()
{
    m_progress = std::min(1.0f, m_progress + Increment());
    if (m_progress >= 1.0f) {
        const int32_t h = m_hold;
        m_hold = h - 1;
        if (h <= 0) m_finished = 1;
    }
    return false;
}

// Runs progress back down to 0, where Draw stops drawing, then hands over to LingerStep.
// m_finished stays 0 here: an opening ends by deleting the wipe.
bool CRFadeCircle::OpenStep()
{
    m_progress = std::min(1.0f, m_progress - Increment());
    if (m_progress <= 0.0f) {
        m_state = &CRFadeCircle::LingerStep;
        m_running = 0;
        m_linger = kLingerFrames;
    }
    return false;
}

// With m_linger at 3, two calls count down and the third deletes the object, which must therefore
// have been made with new.
bool CRFadeCircle::LingerStep()
{
    if (--m_linger > 0) return false;
    delete this;
    return true;
}

void CRFadeCircle::SetCenter(float x, float y, float z)
{
    m_storedCentre = Eigen::Vector4f(x, y, z, 1.0f);
    // The pointer doubles as the "point is set" flag and aims at the object's own copy, so the
    // caller's values need not outlive the call.
    m_centre = &m_storedCentre;
}

// A set point comes first, even when the fade asks for the screen centre; then that request, then
// the player. Without a UI camera or a player root the middle of the screen is used. Needs a
// device.
Eigen::Vector2f CRFadeCircle::ScreenCentre() const
{
    const CDevice& device = *GetDevice();
    const Eigen::Vector2f middle(device.m_widthF * 0.5f, device.m_heightF * 0.5f);
    Eigen::Vector4f out = Eigen::Vector4f::Zero();
    if (m_centre != nullptr) {
        if (currentUICamera == nullptr) return middle;
        currentUICamera->WorldToScreenXYZ(out, m_centre->x(), m_centre->y(), m_centre->z());
        return out.head<2>();
    }
    const CTaskFade* fade = CTaskFade::GetInstance();
    Eigen::Vector3f root;
    if ((fade != nullptr && fade->IsCircleOnScreenCentre()) || currentUICamera == nullptr || !FadePlayerRoot(root)) {
        return middle;
    }
    currentUICamera->WorldToScreen(out, root);
    return out.head<2>();
}

Eigen::Matrix4f CRFadeCircle::HoleMatrix(const Eigen::Vector2f& centre) const
{
    const CDevice& device = *GetDevice();
    const float w = device.m_widthF;
    const float h = device.m_heightF;
    // The scale runs against progress. With an eased value of 0.25, s is 0.75, and a 1280 pixel
    // wide screen with factor 1.3 gives a hole 1248 pixels wide.
    const float s = 1.0f - EaseValue(static_cast<unsigned>(m_easing), m_progress);
    // The letterbox may stretch the picture; the hole stays round on it.
    const float across = device.m_letterboxHeight > 0.0f ? device.m_letterboxWidth * h / device.m_letterboxHeight : w;
    Eigen::Matrix4f hole;
    MakeScaleTranslateMatrix(Eigen::Vector3f(centre.x(), centre.y(), 0.0f), hole,
                             Eigen::Vector3f(m_sizeFactor * w * s, m_sizeFactor * s * across, 0.0f));
    return hole;
}

void CRFadeCircle::Draw(CContext& context)
{
    if (m_progress <= 0.0f || !EnsureResources()) return;
    if (context.m_depthView) {
        // The stencil has to start at 0, or marks left by an earlier draw would count as part of
        // the hole. Depth is cleared with it.
        context.GetContext()->ClearDepthStencilView(context.m_depthView, gfx::kClearDepth | gfx::kClearStencil, 1.0f, 0);
    }
    const CDevice& device = *GetDevice();
    const float w = device.m_widthF;
    const float h = device.m_heightF;

    const Eigen::Matrix4f hole = HoleMatrix(ScreenCentre());
    // The hole must be drawn before the fill, which tests the stencil marks it leaves.
    SetSpriteDepthState(m_sprite, &m_holeDepth);
    DrawSprite(m_sprite, context, m_hole, Color4f{0.0f, 0.0f, 0.0f, 0.0f}, device.m_screenMatrix * hole);

    const CTaskFade* fade = CTaskFade::GetInstance();
    Color4f colour{0.0f, 0.0f, 0.0f, 1.0f};
    if (fade != nullptr) {
        // Red, green and blue come from the from colour but alpha from the to colour, so the
        // fill's strength is the one the fade ends on and does not follow the current step.
        colour = Color4f{fade->GetFromColour().r, fade->GetFromColour().g, fade->GetFromColour().b,
                         fade->GetToColour().a};
    }
    Eigen::Matrix4f fill;
    MakeScaleTranslateMatrix(Eigen::Vector3f(w * 0.5f, h * 0.5f, 0.0f), fill, Eigen::Vector3f(w, h, 1.0f));
    SetSpriteDepthState(m_sprite, &m_fillDepth);
    DrawSprite(m_sprite, context, m_fill, colour, device.m_screenMatrix * fill);
    // Back to table entry 0, so the sprite does not stay on the fill's stencil test.
    SetSpriteDepthPreset(m_sprite, 0);
}

} // namespace pel
