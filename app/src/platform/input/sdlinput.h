#pragma once

#include <memory>
#include <mutex>

#include "platform/input/pinput.h"

union SDL_Event;
struct _SDL_GameController;

namespace pel::platform {

// The DirectInput key code (1-255) for an SDL scancode; 0 for a key that
// has no code.
uint8_t ScancodeToDik(int scancode);

// Pads through SDL game controllers (with SDL's controller mapping
// database; SDL_GAMECONTROLLERCONFIG adds mappings) and the keyboard
// through the scancode table. SDL delivers its events on the thread that
// pumps them (the window thread); an event watch takes what this needs
// from them, so the window's own event handling is left as it is. Reads
// from the game thread meet the watch under one lock.
class SdlInput : public InputBackend {
public:
    // Null when SDL's game-controller subsystem cannot start.
    static std::unique_ptr<SdlInput> Open();
    ~SdlInput() override;

    // What the event watch does with each event; public for tests.
    void HandleEvent(const SDL_Event& e);

    // The input back end's operations, as every back end declares them.
    bool IsPadConnected(int user) override;
    bool ReadPad(int user, PadReading& out) override;
    void SetRumble(int user, uint16_t left, uint16_t right) override;
    bool ReadKeyboard(uint8_t keys[256]) override;
    void SetTextInputRect(int x, int y) override;

private:
    SdlInput() = default;
    static int Watch(void* self, SDL_Event* e);
    void OpenDevice(int deviceIndex);
    void CloseInstance(int instanceId);

    std::mutex m_mutex;
    _SDL_GameController* m_pads[kPadUsers] = {};
    int m_instance[kPadUsers] = {-1, -1, -1, -1};
    uint8_t m_keys[256] = {};
};

} // namespace pel::platform
