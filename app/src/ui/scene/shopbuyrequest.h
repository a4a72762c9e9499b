#pragma once

#include <cstdint>

#include "sys/string/widename.h"

class CRShopSortData;

// One purchase as a shop window asks for it.
struct ShopBuyRequest {
    CRShopSortData* entry = nullptr;
    // The handlers take the low 16 bits; the money the whole count.
    int32_t count = 0;
    // Only test: nothing is stored and no money moves.
    bool checkOnly = false;
    // Pay the price out instead of taking it.
    bool sell = false;
    bool noMoney = false;
    // The name input's name of a bought animal or pet.
    const pel::WideName* name = nullptr;
    // Used instead of the row's handler word when not 0.
    int32_t handlerOverride = 0;
    // The barn or coop slot of an animal being sold; -1 none.
    int32_t animalSlot = -1;
    // Output of the item and tool handlers: the units they placed, 0 when
    // they refused; -1 until a handler writes it. The request is handed on
    // as const, as the windows pass it.
    mutable int32_t storedCount = -1;
};
