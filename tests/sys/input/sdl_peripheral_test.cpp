/*
 * Sends synthetic SDL key events through the real SDL back end and checks that they reach the game
 * buttons and the move vector.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>

#include "platform/input/sdlinput.h"
#include "sys/input/ccontroller.h"
#include "sys/input/cperipheral.h"

namespace pel::test {
namespace {

void PushKey(SDL_Scancode scancode, bool down)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scancode;
    // SDL copies the event into its queue, so a local variable is enough.
    SDL_PushEvent(&e);
}

// Real SDL events through the SDL back end up to the game buttons.
TEST(SdlPeripheral, PushedKeysDriveGameButtons)
{
    // The final 0 keeps a driver already chosen in the environment. SDL reads the variable when
    // video starts, so it must be set before Open().
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    std::unique_ptr<platform::SdlInput> sdl = platform::SdlInput::Open();
    if (!sdl) GTEST_SKIP() << SDL_GetError();
    platform::SetInputBackend(sdl.get());
    SetButtonBindingSource({[](int) { return 0u; }, [](int n) { return uint8_t(n == 14 ? 0x11 : 0); }});
    {
        // This scope destroys both devices before the back end is taken away.
        CController controller;
        CPeripheral peripheral;
        PushKey(SDL_SCANCODE_W, true);
        peripheral.Update();
        EXPECT_TRUE(IsButtonTrigger(14));
        EXPECT_FLOAT_EQ(GetMoveStickVector().x(), -1.0f);
        // No new event arrives, so hold must come from remembered key state.
        peripheral.Update();
        EXPECT_TRUE(IsButtonHold(14));
        EXPECT_FALSE(IsButtonTrigger(14));
        PushKey(SDL_SCANCODE_W, false);
        peripheral.Update();
        EXPECT_FALSE(IsButtonHold(14));
    }
    // Events left in the queue would otherwise reach later SDL tests.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SetButtonBindingSource({});
    platform::SetInputBackend(nullptr);
}

} // namespace
} // namespace pel::test
