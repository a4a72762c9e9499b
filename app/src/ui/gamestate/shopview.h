#pragma once

#include "ui/gamestate/gamestatetypes.h"

// The shops: the goods rows' ownership and purchases, and the villager
// statistics the shops, the inn and the beach house count. Every read answers
// "none" and every change does nothing until the rules install their live view
// (ui/gamestateview.h).
class ShopView {
public:
    virtual ~ShopView() = default;

    // The purchase counter (at most 127) and the work-order counter (at
    // most 55) of the villager statistics.
    virtual void AddPurchaseCount(uint32_t /*n*/) {}
    virtual void AddWorkOrderCount(uint32_t /*n*/) {}

    // The meals eaten at the inn (at most 63) and at the beach house (at
    // most 25) of the villager statistics.
    virtual void AddInnMeal(uint32_t /*n*/) {}
    virtual void AddBeachHouseMeal(uint32_t /*n*/) {}

    // The goods rows: the rules of the shop rows' goods types (word 20,
    // 1..99; any other type is never owned and buys nothing).
    // Whether the player already has what the type sells, and whether the
    // type is a furnishing variant (owned then means installed).
    struct GoodsOwnership {
        bool owned = false;
        bool variant = false;
    };
    virtual GoodsOwnership GetGoodsOwnership(int32_t /*type*/) const { return {}; }

    // For a furnishing variant: true while the carpenter builds this
    // variant, false while he builds another of its group, else
    // `installed`. False for every other type.
    virtual bool IsGoodsVariantTaken(int32_t /*type*/, bool /*installed*/) const { return false; }

    // How a facility purchase of the type goes: nothing, a change of the
    // record, refused for want of room (every animal slot taken, or a
    // house that would not take it), the shop's work order, or items or a
    // tool (word 18) handed over.
    enum class GoodsPurchase : int32_t { Nothing, Record, NoRoom, Order, Items, Tools };
    virtual GoodsPurchase GetGoodsPurchase(int32_t /*type*/) const { return GoodsPurchase::Nothing; }

    // The record's part of a facility purchase (for items, what is set
    // before they are handed over).
    virtual void ApplyGoodsPurchase(int32_t /*type*/) {}
};

// Never null: the installed view, or the one answering none.
ShopView* GetShopView();
