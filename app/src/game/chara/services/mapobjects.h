#pragma once

#include <cstdint>

#include "game/chara/services/types.h"

// What the characters ask of the map objects: talk, event scripts and
// script variables, the player's map object, pushing, calls, the ship box
// and riding the horse object.
// Every call answers "none" and does nothing until the rules install
// theirs.
class CharaMapObjects : public CharaServiceTypes {
public:
    virtual ~CharaMapObjects() = default;

    // What the talk state reads of the map object at an index.
    struct TalkObject {
        int32_t talkId = 0;
        bool eventControlled = false;
        bool eventMoveDone = true;
    };
    // False without a map manager or without an object at the index.
    virtual bool FindTalkObject(int32_t /*index*/, TalkObject& /*out*/) const { return false; }
    // Pushes an event script with its parameter onto request queue 0..2.
    virtual void QueueEventScript(int32_t /*script*/, int32_t /*param*/, int32_t /*queue*/) {}
    // The player map object's carry flag; false (nothing written) without a
    // main game, a map manager or a player object.
    virtual bool GetPlayerCarryFlag(bool& /*shown*/) const { return false; }
    // The map object at the index exists and is not taken off the maps
    // (map 573).
    virtual bool IsMapObjectPresent(int32_t /*index*/) const { return false; }
    // Hands the player's map object back from event control.
    virtual void ReleasePlayerEventControl() {}
    // With a main game, a map manager out of event mode and the player's
    // map object: the object to the map cell of world (x, z) on the current
    // map, facing `direction` (0..3), what it carries following. False when
    // nothing was written.
    virtual bool WritePlayerLocation(float /*x*/, float /*z*/, int32_t /*direction*/) { return false; }
    virtual void AddPlayerStep() {}
    // The map object at the index stands on the map the manager shows.
    virtual bool IsMapObjectOnShownMap(int32_t /*index*/) const { return false; }
    // The horse's map object hears that its twin's talk ended.
    virtual void EndHorseTalk() {}
    // The player's map object: it talks now (allowed, not busy); the talk
    // index it is told; its condition code, 0 once acknowledged.
    virtual bool CanPlayerObjectTalk() const { return false; }
    virtual void SetPlayerTalkIndex(int32_t /*index*/) {}
    virtual int32_t GetPlayerObjectCondition() const { return 0; }
    virtual void SetPlayerObjectCondition(int32_t /*code*/) {}
    // An event-script variable; nothing without a script player.
    virtual void SetScriptVar(uint32_t /*id*/, int32_t /*value*/) {}
    // A map object's rectangles in map pixels: the one that blocks and the
    // inner one a push must reach; whether it stands on the player's map
    // and is left out of the blocking test.
    struct PushBox {
        bool onPlayerMap = false;
        bool excluded = false;
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        int32_t innerLeft = 0, innerTop = 0, innerRight = 0, innerBottom = 0;
    };
    virtual bool GetPushBox(int32_t /*index*/, PushBox& /*out*/) const { return false; }
    virtual bool IsMapObjectPushed(int32_t /*index*/) const { return false; }
    virtual void PushMapObject(int32_t /*index*/, int32_t /*direction*/, int32_t /*frames*/) {}
    // The map object overlapping the rectangle in front of the player's
    // map object, 116 for none; map objects made and removed by index.
    virtual int32_t FindObjectInFront() const { return 116; }
    virtual void AddMapObject(int32_t /*index*/) {}
    virtual void RemoveMapObject(int32_t /*index*/) {}
    virtual void NotifyShipping() {}
    // The player's map object: the stack shipped, and what is thrown.
    virtual void ShipItem(int32_t /*item*/, int32_t /*count*/, uint8_t /*variant*/) {}
    virtual void SetOffer(int32_t /*item*/, int32_t /*kind*/, uint8_t /*flag*/) {}
    // The player's map object: the talk mark, the animal index the
    // scripts read.
    virtual void SetPlayerTalkMark() {}
    virtual void SetPlayerAnimalIndex(int32_t /*index*/) {}
    // Where the player's map object stands; false without one.
    virtual bool GetPlayerObjectSpot(MapSpot& /*out*/) const { return false; }
    // The call heard at a spot: by the dog object at an index, the horse
    // object, the townsperson object at an index (each by its own reach
    // and map); nothing when there is no such object.
    virtual void CallDogObject(int32_t /*index*/, const MapSpot& /*at*/) {}
    virtual void CallHorseObject(const MapSpot& /*at*/) {}
    virtual void CallVillagerObject(int32_t /*index*/, const MapSpot& /*at*/) {}
    // Riding: the horse's map object (58), the player's map object and the
    // farm stock's horse record; without them nothing happens.
    virtual bool HasHorseObject() const { return false; }
    // The horse object hears of the mount (a grown horse only) and of the
    // dismount; the player's map object begins and ends riding; the horse
    // record is marked ridden today.
    virtual void MountHorseObject() {}
    virtual void DismountHorseObject() {}
    virtual void BeginPlayerRide() {}
    virtual void EndPlayerRide() {}
    virtual void MarkHorseRidden() {}
    // The horse object at a 16.16 map position of the current map, facing
    // as the player's map object does.
    virtual void PlaceHorseObject(int32_t /*fixedX*/, int32_t /*fixedZ*/) {}
};

// The installed services' MapObjects view; never null.
CharaMapObjects* GetCharaMapObjects();
