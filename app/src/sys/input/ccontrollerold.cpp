// One pad state: the pad word with edges and auto-repeat, stick axes, keyboard and rumble.
#include "sys/input/ccontrollerold.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/input/pinput.h"
#include "sys/input/ccontroller.h"
#include "sys/input/cperipheral.h"

namespace pel {

namespace {

// Compared with the raw stick value, before any scaling: 15698 of 32768 is about 0.48 of the way.
constexpr int kRawDirectionThreshold = 15698;
constexpr uint8_t kTriggerThreshold = 60;
constexpr float kDeadZone = 0.4f;

// Counter after a pulse; an interval above the delay would wrap.
uint32_t AfterPulse(uint32_t delay, uint32_t interval) { return interval > delay ? 0 : delay - interval; }

float ApplyDeadZone(float v)
{
    if (v > -kDeadZone && v < kDeadZone) return 0.0f;
    return std::clamp(v, -1.0f, 1.0f);
}

} // namespace

CControllerOld::CControllerOld()
{
    m_keyboardHook = [this](PadStat_s& word) { DefaultKeyboardHook(word); };
}

// Takes no lock itself; Init and Update call it with m_lock held. It also puts repeat timing and
// stick options back to their defaults, but leaves the bindings, key tables, swap and rumble
// alone.
void CControllerOld::ResetAll()
{
    m_previous = m_current = m_pressed = m_released = m_repeat = m_singleRepeat = 0;
    std::fill(std::begin(m_axes), std::end(m_axes), 0.0f);
    std::fill(std::begin(m_repeatCounters), std::end(m_repeatCounters), 0u);
    m_repeatDelay = 16;
    m_repeatInterval = 2;
    m_digitalToStick = false;
    m_stickToDirection = false;
    m_connected = m_wasConnected = m_justConnected = m_justDisconnected = false;
    m_horizontalSign = false;
    m_verticalSign = false;
    m_singleRepeatMask = 0x3F0;
}

void CControllerOld::Init(int padIndex, uint8_t /*spare*/)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_padIndex = padIndex;
    ResetAll();
}

// Without includeHeld the current word stays, so a button still down gives no new press at the
// next Update. With it the word is forgotten, and the same button counts as pressed again.
void CControllerOld::ResetInputState(bool includeHeld)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_pressed = m_released = m_repeat = m_singleRepeat = 0;
    std::fill(std::begin(m_axes), std::end(m_axes), 0.0f);
    if (includeHeld) {
        m_previous = 0;
        m_current = 0;
    }
}

void CControllerOld::ClearKeyboardState()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    std::memset(m_keyHeld, 0, sizeof(m_keyHeld));
    std::memset(m_keyPressed, 0, sizeof(m_keyPressed));
    std::memset(m_keyReleased, 0, sizeof(m_keyReleased));
    std::memset(m_keyRepeat, 0, sizeof(m_keyRepeat));
    std::memset(m_keyPrevious, 0, sizeof(m_keyPrevious));
}

// The old value is returned so that a caller can put it back later. Pad bits and keys share this
// delay.
uint32_t CControllerOld::SetKeyRepeatDelay(uint32_t frames)
{
    uint32_t old = m_repeatDelay;
    m_repeatDelay = frames;
    return old;
}

uint32_t CControllerOld::SetKeyRepeatInterval(uint32_t frames)
{
    uint32_t old = m_repeatInterval;
    m_repeatInterval = frames;
    return old;
}

void CControllerOld::SetDecideCancelSwap(bool swap)
{
    if (swap == m_swap) return;
    m_previousSwap = m_swap;
    m_swap = swap;
    // Toggled rather than set: two swaps before the next Update cancel out, and no bits are
    // exchanged there.
    m_swapChanged = !m_swapChanged;
}

