// The input back end's slot, the scripted input tests drive and the keyboard's character texts.
#include "platform/input/pinput.h"

#include <algorithm>
#include <atomic>

namespace pel::platform {

namespace {
// Holds the process-wide pointer to the input back end, the text each key types on a US keyboard,
// and a back end whose state is set by calls. In ScriptedInput, pad and key state goes in through
// setters and comes out through the back end's reads, while SetRumble and SetTextInputRect go the
// other way and record what the caller asked for. Its methods each take m_mutex, which is not
// recursive, so none of them may call another.
std::atomic<InputBackend*> g_backend{nullptr};

bool ValidUser(int user) { return user >= 0 && user < kPadUsers; }

constexpr int kFirstCharKey = 0x02;
constexpr int kLastCharKey = 0x35;
// 0x35 - 0x02 + 1 = 52: three rows of 14 and one of 10 in each table.
constexpr int kCharKeys = kLastCharKey - kFirstCharKey + 1;

// Row by row of the US keyboard, from code 0x02 on.
constexpr const char16_t* kUnshifted[kCharKeys] = {
    u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"0", u"-", u"=", u"", u"",      // 0x02-0x0F
    u"q", u"w", u"e", u"r", u"t", u"y", u"u", u"i", u"o", u"p", u"[", u"]", u"", u"",      // 0x10-0x1D
    u"a", u"s", u"d", u"f", u"g", u"h", u"j", u"k", u"l", u";", u"'", u"`", u"", u"\\",    // 0x1E-0x2B
    u"z", u"x", u"c", u"v", u"b", u"n", u"m", u",", u".", u"/",                            // 0x2C-0x35
};
constexpr const char16_t* kShifted[kCharKeys] = {
    u"!", u"@", u"#", u"$", u"%", u"^", u"&", u"*", u"(", u")", u"_", u"+", u"", u"",
    u"Q", u"W", u"E", u"R", u"T", u"Y", u"U", u"I", u"O", u"P", u"{", u"}", u"", u"",
    u"A", u"S", u"D", u"F", u"G", u"H", u"J", u"K", u"L", u":", u"\"", u"~", u"", u"|",
    u"Z", u"X", u"C", u"V", u"B", u"N", u"M", u"<", u">", u"?",
};

// The view refers to a string literal, so it stays valid for the whole run. Code 0x1E, for
// example, lands on index 28, which is u"a".
std::u16string_view KeyChar(const char16_t* const (&table)[kCharKeys], int code)
{
    if (code < kFirstCharKey || code > kLastCharKey) return {};
    return table[code - kFirstCharKey];
}
} // namespace

std::u16string_view KeyCharUnshifted(int code) { return KeyChar(kUnshifted, code); }
std::u16string_view KeyCharShifted(int code) { return KeyChar(kShifted, code); }

InputBackend* GetInputBackend() { return g_backend.load(); }
// Replaces the pointer alone: a thread that has already fetched the old back end may still be
// calling it, so the old one must outlive those calls.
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
    // The coordinates are filled in either way; before the first SetTextInputRect they are zeros
    // and the result is false.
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
    // Counts repeated speeds as well, so a test can tell a second identical call from none.
    ++m_rumble[user].calls;
}

bool ScriptedInput::ReadKeyboard(uint8_t keys[256])
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // `keys` is left untouched here, so the caller must not use it after false.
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
