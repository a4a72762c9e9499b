#pragma once

#include <cstdint>
#include <memory>

#include "rules/runtime/scene/scene.h"

namespace FARMMAIN {

struct FarmMainData;

namespace MAP {

// What the field scene waits for before it runs the event script again.
// The commands of the event scripts set these; every wait that ends sets
// the code back to kRequestScript.
enum RequestCode : int32_t {
    kRequestIdle = 0,
    kRequestScript = 2,
    kRequestOpenMessage = 14,
    kRequestCloseMessage = 15,
    kRequestPrintMessage = 16,
    kRequestPrintForAnswer = 17,
    kRequestFadeOut = 18,
    kRequestFadeIn = 19,
    kRequestChoice = 20,
    kRequestWaitFrames = 21,
    kRequestObjectWalk = 22,
    kRequestScroll = 23,
    kRequestSubScene = 24,
    kRequestPlayerAction = 25,
    kRequestObject108 = 28,
    kRequestMapChange = 30,
    kRequestSave = 31,
    kRequestTaskEnd = 32,
    kRequestTaskResult = 33,
    kRequestFireworks = 34,
    kRequestActionMotion = 35,
};

// The running field scene of the game rules. It runs the farm script
// player of the main scene (FARMMAIN::FarmMain) while a script runs and
// waits for what the script's commands asked for.
class MapScene : public Scene {
public:
    class Implement;

    // `data` is the game-state record the scene plays on; not owned. The
    // scene attaches itself to the main scene's script player.
    explicit MapScene(FarmMainData* data);
    ~MapScene() override;

    std::unique_ptr<SceneGenerator> Run() override;
    // One frame of the field.
    std::unique_ptr<SceneGenerator> Step() override;

    // Starts script `script` with `param` on the main scene's player,
    // freezes the map and runs the script from the next frame on (or, when
    // a running script called this, from its next instruction).
    virtual void StartScript(int32_t script, int32_t param);
    // Lets the script resume on the frame on which the low 16 bits of
    // `frames` have counted down to 1 (0 counts 65536 frames).
    virtual void WaitFrames(int32_t frames);

    // Asks for the house background to be rebuilt from the house record.
    // There is no map manager yet to do it, so this scene does nothing.
    virtual void RefreshHouse() {}
    // Closes the clock, menu and message windows; this scene holds none.
    virtual void CloseWindows() {}
    // Animal kinds as the scripts name them: 0 the horse, 1 cow, 2 sheep,
    // 3 hen, 4 dog, 5 rabbit. Marks animal `index` of `kind` away from home
    // (the horse only leaves the map); kinds above 5 are ignored.
    virtual void SendAnimalAway(int32_t kind, int32_t index);
    // Clears the away mark of `kind`'s building or list.
    virtual void BringAnimalBack(int32_t kind);
    // The animal of `kind` that is away, -1 for none. The horse (0) counts
    // as away while event variable 649 or 684 is set.
    virtual int32_t GetAwayAnimalIndex(int32_t kind) const;

    int32_t GetRequestCode() const;
    void SetRequestCode(int32_t code);
    uint16_t GetWaitCounter() const;
    // Every map object is under event control while a script runs.
    bool IsMapFrozen() const;
    FarmMainData* GetFarmMainData() const;

private:
    std::unique_ptr<Implement> m_impl;
};

} // namespace MAP
} // namespace FARMMAIN
