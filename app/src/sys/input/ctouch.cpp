// The mouse as a small multi-touch surface: live slots, per-frame snapshots, the wheel and pinch.
#include "sys/input/ctouch.h"

#include <atomic>
#include <cmath>
#include <mutex>

#include "sys/thread/cwinthreadsync.h"

namespace pel {

namespace {

// Turns mouse events into touch slots that can be read as a stable picture of each frame.
// TouchDown, TouchUp and the two point setters change live state, and Update copies slots and
// flags into a snapshot, works out the pinch and then clears the one-frame marks. GetTouch and
// GetSnapshot read that copy, while FindTouch returns a live slot. One process-wide lock guards
// the touch state; the wheel source is atomic because it is set outside that lock.
std::atomic<int32_t (*)()> g_wheelSource{nullptr};

// Stands in for a position until the first event: GetMousePos returns it for both coordinates
// before any SetMovePoint.
constexpr int32_t kFarAway = 9999999;

TouchPoint FarPoint()
{
    TouchPoint p;
    p.startX = p.startY = p.x = p.y = kFarAway;
    return p;
}

float Distance(int x0, int y0, int x1, int y1)
{
    float dx = static_cast<float>(x1 - x0), dy = static_cast<float>(y1 - y0);
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

CPlainThreadSync& CTouch::Lock()
{
    // Made once and never deleted: the window thread may still post events
    // while the process ends.
    static CPlainThreadSync* lock = new CPlainThreadSync(0, "CTouch_Mutex");
    return *lock;
}

CTouch::CTouch() : m_buttonPoint(FarPoint()), m_movePoint(FarPoint())
{
    Lock();
    m_pinch[0] = TouchPoint{0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    m_pinch[1] = m_pinch[0];
}

void CTouch::SetWheelSource(int32_t (*source)()) { g_wheelSource.store(source); }

// The caller holds the lock. An exact id match wins; otherwise the last free slot is claimed by
// writing the id into it. With ids {-1, 4, -1}, asking for 7 takes the third slot. Null means a
// negative id or no free slot.
TouchPoint* CTouch::FindLocked(int id)
{
    if (id < 0) return nullptr;
    TouchPoint* answer = nullptr;
    for (TouchPoint& s : m_slots) {
        if (s.id == id) {
            answer = &s;
            break;
        }
        if (s.id == -1) answer = &s;
    }
    if (answer) answer->id = id;
    return answer;
}

// A lookup can claim a slot too. Unless a TouchDown follows, the next Update resets it.
TouchPoint* CTouch::FindTouch(int id)
{
    std::lock_guard<CPlainThreadSync> lock(Lock());
    return FindLocked(id);
}

void CTouch::TouchDown(int id, int x, int y)
{
    std::lock_guard<CPlainThreadSync> lock(Lock());
    TouchPoint* s = FindLocked(id);
    // A repeated down for a held id is ignored, so the start position stays and the touch isn't
    // counted twice.
    if (!s || s->held) return;
    s->startX = s->x = x;
    s->startY = s->y = y;
    s->held = 1;
    s->pressed = 1;
    s->order = m_heldCount + 1;
    m_flags |= kHeld;
    ++m_heldCount;
}

void CTouch::TouchUp(int id, int x, int y)
{
    std::lock_guard<CPlainThreadSync> lock(Lock());
    TouchPoint* s = FindLocked(id);
    if (!s || !s->held) return;
    s->order = m_heldCount;
    s->x = x;
    s->y = y;
    // The slot keeps its id and any pressed mark until Update, so a press and release between two
    // updates both show in the same snapshot.
    s->held = 0;
    s->released = 1;
    if (--m_heldCount <= 0) {
        m_heldCount = 0;
        m_flags &= ~static_cast<uint32_t>(kHeld);
    }
}

void CTouch::SetButtonPoint(int button, int x, int y)
{
    std::lock_guard<CPlainThreadSync> lock(Lock());
    m_flags |= kButtonPoint;
    m_buttonPoint.id = button;
    m_buttonPoint.startX = x;
    m_buttonPoint.startY = y;
}

void CTouch::SetMovePoint(int id, int x, int y)
{
    std::lock_guard<CPlainThreadSync> lock(Lock());
    m_flags |= kMovePoint;
    m_movePoint.id = id;
    m_movePoint.startX = x;
    m_movePoint.startY = y;
    // Update lowers this by one per call and stops at -1, which takes eleven updates without a
    // further move.
    m_moveCountdown = 10;
}

void CTouch::Update()
{
    std::lock_guard<CPlainThreadSync> lock(Lock());
    // Copying must come before the clearing below, or the snapshot would lose the pressed and
    // released marks.
    for (int i = 0; i < kSlots; ++i) m_snapshot[i] = m_slots[i];
    m_previousHeldCount = m_heldCount;
    m_snapshotFlags = m_flags;
    if (m_moveCountdown > -1) --m_moveCountdown;
    // Button and move flags last for one snapshot; only kHeld carries over. UpdatePinch must run
    // after this line because it sets kPinch for the next frame, which the mask would erase.
    m_flags &= kHeld;
    UpdatePinch();
    for (TouchPoint& s : m_slots) {
        s.pressed = s.moved = s.released = 0;
        if (!s.held) s = TouchPoint{};
    }
}

void CTouch::UpdatePinch()
{
    const TouchPoint* first = nullptr;
    const TouchPoint* second = nullptr;
    int held = 0;
    for (const TouchPoint& s : m_slots) {
        if (s.id < 0 || !s.held) continue;
        ++held;
        // Picks the two held touches with the lowest order. Orders 3, 1, 2 leave 1 as first and 3
        // as second, then 2 replaces 3.
        if (!first || s.order < first->order) {
            second = first;
            first = &s;
        } else if (!second || s.order < second->order) {
            second = &s;
        }
    }
    if (held < 2) {
        m_pinch[0] = m_pinch[1] = TouchPoint{0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        m_pinchScale = 1.0f;
        m_pinchStartDistance = m_pinchDistance = m_previousPinchDistance = 0.0f;
        m_snapshotFlags &= ~static_cast<uint32_t>(kPinch);
        return;
    }
    m_flags |= kPinch;
    m_previousPinchDistance = m_pinchDistance;
    float d = Distance(first->x, first->y, second->x, second->y);
    // The snapshot flags still hold last frame's kPinch. If it is missing, the pinch has just
    // begun and only the starting points and distance are recorded; the scale is worked out from
    // the next update on.
    if (!(m_snapshotFlags & kPinch)) {
        m_pinch[0].startX = first->x;
        m_pinch[0].startY = first->y;
        m_pinch[1].startX = second->x;
        m_pinch[1].startY = second->y;
        m_pinchStartDistance = d;
    } else {
        m_pinch[0].x = first->x;
        m_pinch[0].y = first->y;
        m_pinch[1].x = second->x;
        m_pinch[1].y = second->y;
        m_pinchDistance = d;
        // A start distance of 100 and a current one of 150 give 1.5. Touches that began on the
        // same point would divide by zero, so they give 1.
        m_pinchScale = m_pinchStartDistance > 0.0f ? d / m_pinchStartDistance : 1.0f;
    }
}

void CTouch::LatchWheelDelta()
{
    std::lock_guard<CPlainThreadSync> lock(Lock());
    int32_t (*source)() = g_wheelSource.load();
    // Asks the source once and keeps the answer, so every reader sees the same delta until the
    // next latch.
    m_wheelDelta = source ? source() : 0;
}

bool CTouch::GetTouch(TouchPos* out, uint32_t kinds, int id, bool start)
{
    if (!out) return false;
    std::lock_guard<CPlainThreadSync> lock(Lock());
    // With bit 1 set only the slots are searched, and a miss returns false without trying the
    // button or move point. A negative id selects the lowest id present: of 5 and 2, it takes 2.
    if (kinds & 1) {
        const TouchPoint* found = nullptr;
        for (const TouchPoint& s : m_snapshot) {
            if (s.id < 0) continue;
            if (id >= 0 ? s.id == id : (!found || s.id < found->id)) {
                found = &s;
                if (id >= 0) break;
            }
        }
        if (!found) return false;
        m_lastQueriedId = found->id;
        out->x = start ? found->startX : found->x;
        out->y = start ? found->startY : found->y;
        return true;
    }
    // A point is returned only if its event was in the last snapshot's flags. The button point
    // goes before the move point, and start makes no difference here.
    uint32_t k = kinds & m_snapshotFlags;
    if (k & kButtonPoint) {
        *out = {m_buttonPoint.startX, m_buttonPoint.startY};
        return true;
    }
    if (k & kMovePoint) {
        *out = {m_movePoint.startX, m_movePoint.startY};
        return true;
    }
    return false;
}

bool CTouch::GetMousePos(TouchPos* out)
{
    if (!out) return false;
    // Checks no flag, so the last move position is returned however old it is.
    std::lock_guard<CPlainThreadSync> lock(Lock());
    *out = {m_movePoint.startX, m_movePoint.startY};
    return true;
}

int32_t CTouch::GetWheelDelta()
{
    std::lock_guard<CPlainThreadSync> lock(Lock());
    return m_wheelDelta;
}

int32_t CTouch::GetMouseMoveCounter()
{
    std::lock_guard<CPlainThreadSync> lock(Lock());
    return m_moveCountdown;
}

TouchPoint CTouch::GetSnapshot(int slot)
{
    std::lock_guard<CPlainThreadSync> lock(Lock());
    return (slot >= 0 && slot < kSlots) ? m_snapshot[slot] : TouchPoint{};
}

uint32_t CTouch::GetFlags()
{
    std::lock_guard<CPlainThreadSync> lock(Lock());
    // These are the live flags, which already include events since the last Update;
    // GetSnapshotFlags gives the frame's fixed copy.
    return m_flags;
}

uint32_t CTouch::GetSnapshotFlags()
{
    std::lock_guard<CPlainThreadSync> lock(Lock());
    return m_snapshotFlags;
}

int32_t CTouch::GetHeldCount()
{
    std::lock_guard<CPlainThreadSync> lock(Lock());
    return m_heldCount;
}

float CTouch::GetPinchScale()
{
    std::lock_guard<CPlainThreadSync> lock(Lock());
    return m_pinchScale;
}

} // namespace pel
