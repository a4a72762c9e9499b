#pragma once

#include <array>
#include <optional>
#include <vector>

#include "ui/gamestate/gamestatetypes.h"

// What the farm map shows, each thing on its map at its map position.
struct FarmMapThing {
    int32_t map = 0;
    float x = 0.0f;
    float y = 0.0f;
    // Pets: the kind value; dwarfs: the map object; barn: the variant;
    // coop: 0 rabbit, 1 hen, 2 hen with the byte-504 value set.
    int32_t value = 0;
    // Barn: a cow; coop hens: age above 6.
    bool flag = false;
};
struct FarmMapSources {
    // The honey-tree slots: state (0 none), the honey byte and the place.
    struct Slot {
        int32_t state = 0;
        bool honey = false;
        int16_t x = 0;
        int16_t y = 0;
    };
    struct FarmObject {
        int32_t kind = 0;
        int16_t x = 0;
        int16_t y = 0;
    };
    // Only pets and dwarfs whose map object exists, the barn and coop
    // without their pending slots.
    std::vector<FarmMapThing> pets;
    std::vector<FarmMapThing> dwarfs;
    std::vector<FarmMapThing> barn;
    std::vector<FarmMapThing> coop;
    std::vector<FarmMapThing> coopPlaces;
    std::array<Slot, 5> honeyTrees{};
    std::vector<FarmObject> farmObjects;
    std::optional<FarmMapThing> player;
};

// The record's presence, the script variables and story bytes, and the running
// field as the UI reads it: its map and map objects, its scripts, the event and
// freeze state, the song, and what the farm and town maps mark. Every read
// answers "none" and every change does nothing until the rules install their
// live view (ui/gamestateview.h).
class FieldView {
public:
    static constexpr int32_t kNoItem = GameStateNone::kNoItem;

    virtual ~FieldView() = default;

    // Whether a record is there to read and change.
    virtual bool HasRecord() const { return false; }

    // A numbered script variable; 0 without a record.
    virtual int32_t GetScriptVar(uint32_t /*id*/) const { return 0; }
    virtual void SetScriptVar(uint32_t /*id*/, int32_t /*value*/) {}

    // The active player goes back to standing idle with empty hands.
    virtual void ReturnPlayerToIdle() {}

    // The record's byte that is set while an event runs.
    virtual bool IsEventRunning() const { return false; }

    // The field's map manager is frozen (an event controls the field);
    // false without one.
    virtual bool IsMapFrozen() const { return false; }

    // The field's map objects by index; nothing without a map manager.
    virtual bool HasMapObject(int32_t /*index*/) const { return false; }
    virtual void CreateMapObject(int32_t /*index*/) {}
    virtual void RemoveMapObject(int32_t /*index*/) {}

    // The map the field shows (-1 without one).
    virtual int32_t GetCurrentMapId() const { return -1; }

    // What the town map marks: a spot is a map id (573 none) and map pixels.
    struct TownMapSpot {
        int32_t map = 573;
        float x = 0.0f;
        float y = 0.0f;
    };

    // Where the basket lies and where the player stands.
    virtual TownMapSpot GetBasketSpot() const { return {}; }
    virtual TownMapSpot GetPlayerSpot() const { return {}; }

    // What the player carries above the head: its kind (0 item, 1 goods,
    // 2 dog, 3 animal, 4 basket) and the item of an item or goods.
    struct CarriedThing {
        bool empty = true;
        int32_t kind = 5;
        int32_t item = kNoItem;
    };
    virtual CarriedThing GetCarriedThing() const { return {}; }

    // The animal waiting to be delivered (the horse), when there is one.
    virtual std::optional<TownMapSpot> GetPendingAnimalSpot() const { return std::nullopt; }

    // A map object of the running field, when it exists.
    virtual std::optional<TownMapSpot> GetMapObjectSpot(int32_t /*index*/) const { return std::nullopt; }

    // The record's story bytes 0, 1 and 2 (the villa flags); 0 otherwise.
    virtual uint8_t GetStoryByte(int32_t /*index*/) const { return 0; }

    // The song the field's map manager chooses for the area now; -1
    // without a field.
    virtual int32_t GetAreaSong() const { return -1; }

    // The farm map: its icons' sources; the event-script table loaded
    // again from the archives (running scripts keep the old images).
    virtual FarmMapSources GetFarmMapSources() const { return {}; }
    virtual void ReloadScriptTable() {}

    // The field scene's scripts: one started with its parameter (the map
    // freezes), and one frame of the script run for a screen that keeps
    // the field stopped. Nothing without a field scene.
    virtual void StartFieldScript(int32_t /*script*/, int32_t /*param*/) {}
    virtual void RunPendingFieldScripts() {}
};

// Never null: the installed view, or the one answering none.
FieldView* GetFieldView();
