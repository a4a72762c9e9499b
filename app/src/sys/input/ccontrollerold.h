#pragma once

#include <cstdint>

namespace pel {

// One pad state: the pad word with its edges and auto-repeat, and the stick
// axes. Reading the pads and the keyboard into it comes with the input
// back ends; until then the state stays at rest.
class CControllerOld {
public:
    virtual ~CControllerOld() = default;

    uint32_t GetPrevious() const { return m_previous; }
    uint32_t GetCurrent() const { return m_current; }
    uint32_t GetPressed() const { return m_pressed; }
    uint32_t GetReleased() const { return m_released; }
    uint32_t GetRepeat() const { return m_repeat; }
    // Axis 0 left horizontal, 1 left vertical, 2 right horizontal, 3 right vertical.
    float GetAxis(int axis) const { return (axis >= 0 && axis < 4) ? m_axes[axis] : 0.0f; }
    bool IsConnected() const { return m_connected; }

    // Sets the whole state at once (the pad back end, and tests).
    void SetState(uint32_t previous, uint32_t current, uint32_t pressed, uint32_t released, uint32_t repeat)
    {
        m_previous = previous;
        m_current = current;
        m_pressed = pressed;
        m_released = released;
        m_repeat = repeat;
    }
    void SetAxis(int axis, float value)
    {
        if (axis >= 0 && axis < 4) m_axes[axis] = value;
    }
    void SetConnected(bool connected) { m_connected = connected; }

private:
    uint32_t m_previous = 0;
    uint32_t m_current = 0;
    uint32_t m_pressed = 0;
    uint32_t m_released = 0;
    uint32_t m_repeat = 0;
    float m_axes[4] = {};
    bool m_connected = false;
};

} // namespace pel
