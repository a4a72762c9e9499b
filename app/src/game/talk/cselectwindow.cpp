// The answers under a conversation's question: two to six buttons and their cursor.
#include "game/talk/cselectwindow.h"

#include <span>

#include "game/talk/cadvuilabel.h"
#include "game/talk/cmessage.h"
#include "render/model/canimation.h"
#include "render/model/cbone.h"
#include "storage/arc/carcmng.h"
#include "sys/input/cperipheral.h"
#include "sys/input/padbits.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"
#include "ui/cuimanager.h"
#include "ui/cuimodel.h"

namespace {

// The slots of each count's options, in option order; counts below two
// have none.
struct SlotRow {
    // Both ends are inclusive; -1 in both means the count has no slots.
    int first;
    int last;
};
// Indexed by the number of options, so row n spans n slots: two options take slots 2 and 3, three
// take 1 to 3. Odd and even counts use separate button lists, so slot 1 of three options and slot
// 1 of four are different buttons.
constexpr SlotRow kSlotRows[CSelectWindow::kMaxOptions + 1] = {
    {-1, -1}, {-1, -1}, {2, 3}, {1, 3}, {1, 4}, {0, 4}, {0, 5},
};

// Gives an empty span when there is no archive manager; the constructor then goes on without that
// model.
std::span<const uint8_t> FindImage(const char* name)
{
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    return arcs != nullptr ? arcs->FindEntry(name) : std::span<const uint8_t>{};
}

// The slot number is the child's index under the root, so the order of the children in the layout
// file decides which slot is which. Null for a missing root, an index out of range or a child that
// is not a bone.
pel::CBone* SlotNode(pel::CBone* root, int slot)
{
    if (root == nullptr) return nullptr;
    const auto& children = root->GetChildren();
    if (slot < 0 || size_t(slot) >= children.size()) return nullptr;
    return dynamic_cast<pel::CBone*>(children[size_t(slot)]);
}

void Show(pel::CBone* node, bool visible) { pel::SetNodeVisible(node, visible); }

} // namespace

CSelectWindow::SelectButton::~SelectButton() = default;

CSelectWindow::ChoiceButton::ChoiceButton() = default;

// The label's font node hangs under the model's nodes: it goes first.
CSelectWindow::ChoiceButton::~ChoiceButton()
{
    // The tap button holds a plain pointer to the model, so it goes while the model is still
    // there.
    tap.reset();
    label.reset();
}

CSelectWindow::CSelectWindow()
{
    const std::span<const uint8_t> layout = FindImage(kLayoutName);
    if (!layout.empty()) {
        m_layout = std::make_unique<pel::CUIModel>(pel::zem::Bytes(layout.data(), layout.size()));
        m_oddRoot = m_layout->FindNode("pos_oddnum");
        m_evenRoot = m_layout->FindNode("pos_evennum");
        Show(m_oddRoot, false);
        Show(m_evenRoot, false);
    }

    const std::span<const uint8_t> image = FindImage(kButtonName);
    // Builds the buttons of both layouts once; later calls only fill, show and hide them. Each
    // slot gets an entry even without an image, so an index in either list equals the slot number
    // that GetButton relies on.
    for (bool odd : {true, false}) {
        const int slots = odd ? kOddSlots : kEvenSlots;
        for (int slot = 0; slot < slots; ++slot) {
            auto button = std::make_unique<ChoiceButton>();
            button->tap = std::make_unique<SelectButton>(slot);
            if (!image.empty()) {
                // Each button has a model of its own from the same image, so selecting or hiding
                // nodes in one leaves the others as they are.
                button->model = std::make_unique<pel::CUIModel>(pel::zem::Bytes(image.data(), image.size()));
                pel::CUIModel& model = *button->model;
                if (pel::CAnimation* pose = model.GetAnimation(0)) pose->Apply(kButtonPoseFrame, 1.0f);
                button->label = std::make_unique<CAdvUILabel>();
                button->label->Setup(&model, "pos_txt_DEF_lapping", false, kLabelCapacity, false);
                button->label->SetTextW(u"");
                button->label->SetVisible(true);
                button->label->m_markupEnabled = true;
                button->label->SetAlign(0);
                button->anchor = model.FindNode("pos_zakka_btn_lapping");
                button->selected = model.FindNode("obj_btn_yes");
                button->unselected = model.FindNode("obj_btn_no");
                button->frame = model.FindNode("obj_frame");
                model.UpdateTransforms(nullptr, true);
                button->tap->m_model = &model;
                button->tap->BindNodeByName(&model, "obj_btn_yes_obj_range");
            }
            button->tap->SetEnableVisible(false);
            // The callback keeps this window's address, so the window must not move and must
            // outlive any tap.
            button->tap->SetCallback([this](pel::CUIButton& tapped) { OnTap(tapped); }, 0);
            // Starts the button hidden and unselected, the same state that Reset and Close return
            // it to.
            EmptyButton(*button);
            // Hangs the button's anchor under its slot's node in the layout tree, which gives the
            // button its place. The layout's transforms are therefore updated after the loop, once
            // the anchors are attached.
            pel::geom::AddChildNode(SlotNode(odd ? m_oddRoot : m_evenRoot, slot), button->anchor);
            (odd ? m_oddButtons : m_evenButtons).push_back(std::move(button));
        }
    }
    if (m_layout) m_layout->UpdateTransforms(nullptr, true);
    m_previous = nullptr;
}

