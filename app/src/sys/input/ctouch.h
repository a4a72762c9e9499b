#pragma once

#include <cstdint>

#include "sys/csingleton.h"

namespace pel {

class CPlainThreadSync;

// One pointer (a mouse button) or a recorded point.
struct TouchPoint {
    int32_t id = -1;
    int32_t startX = 0;
    int32_t startY = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t order = 0;
    uint8_t held = 0;
    uint8_t pressed = 0;
    uint8_t moved = 0;
    uint8_t released = 0;
};

struct TouchPos {
    int x = 0;
    int y = 0;
};

// The mouse as a small multi-touch surface: button 0 left, 1 right,
// 2 middle. The window thread feeds the live slots; the game thread takes
// a snapshot once per frame. Every operation holds "CTouch_Mutex", which
// comes before the window's lock.
class CTouch : public CSingleton<CTouch> {
public:
    static constexpr int kSlots = 8;
    enum Flag : uint32_t { kHeld = 0x1, kButtonPoint = 0x2, kPinch = 0x8, kMovePoint = 0x10 };

    CTouch();
    ~CTouch() override = default;

    // Window thread, from the window procedure's mouse events (client
    // coordinates): a button going down calls SetButtonPoint then
    // TouchDown, going up SetButtonPoint then TouchUp, a move
    // SetMovePoint(0, x, y).
    void TouchDown(int id, int x, int y);
    void TouchUp(int id, int x, int y);
    void SetButtonPoint(int button, int x, int y);
    void SetMovePoint(int id, int x, int y);

    // Game thread: once per frame before scripts and input, and at the end
    // of the frame.
    void Update();
    void LatchWheelDelta();
    // Where LatchWheelDelta reads the window's wheel total (under the
    // window's own lock); without a source the delta reads 0.
    static void SetWheelSource(int32_t (*source)());

    // A live slot holding the id, else the highest free slot claimed for it.
    TouchPoint* FindTouch(int id);
    bool GetTouch(TouchPos* out, uint32_t kinds, int id, bool start);
    bool GetMousePos(TouchPos* out);
    int32_t GetWheelDelta();
    int32_t GetMouseMoveCounter();

    // Snapshot and state reads, for the UI side and tests.
    TouchPoint GetSnapshot(int slot);
    uint32_t GetFlags();
    uint32_t GetSnapshotFlags();
    int32_t GetHeldCount();
    float GetPinchScale();

private:
    TouchPoint* FindLocked(int id);
    void UpdatePinch();
    static CPlainThreadSync& Lock();

    TouchPoint m_slots[kSlots];
    TouchPoint m_snapshot[kSlots];
    TouchPoint m_buttonPoint;
    TouchPoint m_pinch[2];
    TouchPoint m_movePoint;
    float m_pinchScale = 1.0f;
    float m_pinchStartDistance = 0.0f;
    float m_pinchDistance = 0.0f;
    float m_previousPinchDistance = 0.0f;
    int32_t m_heldCount = 0;
    int32_t m_previousHeldCount = 0;
    int32_t m_lastQueriedId = -1;
    uint32_t m_flags = 0;
    uint32_t m_snapshotFlags = 0;
    int32_t m_wheelDelta = 0;
    int32_t m_moveCountdown = 0;
};

} // namespace pel
