// The gift-wrapping counter's body: its pages, questions and wrapping the chosen item.
#include "rules/scenes/viewer/wrappingselectbody.h"

#include <algorithm>
#include <optional>
#include <string>

#include "rules/runtime/handheldassets.h"
#include "rules/runtime/handheldsound.h"
#include "rules/runtime/messagewindow.h"
#include "rules/state/farmmaindata.h"
#include "sys/sound/soundids.h"

namespace FARMMAIN {

// Fills the two pages from the rucksack and runs the wrapping dialogue as a small state machine.
// Run has the base open the pages, and Frame then acts by m_mode: browsing hands the keys to
// BrowseKeys, which leads to Choose or Back, and those put up a question or a message through Ask,
// Refuse or Say. The mode returns to browsing only from a message, once the window is open, and
// m_leaveRequested decides there whether the scene leaves or the description comes back.
WrappingSelect::Implement::Implement(FarmMainData* game) : RucksackViewerBody(game) {}

void WrappingSelect::Implement::FillToolPage(int32_t n)
{
    if (m_left == nullptr) {
        return;
    }
    // The smallest of the three keeps both sides in range: with n at 8, 5 tool slots and 8 places,
    // only indices 0 to 4 are touched.
    const int32_t count = std::min({n, m_rucksack->GetToolSlotCount(), m_left->GetPlaceCount()});
    const auto image = [this](const ToolSlot& slot) {
        return static_cast<uint32_t>(HandheldFalse3(m_game->player.GetLevelledToolId(slot.GetId())));
    };
    for (int32_t i = 0; i < count; ++i) {
        const ToolSlot& slot = m_rucksack->GetToolSlot(i);
        // An empty slot is passed over, not cleared, so whatever the page already shows there
        // stays.
        if (!slot.IsEmpty()) {
            m_left->SetSlotFromSprite(i, m_itemIcons, image(slot), slot.GetCount());
        }
    }
    if (!m_hand->IsEmpty()) {
        m_left->SetSpecialFromSprite(m_itemIcons, image(*m_hand), m_hand->GetCount());
    }
}

void WrappingSelect::Implement::FillItemPage(int32_t n)
{
    if (m_right == nullptr) {
        return;
    }
    const int32_t count = std::min({n, m_rucksack->GetSlotCount(), m_right->GetPlaceCount()});
    for (int32_t i = 0; i < count; ++i) {
        const RucksackSlot& slot = m_rucksack->GetItemSlot(i);
        if (slot.HoldsItem()) {
            m_right->SetSlotFromSprite(i, m_itemIcons, slot.GetFlag() != 0 ? kWrappedImage : 0, 1);
        }
    }
    if (!m_held->IsEmpty()) {
        ShowHeldObject(*m_right, *m_held, m_itemIcons, m_animalIcons);
    }
}

void WrappingSelect::Implement::Say(uint32_t message, uint32_t face)
{
    PrintText(MessageBytes(message));
    MessageWindow::SetFace(m_window, face);
    m_face = static_cast<int32_t>(face);
}

// Leaves m_leaveRequested alone, so a refusal while browsing ends with the description back and
// the scene still running.
void WrappingSelect::Implement::Refuse(uint32_t message, uint32_t face)
{
    Say(message, face);
    m_mode = kMessage;
    PlaySound(SE_WARNING);
}

void WrappingSelect::Implement::Ask()
{
    const std::string caption = MessageBytes(kNo);
    const std::string yes = MessageBytes(kYes);
    const std::string no = MessageBytes(kNo);
    MessageWindow::AskChoicesWithCaption(m_window, caption.c_str(), yes.c_str(), no.c_str(), nullptr, nullptr,
                                         nullptr);
    MessageWindow::SetFace(m_window, kFace);
    m_face = kFace;
    m_mode = kQuestion;
}

void WrappingSelect::Implement::Choose(int32_t p)
{
    // Nothing on the left can be wrapped: a tool gets the spoken refusal, an empty or missing slot
    // only the warning sound, with the mode still browsing.
    if (p == kLeftSpecial || (p >= 1 && p <= 8)) {
        const ToolSlot* slot = ToolAt(p);
        if (slot == nullptr || slot->IsEmpty()) {
            PlaySound(SE_WARNING);
        } else {
            Refuse(kNotWrappable, kFace);
        }
        return;
    }
    if (p == kRightSpecial) {
        if (m_held->IsEmpty()) {
            PlaySound(SE_WARNING);
            return;
        }
        const bool plain = m_held->GetFlag() == 0;
        switch (m_held->GetKind()) {
        case HeldObject::kItem:
            plain ? Ask() : Refuse(kNotWrappable, kFace);
            break;
        case HeldObject::kGoods:
            // The condition is the whole of `plain && ordinary`, so the item record is read only
            // for goods whose flag is 0.
            plain && m_held->GetItemRecord().IsOrdinary() ? Ask() : Refuse(kNotWrappable, kFace);
            break;
        case HeldObject::kDog:
            Refuse(kDogRefusal, kDogFace);
            break;
        default:
            Refuse(kNotWrappable, kFace);
            break;
        }
        return;
    }
    const RucksackSlot* slot = ItemAt(p);
    if (slot == nullptr || !slot->HoldsItem()) {
        PlaySound(SE_WARNING);
        return;
    }
    if (slot->GetFlag() != 0) {
        Refuse(kNotWrappable, kFace);
    } else if (slot->GetKindValue() == 0 || (slot->GetKindValue() == 1 && slot->GetItemRecord().IsOrdinary())) {
        // Kind 0 needs only a clear flag, kind 1 an ordinary record as well; any other kind is
        // refused.
        Ask();
    } else {
        Refuse(kNotWrappable, kFace);
    }
}

void WrappingSelect::Implement::WrapChosen(int32_t p)
{
    if (p == kRightSpecial) {
        m_held->RefreshFlag();
        if (m_right != nullptr) {
            m_right->SetSpecialFromSprite(m_itemIcons, kWrappedImage, 1);
        }
    } else if (RucksackSlot* slot = ItemAt(p)) {
        slot->RefreshFlag();
        // Right places start at 10 while the page counts its slots from 0, so place 12 redraws
        // slot 2.
        m_right->SetSlotFromSprite(p - 10, m_itemIcons, kWrappedImage, 1);
    }
    // Too little money leaves the balance as it is; the wrapping stands.
    static_cast<void>(m_game->money.Spend(kFee));
}

void WrappingSelect::Implement::Frame()
{
    ViewerCursor& cursor = *GetCursor();
    // BrowseKeys is not reached while a question is up, so WrapChosen gets the place the question
    // was asked about.
    const int32_t p = cursor.place;
    const bool idle = GetWindowStateAfter() == MessageWindow::kOpen;
    if (m_mode == kQuestion) {
        if (idle) {
            // A choice other than 1 or 2 leaves the mode as it is, and the next frame looks again.
            const int32_t choice = MessageWindow::GetChoice(m_window);
            if (choice == 1) {
                Say(kWrappedText, kFace);
                WrapChosen(p);
                m_leaveRequested = true;
                m_mode = kMessage;
            } else if (choice == 2) {
                Say(kKeptText, kFace);
                m_mode = kMessage;
            }
        }
        return;
    }
    if (m_mode == kMessage) {
        if (idle) {
            MessageWindow::HideFace(m_window);
            m_face = kNoFace;
            if (m_leaveRequested) {
                StartLeaving();
            } else {
                ShowDescription(p);
            }
            m_mode = kBrowsing;
        }
        return;
    }
    BrowseKeys(false);
}

void WrappingSelect::Implement::Back()
{
    Say(kGoodbyeText, kFace);
    m_leaveRequested = true;
    m_mode = kMessage;
}

void WrappingSelect::Implement::Run()
{
    // A run that ended by wrapping or B leaves this true; without the reset, the first refusal of
    // another run would start the leaving.
    m_leaveRequested = false;
    RunPages(kLeftTitle, kRightTitle, false);
}

} // namespace FARMMAIN
