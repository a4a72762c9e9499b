#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ui/gamestate/animalhouseview.h"

struct ShopParamRow;

// What the selling, storing, cooking and upgrading screens ask about the
// player's possessions, read and changed through the game-state view. With
// no view or no game every count is 0, every tool 103, every item 421, and
// nothing changes.

// Where an entry's goods or an item is kept.
enum StorageCode : int32_t {
    kStorageNone = 0,
    kStorageRefrigerator = 1,
    kStorageTool = 2,
    kStorageShelf = 3,
    kStorageBarnFodder = 4,
    kStorageScriptGoods = 5,
    kStorageCoopFeed = 6,
    kStorageShelfAndFodder = 7,
};

// One stack that supplies part of a wanted amount (20 bytes).
struct StockListRecord {
    // The stack's variant, or the item's default variant when it has none.
    int32_t variant = 0;
    // Pieces taken from this stack.
    int32_t count = 0;
    // Rucksack slot index or store stack index.
    int32_t index = 0;
    // The variant pass (-1 to 4) that found the stack.
    int32_t pass = -1;
    uint8_t flag = 0;
};
static_assert(sizeof(StockListRecord) == 20);

// Tool families (0 hoe, 1 sickle, 2 axe, 3 hammer, 4 can, 5 rod) and their
// six owned grades, lowest first.
constexpr int32_t kToolFamilyCount = 6;

// The variant a piece without one counts as.
int32_t GetDefaultVariant(int32_t item);
// An item's own storage code: the shelf for shelf goods, else the
// refrigerator.
int32_t GetItemStorageCode(int32_t item);
int32_t GetEntryStorageCode(const ShopParamRow* entry);

// Owned pieces of an entry's goods or of an item or tool. A list receives
// the stacks that supply up to `wanted` pieces.
uint32_t GetItemStockCount(const ShopParamRow* entry, bool includeStorage, int32_t item, int32_t tool,
                           bool skipRucksack, std::vector<StockListRecord>* list, int32_t wanted);
uint32_t GetItemCountById(bool includeStorage, int32_t item, bool skipRucksack, std::vector<StockListRecord>* list,
                          int32_t wanted);
uint32_t GetToolStockCount(bool includeStorage, int32_t tool, bool skipRucksack);
uint32_t CountFridgeItem(int32_t item, std::vector<StockListRecord>* list, int32_t wanted);
uint32_t CountShelfItem(int32_t item, std::vector<StockListRecord>* list, int32_t wanted);
// Fodder 375 and feed 376; 0 for any other item.
uint32_t CountFeedStock(int32_t item);
// Items 189, 190 and 191 are counted by script variables; 0 for others.
uint32_t CountScriptGoods(int32_t item);

// Takes `count` pieces of the item with exactly that variant, the rucksack
// first, then its house store. Always false.
bool ConsumeItemStock(int32_t item, int32_t count, int32_t variant);

int32_t GetShopItemNameId(const ShopParamRow* entry);
int32_t GetShopItemDescId(const ShopParamRow* entry);
int32_t GetShopItemToolId(const ShopParamRow* entry);
// The item of the entry's first (or second) material; 421 for none.
int32_t GetToolGradeMaterial(const ShopParamRow* entry, bool second);

// The lowest (or highest) grade of the family the player owns; 103 when
// none or for a family outside 0 to 5.
int32_t GetToolGradeItem(int32_t family, bool includeStorage, bool highest);
// One piece off the first rucksack tool slot holding the tool.
bool TakeOneTool(int32_t tool);

std::optional<PetPlace> GetAnimalSlot(int32_t index);
int32_t GetRanchLevel();

// Grade steps an upgrade of the tool with the material gives.
int32_t GetUpgradeSteps(int32_t tool, int32_t material);

// Records the work a smithy or carpenter entry orders; true when an order
// was recorded. The check form answers the same and changes nothing.
bool StartWorkOrder(const ShopParamRow* entry);
bool CanStartWorkOrder(const ShopParamRow* entry);
// The entry orders a job of a worker who still holds one: the smith's,
// placed or waiting to be collected, or the carpenter's until the day it
// is applied. A second order would replace the paid job, and what the
// first took (the tool, the materials) would be lost.
bool IsWorkerJobHeld(const ShopParamRow* entry);
