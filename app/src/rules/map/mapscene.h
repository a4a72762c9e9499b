#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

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
    // and deletes its map object (the horse only leaves the map); kinds
    // above 5 and places without an animal are ignored.
    virtual void SendAnimalAway(int32_t kind, int32_t index);
    // Clears the away mark of `kind`'s building or list and puts the
    // animal's map object back at its home; the horse comes back to the
    // farm when its object is missing.
    virtual void BringAnimalBack(int32_t kind);
    // The animal of `kind` that is away, -1 for none. The horse (0) counts
    // as away while event variable 649 or 684 is set.
    virtual int32_t GetAwayAnimalIndex(int32_t kind) const;

    // Map objects by their index in the map manager's table.
    // Spawns the object on the current map and takes it under event
    // control unless it already is.
    virtual void SpawnObject(int32_t /*object*/) {}
    // Deletes the object from the map.
    virtual void DeleteObject(int32_t /*object*/, int32_t /*value*/) {}
    // Puts the object at (map, x, y) facing `direction`, under event
    // control.
    virtual void PlaceObject(int32_t /*object*/, int32_t /*map*/, int32_t /*x*/, int32_t /*y*/,
                             int32_t /*direction*/)
    {
    }
    enum ObjectQuery : int32_t { kObjectX = 0, kObjectY = 1, kObjectFacing = 2, kObjectMap = 3 };
    // x or y in whole pixels (0 for an empty entry), facing, or map id
    // (573 for an empty entry). This scene holds no objects.
    virtual int32_t GetObjectPosition(int32_t object, int32_t query) const;

    // The last two of the map manager's cell-map edits: feed slot i of the
    // barn or of the coop drawn filled.
    enum TileMapForm : int32_t { kTileMapBarnFeed = 6, kTileMapCoopFeed = 7 };
    virtual void EditTileMap(int32_t /*form*/, int32_t /*i*/) {}
    // Shows slot i of the coop marked (the nest for 0) and refreshes the
    // coop's background prop i.
    virtual void MarkCoopSlot(int32_t /*i*/) {}
    // The house's displayed item; the house model shows it on map 30.
    virtual void SetDisplayedItem(int32_t item);
    // Sets the switch of map 19, 30 or 40 (other maps: nothing) and
    // refreshes the background when it is the current map.
    virtual void SetMapSwitch(int32_t map);
    // Gets the player off a ridden horse and sends the horse home.
    virtual void DismountHorse() {}

    // The text buffer the field prints from: kMessageBufferSize wide
    // characters, a terminator among them.
    static constexpr std::size_t kMessageBufferSize = 900;
    std::span<char16_t, kMessageBufferSize> GetMessageBuffer();
    // Prints the zero-terminated `text` in the message window at `speed`
    // while one is held; this scene holds none.
    virtual void PrintMessage(const char16_t* /*text*/, int32_t /*speed*/) {}

    // >>> presentation block (issue 36 helper edits only inside this block)
    // <<< presentation block

    int32_t GetRequestCode() const;
    void SetRequestCode(int32_t code);
    uint16_t GetWaitCounter() const;
    // Every map object is under event control while a script runs.
    bool IsMapFrozen() const;
    FarmMainData* GetFarmMainData() const;

private:
    // One frame of the waits on the fade, save, task and fireworks
    // services (request codes 18, 19, 31, 33, 34); ends the wait by
    // setting the request code back to kRequestScript.
    void UpdateServiceWait();

    std::unique_ptr<Implement> m_impl;
};

} // namespace MAP
} // namespace FARMMAIN
