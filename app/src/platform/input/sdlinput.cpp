// Pads and keyboard through SDL: the scancode table, the event watch and the reads.
#include "platform/input/sdlinput.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace pel::platform {

namespace {

// Keeps up to four pads and the keyboard's state, fed by SDL's event watch and handed out by the
// back end's reads. Key events pass through a table built at compile time into m_keys, which
// ReadKeyboard copies out. Device events just open and close pads; ReadPad asks SDL for buttons
// and axes at the moment of the call. SDL may run the watch on another thread than the reader's,
// so m_mutex guards the pad slots and the key bytes. Open starts the SDL subsystems that the
// destructor later quits.
struct KeyPair {
    SDL_Scancode scancode;
    uint8_t dik;
};

// The one table from SDL scancodes to the DirectInput codes the game
// uses for bindings, key icons and raw key tests.
constexpr KeyPair kKeyTable[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04}, {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08}, {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_MINUS, 0x0C}, {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12}, {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15}, {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18}, {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A}, {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24}, {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27}, {SDL_SCANCODE_APOSTROPHE, 0x28}, {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_LSHIFT, 0x2A}, {SDL_SCANCODE_BACKSLASH, 0x2B}, {SDL_SCANCODE_NONUSHASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D}, {SDL_SCANCODE_C, 0x2E}, {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33}, {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_RSHIFT, 0x36}, {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_LALT, 0x38},
    {SDL_SCANCODE_SPACE, 0x39}, {SDL_SCANCODE_CAPSLOCK, 0x3A},
    {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_F2, 0x3C}, {SDL_SCANCODE_F3, 0x3D}, {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F}, {SDL_SCANCODE_F6, 0x40}, {SDL_SCANCODE_F7, 0x41}, {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43}, {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45}, {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_KP_7, 0x47}, {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B}, {SDL_SCANCODE_KP_5, 0x4C}, {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F}, {SDL_SCANCODE_KP_2, 0x50}, {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56}, {SDL_SCANCODE_F11, 0x57}, {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_F13, 0x64}, {SDL_SCANCODE_F14, 0x65}, {SDL_SCANCODE_F15, 0x66},
    {SDL_SCANCODE_LANG3, 0x70}, {SDL_SCANCODE_INTERNATIONAL2, 0x70}, {SDL_SCANCODE_INTERNATIONAL1, 0x73},
    {SDL_SCANCODE_INTERNATIONAL4, 0x79}, {SDL_SCANCODE_INTERNATIONAL5, 0x7B},
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D},
    {SDL_SCANCODE_KP_EQUALS, 0x8D}, {SDL_SCANCODE_AUDIOPREV, 0x90}, {SDL_SCANCODE_LANG2, 0x94},
    {SDL_SCANCODE_STOP, 0x95}, {SDL_SCANCODE_AUDIONEXT, 0x99},
    {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_RCTRL, 0x9D}, {SDL_SCANCODE_MUTE, 0xA0},
    {SDL_SCANCODE_CALCULATOR, 0xA1}, {SDL_SCANCODE_AUDIOPLAY, 0xA2}, {SDL_SCANCODE_AUDIOSTOP, 0xA4},
    {SDL_SCANCODE_VOLUMEDOWN, 0xAE}, {SDL_SCANCODE_VOLUMEUP, 0xB0}, {SDL_SCANCODE_AC_HOME, 0xB2},
    {SDL_SCANCODE_KP_COMMA, 0xB3}, {SDL_SCANCODE_KP_DIVIDE, 0xB5}, {SDL_SCANCODE_PRINTSCREEN, 0xB7},
    {SDL_SCANCODE_RALT, 0xB8}, {SDL_SCANCODE_PAUSE, 0xC5}, {SDL_SCANCODE_HOME, 0xC7},
    {SDL_SCANCODE_UP, 0xC8}, {SDL_SCANCODE_PAGEUP, 0xC9}, {SDL_SCANCODE_LEFT, 0xCB},
    {SDL_SCANCODE_RIGHT, 0xCD}, {SDL_SCANCODE_END, 0xCF}, {SDL_SCANCODE_DOWN, 0xD0},
    {SDL_SCANCODE_PAGEDOWN, 0xD1}, {SDL_SCANCODE_INSERT, 0xD2}, {SDL_SCANCODE_DELETE, 0xD3},
    {SDL_SCANCODE_LGUI, 0xDB}, {SDL_SCANCODE_RGUI, 0xDC}, {SDL_SCANCODE_APPLICATION, 0xDD},
    {SDL_SCANCODE_POWER, 0xDE}, {SDL_SCANCODE_SLEEP, 0xDF},
};