void CControllerOld::Update(int /*unused*/)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // A disabled pad is reset on each update, so buttons that were held vanish without a release
    // edge, and custom repeat timing is lost.
    if (!m_enabled) {
        ResetAll();
        return;
    }
    m_previous = m_current;
    m_pressed = m_released = m_repeat = m_singleRepeat = 0;
    std::fill(std::begin(m_axes), std::end(m_axes), 0.0f);

    // Last frame's decide and cancel bits trade places, so a button held across the swap makes no
    // false edge. Held A had set decide; after the exchange the previous word has cancel, which is
    // what A sets now.
    if (m_swapChanged) {
        m_swapChanged = false;
        uint32_t decide = m_previous & kPadDecide;
        uint32_t cancel = m_previous & kPadCancel;
        m_previous &= ~(kPadDecide | kPadCancel);
        if (decide) m_previous |= kPadCancel;
        if (cancel) m_previous |= kPadDecide;
    }

    // Besides returning the word this fills m_axes and the key tables, so the axes had to be
    // cleared before it.
    m_current = ReadPad();

    for (auto& [id, b] : m_padBindings) {
        if (b.condition && b.condition()) {
            uint32_t mask = b.maskFunction ? b.maskFunction() : b.mask;
            m_current |= mask;
            // A condition already true when first checked counts as held before, so it gives no
            // press edge. The flag drops after that check even if the condition was false.
            if (b.firstFrame) m_previous |= mask;
        }
        b.firstFrame = false;
    }

    // These are the second bits ReadPad sets for the A and B buttons. Unswapped, A decides and B
    // cancels; swapped, the other way round.
    const uint32_t secondA = 0x4000000, secondB = 0x2000000;
    if (!m_swap) {
        if (m_current & secondA) m_current |= kPadDecide;
        if (m_current & secondB) m_current |= kPadCancel;
    } else {
        if (m_current & secondB) m_current |= kPadDecide;
        if (m_current & secondA) m_current |= kPadCancel;
    }

    if (!(m_current & kPadWheelUp)) {
        // Direction bits replace both left stick axes, and an axis with no direction becomes 0.
        // Left wins over right and up over down when both are set.
        if (m_digitalToStick && (m_current & kPadDirections)) {
            m_axes[0] = (m_current & kPadLeft) ? -1.0f : (m_current & kPadRight) ? 1.0f : 0.0f;
            m_axes[1] = (m_current & kPadUp) ? -1.0f : (m_current & kPadDown) ? 1.0f : 0.0f;
        }
        for (float& a : m_axes) a = ApplyDeadZone(a);
        // Runs only when no direction bit is set yet, so the d-pad and the raw threshold in
        // ReadPad come first.
        if (m_stickToDirection && !(m_current & kPadDirections)
            && m_axes[0] * m_axes[0] + m_axes[1] * m_axes[1] >= 0.09f) {
            float h = m_axes[0], v = m_axes[1];
            // Only the longer axis counts, so at most one direction is added: h = -0.9 with v =
            // 0.85 gives left alone. A tie goes to the vertical axis.
            if (std::abs(h) > std::abs(v)) {
                if (h < -0.8f) m_current |= kPadLeft;
                if (h > 0.8f) m_current |= kPadRight;
            } else {
                if (v > 0.8f) m_current |= kPadDown;
                if (v < -0.8f) m_current |= kPadUp;
            }
        }
    }

    // Edges are taken only after pad, keys, bindings and stick have all been merged, so a bit held
    // by two sources gives one press.
    m_pressed = m_current & ~m_previous;
    m_released = m_previous & ~m_current;

    for (int bit = 0; bit < 32; ++bit) {
        uint32_t value = 1u << bit;
        if (m_current & value) {
            if (m_repeatCounters[bit] < UINT32_MAX) ++m_repeatCounters[bit];
        } else {
            m_repeatCounters[bit] = 0;
        }
        // With delay 16 and interval 2 the first pulse comes on the 17th held frame and sets the
        // counter to 14. It then counts 15, 16, 17, so later pulses come every third frame.
        if (m_repeatCounters[bit] > m_repeatDelay) {
            m_repeatCounters[bit] = AfterPulse(m_repeatDelay, m_repeatInterval);
            m_repeat |= value;
        }
    }
    m_repeat |= m_pressed;

    static constexpr uint32_t kSingleOrder[] = {1, 8, 16, 32, 64, 128, 256, 512, 1024, 2048,
                                                4096, 8192, 16384, 32768, 0x20000, 0x40000};
    // The first held bit that the mask allows takes the result, even on frames where it does not
    // repeat. Holding 16 and 64 reports only 16.
    for (uint32_t value : kSingleOrder) {
        if ((m_singleRepeatMask & value) && (m_current & value)) {
            m_singleRepeat = m_repeat & value;
            break;
        }
    }

    StepRumble();
}

