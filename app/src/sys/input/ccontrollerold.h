#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

#include "sys/input/padbits.h"

namespace pel {

// The pad word as the keyboard hook receives it while it is being built.
using PadStat_s = uint32_t;

// One pad state: one pad read into the pad word with its edges and
// auto-repeat, the stick axes, the keyboard arrays, injected bindings, the
// keyboard hook and the rumble timer. Updated and read on the game thread;
// the window thread's one call (ClearKeyboardState) meets the update under
// the state's lock.
class CControllerOld {
public:
    using Condition = std::function<bool()>;
    using MaskFunction = std::function<uint32_t()>;
    using KeyboardHook = std::function<void(PadStat_s&)>;

    CControllerOld();
    virtual ~CControllerOld() = default;

    CControllerOld(const CControllerOld&) = delete;
    CControllerOld& operator=(const CControllerOld&) = delete;

    void Init(int padIndex, uint8_t spare = 0);
    void Update(int unused = 0);
    uint32_t ReadPad();
    void UpdateKeyboard();
    void ResetInputState(bool includeHeld);
    // Safe from any thread.
    void ClearKeyboardState();

    bool IsKeyTrigger(uint8_t code) const { return m_keyPressed[code] != 0; }
    bool IsKeyHold(uint8_t code) const { return m_keyHeld[code] == 1; }
    bool IsKeyRepeat(uint8_t code) const { return m_keyRepeat[code] == 1; }
    uint32_t SetKeyRepeatDelay(uint32_t frames);
    uint32_t SetKeyRepeatInterval(uint32_t frames);
    uint32_t GetKeyRepeatDelay() const { return m_repeatDelay; }
    uint32_t GetKeyRepeatInterval() const { return m_repeatInterval; }

    void StartRumble(float left, float right, bool hold, int frames);
    void StopRumble();
    void SetRumbleMotors(int left, int right);
    bool IsRumbleActive() const { return m_rumbleActive; }

    void AddCallback(int id, Condition condition, uint32_t mask);
    void AddCallbackPair(int id, Condition condition, MaskFunction maskFunction);
    void AddCallbackWithCode(int id, Condition condition, uint8_t code);
    int RemovePadCallback(int id);
    int RemoveKeyCallback(int id);

    uint32_t GetPrevious() const { return m_previous; }
    uint32_t GetCurrent() const { return m_current; }
    uint32_t GetPressed() const { return m_pressed; }
    uint32_t GetReleased() const { return m_released; }
    uint32_t GetRepeat() const { return m_repeat; }
    uint32_t GetSingleRepeat() const { return m_singleRepeat; }
    // Axis 0 left horizontal, 1 left vertical, 2 right horizontal, 3 right vertical.
    float GetAxis(int axis) const { return (axis >= 0 && axis < 4) ? m_axes[axis] : 0.0f; }
    void SetStickAxis(int axis, float value)
    {
        if (axis >= 0 && axis < 4) m_axes[axis] = value;
    }
    bool IsConnected() const { return m_connected; }
    bool JustConnected() const { return m_justConnected; }
    bool JustDisconnected() const { return m_justDisconnected; }
    int GetPadIndex() const { return m_padIndex; }
    bool IsAnyKeyHeld() const { return m_anyKeyHeld; }

    // Sets the words, an axis or the connected flag at once (tests and the
    // script machine's tests).
    void SetState(uint32_t previous, uint32_t current, uint32_t pressed, uint32_t released, uint32_t repeat)
    {
        m_previous = previous;
        m_current = current;
        m_pressed = pressed;
        m_released = released;
        m_repeat = repeat;
    }
    void SetAxis(int axis, float value) { SetStickAxis(axis, value); }
    void SetConnected(bool connected) { m_connected = connected; }

    // A change of the swap produces no press of decide or cancel.
    void SetDecideCancelSwap(bool swap);
    bool GetDecideCancelSwap() const { return m_swap; }

    // Switches the scenes set directly.
    bool m_digitalToStick = false;
    bool m_enabled = true;
    bool m_stickToDirection = false;
    bool m_horizontalSign = false;
    bool m_verticalSign = false;
    bool m_rumbleSwitch = true;
    bool m_hookDisabled = false;
    bool m_arrowsDisabled = false;
    bool m_stickSetByKeys = false;
    // Set while the active device is a game pad; the button glyphs follow it.
    bool m_padInUse = false;
    uint32_t m_singleRepeatMask = 0x3F0;
    KeyboardHook m_keyboardHook;

    // The hook used until the application system replaces it.
    void DefaultKeyboardHook(PadStat_s& word);

private:
    struct PadBinding {
        Condition condition;
        uint32_t mask = 0;
        bool firstFrame = true;
        MaskFunction maskFunction;
    };
    struct KeyBinding {
        Condition condition;
        uint8_t code = 0;
        bool firstFrame = true;
    };

    void ResetAll();
    void StepRumble();

    std::recursive_mutex m_lock;

    uint32_t m_previous = 0;
    uint32_t m_current = 0;
    uint32_t m_pressed = 0;
    uint32_t m_released = 0;
    uint32_t m_repeat = 0;
    uint32_t m_singleRepeat = 0;
    uint32_t m_repeatCounters[32] = {};
    uint32_t m_repeatDelay = 16;
    uint32_t m_repeatInterval = 2;
    float m_axes[4] = {};
    bool m_swap = false;
    bool m_swapChanged = true;
    bool m_previousSwap = false;
    bool m_connected = false;
    bool m_wasConnected = false;
    bool m_justConnected = false;
    bool m_justDisconnected = false;
    bool m_rumbleActive = false;
    bool m_rumbleHold = false;
    int32_t m_rumbleCounter = 0;
    int32_t m_rumbleDuration = 0;
    uint8_t m_keyHeld[256] = {};
    uint8_t m_keyPressed[256] = {};
    uint8_t m_keyReleased[256] = {};
    uint8_t m_keyRepeat[256] = {};
    uint8_t m_keyPrevious[256] = {};
    uint8_t m_keyCounters[256] = {};
    int32_t m_padIndex = 0;
    bool m_anyKeyHeld = false;
    std::map<int32_t, PadBinding> m_padBindings;
    std::map<int32_t, KeyBinding> m_keyBindings;
};

} // namespace pel
