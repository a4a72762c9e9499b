#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "rules/runtime/ctasklist.h"
#include "rules/runtime/handheld.h"
#include "rules/runtime/handheldsound.h"
#include "rules/runtime/hardwarefade.h"
#include "rules/runtime/keyrecord.h"
#include "rules/runtime/registerblock.h"
#include "rules/runtime/spritelist.h"
#include "rules/runtime/transferqueue.h"

struct SpriteRange {
    uint8_t firstSprite = 0;
    uint8_t firstAffine = 32; // masked to five bits: 0
};

// The emulated handheld as one scene body sees it. Nothing of it reaches
// the screen; it keeps the rule layer's drawing and animation code working.
// The last step of a scene's frame: hands `tasks` to the V-sync list for one
// V-blank and takes it back. The V-blank is never raised, so nothing runs.
void EndHandheldFrame(cTaskList& tasks, HandheldSound::VSyncTask& vsync);

class GeneralEnvironment {
public:
    // The body; its first member is the key record.
    struct Hardware {
        KeyRecord keys;
        TransferQueue transfers;
        RegisterBlock registers;
        SpriteList sprites;
        std::unique_ptr<HandheldSound::VSyncTask> vsync;
        cTaskList tasks;

        Hardware(KeyRepeat repeat, SpriteRange range);
    };

    GeneralEnvironment();
    explicit GeneralEnvironment(KeyRepeat repeat);
    explicit GeneralEnvironment(SpriteRange range);
    GeneralEnvironment(KeyRepeat repeat, SpriteRange range);
    virtual ~GeneralEnvironment();

    GeneralEnvironment(const GeneralEnvironment&) = delete;
    GeneralEnvironment& operator=(const GeneralEnvironment&) = delete;

    // Reads the keys (no key in this system unless a key source is set) and
    // returns the repeated keys.
    KeySet UpdateRepeatKeys();
    KeySet GetHeldKeys() const;
    KeySet GetTriggeredKeys() const;
    KeySet GetRepeatedKeys() const;
    uint16_t GetRepeatDelay() const;
    uint16_t GetRepeatInterval() const;
    void SetRepeatDelay(uint16_t delay);
    void SetRepeatInterval(uint16_t interval);

    TransferQueue& GetTransferQueue();
    RegisterBlock& GetIoRegisters();
    SpriteList& GetSpriteList();
    cTaskList& GetTaskList();
    cLockedTaskList<0>& GetVSyncTaskList();
    Hardware& GetHardware();

    // Set and clear forced blank in the register block, then wait for the
    // V-blank; they return 0x80 and 0xFF7F.
    uint16_t BeginForcedBlank();
    uint16_t EndForcedBlank();

    // Ends the scene's frame: hands the task list to the V-sync list for one
    // V-blank and takes it back.
    void WaitFrame();

    // The scenes' white fade with mosaic at the usual speed, in or out: the
    // blend set, the fade started and its task queued.
    void StartSceneFade(HardwareFade::Task& fade, bool in);
    // The same, run to its end; `drawFrame` draws each frame's sprites.
    void RunSceneFade(HardwareFade::Task& fade, bool in, const std::function<void()>& drawFrame);

private:
    std::unique_ptr<Hardware> m_hardware;
};
