#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string_view>

namespace pel::platform {

// One game pad read in the XInput convention: stick values -32768..32767
// with up positive, triggers 0-255.
struct PadReading {
    uint16_t buttons = 0;
    uint8_t leftTrigger = 0;
    uint8_t rightTrigger = 0;
    int16_t thumbLX = 0;
    int16_t thumbLY = 0;
    int16_t thumbRX = 0;
    int16_t thumbRY = 0;
};

enum PadButton : uint16_t {
    kPadDpadUp = 0x0001,
    kPadDpadDown = 0x0002,
    kPadDpadLeft = 0x0004,
    kPadDpadRight = 0x0008,
    kPadStart = 0x0010,
    kPadBack = 0x0020,
    kPadLeftThumb = 0x0040,
    kPadRightThumb = 0x0080,
    kPadLeftShoulder = 0x0100,
    kPadRightShoulder = 0x0200,
    kPadA = 0x1000,
    kPadB = 0x2000,
    kPadX = 0x4000,
    kPadY = 0x8000,
};

constexpr int kPadUsers = 4;

// The pads (four user indices), the keyboard device and the text-input
// placement. Reads come from the game thread; a back end that is fed on
// another thread guards its state itself.
class InputBackend {
public:
    virtual ~InputBackend() = default;

    virtual bool IsPadConnected(int user) = 0;
    // False when no pad is at the user index; `out` is then untouched.
    virtual bool ReadPad(int user, PadReading& out) = 0;
    // Motor speeds stay until the next call.
    virtual void SetRumble(int user, uint16_t left, uint16_t right) = 0;
    // 256 bytes indexed by DirectInput key code, bit 7 set while down.
    // False when the device gives nothing this time.
    virtual bool ReadKeyboard(uint8_t keys[256]) = 0;
    // Where the input method's composition window goes (window client
    // coordinates); called on the window thread.
    virtual void SetTextInputRect(int x, int y) = 0;
};

// The text a key types on the US layout, by DirectInput code: the
// digits, letters and punctuation of codes 0x02-0x35, without and with
// Shift. Empty for a key that types nothing (Backspace, Tab, Enter, the
// modifiers) and for every other code.
std::u16string_view KeyCharUnshifted(int code);
std::u16string_view KeyCharShifted(int code);

// The back end in use; null until one is installed (then nothing is
// connected and no key is down). Not owned.
InputBackend* GetInputBackend();
void SetInputBackend(InputBackend* backend);

// A back end that does what it is told, for tests and headless runs.
// Every operation takes its own lock, so a test can feed it from a second
// thread.
class ScriptedInput : public InputBackend {
public:
    void SetPad(int user, bool connected, const PadReading& reading = {});
    void SetKey(uint8_t code, bool down);
    void ClearKeys();
    // The keyboard reads fail (as a lost device does) while set.
    void SetKeyboardLost(bool lost);

    struct Rumble {
        uint16_t left = 0;
        uint16_t right = 0;
        int calls = 0;
    };
    Rumble GetRumble(int user) const;
    bool GetTextInputRect(int& x, int& y) const;

    // The input back end's operations, as every back end declares them.
    bool IsPadConnected(int user) override;
    bool ReadPad(int user, PadReading& out) override;
    void SetRumble(int user, uint16_t left, uint16_t right) override;
    bool ReadKeyboard(uint8_t keys[256]) override;
    void SetTextInputRect(int x, int y) override;

private:
    mutable std::mutex m_mutex;
    bool m_connected[kPadUsers] = {};
    PadReading m_pads[kPadUsers];
    Rumble m_rumble[kPadUsers];
    std::array<uint8_t, 256> m_keys{};
    bool m_keyboardLost = false;
    bool m_rectSet = false;
    int m_rectX = 0;
    int m_rectY = 0;
};

} // namespace pel::platform
