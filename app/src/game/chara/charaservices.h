#pragma once

#include <cstdint>

// What the characters call above them that is not the game-state record:
// the map manager and its objects, the main game, the HUD. The rules
// install their implementation at start-up; without one every call answers
// "none" and does nothing, so the characters run alone in tests.
class CharaServices {
public:
    virtual ~CharaServices() = default;

    // A main game task runs.
    virtual bool HasMainGame() const { return false; }
    // The map manager is frozen (an event runs); false without one.
    virtual bool IsMapFrozen() const { return false; }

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

    // The age in days and the kind value of the child record; false
    // without one.
    virtual bool GetChildRecord(uint32_t& /*ageDays*/, int32_t& /*kind*/) const { return false; }

    // Hides the action guide for this frame.
    virtual void ClearActionGuide() {}

    // The player map object's carry flag; false (nothing written) without a
    // main game, a map manager or a player object.
    virtual bool GetPlayerCarryFlag(bool& /*shown*/) const { return false; }
};

// Never null: the services that answer "none" while nothing is installed.
CharaServices* GetCharaServices();
// Null puts the answering-none services back. Not owned.
void SetCharaServices(CharaServices* services);
