#pragma once

#include <cstdint>
#include <memory>

#include "rules/runtime/ctasklist.h"
#include "rules/runtime/registerblock.h"

// A fade of the handheld picture to white or black, optionally with a
// growing mosaic, through the brightness and mosaic registers. One step a
// frame; the registers show the progress before the step's advance.
class HardwareFade {
public:
    enum Mode : int32_t {
        kModeNone = 0,  // leave the brightness alone
        kModeWhite = 1,
        kModeBlack = 2,
    };

    // The scenes' usual step: a whole fade in 30 frames.
    static constexpr int16_t kSceneSpeed = 2185;

    struct State {
        RegisterBlock* registers = nullptr; // null: the emulated I/O area
        int16_t speed = 0;                  // 0: no fade running
        int32_t mode = kModeNone;
        bool mosaic = false;
        uint16_t progress = 0; // 0 no effect .. 0xFFFF full effect
    };
    using Holder = std::unique_ptr<State>;

    static void Create(Holder& holder, RegisterBlock* registers);
    static void Destroy(Holder& holder);
    // From full effect down to none.
    static void StartFadeIn(Holder& holder, int16_t speed, int32_t mode, bool mosaic);
    // From none up to full effect.
    static void StartFadeOut(Holder& holder, int16_t speed, int32_t mode, bool mosaic);
    // True while the fade runs; false when none was running or it has just
    // ended.
    static bool Step(Holder& holder);
    static RegisterBlock* Rebind(Holder& holder, RegisterBlock* registers);
    static int16_t SetSpeed(Holder& holder, int16_t speed);
    static int16_t GetSpeed(const Holder& holder);

    // Register levels of a progress value.
    static uint16_t BrightnessLevel(uint16_t progress);
    static uint16_t MosaicSize(uint16_t progress);

    // The fade as a cooperative task.
    class Task : public cTask {
    public:
        explicit Task(RegisterBlock* registers);
        ~Task() override;
        bool Run() override { return Step(m_state); }
        Holder& GetState() { return m_state; }

    private:
        Holder m_state;
    };
};
