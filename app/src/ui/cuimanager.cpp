// A screen's control list: pointer events, updates and the two draw passes.
#include "ui/cuimanager.h"

#include <algorithm>

#include "sys/input/ctouch.h"
#include "ui/cuicontrol.h"

namespace pel {

namespace {

// Read from this frame's snapshot, as the positions are: the live slots
// belong to the window thread.
bool PointerZeroDown(CTouch& touch)
{
    // Only the slot with pointer id 0 counts, whichever index it has. Other fingers never press
    // controls, and no such slot means the pointer is up.
    for (int i = 0; i < CTouch::kSlots; ++i) {
        const TouchPoint p = touch.GetSnapshot(i);
        if (p.id == 0) return p.held != 0;
    }
    return false;
}

} // namespace

// Hooks may add or remove controls while the list is walked, so every walk
// goes by index and reads the size afresh: a control taken out is never
// called again, where a copy of the list would still reach it.

void CUIManager::AddControl(CUIControl* control)
{
    // Null is refused here because the walks call each entry without a check. Duplicates are
    // accepted, and a control added twice is updated and drawn twice.
    if (control) m_controls.push_back(control);
}

bool CUIManager::RemoveControl(CUIControl* control)
{
    const auto from = std::remove(m_controls.begin(), m_controls.end(), control);
    const bool found = from != m_controls.end();
    m_controls.erase(from, m_controls.end());
    return found;
}

CUIControl* CUIManager::FindControl(const geom::Transform* node) const
{
    if (!node) return nullptr;
    for (CUIControl* c : m_controls) {
        if (c->m_anchorNode == node) return c;
    }
    return nullptr;
}

void CUIManager::SetInputEnabled(bool on) { m_flags = on ? (m_flags | kInputEnabled) : (m_flags & ~kInputEnabled); }

// Input goes first, so each Update already sees this frame's presses and releases. PostUpdate
// starts once all updates are done and, unlike Update, also reaches disabled controls.
void CUIManager::UpdateControls(const Eigen::Matrix4f& matrix)
{
    if (!(m_flags & kActive)) return;
    if (m_flags & kInputEnabled) ProcessPointer(matrix);
    for (size_t i = 0; i < m_controls.size(); ++i) {
        CUIControl* c = m_controls[i];
        if (c->m_flags & (CUIControl::kEnabled | CUIControl::kAlwaysUpdate)) c->Update();
    }
    for (size_t i = 0; i < m_controls.size(); ++i) m_controls[i]->PostUpdate();
}

// List order is drawing order within a pass, so a later control is drawn after an earlier one. A
// screen needs both passes to show all its visible controls.
void CUIManager::DrawControls(CContext& context, const geom::Camera& camera, bool pass)
{
    for (size_t i = 0; i < m_controls.size(); ++i) {
        CUIControl* c = m_controls[i];
        if (c->IsVisible() && c->IsOverlay() == pass) c->Draw(context, camera);
    }
}

// The earliest match in the list wins. Liveness is checked first, so hidden or disabled controls
// neither receive the point nor block those behind them.
CUIControl* CUIManager::FirstLiveAt(const Eigen::Matrix4f& matrix, int x, int y, bool hoverOnly) const
{
    for (CUIControl* c : m_controls) {
        if (!c->IsLive() || (hoverOnly && !(c->m_flags & CUIControl::kHoverInput))) continue;
        if (c->HitTest(matrix, float(x), float(y))) return c;
    }
    return nullptr;
}

// Compares the pointer now with kPointerDown, which holds last frame's state, and so finds press,
// drag and release. For example, up, down, down, up over four frames gives nothing, Press, Drag
// and Release. Click and hover are looked up separately after that.
void CUIManager::ProcessPointer(const Eigen::Matrix4f& matrix)
{
    CTouch* touch = CTouch::GetInstance();
    if (!touch) return;
    const bool down = PointerZeroDown(*touch);
    TouchPos pos;

    if (m_flags & kPointerDown) {
        if (down) {
            // If no position can be read, the drag goes on at the last known point.
            if (touch->GetTouch(&pos, 1, 0, false)) {
                m_pointerX = pos.x;
                m_pointerY = pos.y;
            }
            for (size_t i = 0; i < m_controls.size(); ++i) {
                CUIControl* c = m_controls[i];
                if (c->IsLive()) c->Drag(matrix, m_pointerX, m_pointerY, m_pointerX, m_pointerY);
            }
        } else {
            // A release has no position of its own, so the last one stored while the pointer was
            // down is used.
            for (size_t i = 0; i < m_controls.size(); ++i) {
                CUIControl* c = m_controls[i];
                if (c->IsLive()) c->Release(matrix, m_pointerX, m_pointerY, m_pointerX, m_pointerY);
            }
        }
    } else if (down) {
        m_customCursor = 0;
        const CUIControl* topmost = nullptr;
        if (touch->GetTouch(&pos, 1, 0, false)) {
            m_pointerX = pos.x;
            m_pointerY = pos.y;
            topmost = FirstLiveAt(matrix, m_pointerX, m_pointerY, false);
        } else {
            // Without a position the point becomes (-1, -1) and no control is topmost; the
            // controls still run their own hit tests against it.
            m_pointerX = m_pointerY = -1;
        }
        // Each live control under the point is pressed, not just the first one. `topmost` lets a
        // control tell whether it is the one in front.
        for (size_t i = 0; i < m_controls.size(); ++i) {
            CUIControl* c = m_controls[i];
            if (c->IsLive()) c->Press(matrix, m_pointerX, m_pointerY, m_pointerX, m_pointerY, c == topmost);
        }
    }
    m_customCursor = 0;
    // Updated only after the branches above, which need the state of the previous frame.
    m_flags = down ? (m_flags | kPointerDown) : (m_flags & ~kPointerDown);

    TouchPos click{-1, -1};
    if (!touch->GetTouch(&click, 2, 0, false)) click = {-1, -1};
    // Unlike Press, a click goes to one control only. The lookup comes after the press hooks, so
    // it sees any control they have just hidden or disabled.
    if (CUIControl* c = FirstLiveAt(matrix, click.x, click.y, false); c && down) c->OnPointerDown(click.x, click.y);

    // The last mouse-move position stays readable while the counter runs.
    if (touch->GetMouseMoveCounter() > 0 && touch->GetMousePos(&pos)) {
        if (CUIControl* c = FirstLiveAt(matrix, pos.x, pos.y, true)) c->OnSecondaryInput(pos.x, pos.y);
    }
}

// Sends one event at a given point without CTouch, and leaves the pressed flags and the stored
// pointer state alone.
bool CUIManager::FindTopControlAtPointer(int x, int y, int kind)
{
    static const Eigen::Matrix4f identity = Eigen::Matrix4f::Identity();
    const bool hover = kind == 16;
    CUIControl* c = FirstLiveAt(identity, x, y, hover);
    if (!c) return false;
    if (hover) {
        c->OnSecondaryInput(x, y);
    } else {
        c->OnPointerDown(x, y);
    }
    return true;
}

} // namespace pel
