// Buttons: callbacks with their sounds, extra hit nodes, the press animation and the tap button.
#include "ui/cuibutton.h"

#include <algorithm>
#include <atomic>

#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "sys/sound/gamesound.h"
#include "ui/cuimodel.h"

namespace pel {

namespace {

// Game thread only; atomic so a stray reader elsewhere sees a whole word.
std::atomic<int> g_tapLock{0};

// Only the first mesh's material is tinted. At p = 0 BaseColor is 0 and AddColor 1; at p = 1 both
// are 0.5. A null node or one that is not a bone fails the cast and is skipped.
void TintNode(geom::Transform* node, float p, bool subtree)
{
    auto* bone = dynamic_cast<CBone*>(node);
    if (bone && !bone->m_meshes.empty() && bone->m_meshes.front() && bone->m_meshes.front()->m_material) {
        CMaterial* m = bone->m_meshes.front()->m_material;
        for (uint32_t i = 0; i < 3; ++i) {
            m->SetParameterComponent("BaseColor", i, p / 2.0f);
            m->SetParameterComponent("AddColor", i, 1.0f - p / 2.0f);
        }
    }
    // The children are visited even when this node had nothing to tint.
    if (!subtree || !node) return;
    for (geom::Transform* child : node->GetChildren()) TintNode(child, p, true);
}

} // namespace

bool CUIButton::HitTest(const Eigen::Matrix4f& matrix, float x, float y)
{
    // The extra nodes count only when the control's own area misses, and they are tested without
    // `matrix`.
    if (CUIControl::HitTest(matrix, x, y)) return true;
    return std::any_of(m_extraHitNodes.begin(), m_extraHitNodes.end(),
                       [&](const geom::Transform* n) { return n && CUIModel::HitTestNodeProjected(n, x, y); });
}

void CUIButton::PlaySound(int soundId, int category)
{
    const uint32_t handle = ::PlaySe(uint32_t(soundId), category, 0);
    if (CCrossSound* sound = GetSoundSystem()) sound->SetVolume(handle, 1.0f);
}

void CUIButton::FireTap()
{
    if (!m_onTap) return;
    // A nonzero m_soundOnToggle moves the tap sound from tap, click and hover to FireToggle, so it
    // is not played for both.
    if (m_tapSound != -1 && m_soundOnToggle == 0) PlaySound(m_tapSound, 1);
    m_onTap(*this);
}

void CUIButton::FireClick()
{
    if (!m_onClick) return;
    if (m_tapSound != -1 && m_soundOnToggle == 0) PlaySound(m_tapSound, 1);
    m_onClick();
}

void CUIButton::FireHover()
{
    if (!m_onHover) return;
    if (m_tapSound != -1 && m_soundOnToggle == 0) PlaySound(m_tapSound, 1);
    m_onHover();
}

void CUIButton::FireHold()
{
    if (!m_onHold) return;
    if (m_holdSound != -1) PlaySound(m_holdSound, 0);
    m_onHold(*this);
}

void CUIButton::FireToggle()
{
    if (!m_onToggle) return;
    if (m_tapSound != -1 && m_soundOnToggle != 0) PlaySound(m_tapSound, 1);
    m_onToggle(*this);
}

void CUIButton::SetHoldCallback(ButtonCallback callback)
{
    m_onHold = std::move(callback);
    m_buttonFlags |= kHasHold;
}

void CUIButton::SetToggleCallback(ButtonCallback callback, int soundOnToggle)
{
    m_onToggle = std::move(callback);
    m_soundOnToggle = soundOnToggle;
    m_buttonFlags |= kHasToggle;
}

// A button destroyed while holding the shared lock would otherwise leave all tap buttons blocked.
CUITapButton::~CUITapButton() { ReleaseLock(); }

int CUITapButton::TapLockWord() { return g_tapLock.load(std::memory_order_relaxed); }

bool CUITapButton::Blocked() const
{
    // The lock is common to all tap buttons, so one holder blocks the others and itself.
    return (TapLockWord() & kTapLock) != 0 || (m_buttonFlags & kHasTap) == 0;
}

void CUITapButton::ReleaseLock()
{
    // Only the holder may clear the shared bit; another button's Update must not end its lock.
    if (!(m_tapState & kHoldsLock)) return;
    m_tapState &= ~kHoldsLock;
    g_tapLock.fetch_and(~kTapLock, std::memory_order_relaxed);
}

void CUITapButton::SetTapLock(bool on)
{
    // Only mode 1 may take the lock, since only mode 1 releases it in Update.
    if (m_mode != 1) return;
    if (on) {
        m_tapState |= kHoldsLock;
        g_tapLock.fetch_or(kTapLock, std::memory_order_relaxed);
    } else {
        ReleaseLock();
    }
}

void CUITapButton::SetCallback(ButtonCallback callback, int mode)
{
    m_onTap = std::move(callback);
    // The tap, click and hover setters share one mode and one tap flag, so the last call decides
    // both.
    m_mode = mode;
    SetTapFlag(bool(m_onTap));
}

void CUITapButton::SetClickCallback(PlainCallback callback, int mode)
{
    m_onClick = std::move(callback);
    m_mode = mode;
    SetTapFlag(bool(m_onClick));
}

void CUITapButton::SetHoverCallback(PlainCallback callback, int mode)
{
    m_onHover = std::move(callback);
    m_mode = mode;
    SetTapFlag(bool(m_onHover));
}

void CUITapButton::Update()
{
    // One branch runs per update: pending visuals wait for the animation, and a press and release
    // pending together take two updates, press first.
    if (IsAnimating()) {
        if (m_node && (m_buttonFlags & kTintWhilePressed)) {
            TintNode(m_node, m_pressTween.GetProgress(), (m_buttonFlags & kTintSubtree) != 0);
        }
        m_pressTween.Step();
        // In mode 1 the tap waits for the press animation to end; in mode 0 it fires on the input
        // itself.
        if (m_pressTween.IsFinished() && m_mode == 1) FireTap();
    } else if (m_tapState & kPressPending) {
        m_tapState &= ~kPressPending;
        OnPressVisual();
    } else if (m_tapState & kReleasePending) {
        m_tapState &= ~kReleasePending;
        OnReleaseVisual();
    }
    // Comes after FireTap, so a lock taken inside the callback ends with this same update.
    if (m_mode == 1) ReleaseLock();
}

void CUITapButton::OnPointerDown(int, int)
{
    if (Blocked()) return;
    if (m_mode == 0) FireTap();
    // The click callback does not depend on the mode, so in mode 1 it runs at once while the tap
    // waits.
    FireClick();
}

void CUITapButton::OnSecondaryInput(int, int)
{
    if (Blocked()) return;
    if (m_mode == 0) FireTap();
    FireHover();
}

void CUITapButton::OnPress(int, int, bool)
{
    m_tapState |= kHeld;
    if ((m_buttonFlags & kPressVisuals) && (m_buttonFlags & kHasHold)) {
        m_tapState |= kPressPending;
        m_holdCounter = 0;
    }
}

void CUITapButton::OnDrag(int, int)
{
    if (!(m_tapState & kHeld) || !(m_buttonFlags & kHasHold)) return;
    // The old count is compared, so after a reset to 0 the twelfth drag call, which sees 11, fires
    // the hold. Clearing kHeld then limits it to once per press.
    if (m_holdCounter++ > 10) {
        FireHold();
        m_tapState = (m_tapState & ~kHeld) | kReleasePending;
    }
}

void CUITapButton::MarkRelease()
{
    if (m_buttonFlags & kPressVisuals) m_tapState |= kReleasePending;
}

void CUITapButton::OnReleaseResult(bool) { MarkRelease(); }

void CUITapButton::OnDragLeave() { MarkRelease(); }

void CUITapButton::CancelPress()
{
    // Applies only with a hold callback set. Dropping kHeld makes OnDrag return early, so the hold
    // can no longer fire for this press.
    if (m_onHold && (m_tapState & kHeld)) m_tapState = (m_tapState & ~kHeld) | kReleasePending;
}

void CUITapButton::OnPressVisual() { std::fill(std::begin(m_pressScale), std::end(m_pressScale), 1.0f); }

void CUITapButton::OnReleaseVisual() { std::fill(std::begin(m_pressScale), std::end(m_pressScale), 1.0f); }

} // namespace pel
