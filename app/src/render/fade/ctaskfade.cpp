// The resident screen fade task: colour covers and the circle wipe, one step per update.
#include "render/fade/ctaskfade.h"

#include "render/device/cdevice.h"
#include "render/fade/crfadecircle.h"
#include "render/manager/crendermanager.h"

namespace pel {

namespace {

constexpr int32_t kBatchRects = 512;
constexpr int32_t kDelayFloor = -11000000;
constexpr int32_t kDelayLift = 1000000;

FadeMainGameQuery g_mainGameQuery = nullptr;
FadePlayerRootQuery g_playerRootQuery = nullptr;

bool FadeDeviceReady() { return HasDevice() && GetDevice()->IsReady(); }

// Does not clamp: t has to lie in 0 to 1, as the step ratio in Update does.
Color4f Lerp(const Color4f& a, const Color4f& b, float t)
{
    return Color4f{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

} // namespace

void SetFadeMainGameQuery(FadeMainGameQuery query) { g_mainGameQuery = query; }
void SetFadePlayerRootQuery(FadePlayerRootQuery query) { g_playerRootQuery = query; }
bool FadeSeesMainGame() { return g_mainGameQuery != nullptr && g_mainGameQuery(); }
bool FadePlayerRoot(Eigen::Vector3f& root) { return g_playerRootQuery != nullptr && g_playerRootQuery(root); }

CTaskFade::CTaskFade()
{
    // Without a ready device the batch keeps capacity 0, which Draw takes as the sign to set it up
    // later.
    if (FadeDeviceReady()) {
        InitPrimitiveBatch(&m_batch, kBatchRects);
    }
    if (CRenderManager* rm = CRenderManager::GetInstance()) {
        // The callback holds a bare `this`, so the destructor has to take it out again under the
        // same key.
        rm->SetRenderFunc(
            [this] {
                if (FadeDeviceReady()) Draw(*GetDevice()->GetContext());
            },
            kRenderKey);
    }
}

// The pass goes first, so that it can't call into a dying task. The wipe is deleted while the
// members still exist, because its destructor writes the from colour through the fade's instance.
CTaskFade::~CTaskFade()
{
    if (CRenderManager* rm = CRenderManager::GetInstance()) {
        rm->RemoveRenderFunc(kRenderKey);
    }
    // The wipe reaches back into the fade; it goes with it.
    m_circle = nullptr;
    delete CRFadeCircle::GetInstance();
    DestroyPrimitiveBatch(m_batch);
}

void CTaskFade::SetFromRgb(float r, float g, float b)
{
    m_from.r = r;
    m_from.g = g;
    m_from.b = b;
}

void CTaskFade::SetType(int32_t type)
{
    // Resolved against the type still stored: after 6 or 7 it becomes 7 and opens the circle,
    // after anything else it becomes 4 and swaps the colours.
    if (type == kReverseAny) {
        type = (m_type == kCircleClose || m_type == kCircleOpen) ? kCircleOpen : kReverse;
    }
    // Only unlinks the wipe. The object lives on as the singleton, and LinkCircle picks it up
    // again with its progress.
    m_circle = nullptr;
    switch (type) {
    case kToWhite:
        m_from = Color4f{1.0f, 1.0f, 1.0f, 0.0f};
        m_to = Color4f{1.0f, 1.0f, 1.0f, 1.0f};
        break;
    case kToBlack:
        m_from = Color4f{0.0f, 0.0f, 0.0f, 0.0f};
        m_to = Color4f{0.0f, 0.0f, 0.0f, 1.0f};
        break;
    case kReverse: {
        const Color4f oldFrom = m_from;
        m_from = m_to;
        m_to = oldFrom;
        // Keeps an uncovering fade from covering again. Black 0 to 1 reversed runs from alpha 1 to
        // 0; reversing once more would run 0 to 1, but the end alpha is forced to 0 and the screen
        // stays clear.
        if (IsColourType(m_type) && m_reverseToClear) m_to.a = 0.0f;
        break;
    }
    case kCircleClose:
    case kCircleOpen: LinkCircle(); break;
    case kWhiteFromLevel:
        // Starts at the alpha shown now, so a cover at 0.4 goes on from 0.4 to 1 without a jump.
        m_from = Color4f{1.0f, 1.0f, 1.0f, m_colour.a};
        m_to = Color4f{1.0f, 1.0f, 1.0f, 1.0f};
        break;
    case kBlackFromLevel:
        m_from = Color4f{0.0f, 0.0f, 0.0f, m_colour.a};
        m_to = Color4f{0.0f, 0.0f, 0.0f, 1.0f};
        break;
    case kOpaqueFromLevel:
        m_from = m_colour;
        m_to = m_colour;
        m_to.a = 1.0f;
        break;
    default: break;
    }
    // Stored last, because the cases above still need the previous type.
    m_type = type;
}

// Reuses the living wipe, so that an opening continues from the size at which the closing left the
// hole.
void CTaskFade::LinkCircle()
{
    CRFadeCircle* circle = CRFadeCircle::GetInstance();
    if (circle == nullptr) circle = new CRFadeCircle();
    m_circle = circle;
    m_circle->m_value = m_circleValue;
}

void CTaskFade::Restart(int32_t frames)
{
    m_done = 0;
    m_frames = frames;
    m_step = 0;
    // A fade of zero frames shows its end colour at once, but is marked done only by the next
    // update that gets past the delay.
    m_colour = frames == 0 ? m_to : m_from;
}

void CTaskFade::StartFade(int32_t type, int32_t frames, int32_t codeA, int32_t codeB, int32_t delay)
{
    m_codeA = codeA;
    // kCodeAll as the second code means "same as the first".
    m_codeB = codeB == kCodeAll ? codeA : codeB;
    SetType(type);
    Restart(frames);
    BeginCircle();
    // A delay of 2 skips two updates and the third takes the first step. The starting colour
    // already shows while it waits.
    m_delay = delay;
}

void CTaskFade::Begin(int32_t frames)
{
    // A negative length would keep a wipe from ever reaching its end.
    if (m_circle != nullptr && frames < 0) frames = 0;
    Restart(frames);
    BeginCircle();
}

// For a linked circle this overrides the closing and reverse-to-clear flags set by the caller. The
// colour types leave before that and keep them.
void CTaskFade::BeginCircle()
{
    if (m_circle == nullptr) return;
    if (m_type == kCircleClose) {
        m_circle->BeginClose();
        m_closing = 1;
        m_reverseToClear = 0;
    } else if (m_type == kCircleOpen) {
        m_circle->BeginOpen();
        m_closing = 0;
        m_reverseToClear = 1;
    }
}

float CTaskFade::GetFadeLevel() const
{
    if (!m_enabled || !m_shown) return 0.0f;
    if (m_circle != nullptr) return m_circle->m_level;
    return IsColourType(m_type) ? m_colour.a : 0.0f;
}

void CTaskFade::SetFromAll(float value) { m_from = Color4f{value, value, value, value}; }
void CTaskFade::SetToAll(float value) { m_to = Color4f{value, value, value, value}; }
void CTaskFade::SetFromBlack() { SetFromRgb(0.0f, 0.0f, 0.0f); }

void CTaskFade::SetCircleValue(int32_t value)
{
    m_circleValue = value;
    if (m_circle != nullptr) m_circle->m_value = value;
}

// Takes one step, ignoring the elapsed time. A colour fade is done in the update that reaches its
// last step: with 4 frames the level goes 0.25, 0.5, 0.75, 1. A wipe decides for itself when it is
// done: over 16 frames a full closing takes 17 updates, and a full opening 19, as the wipe lingers
// before it goes.
void CTaskFade::Update(float)
{
    if (m_done) return;
    const int32_t d = m_delay;
    m_delay = d - 1;
    if (d > 0) return;
    // The delay keeps falling below zero while a fade runs. Lifting it, from -11000001 to
    // -10000001 for example, keeps it from ever overflowing.
    if (m_delay < kDelayFloor) m_delay += kDelayLift;

    if (m_step < m_frames) {
        ++m_step;
        m_level = static_cast<float>(m_step) / static_cast<float>(m_frames);
        m_colour = Lerp(m_from, m_to, m_level);
    } else {
        m_level = 1.0f;
        m_colour = m_to;
    }

    if (m_circle != nullptr) {
        // Handed over before the step, so the wipe has this update's values.
        m_circle->m_level = m_level;
        m_circle->m_value = m_circleValue;
        bool ended = false;
        CFadeBase* circle = m_circle;
        circle->Step(ended);
        if (ended) {
            // The wipe has deleted itself, so the link must go before anything else can follow it.
            m_circle = nullptr;
            m_done = 1;
        } else {
            m_done = circle->IsFinished() ? 1 : 0;
        }
        if (m_done) m_level = 1.0f;
    } else if (m_step >= m_frames) {
        m_done = 1;
    }
}

int32_t CTaskFade::TransitionFrames(int32_t speed)
{
    if (speed == 1) return 16;
    if (speed == 2) return 30;
    return 8;
}

void CTaskFade::StartTransitionOut(int32_t kind, int32_t speed)
{
    // A cover already on screen is left alone, so a second request does not restart it.
    if (m_enabled && m_shown && GetFadeLevel() != 0.0f) return;
    m_reverseToClear = 0;
    m_closing = 1;
    m_codeA = kCodeAll;
    m_codeB = kCodeAll;
    switch (kind) {
    case 1: SetType(kToWhite); break;
    case 2:
    case 4:
        // The circle types leave both colours as they are, so the to colour is set here; its alpha
        // of 1 makes the wipe's fill opaque.
        m_to = Color4f{0.0f, 0.0f, 0.0f, 1.0f};
        SetType(kCircleClose);
        break;
    case 3:
        m_to = Color4f{1.0f, 1.0f, 1.0f, 1.0f};
        SetType(kCircleClose);
        break;
    default: SetType(kToBlack); break;
    }
    m_done = 0;
    m_frames = TransitionFrames(speed);
    m_step = 0;
    m_colour = m_from;
    m_delay = 0;
    if (m_type == kCircleClose && m_circle != nullptr) m_circle->BeginClose();
}

// The covering type is set first so that kReverseAny resolves to its opposite. Kind 2 stores 6,
// which turns into 7 and opens the circle; kind 1 sets clear to opaque white, which is then
// swapped to run from opaque to clear.
void CTaskFade::StartTransitionIn(int32_t kind, int32_t speed)
{
    if (kind == 1) {
        SetType(kToWhite);
    } else if (kind >= 2 && kind <= 4) {
        SetType(kCircleClose);
    } else {
        SetType(kToBlack);
    }
    const int32_t frames = TransitionFrames(speed);
    if (m_enabled && m_shown && GetFadeLevel() >= 1.0f) {
        m_reverseToClear = 1;
        m_closing = 0;
        StartFade(kReverseAny, frames, kCodeAll, kCodeAll, 0);
        return;
    }
    if (m_colour.a >= 1.0f && (kind == 2 || kind == 3)) {
        if (m_circle == nullptr) {
            m_reverseToClear = 1;
            m_closing = 0;
            StartFade(kReverseAny, frames, kCodeAll, kCodeAll, 0);
        }
        // The wipe may have just been made and stand at progress 0, so it is put at fully closed
        // before it opens.
        if (m_circle != nullptr) m_circle->BeginOpenFromClosed();
        m_done = 0;
    }
}

void CTaskFade::Draw(CContext& context)
{
    // With on-top set, the ordinary passes draw nothing; only the call from inside DrawTop gets
    // through.
    if (!m_enabled || (m_onTop && !m_insideDrawTop) || !m_shown) return;
    // A linked wipe replaces the colour cover; the two are not drawn together.
    if (m_circle != nullptr) {
        m_circle->Draw(context);
        return;
    }
    if (!IsColourType(m_type) || m_colour.a <= 0.0f || !FadeDeviceReady()) return;
    if (m_batch.capacity == 0) InitPrimitiveBatch(&m_batch, kBatchRects);
    const CDevice& device = *GetDevice();
    AddBatchLine(m_batch, Eigen::Vector3f(0.0f, 0.0f, 0.0f), Eigen::Vector3f(device.m_widthF, device.m_heightF, 0.0f),
                 m_colour, m_colour, false);
    m_batch.matrix = device.m_screenMatrix;
    DrawPrimitiveBatch(m_batch, context);
}

void CTaskFade::TaskDraw()
{
    if (FadeSeesMainGame() || !FadeDeviceReady()) return;
    Draw(*GetDevice()->GetContext());
}

void CTaskFade::DrawTop()
{
    if (!m_onTop || !FadeDeviceReady()) return;
    // Raised only around this one call, so that the other passes stay blocked while on-top is set.
    m_insideDrawTop = 1;
    Draw(*GetDevice()->GetContext());
    m_insideDrawTop = 0;
}

void StartScreenFade(int32_t frames)
{
    CTaskFade* fade = CTaskFade::GetInstance();
    if (fade == nullptr) return;
    // The flag must be set before StartFade, whose SetType reads it when it swaps the colours.
    fade->SetReverseToClear(true);
    fade->SetClosing(false);
    fade->StartFade(CTaskFade::kReverseAny, frames, CTaskFade::kCodeAll, CTaskFade::kCodeAll, 0);
}

void StartScreenFadeEx(int32_t type, int32_t frames, int32_t codeA, int32_t codeB, int32_t delay)
{
    CTaskFade* fade = CTaskFade::GetInstance();
    if (fade == nullptr) return;
    // For the circle types StartFade sets both flags again to suit the type, so type 7 ends up as
    // opening in spite of these lines.
    fade->SetReverseToClear(false);
    fade->SetClosing(true);
    fade->StartFade(type, frames, codeA, codeB, delay);
}

} // namespace pel
