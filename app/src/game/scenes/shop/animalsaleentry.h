#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ui/gamestate/animalhouseview.h"

// One owned animal an animal shop offers, in the order of its goods row.
struct SAnimalSaleEntry {
    std::u16string name;
    int32_t sortKey = 0;
    // The coop or barn slot the sale empties.
    int32_t slot = -1;
    // None for an entry that stands for no animal.
    std::optional<AnimalHouseView::ShopAnimal> animal;
};
