// The tool box screen: its pages and moving and merging tool slots.
#include "rules/scenes/viewer/toolboxviewer.h"

#include <algorithm>
#include <optional>
#include <string>

#include "rules/runtime/handheldassets.h"
#include "rules/runtime/handheldsound.h"
#include "rules/runtime/messagewindow.h"
#include "rules/state/farmmaindata.h"
#include "sys/sound/soundids.h"

namespace FARMMAIN {

namespace {

// Shows the rucksack's tools and the hand beside one page of the tool box, and moves tools between
// them. Places 10 to 17 mean the box and need a page number as well; the others are looked up with
// ToolAt and have no page. A move first changes the slots in the game record, then redraws both
// places from that record, so the screen holds no state of its own to keep in step. A refusal
// prints a message and sets m_mode, and Frame then holds back browsing until the window is open
// again.
bool IsToolBoxPlace(int32_t p) { return p >= 10 && p <= 17; }

// An emptied slot keeps its mark, as the rucksack's do.
void EmptyToolSlot(ToolSlot& slot)
{
    slot.toolId = kToolNone;
    slot.count = 0;
}

// `from` onto `to`, both filled or one of them: into an empty slot whole,
// onto the same tool by the merge rule, else the two change places.
void MoveToolSlot(ToolSlot& from, ToolSlot& to)
{
    // Callers rule out two empty slots beforehand, so an empty target means a filled source. With
    // the source empty instead, the move runs backwards and the target's tool comes to the place
    // the move began at.
    if (to.IsEmpty()) {
        ViewerEnv::PutTool(to, from);
        EmptyToolSlot(from);
    } else if (from.IsEmpty()) {
        ViewerEnv::PutTool(from, to);
        EmptyToolSlot(to);
    } else if (from.GetId() == to.GetId()) {
        ViewerEnv::MergeTools(from, to);
    } else {
        ViewerEnv::SwapTools(from, to);
    }
}

} // namespace

ViewerToolBox::Implement::Implement(FarmMainData* game)
    : ViewerEnv(game), m_hand(&game->player.heldTool), m_rucksack(&game->player.rucksack),
      m_box(&game->farm.house.GetToolBox()), m_toolIcons(SpriteFile(kSpriteToolIcons))
{
}

ToolSlot* ViewerToolBox::Implement::BoxAt(int32_t place, int32_t page)
{
    // Callers must expect null, both from this check and from the lookup below.
    if (!IsToolBoxPlace(place) || page < 0 || page >= static_cast<int32_t>(ViewerPageCounter::kPages)) {
        return nullptr;
    }
    return m_box->MutableSlotAt(ContainerIndex(place, page));
}

void ViewerToolBox::Implement::ShowPlace(int32_t p, int32_t page)
{
    const bool right = IsToolBoxPlace(p);
    ViewerPage* on = right ? static_cast<ViewerPage*>(m_right.get()) : static_cast<ViewerPage*>(m_left.get());
    // While another page is shown, the same eight places display other slots. Drawing is skipped
    // then, and the changed slot appears when its own page is filled.
    if (on == nullptr || (right && page != ShownPage())) {
        return;
    }
    const ToolSlot* slot = right ? BoxAt(p, page) : ToolAt(p);
    // Page indices start at 0 on both sides: place 10 becomes 0 and 17 becomes 7 on the right,
    // place 1 becomes 0 on the left.
    const int32_t i = right ? p - 10 : p - 1;
    // A place without a slot is left as it is, but the hand's place goes on and is cleared below.
    if (slot == nullptr && p != kLeftSpecial) {
        return;
    }
    if (slot == nullptr || slot->IsEmpty()) {
        if (p == kLeftSpecial) {
            on->ClearSpecial();
        } else {
            on->ClearSlot(i);
        }
        return;
    }
    // The icon follows the player's level for this tool, while the slot itself keeps its stored
    // id.
    const uint32_t image = static_cast<uint32_t>(HandheldFalse3(m_game->player.GetLevelledToolId(slot->GetId())));
    if (p == kLeftSpecial) {
        on->SetSpecialFromSprite(m_toolIcons, image, slot->GetCount());
    } else {
        on->SetSlotFromSprite(i, m_toolIcons, image, slot->GetCount());
    }
}

void ViewerToolBox::Implement::FillToolPage(int32_t n)
{
    if (m_left == nullptr) {
        return;
    }
    const int32_t count = std::min({n, m_rucksack->GetToolSlotCount(), m_left->GetPlaceCount()});
    for (int32_t i = 0; i < count; ++i) {
        // Empty slots are passed over, not cleared, so this does not wipe icons a page already
        // shows.
        if (!m_rucksack->GetToolSlot(i).IsEmpty()) {
            ShowPlace(i + 1, 0);
        }
    }
    if (!m_hand->IsEmpty()) {
        ShowPlace(kLeftSpecial, 0);
    }
}

void ViewerToolBox::Implement::FillToolBoxPage(int32_t k)
{
    // Every place goes through ShowPlace, which also clears the empty ones, so the icons of the
    // page shown before do not linger. Nothing is drawn unless k is the shown page.
    for (int32_t i = 0; i < kMaxPlaces; ++i) {
        ShowPlace(10 + i, k);
    }
}

void ViewerToolBox::Implement::ShowDescription(int32_t p)
{
    ClearDescription();
    const ToolSlot* slot = IsToolBoxPlace(p) ? BoxAt(p, ShownPage()) : ToolAt(p);
    std::optional<std::string> text;
    if (slot != nullptr && !slot->IsEmpty()) {
        text = DescribeTool(m_text, slot->GetId(), p == kLeftSpecial);
    }
    PrintText(text.value_or(std::string()));
}

// The result is false in every case, so a caller can return it directly as its own refusal.
bool ViewerToolBox::Implement::RefuseFixedTool()
{
    PrintText(MessageBytes(kFixedTool));
    m_mode = kMessage;
    return false;
}

bool ViewerToolBox::Implement::ExchangeWithHand(int32_t a, int32_t k)
{
    // The hand exchanged with itself counts as done and changes nothing.
    if (a == kLeftSpecial) {
        return true;
    }
    const bool right = IsToolBoxPlace(a);
    // Here every emptied slot, the hand too, keeps its mark; a merge goes
    // into the hand.
    switch (ExchangeHandTool(*m_hand, right ? BoxAt(a, k) : ToolAt(a), true, true)) {
    case HandExchange::kNothing: return true;
    case HandExchange::kNoSlot: return false;
    case HandExchange::kFixedTool: return RefuseFixedTool();
    case HandExchange::kDone: break;
    }
    ShowPlace(kLeftSpecial, 0);
    ShowPlace(a, k);
    return true;
}

bool ViewerToolBox::Implement::MoveBetween(int32_t a, int32_t b)
{
    // The hold may have begun on another page than the one now shown, so source and target pages
    // are kept apart. Held from place 12 on page 0 and dropped on place 10 of page 1, the source
    // is BoxAt(12, 0) and the target BoxAt(10, 1).
    const int32_t hp = GetHold() != nullptr ? GetHold()->GetPage() : 0;
    const int32_t cp = ShownPage();
    if (b == kLeftSpecial) {
        return ExchangeWithHand(a, hp);
    }
    if (a == kLeftSpecial && !IsToolBoxPlace(b)) {
        return ExchangeWithHand(b, 0);
    }
    if (a == kLeftSpecial) {
        if (m_hand->IsEmpty()) {
            ExchangeWithHand(b, cp);
            return true;
        }
        // This path does not go through ExchangeHandTool, which reports a fixed tool itself, so
        // the check has to be made here before the hand is emptied.
        if (IsToolVariant5(m_hand->GetId())) {
            return RefuseFixedTool();
        }
        ToolSlot* box = BoxAt(b, cp);
        if (box == nullptr) {
            return false;
        }
        MoveToolSlot(*m_hand, *box);
        ShowPlace(kLeftSpecial, 0);
        ShowPlace(b, cp);
        return true;
    }
    ToolSlot* from = IsToolBoxPlace(a) ? BoxAt(a, hp) : ToolAt(a);
    ToolSlot* to = IsToolBoxPlace(b) ? BoxAt(b, cp) : ToolAt(b);
    const bool emptyFrom = from == nullptr || from->IsEmpty();
    const bool emptyTo = to == nullptr || to->IsEmpty();
    // This comes before the null test below, so a move between two places with nothing in them is
    // done, not refused, even if a slot does not exist.
    if (emptyFrom && emptyTo) {
        return true;
    }
    // A slot dropped on itself would otherwise have equal ids and be merged with itself.
    if (from == nullptr || to == nullptr || from == to) {
        return false;
    }
    MoveToolSlot(*from, *to);
    ShowPlace(a, hp);
    ShowPlace(b, cp);
    return true;
}

void ViewerToolBox::Implement::OfferDiscard(int32_t p)
{
    const ToolSlot* slot = IsToolBoxPlace(p) ? BoxAt(p, ShownPage()) : ToolAt(p);
    if (slot == nullptr || slot->IsEmpty()) {
        return;
    }
    PrintText(MessageBytes(kCannotDiscard));
    m_mode = kMessage;
    PlaySound(SE_WARNING);
}

void ViewerToolBox::Implement::Choose(int32_t p)
{
    if (!ChooseOnPages(*this, p)) {
        PlaySound(SE_WARNING);
    }
}

void ViewerToolBox::Implement::Frame()
{
    ViewerCursor& cursor = *GetCursor();
    const int32_t p = cursor.place;
    if (m_mode == kMessage) {
        // The message stays until the window is open again; only then does the description of the
        // cursor's place replace it and browsing resume.
        if (GetWindowStateAfter() == MessageWindow::kOpen) {
            ShowDescription(p);
            m_mode = kBrowsing;
        }
        return;
    }
    BrowseKeys(true);
}

} // namespace FARMMAIN