// The buttons' nodes hang in the layout's tree: they go first.
CSelectWindow::~CSelectWindow()
{
    m_oddButtons.clear();
    m_evenButtons.clear();
}

void CSelectWindow::AddButtonsTo(pel::CUIManager& manager)
{
    // Hands over the buttons of both layouts, shown or not. The manager gets plain pointers; the
    // window keeps ownership.
    for (auto* list : {&m_oddButtons, &m_evenButtons}) {
        for (auto& button : *list) manager.AddControl(button->tap.get());
    }
}

CSelectWindow::ChoiceButton* CSelectWindow::GetButton(bool odd, int slot)
{
    auto& list = odd ? m_oddButtons : m_evenButtons;
    // Null for a slot outside the list, including the -1 cursor of a question with fewer than two
    // options.
    return slot >= 0 && size_t(slot) < list.size() ? list[size_t(slot)].get() : nullptr;
}

void CSelectWindow::SetButtonSelected(ChoiceButton* button, bool selected)
{
    // Null is expected here: Fill and MoveCursor pass on whatever GetButton returns.
    if (button == nullptr) return;
    Show(button->selected, selected);
    Show(button->unselected, !selected);
}

void CSelectWindow::EmptyButton(ChoiceButton& button)
{
    // A button built without an image has no label, so the label is checked here and wherever else
    // it is used.
    if (button.label) {
        button.label->ClearMarkupRuns();
        button.label->SetTextW(u"");
        button.label->SetVisible(false);
    }
    Show(button.anchor, false);
    Show(button.frame, true);
    SetButtonSelected(&button, false);
    button.tap->SetEnableVisible(false);
}

void CSelectWindow::EmptyLayout(bool odd)
{
    for (auto& button : odd ? m_oddButtons : m_evenButtons) EmptyButton(*button);
}

void CSelectWindow::ShowOptions(const std::array<int32_t, kMaxOptions>& ids)
{
    // Counts up to the first kNoOption; ids after a gap are ignored. The count never exceeds
    // kMaxOptions, which keeps it within the slot table.
    int count = 0;
    while (count < kMaxOptions && ids[size_t(count)] != kNoOption) ++count;
    std::array<std::u16string, kMaxOptions> texts;
    CMessage* store = CMessage::GetInstance();
    // Without a message store the count stands and the texts stay empty, so the buttons still
    // appear and can be chosen.
    for (int i = 0; i < count && store != nullptr; ++i) texts[size_t(i)] = store->GetText(uint32_t(ids[size_t(i)]));
    Fill(count, texts);
}

void CSelectWindow::ShowOptionTexts(const std::array<std::u16string, kMaxOptions>& texts)
{
    // An empty text ends the list, so "A", "", "C" shows one option and drops the third.
    int count = 0;
    while (count < kMaxOptions && !texts[size_t(count)].empty()) ++count;
    Fill(count, texts);
}

void CSelectWindow::Fill(int count, const std::array<std::u16string, kMaxOptions>& texts)
{
    // Clears both layouts, since the last question may have used the other one. It also hides the
    // root node and clears m_open, so showing the root and opening must follow it.
    Reset();
    ShowRoot();
    m_open = true;
    m_count = count;
    m_odd = (count % 2) != 0;
    // One option has no slot and none no row: no button, no cursor, answer 0.
    m_firstSlot = kSlotRows[size_t(count)].first;
    m_lastSlot = kSlotRows[size_t(count)].last;
    m_cursor = m_firstSlot;
    Show(m_oddRoot, m_odd);
    Show(m_evenRoot, !m_odd);

    // Option j goes to slot m_firstSlot + j: with four options, the first text lands in slot 1 and
    // the last in slot 4.
    for (int j = 0; j < count && m_firstSlot >= 0; ++j) {
        ChoiceButton* button = GetButton(m_odd, m_firstSlot + j);
        if (button == nullptr) continue;
        if (button->label) {
            // A copy, because the texts are const and ApplyMarkup takes this string before
            // SetTextW does. The old markup runs are cleared first so that they do not carry over
            // to the new text.
            std::u16string text = texts[size_t(j)];
            button->label->ClearMarkupRuns();
            button->label->ApplyMarkup(text, nullptr);
            button->label->SetTextW(text);
            button->label->SetVisible(true);
            button->label->Invalidate();
            if (CAdvBitmapFont* font = button->label->GetFont()) font->SetAllGlyphAlpha(1.0f);
        }
        Show(button->anchor, true);
        button->tap->SetEnableVisible(true);
    }
    m_previous = GetButton(m_odd, m_cursor);
    SetButtonSelected(m_previous, true);
    // The scene is told the slot, not the option's position: for three options the first answer is
    // reported as slot 1 with a count of 3.
    if (CAdvScene* scene = CAdvScene::GetInstance()) scene->SetChoiceWindow(m_cursor, m_count);
}

