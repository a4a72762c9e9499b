// The rucksack screen: its tool and item pages and exchanges between them.
#include "rules/scenes/viewer/rucksackviewer.h"

#include <algorithm>

#include "rules/runtime/handheldassets.h"
#include "rules/runtime/handheldsound.h"
#include "rules/runtime/messagewindow.h"
#include "rules/state/farmmaindata.h"
#include "sys/sound/soundids.h"

namespace FARMMAIN {

namespace {

// Lets the player rearrange tools and items directly in the game's record. Places are plain
// numbers: those below 9 are the tool side, the rest the item side; tool place p is slot p - 1 and
// item places start at 10, so place 12 is item slot 2. Frame either waits for a message or
// question to finish or hands over to BrowseKeys. A first Choose holds a place, and a second one
// on the same side exchanges it through ExchangeWithHand or MoveBetween. The record is changed
// first, then ShowTool and ShowItem redraw the places from it.
bool IsLeft(int32_t p) { return p < 9; }

} // namespace

ViewerRuckSack::Implement::Implement(FarmMainData* game) : RucksackViewerBody(game) {}

void ViewerRuckSack::Implement::ShowTool(int32_t p)
{
    if (m_left == nullptr) {
        return;
    }
    const ToolSlot* slot = ToolAt(p);
    // A place without a slot (null) is left undrawn, while a slot that exists but is empty has its
    // picture cleared.
    if (slot == nullptr || slot->IsEmpty()) {
        if (p == kLeftSpecial) {
            m_left->ClearSpecial();
        } else if (slot != nullptr) {
            m_left->ClearSlot(p - 1);
        }
        return;
    }
    const uint32_t image = static_cast<uint32_t>(HandheldFalse3(m_game->player.GetLevelledToolId(slot->GetId())));
    if (p == kLeftSpecial) {
        m_left->SetSpecialFromSprite(m_itemIcons, image, slot->GetCount());
    } else {
        m_left->SetSlotFromSprite(p - 1, m_itemIcons, image, slot->GetCount());
    }
}

void ViewerRuckSack::Implement::ShowItem(int32_t p)
{
    if (m_right == nullptr) {
        return;
    }
    if (p != kRightSpecial) {
        const RucksackSlot* slot = ItemAt(p);
        if (slot == nullptr) {
            return;
        }
        if (slot->HoldsItem()) {
            m_right->SetSlotFromSprite(p - 10, m_itemIcons, slot->GetFlag() != 0 ? kWrappedImage : 0, 1);
        } else {
            m_right->ClearSlot(p - 10);
        }
        return;
    }
    ShowHeldObject(*m_right, *m_held, m_itemIcons, m_animalIcons);
}

void ViewerRuckSack::Implement::FillToolPage(int32_t n)
{
    // The page is limited by the request, by the slots the rucksack has and by the places on the
    // page. Empty slots are skipped, not cleared, so an old picture in such a place would stay.
    const int32_t count = std::min({n, m_rucksack->GetToolSlotCount(), kMaxPlaces});
    for (int32_t i = 0; i < count; ++i) {
        if (!m_rucksack->GetToolSlot(i).IsEmpty()) {
            ShowTool(i + 1);
        }
    }
    if (!m_hand->IsEmpty()) {
        ShowTool(kLeftSpecial);
    }
}

void ViewerRuckSack::Implement::FillItemPage(int32_t n)
{
    const int32_t count = std::min({n, m_rucksack->GetSlotCount(), kMaxPlaces});
    for (int32_t i = 0; i < count; ++i) {
        if (!m_rucksack->GetItemSlot(i).GetItemRecord().IsNone()) {
            ShowItem(i + 10);
        }
    }
    if (!m_held->IsEmpty()) {
        ShowItem(kRightSpecial);
    }
}

// Returns false so that ExchangeTool can pass the refusal on. No sound is played here; that is
// left to Choose, after ConcludeMove.
bool ViewerRuckSack::Implement::RefuseFixedTool()
{
    PrintText(MessageBytes(kFixedTool));
    m_mode = kMessage;
    return false;
}

bool ViewerRuckSack::Implement::ExchangeTool(int32_t p, bool mergeIntoHand)
{
    // Here the emptied hand loses its mark.
    switch (ExchangeHandTool(*m_hand, ToolAt(p), mergeIntoHand, false)) {
    // Nothing to exchange counts as done, so no warning is due and nothing needs redrawing.
    case HandExchange::kNothing: return true;
    case HandExchange::kNoSlot: return false;
    case HandExchange::kFixedTool: return RefuseFixedTool();
    case HandExchange::kDone: break;
    }
    ShowTool(kLeftSpecial);
    ShowTool(p);
    return true;
}

bool ViewerRuckSack::Implement::ExchangeWithHand(int32_t p)
{
    if (p == kLeftSpecial || p == kRightSpecial) {
        return true;
    }
    // Tool places merge into the hand here, because the hand is the target of the exchange.
    if (p >= 1 && p <= 8) {
        return ExchangeTool(p, true);
    }
    RucksackSlot* slot = ItemAt(p);
    if (m_held->IsEmpty()) {
        if (slot != nullptr && slot->HoldsItem()) {
            // One piece of a stack goes into the hands; the rest stays.
            m_held->AssignFrom(m_rucksack->TakeCountFromSlot(p - 10, 1));
            ShowItem(kRightSpecial);
            ShowItem(p);
        }
        return true;
    }
    const HeldPut put = PutHeldOnSlot(slot, p - 10);
    // kKept counts as done although nothing is redrawn; the other results are refusals.
    if (put != HeldPut::kDone) {
        return put == HeldPut::kKept;
    }
    ShowItem(kRightSpecial);
    ShowItem(p);
    return true;
}

// Moves place `a` onto place `b`. Choose calls this for two different places of one side, so the
// later branches can treat both as tools or both as items.
bool ViewerRuckSack::Implement::MoveBetween(int32_t a, int32_t b)
{
    if (b == kLeftSpecial || b == kRightSpecial) {
        return ExchangeWithHand(a);
    }
    if (a == kRightSpecial) {
        return ExchangeWithHand(b);
    }
    if (a == kLeftSpecial) {
        // The tool in hand is the one being moved, so a merge goes into place `b` and not into the
        // hand.
        return ExchangeTool(b, false);
    }
    if (IsLeft(a)) {
        ToolSlot* sa = ToolAt(a);
        ToolSlot* sb = ToolAt(b);
        const bool emptyA = sa == nullptr || sa->IsEmpty();
        const bool emptyB = sb == nullptr || sb->IsEmpty();
        if (emptyA && emptyB) {
            return true;
        }
        // An empty place can be an empty slot or no slot at all. Only the first can receive a
        // tool; a null one refuses the move. A move from an empty place to a filled one brings the
        // tool back the other way.
        if (emptyA) {
            if (sa == nullptr) {
                return false;
            }
            PutTool(*sa, m_rucksack->TakeToolSlot(b - 1));
        } else if (emptyB) {
            if (sb == nullptr) {
                return false;
            }
            PutTool(*sb, m_rucksack->TakeToolSlot(a - 1));
        } else if (sa->GetId() == sb->GetId()) {
            // When MergeTools returns true, slot `a` is emptied by taking its tool and dropping
            // the result. Otherwise both slots stay as MergeTools left them, and the move still
            // counts as done.
            if (MergeTools(*sa, *sb)) {
                m_rucksack->TakeToolSlot(a - 1);
            }
        } else {
            SwapTools(*sa, *sb);
        }
        ShowTool(a);
        ShowTool(b);
        return true;
    }
    RucksackSlot* sa = ItemAt(a);
    RucksackSlot* sb = ItemAt(b);
    const bool emptyA = sa == nullptr || !sa->HoldsItem();
    const bool emptyB = sb == nullptr || !sb->HoldsItem();
    if (emptyA && emptyB) {
        return true;
    }
    // Item slots move whole, with their count, unlike exchanges with the hands, which take one
    // piece. Equal items are not merged here: two filled slots just change places.
    if (emptyB) {
        if (sb == nullptr) {
            return false;
        }
        *sb = *sa;
        sa->InitEmpty();
    } else if (emptyA) {
        if (sa == nullptr) {
            return false;
        }
        *sa = *sb;
        sb->InitEmpty();
    } else {
        std::swap(*sa, *sb);
    }
    ShowItem(a);
    ShowItem(b);
    return true;
}

void ViewerRuckSack::Implement::Refuse(uint32_t message)
{
    PrintText(MessageBytes(message));
    m_mode = kMessage;
    PlaySound(SE_WARNING);
}

void ViewerRuckSack::Implement::OfferDiscard(int32_t p)
{
    bool ask = false;
    // Tools are refused whatever they are; an empty tool place is passed over silently.
    if (p >= 0 && p <= 8) {
        const ToolSlot* slot = ToolAt(p);
        if (slot != nullptr && !slot->IsEmpty()) {
            Refuse(kCannotDiscard);
        }
        return;
    }
    if (p == kRightSpecial) {
        if (m_held->IsEmpty()) {
            return;
        }
        // Goods must be ordinary to be thrown away, and held kinds other than item and goods are
        // refused. The kind is tested first so that the goods record is read only for goods.
        ask = m_held->GetKind() == HeldObject::kItem ||
              (m_held->GetKind() == HeldObject::kGoods && m_held->GetHeldGoodsRecord().IsOrdinary());
    } else {
        const RucksackSlot* slot = ItemAt(p);
        if (slot == nullptr || !slot->HoldsItem()) {
            return;
        }
        ask = slot->GetKindValue() != 1 || slot->GetItemIfKind1().IsOrdinary();
    }
    if (!ask) {
        Refuse(kCannotDiscard);
        return;
    }
    // The texts stay in named strings so that the pointers handed to the window are valid during
    // the call.
    const std::string question = MessageBytes(kDiscardQuestion);
    const std::string yes = MessageBytes(kYes);
    const std::string no = MessageBytes(kNo);
    MessageWindow::AskChoicesWithCaption(m_window, question.c_str(), yes.c_str(), no.c_str(), nullptr, nullptr,
                                         nullptr);
    m_mode = kQuestion;
}

void ViewerRuckSack::Implement::Discard(int32_t p)
{
    if (p == kRightSpecial) {
        // The item number has to be read before Clear empties the hands.
        if (m_held->GetKind() == HeldObject::kGoods && m_held->GetHeldGoodsRecord().itemId == kFlagBItem) {
            m_game->player.ClearFlagB();
        }
        m_held->Clear();
        ShowItem(kRightSpecial);
        return;
    }
    if (ItemAt(p) == nullptr) {
        return;
    }
    // One piece of a stack is thrown away.
    const RucksackSlot taken = m_rucksack->TakeCountFromSlot(p - 10, 1);
    // The flag is cleared as soon as one piece of this item is thrown away, even if more of the
    // stack remains.
    if (taken.GetKindValue() == 1 && taken.itemId == kFlagBItem) {
        m_game->player.ClearFlagB();
    }
    ShowItem(p);
}

void ViewerRuckSack::Implement::Choose(int32_t p)
{
    ViewerHold& hold = *GetHold();
    if (!hold.holding) {
        // The page is 0 because the places here are not spread over pages.
        hold.Hold(p, 0);
        return;
    }
    const int32_t h = hold.GetSlot();
    bool done = false;
    // Choosing the held place again means an exchange with the hand of that side.
    if (h == p) {
        done = ExchangeWithHand(p);
    } else if (IsLeft(h) != IsLeft(p)) {
        // Tools and items never change sides. Returning before ConcludeMove leaves the hold as it
        // is, so another place can be chosen.
        PlaySound(SE_WARNING);
        return;
    } else {
        done = MoveBetween(h, p);
    }
    if (!ConcludeMove(done)) {
        PlaySound(SE_WARNING);
    }
}

void ViewerRuckSack::Implement::Frame()
{
    ViewerCursor& cursor = *GetCursor();
    const int32_t p = cursor.place;
    const bool idle = GetWindowStateAfter() == MessageWindow::kOpen;
    if (m_mode == kQuestion) {
        if (idle) {
            // Choice 1 is the first text offered, yes; any other answer discards nothing. The
            // cursor still stands on the place asked about, since BrowseKeys is not reached while
            // the question is open.
            if (MessageWindow::GetChoice(m_window) == 1) {
                Discard(p);
            }
            // Runs after Discard so that the text fits what is left in the place.
            ShowDescription(cursor.place);
            m_mode = kBrowsing;
        }
        return;
    }
    if (m_mode == kMessage) {
        if (idle) {
            ShowDescription(p);
            m_mode = kBrowsing;
        }
        return;
    }
    BrowseKeys(false);
}

} // namespace FARMMAIN
