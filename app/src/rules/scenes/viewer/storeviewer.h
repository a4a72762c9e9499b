#pragma once

#include <cstdint>
#include <memory>

#include "rules/scenes/viewer/viewerenv.h"
#include "rules/state/itemtable.h"

namespace FARMMAIN {

struct HeldObject;
class ItemContainer;
class Rucksack;
struct RucksackSlot;

// The body the refrigerator and the shelf screens share: the rucksack's
// item slots with the hands on the left, eight stacks of a house store a
// page on the right. Items go into and out of a stack one at a time,
// stacks move whole inside the store and merge up to 99. Every change goes
// straight into the record.
class StoreViewerBody : public ViewerEnv {
public:
    enum Mode : int32_t { kBrowsing = 0, kNotice = 1, kConfirmation = 2, kDiscardQuestion = 3, kMessage = 4 };
    static constexpr uint32_t kLeftTitle = 34000020;
    static constexpr uint32_t kDiscardText = 34000016;
    static constexpr uint32_t kCannotDiscard = 34000017;
    static constexpr uint32_t kYes = 31000001;
    static constexpr uint32_t kNo = 31000002;
    static constexpr int32_t kWrappedImage = 356;
    static constexpr int32_t kStackCap = 99;

    // What tells one store from the other.
    struct Rules {
        // The one kind of held object and rucksack slot the store takes.
        int32_t kind = 0;
        uint32_t rightTitle = 0;
        // Printed before a wrapped item is stored.
        uint32_t notice = 0;
        // The hands' own wrapped flag is also asked when they go onto an
        // empty stack or one of their item.
        bool askForWrappedHands = false;
        // Stacks of items that are not ordinary stay.
        bool keepSpecialStacks = false;
        // A stack above 99 still takes a whole stack of its item (what fits
        // up to the stack limit); otherwise such a merge is refused.
        bool mergeOntoLargeStacks = false;
    };

    // `store` may be null (not built): the right page then stays empty and
    // nothing goes into or out of it.
    StoreViewerBody(FarmMainData* game, ItemContainer* store, const Rules& rules);

    void Run() { RunPages(kLeftTitle, m_rules.rightTitle, true); }
    // Done (true) or refused. `k` and the hold's page are the pages of
    // right places.
    bool ExchangeWithHand(int32_t a, int32_t k);
    bool MoveBetween(int32_t a, int32_t b);
    void MoveConfirmed(int32_t a, int32_t b);
    void OfferDiscard(int32_t p) override;
    void Discard(int32_t p);
    void FillStorePage(int32_t k);
    void FillRucksackPage(int32_t n);
    void ShowDescription(int32_t p) override;

    int32_t GetMode() const { return m_mode; }
    ItemContainer* GetStore() const { return m_store; }

private:
    void FillLeftPage(int32_t n) override { FillRucksackPage(n); }
    void FillRightPage(int32_t k) override { FillStorePage(k); }
    void Frame() override;
    void Choose(int32_t p) override;
    void Answered();
    // The stack or slot behind a place; null when there is none.
    ItemStack* StackAt(int32_t place, int32_t page);
    RucksackSlot* SlotAt(int32_t p);
    // Shows a place as the record holds it (a right place only while its
    // page is shown).
    void ShowSlot(int32_t p);
    void ShowStack(int32_t place, int32_t page);
    void ShowHands();
    bool Notice();
    // The hands take one item of the stack, the rest stays.
    void HandsTakeOne(ItemStack& stack);
    void PutInHands(const ItemRecord& item);
    // One unit leaves the slot: a stack of pieces keeps the others.
    void SlotGivesOne(int32_t p);
    static RucksackSlot SingleOf(const ItemRecord& item);
    static bool SameItem(const ItemRecord& a, const ItemRecord& b);
    // One more of its item; false, nothing changed, when the stack is full.
    static bool GainOne(ItemStack& stack);
    bool Merge(ItemStack& source, ItemStack& target);

    Rules m_rules;
    HeldObject* m_held;
    Rucksack* m_rucksack;
    ItemContainer* m_store;
    int32_t m_mode = kBrowsing;
    AOBCONV::cObjFile m_itemIcons;
    AOBCONV::cObjFile m_animalIcons;
};

} // namespace FARMMAIN
