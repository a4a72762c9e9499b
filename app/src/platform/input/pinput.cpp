#include "platform/input/pinput.h"

#include <algorithm>
#include <atomic>

namespace pel::platform {

namespace {
std::atomic<InputBackend*> g_backend{nullptr};

bool ValidUser(int user) { return user >= 0 && user < kPadUsers; }
} // namespace

InputBackend* GetInputBackend() { return g_backend.load(); }
void SetInputBackend(InputBackend* backend) { g_backend.store(backend); }

void ScriptedInput::SetPad(int user, bool connected, const PadReading& reading)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!ValidUser(user)) return;
    m_connected[user] = connected;
    m_pads[user] = reading;
}

void ScriptedInput::SetKey(uint8_t code, bool down)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_keys[code] = down ? 0x80 : 0;
}

void ScriptedInput::ClearKeys()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_keys.fill(0);
}

void ScriptedInput::SetKeyboardLost(bool lost)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_keyboardLost = lost;
}

ScriptedInput::Rumble ScriptedInput::GetRumble(int user) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return ValidUser(user) ? m_rumble[user] : Rumble{};
}

bool ScriptedInput::GetTextInputRect(int& x, int& y) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    x = m_rectX;
    y = m_rectY;
    return m_rectSet;
}

bool ScriptedInput::IsPadConnected(int user)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return ValidUser(user) && m_connected[user];
}

bool ScriptedInput::ReadPad(int user, PadReading& out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!ValidUser(user) || !m_connected[user]) return false;
    out = m_pads[user];
    return true;
}

void ScriptedInput::SetRumble(int user, uint16_t left, uint16_t right)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!ValidUser(user)) return;
    m_rumble[user].left = left;
    m_rumble[user].right = right;
    ++m_rumble[user].calls;
}

bool ScriptedInput::ReadKeyboard(uint8_t keys[256])
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_keyboardLost) return false;
    std::copy(m_keys.begin(), m_keys.end(), keys);
    return true;
}

void ScriptedInput::SetTextInputRect(int x, int y)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rectSet = true;
    m_rectX = x;
    m_rectY = y;
}

} // namespace pel::platform