// Turns the pair list into an array indexed by scancode, so a lookup needs no search. Scancodes
// missing from the list keep 0, which means "no key" to the callers. Two scancodes may share a
// code, as BACKSLASH and NONUSHASH do with 0x2B.
struct ScancodeMap {
    uint8_t dik[SDL_NUM_SCANCODES] = {};
    constexpr ScancodeMap()
    {
        for (const KeyPair& p : kKeyTable) {
            dik[p.scancode] = p.dik;
        }
    }
};
constexpr ScancodeMap kScancodeMap;

// -32768 has no positive counterpart in 16 bits, so it becomes 32767; without that case the cast
// would give -32768 again and full up would read as full down.
int16_t FlipAxis(int16_t v)
{
    // SDL's vertical axes point down; the pad reading's point up.
    return v == INT16_MIN ? INT16_MAX : static_cast<int16_t>(-v);
}

uint8_t TriggerByte(int16_t v)
{
    // SDL's triggers run 0-32767; the reading's 0-255.
    if (v <= 0) return 0;
    // Adding 16383, half the divisor, rounds to the nearest step: 16384 gives 128, 32767 gives
    // 255, and values up to 64 still give 0. The product needs int, as it goes far beyond 16 bits.
    return static_cast<uint8_t>((static_cast<int>(v) * 255 + 16383) / 32767);
}

} // namespace

uint8_t ScancodeToDik(int scancode)
{
    return (scancode >= 0 && scancode < SDL_NUM_SCANCODES) ? kScancodeMap.dik[scancode] : 0;
}

// Returns null when SDL cannot start the subsystems; no object exists then, so the destructor's
// matching quit does not run.
std::unique_ptr<SdlInput> SdlInput::Open()
{
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        return nullptr;
    }
    std::unique_ptr<SdlInput> in(new SdlInput());
    // The watch is added before the present pads are listed, so that one plugged in between the
    // two steps is not missed. A pad seen both ways is caught by the instance check in OpenDevice.
    SDL_AddEventWatch(&SdlInput::Watch, in.get());
    // Pads already present at start send no added event to a late watch.
    for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) {
        in->OpenDevice(i);
    }
    return in;
}

SdlInput::~SdlInput()
{
    // The watch goes first so that no later event reaches an object being torn down. The pads are
    // closed next, while the controller subsystem that owns them is still running.
    SDL_DelEventWatch(&SdlInput::Watch, this);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (int u = 0; u < kPadUsers; ++u) {
            if (m_pads[u]) SDL_GameControllerClose(m_pads[u]);
            m_pads[u] = nullptr;
            m_instance[u] = -1;
        }
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

int SdlInput::Watch(void* self, SDL_Event* e)
{
    if (self && e) static_cast<SdlInput*>(self)->HandleEvent(*e);
    // SDL ignores the result of an event watch, so this drops nothing from the queue.
    return 0;
}

// Takes a device index, which is a place in SDL's current list and can shift as devices come and
// go. The instance id stays with the device while it is connected, so that is what the slots
// remember.
void SdlInput::OpenDevice(int deviceIndex)
{
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int u = 0; u < kPadUsers; ++u) {
        // Already open in some slot. All slots are checked before a free one is taken, since a gap
        // may come before the pad's own slot.
        if (m_pads[u] && m_instance[u] == id) return;
    }
    for (int u = 0; u < kPadUsers; ++u) {
        // The lowest free slot becomes the user index: with users 0 and 1 present and 0 unplugged,
        // the next pad is user 0 and the other stays 1. With four pads open a further one is not
        // opened.
        if (!m_pads[u]) {
            SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
            if (!gc) return;
            m_pads[u] = gc;
            m_instance[u] = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
            return;
        }
    }
}

