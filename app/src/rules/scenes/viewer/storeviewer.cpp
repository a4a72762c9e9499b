// The body the refrigerator and shelf screens share: slots, stacks and moving items between.
#include "rules/scenes/viewer/storeviewer.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "rules/runtime/handheldassets.h"
#include "rules/runtime/handheldsound.h"
#include "rules/runtime/messagewindow.h"
#include "rules/state/farmmaindata.h"
#include "sys/sound/soundids.h"
#include "sys/string/strconv.h"

namespace FARMMAIN {

namespace {

// Moves single items and whole stacks between the hands, the rucksack's slots (places 1 to 8) and
// a paged store (places 10 to 17), under the Rules given by the screen. Choose leads through
// ChooseOnPages to an exchange, which changes the record and then redraws the places touched. A
// wrapped item stops the exchange: Notice sets the mode, Frame then asks yes or no, and Answered
// runs MoveConfirmed with the held place and the cursor's place. The hold and the cursor must
// therefore stay put from the notice to the answer.
bool IsStorePlace(int32_t p) { return p >= 10 && p <= 17; }

bool IsSlotPlace(int32_t p) { return p >= 1 && p <= 8; }

// One item leaves the stack; an emptied stack holds no item.
void StackGivesOne(ItemStack& stack)
{
    stack.TakeCount(1);
    if (stack.IsEmpty()) {
        stack = ItemStack{};
    }
}

} // namespace

// The hands, rucksack and store are pointed to, not copied, so each move changes the game's record
// at once and `game` must outlive the screen. The store may be null; StackAt then finds no stack.
StoreViewerBody::StoreViewerBody(FarmMainData* game, ItemContainer* store, const Rules& rules)
    : ViewerEnv(game), m_rules(rules), m_held(&game->player.held), m_rucksack(&game->player.rucksack),
      m_store(store), m_itemIcons(SpriteFile(kSpriteItemIcons)),
      m_animalIcons(SpriteFile(kSpriteAnimalIcons))
{
}

ItemStack* StoreViewerBody::StackAt(int32_t place, int32_t page)
{
    // The range tests come before ContainerIndex, so callers may pass any place, the hands' or a
    // slot's included, and get null for it.
    if (m_store == nullptr || !IsStorePlace(place) || page < 0 ||
        page >= static_cast<int32_t>(ViewerPageCounter::kPages)) {
        return nullptr;
    }
    // Null past the store's stacks as well.
    return m_store->MutableStack(ContainerIndex(place, page));
}

// Place p is slot p - 1, so place 3 is slot 2. Without a left page, or past its places, there is
// no slot to edit.
RucksackSlot* StoreViewerBody::SlotAt(int32_t p)
{
    if (!IsSlotPlace(p) || m_left == nullptr || p > m_left->GetPlaceCount()) {
        return nullptr;
    }
    return m_rucksack->EditItemSlot(p - 1);
}

void StoreViewerBody::ShowHands()
{
    if (m_left != nullptr) {
        ShowHeldObject(*m_left, *m_held, m_itemIcons, m_animalIcons);
    }
}

void StoreViewerBody::ShowSlot(int32_t p)
{
    if (p == kLeftSpecial) {
        ShowHands();
        return;
    }
    // A slot that is not null also proves that the left page exists, since SlotAt tests it; the
    // drawing below relies on that.
    const RucksackSlot* slot = SlotAt(p);
    if (slot == nullptr) {
        return;
    }
    if (slot->HoldsItem()) {
        m_left->SetSlotFromSprite(p - 1, m_itemIcons, slot->GetFlag() != 0 ? kWrappedImage : 0, 1);
    } else {
        m_left->ClearSlot(p - 1);
    }
}

// A held stack may lie on another page than the one on view. Its record still changes, but drawing
// it would put it over the visible page, so the call is dropped; FillStorePage draws it when given
// that page.
void StoreViewerBody::ShowStack(int32_t place, int32_t page)
{
    if (m_right == nullptr || !IsStorePlace(place) || page != ShownPage()) {
        return;
    }
    const ItemStack* stack = StackAt(place, page);
    if (stack == nullptr || stack->IsEmpty()) {
        m_right->ClearSlot(place - 10);
    } else {
        m_right->SetSlotFromSprite(place - 10, m_itemIcons, 0, stack->GetCount());
    }
}

void StoreViewerBody::FillStorePage(int32_t k)
{
    if (m_right == nullptr) {
        return;
    }
    for (int32_t i = 0; i < kMaxPlaces; ++i) {
        const ItemStack* stack = StackAt(10 + i, k);
        if (stack == nullptr || stack->IsEmpty()) {
            // Empty places are cleared because the same eight places serve every page and may
            // still show the previous one.
            m_right->ClearSlot(i);
        } else {
            m_right->SetSlotFromSprite(i, m_itemIcons, 0, stack->GetCount());
        }
    }
}

void StoreViewerBody::FillRucksackPage(int32_t n)
{
    if (m_left == nullptr) {
        return;
    }
    // Only filled slots are drawn, so an old picture in an empty slot would stay.
    const int32_t count = std::min({n, m_rucksack->GetSlotCount(), m_left->GetPlaceCount()});
    for (int32_t i = 0; i < count; ++i) {
        if (m_rucksack->GetItemSlot(i).HoldsItem()) {
            ShowSlot(i + 1);
        }
    }
    if (!m_held->IsEmpty()) {
        ShowHands();
    }
}

void StoreViewerBody::ShowDescription(int32_t p)
{
    // The places are tried in turn: hands, slot, stack. An empty slot falls through to StackAt,
    // which gives null for places 1 to 8, and the text ends up empty.
    ClearDescription();
    std::optional<std::string> text;
    if (p == kLeftSpecial) {
        if (!m_held->IsEmpty()) {
            text = DescribeHeldObject(m_text, *m_held);
        }
    } else if (const RucksackSlot* slot = SlotAt(p); slot != nullptr && slot->HoldsItem()) {
        text = DescribeRucksackSlot(m_text, *slot);
    } else if (const ItemStack* stack = StackAt(p, ShownPage()); stack != nullptr && !stack->IsEmpty()) {
        // The stack's text is wide and has to become CP932 bytes before it can be printed.
        text = pel::WideToCp932(stack->GetItemRecord().GetDescriptionText());
    }
    PrintText(text.value_or(std::string()));
}

// Always returns false, so a move can end with it and report that nothing has changed yet. Frame
// picks up the mode, and Choose leaves out the warning sound for it.
bool StoreViewerBody::Notice()
{
    PrintText(MessageBytes(m_rules.notice));
    m_mode = kNotice;
    return false;
}

// The store takes only the screen's own kind, so the rule alone tells which kind an item from a
// stack is.
void StoreViewerBody::PutInHands(const ItemRecord& item)
{
    if (m_rules.kind == HeldObject::kGoods) {
        m_held->SetGoods(item);
    } else {
        m_held->SetItem(item);
    }
}

void StoreViewerBody::HandsTakeOne(ItemStack& stack)
{
    // The item has to be read first, since taking the last piece resets the stack.
    PutInHands(stack.GetItemRecord());
    StackGivesOne(stack);
}

void StoreViewerBody::SlotGivesOne(int32_t p) { m_rucksack->TakeCountFromSlot(p - 1, 1); }

RucksackSlot StoreViewerBody::SingleOf(const ItemRecord& item)
{
    // The stack's grade goes with the item.
    return RucksackSlot::FromItemRecord(item, item.grade, 1);
}

// The grade counts as well: the same item in another grade is exchanged or refused, never stacked.
bool StoreViewerBody::SameItem(const ItemRecord& a, const ItemRecord& b)
{
    return a.itemId == b.itemId && a.grade == b.grade;
}

// Adds one piece to a stack that already holds something. A stack at exactly kStackCap is full,
// but one already above it may grow up to kLimit.
bool StoreViewerBody::GainOne(ItemStack& stack)
{
    if (stack.IsEmpty() || stack.GetCount() == kStackCap || stack.GetCount() >= ItemStack::kLimit) {
        return false;
    }
    return stack.AddCount(1) == 0;
}

// Moves as much of `source` onto `target` as fits and leaves the rest. With the target 3 below
// kStackCap and 5 pieces in the source, 3 move and 2 stay. A target above the cap takes more only
// under mergeOntoLargeStacks, and then up to kLimit. The caller has checked that both hold the
// same item.
bool StoreViewerBody::Merge(ItemStack& source, ItemStack& target)
{
    const int32_t have = target.GetCount();
    int32_t moved = 0;
    if (have > kStackCap) {
        if (!m_rules.mergeOntoLargeStacks) {
            return false;
        }
        moved = std::min<int32_t>(source.GetCount(), ItemStack::kLimit - have);
        if (moved <= 0) {
            return false;
        }
    } else if (source.GetCount() <= kStackCap - have) {
        moved = source.GetCount();
    } else {
        moved = kStackCap - have;
    }
    target.AddCount(moved);
    source.TakeCount(moved);
    // An emptied stack is reset so that no item record stays behind with a count of zero.
    if (source.IsEmpty()) {
        source = ItemStack{};
    }
    return true;
}

// Exchanges the hands with place `a`; the page `k` matters only when `a` is a store place. True
// means done or nothing to do, false means refused or waiting for an answer.
bool StoreViewerBody::ExchangeWithHand(int32_t a, int32_t k)
{
    if (a == kLeftSpecial) {
        return true;
    }
    const int32_t kind = m_held->GetKind();
    if (IsSlotPlace(a)) {
        RucksackSlot* slot = SlotAt(a);
        if (m_held->IsEmpty()) {
            // One piece of a slot's stack goes into the hands; a place with
            // no slot gives nothing.
            const bool item = slot != nullptr && slot->HoldsItem() &&
                              (slot->GetKindValue() == HeldObject::kItem || slot->GetKindValue() == HeldObject::kGoods);
            if (item) {
                // The slot is copied before it gives its piece, because giving the last one
                // empties it.
                m_held->AssignFrom(*slot);
                SlotGivesOne(a);
                ShowHands();
                ShowSlot(a);
            }
            return true;
        }
        const HeldPut put = PutHeldOnSlot(slot, a - 1);
        // kKept leaves everything as it was and still counts as done.
        if (put != HeldPut::kDone) {
            return put == HeldPut::kKept;
        }
        ShowHands();
        ShowSlot(a);
        return true;
    }
    ItemStack* stack = StackAt(a, k);
    if (stack == nullptr) {
        return false;
    }
    if (m_held->IsEmpty()) {
        if (!stack->IsEmpty()) {
            HandsTakeOne(*stack);
            ShowHands();
            ShowStack(a, k);
        }
        return true;
    }
    if (kind != m_rules.kind) {
        // Neither result moves anything: kinds above kBasket count as done, the others that do not
        // fit the store are refused.
        return kind > HeldObject::kBasket;
    }
    // Item and wrapping are copied out here because the hands are cleared or overwritten below.
    const ItemRecord item = m_held->GetItemRecord();
    const bool wrapped = m_held->GetFlag() != 0;
    if (stack->IsEmpty()) {
        if (wrapped) {
            return Notice();
        }
        m_held->Clear();
        *stack = ItemStack::Make(item, 1);
    } else if (stack->GetCount() > 1) {
        return false;
    } else {
        if (wrapped) {
            // Exchanging an item for its equal gains nothing, so it is refused without troubling
            // the player with the notice.
            return SameItem(stack->GetItemRecord(), item) ? false : Notice();
        }
        // The old item is saved before the stack is overwritten. With A in the hands and a single
        // B in the store, the store ends with one A and the hands with B.
        const ItemRecord old = stack->GetItemRecord();
        *stack = ItemStack::Make(item, 1);
        PutInHands(old);
    }
    ShowHands();
    ShowStack(a, k);
    return true;
}

bool StoreViewerBody::MoveBetween(int32_t a, int32_t b)
{
    // The held place belongs to the page on which it was picked up, the target to the page on
    // view; mixing up the two would change the wrong stack.
    const int32_t hp = GetHold() != nullptr ? GetHold()->GetPage() : 0;
    const int32_t cp = ShownPage();
    if (b == kLeftSpecial) {
        return ExchangeWithHand(a, hp);
    }
    if (a == kLeftSpecial && IsSlotPlace(b)) {
        return ExchangeWithHand(b, 0);
    }
    if (a == kLeftSpecial) {
        ItemStack* stack = StackAt(b, cp);
        if (stack == nullptr) {
            return false;
        }
        // Empty hands moved onto a stack take a piece from it. This counts as done even when the
        // stack is empty.
        if (m_held->IsEmpty()) {
            ExchangeWithHand(b, cp);
            return true;
        }
        if (m_held->GetKind() != m_rules.kind) {
            return false;
        }
        const ItemRecord item = m_held->GetItemRecord();
        // Without this rule a wrapped item goes onto an empty or equal stack unasked; an exchange
        // with a different item still asks, because ExchangeWithHand does so itself.
        const bool ask = m_rules.askForWrappedHands && m_held->GetFlag() != 0;
        if (stack->IsEmpty()) {
            if (ask) {
                return Notice();
            }
            m_held->Clear();
            *stack = ItemStack::Make(item, 1);
        } else if (!SameItem(stack->GetItemRecord(), item)) {
            return stack->GetCount() == 1 ? ExchangeWithHand(b, cp) : false;
        } else {
            // Fullness is tested before the notice, so the player is not asked about a move that
            // could not happen.
            if (stack->GetCount() == kStackCap || stack->GetCount() >= ItemStack::kLimit) {
                return false;
            }
            if (ask) {
                return Notice();
            }
            // The test above already ruled out a full stack, so the hands can be cleared without
            // looking at the result.
            GainOne(*stack);
            m_held->Clear();
        }
        ShowHands();
        ShowStack(b, cp);
        return true;
    }
    if (IsSlotPlace(a) && IsSlotPlace(b)) {
        RucksackSlot* sa = SlotAt(a);
        RucksackSlot* sb = SlotAt(b);
        const bool emptyA = sa == nullptr || !sa->HoldsItem();
        const bool emptyB = sb == nullptr || !sb->HoldsItem();
        if (emptyA && emptyB) {
            return true;
        }
        // One of the two holds something here, and it cannot move to a place that has no slot.
        // Both pointers are valid below.
        if (sa == nullptr || sb == nullptr) {
            return false;
        }
        if (emptyB) {
            *sb = *sa;
            sa->InitEmpty();
        } else if (emptyA) {
            *sa = *sb;
            sb->InitEmpty();
        } else {
            std::swap(*sa, *sb);
        }
        ShowSlot(a);
        ShowSlot(b);
        return true;
    }
    if (IsSlotPlace(a)) {
        RucksackSlot* slot = SlotAt(a);
        ItemStack* stack = StackAt(b, cp);
        if (slot == nullptr || stack == nullptr) {
            return false;
        }
        // An empty slot moved onto a stack works the other way round and takes one piece from it.
        if (!slot->HoldsItem()) {
            if (!stack->IsEmpty()) {
                *slot = SingleOf(stack->GetItemRecord());
                StackGivesOne(*stack);
                ShowSlot(a);
                ShowStack(b, cp);
            }
            return true;
        }
        if (slot->GetKindValue() != m_rules.kind) {
            return false;
        }
        const ItemRecord item = slot->GetItemRecord();
        const bool wrapped = slot->GetFlag() != 0;
        if (stack->IsEmpty()) {
            if (wrapped) {
                return Notice();
            }
            *stack = ItemStack::Make(item, 1);
            SlotGivesOne(a);
        } else if (!SameItem(stack->GetItemRecord(), item)) {
            // Both sides must be single. The slot is overwritten with the old item, so with 3
            // pieces in it the other 2 would be lost.
            if (stack->GetCount() != 1 || slot->count > 1) {
                return false;
            }
            if (wrapped) {
                return Notice();
            }
            const ItemRecord old = stack->GetItemRecord();
            *stack = ItemStack::Make(item, 1);
            *slot = SingleOf(old);
        } else {
            if (stack->GetCount() == kStackCap || stack->GetCount() >= ItemStack::kLimit) {
                return false;
            }
            if (wrapped) {
                return Notice();
            }
            GainOne(*stack);
            SlotGivesOne(a);
        }
        ShowSlot(a);
        ShowStack(b, cp);
        return true;
    }
    // The store place was picked up first here, so it lies on the held page, not the one on view.
    if (IsSlotPlace(b)) {
        ItemStack* stack = StackAt(a, hp);
        RucksackSlot* slot = SlotAt(b);
        if (slot == nullptr || stack == nullptr) {
            return false;
        }
        const bool stackEmpty = stack->IsEmpty();
        const bool slotEmpty = !slot->HoldsItem();
        if (stackEmpty && slotEmpty) {
            return true;
        }
        // Only one piece leaves the stack, however many it has.
        if (slotEmpty) {
            *slot = SingleOf(stack->GetItemRecord());
            StackGivesOne(*stack);
        } else {
            if (slot->GetKindValue() != m_rules.kind) {
                return false;
            }
            const ItemRecord item = slot->GetItemRecord();
            const bool wrapped = slot->GetFlag() != 0;
            // An empty store place against a filled slot takes one piece from the slot, so the
            // wrapping test applies here too.
            if (stackEmpty) {
                if (wrapped) {
                    return Notice();
                }
                *stack = ItemStack::Make(item, 1);
                SlotGivesOne(b);
            } else {
                // Equal items are left as they are and count as done; this direction does not
                // merge.
                if (SameItem(stack->GetItemRecord(), item)) {
                    return true;
                }
                if (stack->GetCount() > 1 || slot->count > 1) {
                    return false;
                }
                if (wrapped) {
                    return Notice();
                }
                const ItemRecord old = stack->GetItemRecord();
                *stack = ItemStack::Make(item, 1);
                *slot = SingleOf(old);
            }
        }
        ShowSlot(b);
        ShowStack(a, hp);
        return true;
    }
    ItemStack* from = StackAt(a, hp);
    ItemStack* to = StackAt(b, cp);
    // The same stack on both ends is refused, as merging or exchanging a stack with itself has no
    // meaning.
    if (from == nullptr || to == nullptr || from == to) {
        return false;
    }
    if (from->IsEmpty() && to->IsEmpty()) {
        return true;
    }
    // Between store places whole stacks move, not single pieces, and a filled stack comes back if
    // the target was the filled one.
    if (to->IsEmpty()) {
        *to = *from;
        *from = ItemStack{};
    } else if (from->IsEmpty()) {
        *from = *to;
        *to = ItemStack{};
    } else if (SameItem(from->GetItemRecord(), to->GetItemRecord())) {
        if (!Merge(*from, *to)) {
            return false;
        }
    } else {
        // Different items, or the same item in different grades, change places.
        std::swap(*from, *to);
    }
    ShowStack(a, hp);
    ShowStack(b, cp);
    return true;
}

// Repeats the conditions of the move instead of relying on the earlier test, so when they do not
// hold nothing is moved. The pages are worked out as in MoveBetween, from the hold and the page on
// view.
void StoreViewerBody::MoveConfirmed(int32_t a, int32_t b)
{
    const int32_t hp = GetHold() != nullptr ? GetHold()->GetPage() : 0;
    const int32_t cp = ShownPage();
    // The move that waited for the answer, without the wrapped test; the
    // stored stack carries no wrapping.
    if (a == kLeftSpecial) {
        ItemStack* stack = StackAt(b, cp);
        if (stack != nullptr && !m_held->IsEmpty() && m_held->GetKind() == m_rules.kind) {
            const ItemRecord item = m_held->GetItemRecord();
            if (stack->IsEmpty()) {
                *stack = ItemStack::Make(item, 1);
                m_held->Clear();
            } else if (SameItem(stack->GetItemRecord(), item)) {
                // The hands give up their item only if the stack really took it.
                if (GainOne(*stack)) {
                    m_held->Clear();
                }
            } else if (stack->GetCount() == 1) {
                const ItemRecord old = stack->GetItemRecord();
                *stack = ItemStack::Make(item, 1);
                // The wrapped object is cleared away before the old item of the stack takes its
                // place.
                m_held->Clear();
                PutInHands(old);
            }
            ShowHands();
            ShowStack(b, cp);
        }
    } else if (IsSlotPlace(a)) {
        RucksackSlot* slot = SlotAt(a);
        ItemStack* stack = StackAt(b, cp);
        // A slot that is empty or of the wrong kind leaves the record untouched.
        if (slot != nullptr && stack != nullptr && slot->HoldsItem() && slot->GetKindValue() == m_rules.kind) {
            const ItemRecord item = slot->GetItemRecord();
            if (stack->IsEmpty()) {
                *stack = ItemStack::Make(item, 1);
                SlotGivesOne(a);
            } else if (SameItem(stack->GetItemRecord(), item)) {
                if (GainOne(*stack)) {
                    SlotGivesOne(a);
                }
            } else if (stack->GetCount() == 1 && slot->count <= 1) {
                const ItemRecord old = stack->GetItemRecord();
                *stack = ItemStack::Make(item, 1);
                *slot = SingleOf(old);
            }
            ShowSlot(a);
            ShowStack(b, cp);
        }
    } else if (IsStorePlace(a)) {
        // The other end is the hands when the stack was exchanged with them
        // (from the stack's own place or from the hands' place).
        ItemStack* stack = StackAt(a, hp);
        // Choosing the held stack a second time gives `b` equal to `a`, which means an exchange
        // with the hands just as the hands' own place does.
        const bool hands = b == a || b == kLeftSpecial;
        RucksackSlot* slot = hands ? nullptr : SlotAt(b);
        bool ready = false;
        ItemRecord item;
        if (hands) {
            ready = !m_held->IsEmpty() && m_held->GetKind() == m_rules.kind;
            item = m_held->GetItemRecord();
        } else if (slot != nullptr) {
            ready = slot->HoldsItem() && slot->GetKindValue() == m_rules.kind;
            item = slot->GetItemRecord();
        }
        // `ready` is set for a slot only when it is not null, so the slot can be used below
        // whenever the other end is not the hands.
        if (stack != nullptr && ready) {
            if (stack->IsEmpty()) {
                *stack = ItemStack::Make(item, 1);
                if (hands) {
                    m_held->Clear();
                } else {
                    SlotGivesOne(b);
                }
            } else if (!SameItem(stack->GetItemRecord(), item) && stack->GetCount() == 1 &&
                       (hands || slot->count <= 1)) {
                const ItemRecord old = stack->GetItemRecord();
                *stack = ItemStack::Make(item, 1);
                if (hands) {
                    m_held->Clear();
                    PutInHands(old);
                } else {
                    *slot = SingleOf(old);
                }
            }
            if (hands) {
                ShowHands();
            } else {
                ShowSlot(b);
            }
            ShowStack(a, hp);
        }
    }
    // The hold ends whether or not anything moved, so the next choice starts a new move.
    if (GetHold() != nullptr) {
        GetHold()->Release();
    }
}

void StoreViewerBody::OfferDiscard(int32_t p)
{
    bool ask = false;
    if (p == kLeftSpecial) {
        if (m_held->IsEmpty()) {
            return;
        }
        // Kinds other than item and goods cannot be thrown away from the hands, and goods only
        // when they are ordinary.
        ask = m_held->GetKind() == HeldObject::kItem ||
              (m_held->GetKind() == HeldObject::kGoods && m_held->GetHeldGoodsRecord().IsOrdinary());
    } else if (IsSlotPlace(p)) {
        const RucksackSlot* slot = SlotAt(p);
        if (slot == nullptr || !slot->HoldsItem()) {
            return;
        }
        ask = slot->GetKindValue() != 1 || slot->GetItemIfKind1().IsOrdinary();
    } else {
        const ItemStack* stack = StackAt(p, ShownPage());
        if (stack == nullptr || stack->IsEmpty()) {
            return;
        }
        // With keepSpecialStacks a stack that is not ordinary is refused; without it any stack may
        // go.
        ask = !m_rules.keepSpecialStacks || stack->GetItemRecord().IsOrdinary();
    }
    if (!ask) {
        PrintText(MessageBytes(kCannotDiscard));
        m_mode = kMessage;
        PlaySound(SE_WARNING);
        return;
    }
    // Named strings keep the texts alive while the window is given pointers to them.
    const std::string question = MessageBytes(kDiscardText);
    const std::string yes = MessageBytes(kYes);
    const std::string no = MessageBytes(kNo);
    MessageWindow::AskChoicesWithCaption(m_window, question.c_str(), yes.c_str(), no.c_str(), nullptr, nullptr,
                                         nullptr);
    m_mode = kDiscardQuestion;
}

// How much is lost depends on the place: the hands' object, one piece of a slot, but the whole
// stack of a store place.
void StoreViewerBody::Discard(int32_t p)
{
    if (p == kLeftSpecial) {
        m_held->Clear();
        ShowHands();
    } else if (IsSlotPlace(p)) {
        // One piece of a slot's stack is thrown away.
        if (SlotAt(p) != nullptr) {
            SlotGivesOne(p);
            ShowSlot(p);
        }
    } else if (ItemStack* stack = StackAt(p, ShownPage())) {
        *stack = ItemStack{};
        ShowStack(p, ShownPage());
    }
}

void StoreViewerBody::Choose(int32_t p)
{
    // A move stopped by the notice also reports false, but it is a question and not an error, so
    // it stays silent.
    if (!ChooseOnPages(*this, p) && m_mode != kNotice) {
        PlaySound(SE_WARNING);
    }
}

void StoreViewerBody::Answered()
{
    ViewerCursor& cursor = *GetCursor();
    const int32_t choice = MessageWindow::GetChoice(m_window);
    if (m_mode == kConfirmation) {
        if (choice == 1) {
            // The hold gives the place the move started from and the cursor the one it was aimed
            // at.
            MoveConfirmed(GetHold()->GetSlot(), cursor.place);
        } else if (choice == 2) {
            // A no drops the hold without moving anything.
            GetHold()->Release();
        }
    } else if (m_mode == kDiscardQuestion && choice == 1) {
        Discard(cursor.place);
    }
    // Comes after the move or discard so that the text describes what the place holds now.
    ShowDescription(cursor.place);
    m_mode = kBrowsing;
}

// Leads a wrapped item through its steps: the notice is shown, then yes or no is offered, then
// Answered acts and goes back to browsing. Each step waits until the window is open and idle.
// BrowseKeys runs only while browsing, which keeps the cursor on the place the question is about.
void StoreViewerBody::Frame()
{
    ViewerCursor& cursor = *GetCursor();
    const int32_t p = cursor.place;
    const bool idle = GetWindowStateAfter() == MessageWindow::kOpen;
    switch (m_mode) {
    case kNotice:
        if (idle) {
            const std::string yes = MessageBytes(kYes);
            const std::string no = MessageBytes(kNo);
            MessageWindow::AskChoices(m_window, yes.c_str(), no.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
            m_mode = kConfirmation;
        }
        return;
    case kConfirmation:
    case kDiscardQuestion:
        if (idle) {
            Answered();
        }
        return;
    case kMessage:
        if (idle) {
            ShowDescription(p);
            m_mode = kBrowsing;
        }
        return;
    default:
        break;
    }
    BrowseKeys(true);
}

} // namespace FARMMAIN
