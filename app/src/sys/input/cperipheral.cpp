// The input devices: the two pad states, pad slots, button bindings and tests, sticks, vibration.
#include "sys/input/cperipheral.h"

#include "platform/input/pinput.h"
#include "sys/input/ctouch.h"
#include "sys/task/ctaskmng.h"

namespace pel {

namespace {

// Ties input devices to the game's numbered buttons and stick vectors. CPeripheral owns two pad
// states and a slot table, and each frame clears the slots of lost users before updating both
// pads. The button and stick functions work on pad state 0: ButtonTest checks the bound key first
// and then the pad mask, both looked up through g_bindings, and the stick vectors let held
// direction buttons override the axes. RegisterSystemKeys and EmulatePadFromKeyboard feed the
// other way, turning mouse and keyboard input into pad bits and axis values.
ButtonBindingSource g_bindings;
bool (*g_freeFieldQuery)() = nullptr;
bool g_talkInputMode = false;

constexpr int kQuitConfirmTaskId = 3300;

// With no input backend every user reads as disconnected, so RefreshXInputSlots then empties the
// whole table.
bool Connected(int user)
{
    platform::InputBackend* b = platform::GetInputBackend();
    return b && b->IsPadConnected(user);
}

} // namespace

CControllerOld* GetFirstPad()
{
    CPeripheral* p = CPeripheral::GetInstance();
    return p != nullptr ? p->GetPadState(0) : nullptr;
}

// Only frees entries; AssignXInputSlot is what fills them.
void RefreshXInputSlots(int32_t* table)
{
    for (int user = 0; user < 4; ++user) {
        if (Connected(user)) continue;
        for (int i = 0; i < 2; ++i) {
            if (table[i] == user) table[i] = -1;
        }
    }
}

// Keeps a valid assignment and otherwise takes the lowest connected user that neither entry holds.
// With table {0, -1} and padIndex 1, user 0 is skipped as taken and a connected user 1 gives {0,
// 1}. If nobody is free the entry stays as it was.
void AssignXInputSlot(int32_t* table, int padIndex)
{
    if (padIndex < 0 || padIndex > 1) return;
    if (table[padIndex] >= 0 && table[padIndex] <= 3) return;
    for (int user = 0; user < 4; ++user) {
        if (table[0] == user || table[1] == user) continue;
        if (Connected(user)) {
            table[padIndex] = user;
            return;
        }
    }
}

int GetXInputSlot(const int32_t* table, int padIndex)
{
    if (padIndex < 0 || padIndex > 1) return -1;
    int v = table[padIndex];
    return (v >= 0 && v <= 3) ? v : -1;
}

CPeripheral::CPeripheral()
{
    m_pads[0].Init(0);
    m_pads[1].Init(1);
    RefreshXInputSlots(m_slots);
    m_pads[0].Update();
    m_pads[1].Update();
}

void CPeripheral::Update()
{
    RefreshXInputSlots(m_slots);
    m_pads[0].Update();
    m_pads[1].Update();
}

void SetButtonBindingSource(const ButtonBindingSource& source) { g_bindings = source; }

uint32_t GetButtonPadMask(int button)
{
    if (button < 0 || button > 13 || !g_bindings.padMask) return 0;
    return g_bindings.padMask(button);
}

uint8_t GetButtonKeyCode(int button)
{
    if (button < 0 || button > 33 || !g_bindings.keyCode) return 0;
    return g_bindings.keyCode(button);
}

namespace {

enum class Test { Hold, Trigger, Repeat };

// Buttons 14 to 33 are answered by their key alone, since pad masks exist only for 0 to 13. For
// those lower buttons a key match wins and the mask is tried only when the key fails.
bool ButtonTest(int button, Test test)
{
    CControllerOld* pad = GetFirstPad();
    if (!pad) return false;
    uint8_t key = GetButtonKeyCode(button);
    bool k = test == Test::Hold ? pad->IsKeyHold(key) : test == Test::Trigger ? pad->IsKeyTrigger(key) : pad->IsKeyRepeat(key);
    if ((button >= 14 && button <= 33) || k) return k;
    uint32_t mask = GetButtonPadMask(button);
    // An empty mask would match every word under the all-bits rule.
    if (mask == 0) return false;
    switch (test) {
    // Hold accepts any bit of the mask, while trigger and repeat need all of them in the same
    // word. With mask 0x30, a current word of 0x10 counts as held, but a pressed word of 0x10 is
    // no trigger.
    case Test::Hold: return (pad->GetCurrent() & mask) != 0;
    case Test::Trigger: return (pad->GetPressed() & mask) == mask;
    case Test::Repeat: return (pad->GetRepeat() & mask) == mask;
    }
    return false;
}

} // namespace

bool IsButtonHold(int button) { return ButtonTest(button, Test::Hold); }
bool IsButtonTrigger(int button) { return ButtonTest(button, Test::Trigger); }
bool IsButtonRepeat(int button) { return ButtonTest(button, Test::Repeat); }

Eigen::Vector3f GetMoveStickVector()
{
    Eigen::Vector3f v(0.0f, 0.0f, 0.0f);
    CControllerOld* pad = GetFirstPad();
    if (!pad) return v;
    v.x() = pad->GetAxis(1);
    v.z() = pad->GetAxis(0);
    // EmulatePadFromKeyboard may have written the axes. They are dropped if one of its direction
    // keys is held or buttons 14 to 17 are bound to such a key, so that those buttons alone decide
    // the movement.
    if (pad->m_stickSetByKeys) {
        // Both tables follow the order of buttons 14 to 17: x -1, z +1, x +1, z -1.
        static constexpr uint8_t kArrows[4] = {0xC8, 0xCD, 0xD0, 0xCB};
        static constexpr uint8_t kLetters[4] = {0x11, 0x20, 0x1F, 0x1E};
        auto anyHeld = [pad](const uint8_t (&keys)[4]) {
            for (uint8_t k : keys) {
                if (pad->IsKeyHold(k)) return true;
            }
            return false;
        };
        bool zero = anyHeld(kArrows) || anyHeld(kLetters);
        for (int b = 14; b <= 17 && !zero; ++b) {
            uint8_t code = GetButtonKeyCode(b);
            for (int i = 0; i < 4; ++i) {
                if (code == kArrows[i] || code == kLetters[i]) zero = true;
            }
        }
        if (zero) v.setZero();
    }
    // Buttons replace the axis value instead of adding to it, and of two opposite buttons the
    // first tested wins. The vector isn't normalised: 14 and 15 together give (-1, 0, 1).
    if (IsButtonHold(14)) v.x() = -1.0f;
    else if (IsButtonHold(16)) v.x() = 1.0f;
    if (IsButtonHold(15)) v.z() = 1.0f;
    else if (IsButtonHold(17)) v.z() = -1.0f;
    return v;
}

Eigen::Vector3f GetCameraStickVector()
{
    Eigen::Vector3f v(0.0f, 0.0f, 0.0f);
    CControllerOld* pad = GetFirstPad();
    if (!pad) return v;
    v.x() = pad->GetAxis(3);
    v.z() = pad->GetAxis(2);
    if (IsButtonHold(18)) v.x() = -1.0f;
    else if (IsButtonHold(20)) v.x() = 1.0f;
    if (IsButtonHold(19)) v.z() = 1.0f;
    else if (IsButtonHold(21)) v.z() = -1.0f;
    return v;
}

void StartVibration(uint8_t level, bool hold, int frames)
{
    static constexpr float kMotors[4][2] = {{6000, 0}, {6000, 5000}, {10000, 0}, {8000, 0}};
    CControllerOld* pad = GetFirstPad();
    if (!pad || !pad->IsConnected() || !pad->m_rumbleSwitch) return;
    // Levels above 3 use the last row; level is unsigned, so no lower bound is needed.
    int l = level > 3 ? 3 : level;
    pad->StopRumble();
    pad->StartRumble(kMotors[l][0], kMotors[l][1], hold, frames);
}

void EnterTalkInputMode() { g_talkInputMode = true; }

// The flag is cleared even when there is no pad state to remove the bindings from.
void LeaveTalkInputMode()
{
    if (CControllerOld* pad = GetFirstPad()) {
        pad->RemovePadCallback(7);
        pad->RemovePadCallback(8);
    }
    g_talkInputMode = false;
}

bool IsTalkInputMode() { return g_talkInputMode; }

namespace {

bool RightButtonHeld()
{
    CTouch* t = CTouch::GetInstance();
    if (!t) return false;
    // FindTouch can hand out a free slot for an id that isn't down, so a non-null answer proves
    // nothing and held must be tested.
    const TouchPoint* p = t->FindTouch(1);
    return p && p->held;
}

// Reads the latched delta, so repeated calls give the same answer until the next LatchWheelDelta.
bool WheelUp()
{
    CTouch* t = CTouch::GetInstance();
    return t && t->GetWheelDelta() > 0;
}

bool WheelDown()
{
    CTouch* t = CTouch::GetInstance();
    return t && t->GetWheelDelta() < 0;
}

} // namespace

void RegisterSystemKeys()
{
    CControllerOld* pad = GetFirstPad();
    if (!pad) return;
    // Clears the ids first, so that a repeated call starts without its earlier bindings.
    for (int id = 61440; id <= 61443; ++id) pad->RemovePadCallback(id);
    pad->AddCallback(61441, RightButtonHeld, kPadCancel);
    pad->AddCallback(61442, WheelUp, kPadWheelUp);
    pad->AddCallback(61443, WheelDown, kPadWheelDown);
}

void SetFreeFieldControlQuery(bool (*query)()) { g_freeFieldQuery = query; }

void EmulatePadFromKeyboard(PadStat_s& w)
{
    CControllerOld* pad = GetFirstPad();
    if (!pad) return;
    // While the task with this id exists, the keys keep acting as a pad even in free field
    // control.
    bool freeField = g_freeFieldQuery && g_freeFieldQuery() && !CTaskMng::ExistsTask(kQuitConfirmTaskId);
    if (freeField) return;
    auto held = [pad](uint8_t code) { return pad->IsKeyHold(code); };
    auto stick = [pad](int axis, float value) {
        pad->SetStickAxis(axis, value);
        pad->m_stickSetByKeys = true;
    };
    if (held(0x0E)) w |= kPadCancel;
    if (held(0x1C)) w |= kPadDecide;
    // Later lines overwrite earlier ones on the same axis: with 0xCB and 0xCD both held, axis 0
    // ends at 1.0.
    if (held(0xCB) || held(0x1E)) stick(0, -1.0f);
    if (held(0xC8) || held(0x11)) stick(1, -1.0f);
    if (held(0xCD) || held(0x20)) stick(0, 1.0f);
    if (held(0xD0) || held(0x1F)) stick(1, 1.0f);
    if (held(0x10)) w |= kPadL1;
    if (held(0x13)) w |= kPadR1;
}

int GetRosterVillager(int index)
{
    struct Row {
        int first, last, value; // value < 0: index + value
    };
    // The ranges cover 0 to 87 without gaps. A negative value is an offset, so index 5 gives 1 and
    // index 39 gives 35; other rows give one number for the whole range, so 44 to 47 all give 115.
    static constexpr Row kRows[] = {
        {0, 4, 0},    {5, 39, -4},  {40, 40, 35}, {41, 43, -4}, {44, 47, 115}, {48, 48, 44}, {49, 49, 35},
        {50, 56, -4}, {57, 57, 58}, {58, 67, 53}, {68, 71, 60}, {72, 82, 68},  {83, 87, 98},
    };
    for (const Row& r : kRows) {
        if (index >= r.first && index <= r.last) return r.value < 0 ? index + r.value : r.value;
    }
    return 0;
}

} // namespace pel
