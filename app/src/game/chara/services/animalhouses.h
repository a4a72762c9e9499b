#pragma once

#include <cstdint>

#include "game/chara/services/types.h"

// What the characters ask of the barn and the coop: places and birth
// boxes, feed stock, troughs and box feed, the incubator, the map scene's
// feed places and the farm bell.
// Every call answers "none" and does nothing until the rules install
// theirs.
class CharaAnimalHouses : public CharaServiceTypes {
public:
    virtual ~CharaAnimalHouses() = default;

    // The coop (`coop`) or the barn: its places, those taken, a free birth
    // box (-1 none) and a place put in one; without a game state no room.
    // The incubator's nest flag is `GetNestFlag`.
    virtual int32_t GetBuildingCapacity(bool /*coop*/) const { return 0; }
    virtual int32_t CountBuildingOccupied(bool /*coop*/) const { return 0; }
    virtual int32_t FindFreeBirthSlot(bool /*coop*/) const { return -1; }
    virtual void ReserveBirthSlot(bool /*coop*/, int32_t /*box*/, int32_t /*slot*/) {}
    // The building records: 0 the barn, 1 the coop. Feed stock, capacity
    // (the feed cap) and room; added and taken.
    enum Building : int32_t { kBarn = 0, kCoop = 1 };
    virtual int32_t GetFeedStock(int32_t /*building*/) const { return 0; }
    virtual int32_t GetFeedCap(int32_t /*building*/) const { return 0; }
    virtual int32_t GetFeedRoom(int32_t /*building*/) const { return 0; }
    virtual void AddFeedStock(int32_t /*building*/, int32_t /*count*/) {}
    virtual void TakeFeedStock(int32_t /*building*/, int32_t /*count*/) {}
    // Trough slots, the barn's extra slots and the coop's box feed.
    virtual bool IsFeedSlotFilled(int32_t /*building*/, int32_t /*slot*/) const { return true; }
    virtual void FillFeedSlot(int32_t /*building*/, int32_t /*slot*/) {}
    virtual bool IsBoxFeedFilled(int32_t /*building*/, int32_t /*slot*/) const { return true; }
    virtual void FillBoxFeed(int32_t /*building*/, int32_t /*slot*/) {}
    // The coop's incubator (nest 0): its flag, filled; whether its day
    // counter runs (the coop's animals and places are
    // `CountBuildingOccupied`/`GetBuildingCapacity`).
    virtual bool GetNestFlag(int32_t /*nest*/) const { return true; }
    virtual void FillNest(int32_t /*nest*/) {}
    virtual bool IsNestCounting(int32_t /*nest*/) const { return false; }
    // The map scene shows a filled feed place, or marks a coop slot.
    virtual void RefreshBarnFeedPlace(int32_t /*place*/) {}
    virtual void RefreshCoopFeedPlace(int32_t /*place*/) {}
    virtual void MarkCoopSlot(int32_t /*slot*/) {}
    // The animals of a building answer the farm bell.
    virtual void AnswerBell(int32_t /*building*/) {}
};

// The installed services' AnimalHouses view; never null.
CharaAnimalHouses* GetCharaAnimalHouses();