void SdlInput::CloseInstance(int instanceId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int u = 0; u < kPadUsers; ++u) {
        if (m_pads[u] && m_instance[u] == instanceId) {
            SDL_GameControllerClose(m_pads[u]);
            m_pads[u] = nullptr;
            m_instance[u] = -1;
        }
    }
}

void SdlInput::HandleEvent(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // `which` is a device index in the added event but an instance id in the removed one,
        // hence the two different helpers.
        OpenDevice(e.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        CloseInstance(e.cdevice.which);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        uint8_t code = ScancodeToDik(e.key.keysym.scancode);
        if (code != 0) {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Bit 7 marks a key as down, so the Up arrow stores 0x80 at 0xC8. Repeated key-down
            // events write the same value again.
            m_keys[code] = e.type == SDL_KEYDOWN ? 0x80 : 0;
        }
        break;
    }
    case SDL_WINDOWEVENT:
        // Like a foreground keyboard device, keys held when the window
        // loses the focus are let go.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            std::lock_guard<std::mutex> lock(m_mutex);
            std::memset(m_keys, 0, sizeof(m_keys));
        }
        break;
    default:
        break;
    }
}

bool SdlInput::IsPadConnected(int user)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A slot can still hold a pad that has been unplugged but whose removed event has not been
    // handled yet, so SDL is asked too.
    return user >= 0 && user < kPadUsers && m_pads[user] && SDL_GameControllerGetAttached(m_pads[user]);
}

bool SdlInput::ReadPad(int user, PadReading& out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (user < 0 || user >= kPadUsers || !m_pads[user]) return false;
    SDL_GameController* gc = m_pads[user];
    if (!SDL_GameControllerGetAttached(gc)) return false;

    struct Map {
        SDL_GameControllerButton button;
        uint16_t bit;
    };
    static constexpr Map kButtons[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, kPadDpadUp}, {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kPadDpadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kPadDpadLeft}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kPadDpadRight},
        {SDL_CONTROLLER_BUTTON_START, kPadStart}, {SDL_CONTROLLER_BUTTON_BACK, kPadBack},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, kPadLeftThumb}, {SDL_CONTROLLER_BUTTON_RIGHTSTICK, kPadRightThumb},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kPadLeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kPadRightShoulder},
        {SDL_CONTROLLER_BUTTON_A, kPadA}, {SDL_CONTROLLER_BUTTON_B, kPadB},
        {SDL_CONTROLLER_BUTTON_X, kPadX}, {SDL_CONTROLLER_BUTTON_Y, kPadY},
    };
    // Filled from zero on each call, so buttons that are up stay clear, and copied to `out` once
    // complete.
    PadReading r;
    for (const Map& m : kButtons) {
        if (SDL_GameControllerGetButton(gc, m.button)) r.buttons |= m.bit;
    }
    r.thumbLX = SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_LEFTX);
    r.thumbLY = FlipAxis(SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_LEFTY));
    r.thumbRX = SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_RIGHTX);
    r.thumbRY = FlipAxis(SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_RIGHTY));
    r.leftTrigger = TriggerByte(SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    r.rightTrigger = TriggerByte(SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    out = r;
    return true;
}

void SdlInput::SetRumble(int user, uint16_t left, uint16_t right)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (user < 0 || user >= kPadUsers || !m_pads[user]) return;
    // SDL rumble takes a duration where the pad's motors otherwise run until
    // told; the engine stops every rumble itself, so ask for the longest.
    SDL_GameControllerRumble(m_pads[user], left, right, 0xFFFF);
}

bool SdlInput::ReadKeyboard(uint8_t keys[256])
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::memcpy(keys, m_keys, sizeof(m_keys));
    return true;
}

// SDL wants an area rather than a point, so the position becomes a one-by-one rectangle. No member
// is touched, so no lock is taken.
void SdlInput::SetTextInputRect(int x, int y)
{
    SDL_Rect rect{x, y, 1, 1};
    SDL_SetTextInputRect(&rect);
}

} // namespace pel::platform
