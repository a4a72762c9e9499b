// The emulated handheld a scene body sees: its hardware, repeating keys and transfer queue.
#include "rules/runtime/generalenvironment.h"

// Sets up and serves the hardware state of one scene: key record, transfer queue, register block,
// sprite list, V-sync task and the scene's own task list. The constructor body resets the
// registers before it enables the V-blank interrupt in them. A scene works on this state through
// the accessors and ends each frame with WaitFrame, which lends the task list to the V-sync list
// for one V-blank. The fade helpers build on that same task list and frame step.
GeneralEnvironment::Hardware::Hardware(KeyRepeat repeat, SpriteRange range) : keys(repeat), transfers("scene transfer queue")
{
    ResetRegisterBlock(registers);
    InitSpriteList(sprites, range.firstSprite, range.firstAffine);
    HandheldSound::CreateVSyncTask(vsync);
    EnableVBlankInterrupt(registers);
}

GeneralEnvironment::GeneralEnvironment() : GeneralEnvironment(KeyRepeat{}, SpriteRange{}) {}

GeneralEnvironment::GeneralEnvironment(KeyRepeat repeat) : GeneralEnvironment(repeat, SpriteRange{}) {}

GeneralEnvironment::GeneralEnvironment(SpriteRange range) : GeneralEnvironment(KeyRepeat{}, range) {}

GeneralEnvironment::GeneralEnvironment(KeyRepeat repeat, SpriteRange range)
    : m_hardware(std::make_unique<Hardware>(repeat, range))
{
}

GeneralEnvironment::~GeneralEnvironment() = default;

// Of the key methods here this one alone reads the keys; the getters below answer from the record,
// so call it once per frame before them.
KeySet GeneralEnvironment::UpdateRepeatKeys() { return m_hardware->keys.Update(HandheldReadKeys()); }

KeySet GeneralEnvironment::GetHeldKeys() const { return KeySet::FromWord(m_hardware->keys.Held()); }

KeySet GeneralEnvironment::GetTriggeredKeys() const { return KeySet::FromWord(m_hardware->keys.Triggered()); }

KeySet GeneralEnvironment::GetRepeatedKeys() const { return KeySet::FromWord(m_hardware->keys.Repeated()); }

uint16_t GeneralEnvironment::GetRepeatDelay() const { return m_hardware->keys.GetRepeatDelay(); }

uint16_t GeneralEnvironment::GetRepeatInterval() const { return m_hardware->keys.GetRepeatInterval(); }

void GeneralEnvironment::SetRepeatDelay(uint16_t delay) { m_hardware->keys.SetRepeatDelay(delay); }

void GeneralEnvironment::SetRepeatInterval(uint16_t interval) { m_hardware->keys.SetRepeatInterval(interval); }

TransferQueue& GeneralEnvironment::GetTransferQueue() { return m_hardware->transfers; }

RegisterBlock& GeneralEnvironment::GetIoRegisters() { return m_hardware->registers; }

SpriteList& GeneralEnvironment::GetSpriteList() { return m_hardware->sprites; }

cTaskList& GeneralEnvironment::GetTaskList() { return m_hardware->tasks; }

cLockedTaskList<0>& GeneralEnvironment::GetVSyncTaskList() { return *m_hardware->vsync->GetTaskList(); }

GeneralEnvironment::Hardware& GeneralEnvironment::GetHardware() { return *m_hardware; }

uint16_t GeneralEnvironment::BeginForcedBlank()
{
    RegisterBlock& r = m_hardware->registers;
    r.Set16(kRegDisplayControl, r.Get16(kRegDisplayControl) | kDisplayControlForcedBlank);
    WaitVBlank();
    // The return value is the constant OR mask, not the register's new content; EndForcedBlank
    // returns the matching AND mask.
    return kDisplayControlForcedBlank;
}

uint16_t GeneralEnvironment::EndForcedBlank()
{
    RegisterBlock& r = m_hardware->registers;
    r.Set16(kRegDisplayControl, r.Get16(kRegDisplayControl) & ~kDisplayControlForcedBlank);
    WaitVBlank();
    return static_cast<uint16_t>(~kDisplayControlForcedBlank);
}

void EndHandheldFrame(cTaskList& tasks, HandheldSound::VSyncTask& vsync)
{
    // A task can be in one list at a time, so Add pulls `tasks` out of any list that held it. When
    // the V-blank is raised, the V-sync list runs `frame`, which in turn runs `tasks`.
    cTaskList frame;
    frame.Add(&tasks);
    vsync.GetTaskList()->Add(&frame);
    WaitVBlank();
    // Goes through the V-sync list's own Remove, and so its interrupt guard, before `frame` is
    // destroyed.
    vsync.GetTaskList()->Remove(&frame);
    // Leaving scope detaches `tasks` from the frame list again.
}

void GeneralEnvironment::WaitFrame() { EndHandheldFrame(m_hardware->tasks, *m_hardware->vsync); }

void GeneralEnvironment::StartSceneFade(HardwareFade::Task& fade, bool in)
{
    GetIoRegisters().Set16(kRegBlendControl, 0x3F);
    if (in) {
        HardwareFade::StartFadeIn(fade.GetState(), HardwareFade::kSceneSpeed, HardwareFade::kModeWhite, true);
    } else {
        HardwareFade::StartFadeOut(fade.GetState(), HardwareFade::kSceneSpeed, HardwareFade::kModeWhite, true);
    }
    GetTaskList().Add(&fade);
}

void GeneralEnvironment::RunSceneFade(HardwareFade::Task& fade, bool in, const std::function<void()>& drawFrame)
{
    StartSceneFade(fade, in);
    do {
        // Each pass starts the sprite list over from sprite 0, whatever range the constructor was
        // given, so that drawFrame does not append to the previous frame's cells.
        InitSpriteList(GetSpriteList(), 0, 0);
        drawFrame();
        WaitFrame();
    } while (fade.IsLinked());
}