// Counts one step per Update and stops the motors when the count passes the duration: with 10 they
// stop on the 11th step. A held rumble is not counted and runs until it is stopped or replaced.
void CControllerOld::StepRumble()
{
    if (!m_rumbleSwitch || !m_rumbleActive || m_rumbleHold) return;
    ++m_rumbleCounter;
    if (m_rumbleCounter > m_rumbleDuration) {
        m_rumbleActive = false;
        m_rumbleCounter = 0;
        m_rumbleDuration = 0;
        SetRumbleMotors(0, 0);
    }
}

// Builds the word from the pad, then lets the keyboard add to it. An unreadable pad only loses the
// pad's part; the keys still work.
uint32_t CControllerOld::ReadPad()
{
    uint32_t word = 0;
    bool ok = false;
    platform::PadReading r;
    CPeripheral* peripheral = CPeripheral::GetInstance();
    platform::InputBackend* backend = platform::GetInputBackend();
    if (m_padIndex >= 0 && m_padIndex <= 3 && peripheral && backend) {
        AssignXInputSlot(peripheral->GetSlotTable(), m_padIndex);
        int user = GetXInputSlot(peripheral->GetSlotTable(), m_padIndex);
        // A negative slot means no user for this pad index, which then counts as not connected.
        if (user >= 0) ok = backend->ReadPad(user, r);
    }
    if (ok) {
        namespace pp = platform;
        // Tested on the raw values, where positive Y is up, so the sign options below have no
        // effect here.
        if (m_stickToDirection) {
            if (r.thumbLX > kRawDirectionThreshold) word |= kPadRight;
            if (r.thumbLX < -kRawDirectionThreshold) word |= kPadLeft;
            if (r.thumbLY > kRawDirectionThreshold) word |= kPadUp;
            if (r.thumbLY < -kRawDirectionThreshold) word |= kPadDown;
        }
        if (r.buttons & pp::kPadDpadUp) word |= pel::kPadUp;
        if (r.buttons & pp::kPadDpadDown) word |= pel::kPadDown;
        if (r.buttons & pp::kPadDpadLeft) word |= pel::kPadLeft;
        if (r.buttons & pp::kPadDpadRight) word |= pel::kPadRight;
        // The divisor's sign sets the axis direction. With m_verticalSign false, stick up becomes
        // negative, which is the sense Update expects when it turns the stick into directions.
        const float hDiv = m_horizontalSign ? 32768.0f : -32768.0f;
        const float vDiv = m_verticalSign ? 32768.0f : -32768.0f;
        m_axes[0] = r.thumbLX / hDiv;
        m_axes[1] = r.thumbLY / vDiv;
        m_axes[2] = r.thumbRX / hDiv;
        m_axes[3] = r.thumbRY / vDiv;
        if (r.buttons & pp::kPadStart) word |= pel::kPadStart;
        if (r.buttons & pp::kPadBack) word |= pel::kPadBack;
        // Each of these buttons sets two bits. For A and B, Update uses the higher one to choose
        // decide or cancel.
        if (r.buttons & pp::kPadY) word |= 0x1000 | 0x1000000;
        if (r.buttons & pp::kPadB) word |= 0x2000 | 0x2000000;
        if (r.buttons & pp::kPadA) word |= 0x4000 | 0x4000000;
        if (r.buttons & pp::kPadX) word |= 0x8000 | 0x8000000;
        if (r.buttons & pp::kPadLeftThumb) word |= 0x10000000 | 0x10000;
        if (r.buttons & pp::kPadRightThumb) word |= 0x20000000 | 0x80000;
        if (r.buttons & pp::kPadLeftShoulder) word |= 0x100 | 0x100000;
        if (r.buttons & pp::kPadRightShoulder) word |= 0x200 | 0x200000;
        if (r.leftTrigger > kTriggerThreshold) word |= 0x40000000 | 0x400000;
        if (r.rightTrigger > kTriggerThreshold) word |= 0x80000000 | 0x800000;
    }
    // m_wasConnected is updated last, so each of the two change flags holds for a single read.
    m_connected = ok;
    m_justConnected = ok && !m_wasConnected;
    m_justDisconnected = !ok && m_wasConnected;
    m_wasConnected = ok;
    // The scenes watch this byte to redraw their prompts for the device.
    m_padInUse = ok;

    // Must run before the hook and the arrow test, which both read m_keyHeld.
    UpdateKeyboard();

    if (!m_hookDisabled) {
        m_stickSetByKeys = false;
        // The hook gets the word by reference and may also overwrite m_axes, so held keys can
        // replace the stick values read above.
        if (m_keyboardHook) m_keyboardHook(word);
        m_anyKeyHeld = std::any_of(std::begin(m_keyHeld), std::end(m_keyHeld), [](uint8_t k) { return k == 1; });
    } else if (!m_arrowsDisabled) {
        if (m_keyHeld[203]) word |= kPadLeft;
        if (m_keyHeld[200]) word |= kPadUp;
        if (m_keyHeld[205]) word |= kPadRight;
        if (m_keyHeld[208]) word |= kPadDown;
    }
    return word;
}

