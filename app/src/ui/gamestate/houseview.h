#pragma once

#include <string>

#include "ui/gamestate/gamestatetypes.h"

// The house: the refrigerator and the shelf, the kitchen and its utensils, the
// record player, the house's levels and flags, and the smith's and the
// carpenter's orders. Every read answers "none" and every change does nothing
// until the rules install their live view (ui/gamestateview.h).
class HouseView {
public:
    virtual ~HouseView() = default;

    // The refrigerator and the shelf; a store not built has no stacks.
    virtual bool IsStoreBuilt(HouseStore /*store*/) const { return false; }
    virtual int32_t GetStoreStackCount(HouseStore /*store*/) const { return 0; }
    virtual StockSlot GetStoreStack(HouseStore /*store*/, int32_t /*index*/) const { return {}; }
    virtual int32_t CountStoreItem(HouseStore /*store*/, int32_t /*item*/) const { return 0; }
    virtual void TakeStoreCount(HouseStore /*store*/, int32_t /*index*/, int32_t /*n*/) {}

    // The house's level.
    virtual int32_t GetHouseLevel() const { return 0; }

    // The smithy's pending order.
    virtual void PlaceSmithOrder(int32_t /*code*/, int32_t /*value*/) {}

    // The smith's job id, placed or waiting to be collected; 0 for none.
    virtual int32_t GetSmithOrderId() const { return 0; }

    // The carpenter's building order.
    virtual void OrderBuilding(int32_t /*code*/, int32_t /*days*/) {}

    // While the carpenter's building order has days left.
    virtual bool IsBuildingOrderRunning() const { return false; }

    // The carpenter's job id; 0 while he has none.
    virtual int32_t GetBuildingJobId() const { return 0; }

    // The house's upgrade level 0..4 (`HouseState::GetUpgradeA`), its kitchen, and
    // the house flag behind event script variable 24, 28..32 or 34 (false for any
    // other variable).
    virtual int32_t GetHouseUpgradeLevel() const { return 0; }
    virtual bool HasKitchen() const { return false; }
    virtual bool GetHouseFlagOfVar(int32_t /*var*/) const { return false; }

    // The refrigerator or the shelf (a store not built has no room); the add gives
    // what did not fit.
    virtual bool HasStoreRoom(HouseStore /*store*/, int32_t /*item*/, int32_t /*n*/) const { return false; }
    virtual int32_t AddStoreItem(HouseStore /*store*/, int32_t /*item*/, int32_t n) { return n; }

    // The gift flag of a refrigerator or shelf stack (0: not wrapped).
    virtual uint8_t GetStoreStackGift(HouseStore /*store*/, int32_t /*index*/) const { return 0; }

    // The house's choice 0..4 (A..E; 0 for others).
    virtual int32_t GetHouseChoice(int32_t /*choice*/) const { return 0; }

    // The cooking windows: whether the house owns utensil kind 1..8
    // (false for any other kind).
    virtual bool HasUtensil(int32_t /*kind*/) const { return false; }

    // n of the item put into the store's stacks, 999 a stack: the pieces that
    // found no room, `destination` the last stack that took some (-1 none).
    virtual int32_t PutStoreItem(HouseStore /*store*/, int32_t /*item*/, int32_t /*variant*/, int32_t n,
                                 int32_t& destination)
    {
        destination = -1;
        return n;
    }

    // The house's record player: absent without one. Slot i of the twenty
    // records: high byte owned, low byte new. Setting and granting follow
    // the record's own rules; indexes outside 0..19 are ignored.
    virtual bool HasRecordPlayer() const { return false; }
    virtual bool IsRecordSet() const { return false; }
    virtual uint16_t GetRecordSlot(int32_t /*record*/) const { return 0; }
    virtual void SetRecord(int32_t /*record*/) {}
    virtual void ClearRecord() {}
    virtual void GrantObtainedRecords() {}
    virtual void ClearRecordNew(int32_t /*record*/) {}
    virtual std::u16string GetRecordTitle(int32_t /*record*/) const { return {}; }
    virtual int32_t GetRecordMusic(int32_t /*record*/) const { return 0; }

    // The kitchen. n of the dish handed to the player's map object, which
    // takes them only into empty hands, then the 3-D player's one update;
    // false when it did not take them. The record's all-dishes-cooked mark
    // (a script variable).
    virtual bool TakeDishesInHands(int32_t /*item*/, int32_t /*n*/) { return false; }
    virtual void SetAllDishesCookedMark(uint8_t /*value*/) {}
    virtual uint8_t GetAllDishesCookedMark() const { return 0; }

    // The house containers and the shipping box. One store stack written
    // whole (count 0 empties it; the variant is kept only for items with
    // qualities).
    virtual void SetStoreStack(HouseStore /*store*/, int32_t /*index*/, const StockSlot& /*stack*/) {}

    // Stacks recorded as shipped today.
    virtual void RecordShipmentList(const StockSlot* /*stacks*/, int32_t /*n*/) {}
};

// Never null: the installed view, or the one answering none.
HouseView* GetHouseView();
