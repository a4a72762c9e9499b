#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "ui/crshopsortdata.h"
#include "ui/cruisortshop.h"
#include "ui/gamestateview.h"
#include "ui/scene/cruibasescene.h"

struct ShopParamRow;

// The name the name input hands to an animal purchase: the text, then the
// same name widened to 32-bit units.
struct ShopNameRecord {
    std::array<char16_t, 66> text{};
    std::array<uint32_t, 65> wide{};
};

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
    const ShopNameRecord* name = nullptr;
    // Used instead of the row's handler word when not 0.
    int32_t handlerOverride = 0;
    // The barn or coop slot of an animal being sold; -1 none.
    int32_t animalSlot = -1;
    // Output of the refrigerator handler: units that found a place. The
    // request is handed on as const, as the windows pass it.
    mutable int32_t storedCount = 0;
};

// What a purchase gives.
enum ShopBuyResult : int32_t {
    kBuyDone = 0,               // everything in the rucksack
    kBuyRestInRefrigerator = 1,
    kBuyRestOnShelf = 2,
    kBuyRestInToolBox = 3,
    kBuyNoRoom = 4,             // refrigerator full, or no animal place
    kBuyShelfFull = 5,
    kBuyToolBoxFull = 6,
    kBuyAnimalAccepted = 7,
    kBuyRestInFeedStock = 8,
    kBuyFeedStockFull = 9,
    // The money does not cover it, the count is out of range, the work
    // order has nothing to order or the handler is unknown: nothing moves.
    kBuyNotPayable = 10,
    kBuyBirthsExpected = 11,
    kBuyEggIncubating = 12,
    kBuyBirthsAndEgg = 13,
};

// False for the refusals 4, 5, 6, 9, 10, 11, 12 and 13.
bool IsPurchaseAccepted(int32_t result);

// The base of every list-and-buy screen: when its layouts are loaded it
// lists the shop table's rows of its shop kind whose unlock condition
// holds, sorted by their display order, and runs the purchase handlers
// of the rows. The shops replace the state function with their own flows
// and build their windows in OnLoaded.
class CShopBaseScene : public CRUIBaseScene {
public:
    using StateFunc = void (*)(CShopBaseScene& scene, float seconds);
    static constexpr int kListRows = 5;
    static constexpr int kListColumns = 1;
    static constexpr int kStateWorkSize = 128;
    static constexpr int32_t kRepeatDelay = 24;
    static constexpr int32_t kRepeatInterval = 2;
    static constexpr int32_t kHandlerCount = 14;

    // Reads the tab and flag stored for the next shop scene and sets the
    // input auto-repeat the shops use (the base puts it back).
    explicit CShopBaseScene(const Options& options = {});
    ~CShopBaseScene() override;

    // Task slots.
    void Update(float seconds) override;
    void Draw() override { Render(); }
    // Pass 0 without the base's depth state and camera switch.
    void Render();
    using CRUIBaseScene::Draw;
    void UpdateObjects(float seconds) override;
    void OnLoaded() override;
    CRUISortBase* GetSort() override { return goodsList.get(); }
    int Buy(const ShopBuyRequest& request) override;
    int GetAnimalCount(int type) override;
    int GetAnimalTotal(int which) override;
    int HasIncubatingEgg() override;
    int CountPregnantAnimals() override;
    // Rebuilds the goods and their list: 5 rows, 1 column, tab 0.
    virtual void RebuildList();

    // The row is of this shop's kind and its condition holds.
    bool IsEntryForShop(const ShopParamRow& row) const;
    // The entry at a list position: null past the goods or the list's
    // valid count; without a list the goods entry at that index.
    CRShopSortData* GetListItem(int position);
    // The goods index of the same lookup; 0 when out of range.
    int GetListItemIndex(int position);
    CRShopSortData* GetItem(int index);
    static CRShopSortData CreateSortData(const ShopParamRow* row) { return CRShopSortData(row); }
    // The handler a purchase runs: the override, else the row's word 19,
    // else the goods' storage code (0 nothing, 1 refrigerator, 2 tool,
    // 3 shelf).
    static int32_t GetPurchaseHandler(const ShopParamRow& row, int32_t handlerOverride);

    // The test and store halves of the tool and shelf handlers, for the
    // special purchases' own goods. The checks give 0, 3 or 6 (tools) and
    // 0, 2 or 5 (shelf); the stores give the units that found a place.
    int CheckTool(int32_t tool, int32_t count) const;
    int32_t StoreTool(int32_t tool, int32_t count);
    int CheckItemIntoShelf(int32_t item, int32_t count) const;
    int32_t StoreItemIntoShelf(int32_t item, int32_t count);

    int32_t GetShopKindField() const { return shopKind; }
    int32_t GetInitialTab() const { return initialTab; }
    int32_t GetPreviewKind() const { return previewKind; }
    const std::vector<CRShopSortData>& GetGoods() const { return goods; }

protected:
    static void BaseStep(CShopBaseScene& scene, float seconds);
    void SetStateFunc(StateFunc func);
    // The preview models' step of every update; the animal shops fill it.
    void StepPreviews(float seconds);

    // The handlers by index.
    int BuyNothing(const ShopBuyRequest& request);
    int BuyIntoRefrigerator(const ShopBuyRequest& request);
    int BuyTool(const ShopBuyRequest& request);
    int BuyIntoShelf(const ShopBuyRequest& request);
    int BuyBarnFodder(const ShopBuyRequest& request);
    int BuyCoopFeed(const ShopBuyRequest& request);
    int BuySpecial(const ShopBuyRequest& request);
    int BuyWorkOrder(const ShopBuyRequest& request);
    // The animal and pet handlers: no place until the animal shops come.
    int BuyBarnAnimal(const ShopBuyRequest& request);
    int BuyCoopAnimal(const ShopBuyRequest& request);
    int BuyBarnPet(const ShopBuyRequest& request);

    StateFunc stateFunc = nullptr;
    std::array<uint8_t, kStateWorkSize> stateWork{};
    int32_t shopKind = 0;
    std::vector<CRShopSortData> goods;
    std::unique_ptr<CRUISortShop> goodsList;
    int32_t initialTab = 0;
    int32_t tabIndex = -1;
    int32_t tabCount = 1;
    int32_t previewKind = 0;

private:
    // Rucksack first, the rest into a feed stock: 0, 8 or 9.
    int BuyIntoFeed(const ShopBuyRequest& request, AnimalHouse house);
    int RunHandler(int32_t handler, const ShopBuyRequest& request);
    // The goods index at a list position; -1 when there is none.
    int FindListItemIndex(int position) const;
};

// The shops' unlock condition of a shop row (word 23). Nothing lists
// without a game record, and a row the table left unfilled never lists.
bool IsShopEntryListed(const ShopParamRow& row);
// Whether the proposal item may be offered (condition 13).
bool CanOfferProposalItem();
