#pragma once

#include <string>

#include "ui/gamestate/gamestatetypes.h"

// The item and tool tables: what an item or a tool is, its messages, icon,
// price and effects. Content, not the record: they answer with or without a
// game. Every read answers "none" and every change does nothing until the rules
// install their live view (ui/gamestateview.h).
class ItemTableView {
public:
    static constexpr int32_t kNoNameMessage = GameStateNone::kNoNameMessage;
    static constexpr int32_t kNoDescriptionMessage = GameStateNone::kNoDescriptionMessage;

    virtual ~ItemTableView() = default;

    // Tools kept with a count, and the water a can of that tool holds.
    virtual bool IsToolStackable(int32_t /*tool*/) const { return false; }
    virtual int32_t GetToolGaugeCapacity(int32_t /*tool*/) const { return 0; }

    // The item and tool tables: an item's storage column (2 shelf goods)
    // and the name and description messages.
    // Also called GetDescriptionMessageIdById.
    virtual int32_t GetItemStorageKind(int32_t /*item*/) const { return 0; }
    virtual int32_t GetItemNameMessage(int32_t /*item*/) const { return kNoNameMessage; }
    virtual int32_t GetItemDescriptionMessage(int32_t /*item*/) const { return kNoDescriptionMessage; }
    virtual int32_t GetToolNameMessage(int32_t /*tool*/) const { return kNoNameMessage; }
    virtual int32_t GetToolDescriptionMessage(int32_t /*tool*/) const { return kNoDescriptionMessage; }

    // The icon texture names; "" for none.
    virtual std::string GetItemIconName(int32_t /*item*/) const { return {}; }
    virtual std::string GetToolIconName(int32_t /*tool*/) const { return {}; }

    // Items shown with their count.
    virtual bool IsItemStackable(int32_t /*item*/) const { return false; }

    // Tools of a family the smith can raise a level.
    virtual bool IsToolUpgradable(int32_t /*tool*/) const { return false; }

    // Tools 48 to 80, which may be thrown away.
    virtual bool IsToolDisposable(int32_t /*tool*/) const { return false; }

    // What the item panels tell of an item: whether it is not shelf goods, an
    // ordinary item (may be thrown away) and rated with stars; what eating one of
    // that grade (-1 none) changes; the shipping value of `count` pieces.
    virtual bool IsItemNotSundries(int32_t /*item*/) const { return true; }
    virtual bool IsItemOrdinary(int32_t /*item*/) const { return false; }
    virtual bool IsItemRated(int32_t /*item*/) const { return false; }
    virtual int32_t GetItemStaminaEffect(int32_t /*item*/, int32_t /*variant*/) const { return 0; }
    virtual int32_t GetItemFatigueEffect(int32_t /*item*/, int32_t /*variant*/) const { return 0; }
    virtual int64_t GetShippingValue(int32_t /*item*/, int32_t /*variant*/, int32_t /*count*/) const { return 0; }

    // The container screens: an item's class (0 and 1 food, 2 goods) and price.
    virtual int32_t GetItemClass(int32_t /*item*/) const { return 0; }
    virtual int32_t GetItemPrice(int32_t /*item*/) const { return 0; }

    // The item's food kind: 0 eaten, 1 drunk, 2 neither.
    virtual int32_t GetItemFoodKind(int32_t /*item*/) const { return 2; }

    // The item-table row's special flag: such goods are never wrapped.
    virtual bool IsItemSpecial(int32_t /*item*/) const { return false; }
};

// Never null: the installed view, or the one answering none.
ItemTableView* GetItemTableView();