void CControllerOld::UpdateKeyboard()
{
    CController* controller = CController::GetInstance();
    // Only pad 0 polls the device; the other pad states read the keys left by its last poll.
    if (controller && m_padIndex == 0) controller->Poll(0.0f);

    // Bindings act as extra keys: a true condition marks its code as down, together with the real
    // keyboard.
    uint8_t marks[256] = {};
    uint8_t firstMarks[256] = {};
    for (auto& [id, b] : m_keyBindings) {
        if (b.condition && b.condition()) {
            marks[b.code] = 1;
            if (b.firstFrame) firstMarks[b.code] = 1;
        }
        b.firstFrame = false;
    }
    // Without a controller only the bindings can hold a key down.
    const uint8_t* state = controller ? controller->GetKeyState() : nullptr;
    for (int code = 0; code < 256; ++code) {
        // A binding's first frame counts its key as held already.
        uint8_t previous = (m_keyHeld[code] || firstMarks[code]) ? 1 : 0;
        uint8_t now = ((state && (state[code] & 0x80)) || marks[code]) ? 1 : 0;
        m_keyPrevious[code] = previous;
        m_keyHeld[code] = now;
        m_keyPressed[code] = (now && !previous) ? 1 : 0;
        m_keyReleased[code] = (previous && !now) ? 1 : 0;
        if (now) {
            // The count stops at 255, so with a delay of 255 or more a held key gives no further
            // pulse after its press.
            if (m_keyCounters[code] < 255) ++m_keyCounters[code];
        } else {
            m_keyCounters[code] = 0;
        }
        uint8_t pulse = 0;
        if (m_keyCounters[code] > m_repeatDelay) {
            // Same timing as for the pad bits, capped to fit the small counter.
            m_keyCounters[code] = static_cast<uint8_t>(std::min<uint32_t>(AfterPulse(m_repeatDelay, m_repeatInterval), 255));
            pulse = 1;
        }
        m_keyRepeat[code] = (m_keyPressed[code] || pulse) ? 1 : 0;
    }
}