void CSelectWindow::MoveCursor(int slot)
{
    // The old button is deselected before m_cursor changes, as m_cursor is what finds it.
    SetButtonSelected(GetButton(m_odd, m_cursor), false);
    m_cursor = slot;
    m_previous = GetButton(m_odd, m_cursor);
    SetButtonSelected(m_previous, true);
    if (CAdvScene* scene = CAdvScene::GetInstance()) scene->SetChoiceWindow(m_cursor, m_count);
}

void CSelectWindow::Update()
{
    pel::CControllerOld* pad = pel::GetFirstPad();
    // Keys count only while the window is open and has slots; with fewer than two options
    // m_firstSlot is -1 and the cursor stays put.
    if (m_open && m_firstSlot >= 0 && pad != nullptr) {
        const uint32_t pressed = pad->GetPressed();
        int slot = m_cursor;
        // Up wins when both directions are pressed. The cursor wraps within the slots in use: with
        // slots 1 to 3, up from 1 gives 3 and down from 3 gives 1.
        if (pressed & kUpKeys) {
            slot = m_cursor - 1 < m_firstSlot ? m_lastSlot : m_cursor - 1;
        } else if (pressed & kDownKeys) {
            slot = m_cursor + 1 > m_lastSlot ? m_firstSlot : m_cursor + 1;
        }
        if (slot != m_cursor) {
            PlaySe(SE_CURSOR_MOVE, 1, 0);
            MoveCursor(slot);
        }
    }
    for (auto& button : Active()) {
        if (button->model) button->model->UpdateTransforms(nullptr, true);
    }
}

void CSelectWindow::OnTap(pel::CUIButton& tapped)
{
    // The callback passes the base button type; the cast recovers the slot number and gives null
    // for any other kind of button.
    const auto* select = dynamic_cast<const SelectButton*>(&tapped);
    if (!m_open || select == nullptr) return;
    ChoiceButton* button = GetButton(m_odd, select->GetSlot());
    // A tap reaches only the shown buttons of the layout in use.
    if (button == nullptr || button->tap.get() != select) return;
    // Moves first, so the scene hears of the tapped slot through SetChoiceWindow before
    // DecideChoice settles on it.
    MoveCursor(select->GetSlot());
    if (CAdvScene* scene = CAdvScene::GetInstance()) scene->DecideChoice(m_cursor);
    PlaySe(SE_DECIDE, 1, 0);
}

void CSelectWindow::Draw(pel::CContext& context, const pel::geom::Camera& camera)
{
    if (!m_open) return;
    if (m_layout) m_layout->Draw(context, camera);
    for (auto& button : Active()) {
        // Each button's model is drawn before its label, so the text comes after its background.
        if (button->model) button->model->Draw(context, camera);
        if (button->label) button->label->Draw(context, camera);
    }
}

void CSelectWindow::Close()
{
    // Does nothing while automatic closing is off, so the answers stay up; Reset clears them
    // regardless.
    if (!m_autoClose) return;
    m_open = false;
    m_previous = nullptr;
    Show(m_oddRoot, false);
    Show(m_evenRoot, false);
    // Only the layout in use needs emptying, as Fill emptied the other one through Reset.
    EmptyLayout(m_odd);
}

void CSelectWindow::Reset()
{
    // Node 0 is the layout's root node; ShowRoot turns it back on for the next question.
    if (m_layout) Show(m_layout->GetNode(0), false);
    m_open = false;
    m_previous = nullptr;
    Show(m_oddRoot, false);
    Show(m_evenRoot, false);
    EmptyLayout(true);
    EmptyLayout(false);
}

void CSelectWindow::ShowRoot()
{
    if (m_layout) Show(m_layout->GetNode(0), true);
}

void CSelectWindow::SetAutoClose(bool on)
{
    m_autoClose = on;
    // Turning it on closes the window at once, which catches up on a Close that was ignored while
    // it was off.
    if (on) Close();
}
