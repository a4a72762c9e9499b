// The keyboard device and the game controller list, bound to the window and polled per frame.
#include "sys/input/ccontroller.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/input/pinput.h"
#include "platform/timer/ptimer.h"

namespace pel {

namespace {

// Cuts the zone out and stretches the rest back to the full range, so the value leaves the zone
// without a jump. With zone 0.2, 0.6 gives 0.4 / 0.8 = 0.5 and 0.1 gives 0. The zone must stay
// below 1, or the divisor is no longer positive.
float DeadZone(float v, float zone)
{
    float m = std::max(std::fabs(v) - zone, 0.0f) / (1.0f - zone);
    return v < 0.0f ? -m : m;
}

} // namespace

CController::~CController() { Release(); }

// Rebuilds the list from nothing, at most four records. False means no pad was found or there is
// no back end; the window is kept in both cases.
bool CController::Bind(void* window)
{
    // The lock has to be recursive: Release takes it again inside this call.
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    Release();
    m_window = window;
    m_records.reserve(4);
    platform::InputBackend* backend = platform::GetInputBackend();
    if (!backend) return false;
    // Every pad the back end offers is read the XInput way, by user index.
    for (int user = 0; user < platform::kPadUsers && m_records.size() < 4; ++user) {
        if (!backend->IsPadConnected(user)) continue;
        Record r;
        r.valid = true;
        r.index = user;
        m_records.push_back(r);
    }
    return !m_records.empty();
}

void CController::Release()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_records.clear();
}

bool CController::Activate()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_active = true;
    return true;
}

// Hands out a copy made under the lock, so the caller keeps no reference into the list. An index
// past the end gives a default record with valid false.
CController::Record CController::GetRecord(size_t i) const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return i < m_records.size() ? m_records[i] : Record{};
}

void CController::Poll(float dt)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_records.empty() && m_window) {
        m_rescanTimer += dt;
        if (m_rescanTimer > 3.0f) m_rescanTimer = 0.0f;
    }
    // Clearing comes before the active check, so an inactive controller shows no key as down.
    std::memset(m_keys, 0, sizeof(m_keys));
    if (!m_active) return;
    platform::InputBackend* backend = platform::GetInputBackend();
    if (!backend) return;
    if (!backend->ReadKeyboard(m_keys)) {
        std::memset(m_keys, 0, sizeof(m_keys));
    }
    for (size_t i = 0; i < m_records.size(); ++i) {
        // Only the first record in the list takes the keyboard as well, whatever its user index
        // is.
        if (m_records[i].valid) PollRecord(m_records[i], i == 0, dt);
    }
}

void CController::PollRecord(Record& r, bool first, float dt)
{
    platform::PadReading p;
    if (!platform::GetInputBackend()->ReadPad(r.index, p)) return;
    r.axes[0] = DeadZone(p.thumbLX / 32768.0f, r.deadZones[0]);
    // Y is negated, so pushing the stick up gives a negative axis; buttons 19 and 21 below rely on
    // that.
    r.axes[1] = DeadZone(-p.thumbLY / 32768.0f, r.deadZones[0]);
    r.axes[2] = DeadZone(p.thumbRX / 32768.0f, r.deadZones[1]);
    r.axes[3] = DeadZone(-p.thumbRY / 32768.0f, r.deadZones[1]);
    r.triggers[0] = p.leftTrigger / 255.0f;
    r.triggers[1] = p.rightTrigger / 255.0f;

    bool buttons[22] = {};
    static constexpr uint16_t kOrder[10] = {platform::kPadY, platform::kPadB, platform::kPadA, platform::kPadX, platform::kPadLeftShoulder,
                                            platform::kPadRightShoulder, platform::kPadLeftThumb, platform::kPadRightThumb,
                                            platform::kPadStart, platform::kPadBack};
    for (int b = 0; b < 10; ++b) buttons[b] = (p.buttons & kOrder[b]) != 0;
    buttons[14] = (p.buttons & platform::kPadDpadLeft) != 0;
    buttons[15] = (p.buttons & platform::kPadDpadDown) != 0;
    buttons[16] = (p.buttons & platform::kPadDpadRight) != 0;
    buttons[17] = (p.buttons & platform::kPadDpadUp) != 0;
    // Bits 18 to 21 repeat the order of 14 to 17 (left, down, right, up) for the stick. The test
    // is on the stretched value: with a zone of 0.2, 0.5 is reached at a raw 0.6.
    buttons[18] = r.axes[0] < -0.5f;
    buttons[19] = r.axes[1] > 0.5f;
    buttons[20] = r.axes[0] > 0.5f;
    buttons[21] = r.axes[1] < -0.5f;
    if (first) {
        auto key = [this](uint8_t code) { return (m_keys[code] & 0x80) != 0; };
        static constexpr uint8_t kKeys[6] = {0x39, 0x01, 0x1C, 0x0F, 0x2A, 0x36};
        for (int b = 0; b < 6; ++b) buttons[b] = buttons[b] || key(kKeys[b]);
        buttons[9] = buttons[9] || key(0x58);
        buttons[12] = buttons[12] || key(0xC7);
        buttons[14] = buttons[14] || key(0xCB);
        buttons[15] = buttons[15] || key(0xD0);
        buttons[16] = buttons[16] || key(0xCD);
        buttons[17] = buttons[17] || key(0xC8);
    }

    uint32_t word = 0, repeat = 0;
    for (int b = 0; b < 22; ++b) {
        if (!buttons[b]) {
            r.holdTimers[b] = 0.0f;
            continue;
        }
        word |= 1u << b;
        // The two flags lie above the 22 button bits and join the same word, so they get press and
        // release edges too.
        if (b == m_decideButton) word |= 0x20000000;
        if (b == m_cancelButton) word |= 0x40000000;
        r.holdTimers[b] += dt;
        if (r.holdTimers[b] > m_repeatDelay) {
            r.holdTimers[b] = m_repeatDelay - m_repeatInterval;
            repeat |= 1u << b;
        }
    }
    // The old word must be saved before it is overwritten, as both edges compare the two.
    r.previous = r.current;
    r.current = word;
    r.pressed = r.current & ~r.previous;
    r.released = r.previous & ~r.current;
    r.repeat = repeat | r.pressed;
}

void PerfTimer::Init()
{
    // At least 1, because the elapsed time is divided by it.
    m_frequency = std::max<int64_t>(platform::PerfFrequency(), 1);
    m_start = platform::PerfCounter();
    m_lap = m_start;
}

// Moves only the lap mark; m_start keeps the time of Init.
void PerfTimer::Restart() { m_lap = platform::PerfCounter(); }

double PerfTimer::GetElapsedSeconds() const
{
    return static_cast<double>(platform::PerfCounter() - m_lap) / static_cast<double>(m_frequency);
}

} // namespace pel