void CControllerOld::DefaultKeyboardHook(PadStat_s& w)
{
    if (!CController::GetInstance()) return;
    auto held = [this](uint8_t code) { return m_keyHeld[code] == 1; };
    if (held(0x01)) w |= kPadCancel;
    if (held(0x1C)) w |= kPadDecide;
    // Keys set the axes to full deflection, which passes the dead zone unchanged. Later lines
    // overwrite earlier ones, so right wins over left and down over up.
    if (held(0xCB) || held(0x1E)) { m_axes[0] = -1.0f; m_stickSetByKeys = true; }
    if (held(0xC8) || held(0x11)) { m_axes[1] = -1.0f; m_stickSetByKeys = true; }
    if (held(0xCD) || held(0x20)) { m_axes[0] = 1.0f; m_stickSetByKeys = true; }
    if (held(0xD0) || held(0x1F)) { m_axes[1] = 1.0f; m_stickSetByKeys = true; }
    // From here on the low bits match those ReadPad sets for the pad's own buttons, such as 0x100
    // for the left shoulder.
    if (held(0x4C) || held(0x08)) w |= 0x100;
    if (held(0x4D) || held(0x09)) w |= 0x200;
    if (held(0x48) || held(0x40)) w |= 0x40000000;
    if (held(0x49) || held(0x41)) w |= 0x80000000;
    if (held(0x51) || held(0x17)) w |= 0x1000;
    if (held(0x53) || held(0x25)) w |= 0x2000;
    if (held(0x52) || held(0x24)) w |= 0x4000;
    if (held(0x50) || held(0x16)) w |= 0x8000;
    if (held(0x4A) || held(0x91)) w |= 0x1;
    if (held(0x4E) || held(0x19)) w |= 0x8;
    if (held(0xC7)) w |= 0x2;
    if (held(0x37) || held(0x0B)) w |= 0x4;
    if (held(0xB5)) w |= 0x10000000;
    if (held(0x39)) w |= 0x20000000;
    // These two keys set only the low bits 0x2000 and 0x4000 above, not the second bits that
    // Update looks at, so the swap has to be applied here.
    if (held(0x53)) w |= m_swap ? kPadDecide : kPadCancel;
    if (held(0x52)) w |= m_swap ? kPadCancel : kPadDecide;
}

// Starting again replaces a running rumble and its count. A negative frame count becomes 0, which
// ends at the next counted step unless hold is set.
void CControllerOld::StartRumble(float left, float right, bool hold, int frames)
{
    if (!m_rumbleSwitch) return;
    m_rumbleDuration = frames < 0 ? 0 : frames;
    m_rumbleHold = hold;
    m_rumbleActive = true;
    m_rumbleCounter = 0;
    // The strengths are on the 0 to 65535 scale and lose their fraction: 0.5 becomes 0, which is
    // no rumble.
    SetRumbleMotors(static_cast<int>(left), static_cast<int>(right));
}

void CControllerOld::StopRumble()
{
    if (!m_rumbleSwitch) return;
    m_rumbleActive = false;
    m_rumbleCounter = 0;
    m_rumbleDuration = 0;
    SetRumbleMotors(0, 0);
}

void CControllerOld::SetRumbleMotors(int left, int right)
{
    CPeripheral* peripheral = CPeripheral::GetInstance();
    platform::InputBackend* backend = platform::GetInputBackend();
    // Without a pad index from 0 to 3, a slot or a back end, the request is dropped silently.
    if (m_padIndex < 0 || m_padIndex > 3 || !peripheral || !backend) return;
    AssignXInputSlot(peripheral->GetSlotTable(), m_padIndex);
    int user = GetXInputSlot(peripheral->GetSlotTable(), m_padIndex);
    if (user < 0) return;
    // Clamped before narrowing, since 70000 would otherwise wrap to 4464 in 16 bits.
    backend->SetRumble(user, static_cast<uint16_t>(std::clamp(left, 0, 65535)),
                       static_cast<uint16_t>(std::clamp(right, 0, 65535)));
}

// An id already present keeps its old binding; remove it first to change it. An empty condition
// never fires.
void CControllerOld::AddCallback(int id, Condition condition, uint32_t mask)
{
    m_padBindings.try_emplace(id, PadBinding{std::move(condition), mask, true, {}});
}

// The function is asked anew on each update while the condition holds, so the mask can change; the
// stored 0 is not used then.
void CControllerOld::AddCallbackPair(int id, Condition condition, MaskFunction maskFunction)
{
    m_padBindings.try_emplace(id, PadBinding{std::move(condition), 0, true, std::move(maskFunction)});
}

// Key bindings have their own table, so an id here does not clash with the same id among the pad
// bindings.
void CControllerOld::AddCallbackWithCode(int id, Condition condition, uint8_t code)
{
    m_keyBindings.try_emplace(id, KeyBinding{std::move(condition), code, true});
}

// Gives 1 when a binding was removed and 0 when the id was unknown.
int CControllerOld::RemovePadCallback(int id) { return static_cast<int>(m_padBindings.erase(id)); }

int CControllerOld::RemoveKeyCallback(int id) { return static_cast<int>(m_keyBindings.erase(id)); }

} // namespace pel
