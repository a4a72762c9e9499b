#pragma once

#include <cstdint>

#include "ui/gamestate/shopview.h"

namespace FARMMAIN {

struct FarmMainData;
struct FarmStock;

// The goods types of the shop rows (word 20): what the player already has
// of each, what a facility purchase of each changes, and the furnishing
// variants' tie to the carpenter's jobs. Types outside 1..99 are never
// owned and buy nothing.
constexpr int32_t kFirstGoodsType = 1;
constexpr int32_t kLastGoodsType = 99;

ShopView::GoodsOwnership GetGoodsOwnership(const FarmMainData& data, int32_t type);
bool IsGoodsVariantTaken(const FarmMainData& data, int32_t type, bool installed);
ShopView::GoodsPurchase GetGoodsPurchase(const FarmMainData& data, int32_t type);
// The record's part of the purchase; NoRoom and the types the shop
// handles (orders, tools) change nothing here.
void ApplyGoodsPurchase(FarmMainData& data, int32_t type);

// The first of the five animal slots (the honey-tree slots) whose kind is
// 0; -1 when none is free.
int32_t FindFreeAnimalSlot(const FarmStock& farm);
// Whether one of the levelled list's usable entries is a pet of the kind.
bool HasPetOfKind(const FarmMainData& data, int32_t kind);

} // namespace FARMMAIN
