// The notebook's collection page: the grid of collectable items and the item description.
#include "game/scenes/notebook/cmybookobj140collection.h"

#include <algorithm>
#include <string>

#include "game/scenes/notebook/cmybookscene.h"
#include "game/scenes/notebook/mybookpagekit.h"
#include "sys/input/ccontrollerold.h"
#include "sys/string/messagetext.h"
#include "ui/gamestate/itemtableview.h"
#include "ui/gamestate/recordsview.h"
#include "ui/scene/cruibasescene.h"

namespace {

// Builds the notebook page that shows the collectable items as a grid of cells with a side window
// for the entry under the cursor. The open event makes the page read the game records into
// m_entries, create a cursor over them and fill the cells from the cursor's first row on. Pad
// movement and taps both change that one cursor and then redraw through RefreshCells, so cells and
// description follow the same index. Closing hands control back to the window that sent the open
// event. The Desc functions at the top supply the layouts that the constructors pass to their base
// classes.
constexpr int32_t kDescText = 22000020;
constexpr int kDescAlign = 1;

// The touch node is the cell's own tap item, and the one clip registered here is the one SetCell
// switches on and off by name.
SObjTouchDesc IconDesc()
{
    const char* model = CMyBookObj_140_Collection_Icon::kModelName;
    SObjTouchDesc desc;
    desc.touchNodeIndex = CMyBookObj_140_Collection_Icon::kTapItem;
    desc.window.Set(model, 0, -1, 0.0f, {{CMyBookObj_140_Collection_Icon::kBlinkClip, 0.0f, 60.0f, 1, 0, model}}, "",
                    "", "", {}, {}, {});
    return desc;
}

SWindowObjDesc ColumnDesc()
{
    std::vector<SWindowObjChild> cells;
    // Child keys run from 1 to 9, one cell for each column of the page's grid; kCells has to agree
    // with the page's kColumns, which RefreshCells uses for its index arithmetic.
    for (int key = 1; key <= CMyBookObj_140_Collection_Column::kCells; ++key) {
        cells.push_back({key, &CMyBookObj_140_Collection_Icon::Create, 0});
    }
    SWindowObjDesc desc;
    desc.SetWithoutAnimNames(CMyBookObj_140_Collection_Column::kModelName, 0, -1, 0.0f, {}, std::move(cells), {});
    return desc;
}

SWindowObjDesc DescDesc()
{
    std::vector<SWindowObjLabel> labels;
    // The order of these nodes fixes the label numbers used in RefreshCells: node 7 is label 0
    // (fatigue), 12 is label 1 (stamina), 15 is label 2 (name) and 18 is label 3 (description).
    // The message set here is a starting text that RefreshCells overwrites.
    for (int node : {7, 12, 15, 18}) {
        SWindowObjLabel label;
        label.textNodeIndex = node;
        label.messageId = kDescText;
        label.align = kDescAlign;
        labels.push_back(label);
    }
    SWindowObjDesc desc;
    desc.SetWithoutAnimNames(CMyBookObj_140_Collection_Desc::kModelName, 0, -1, 0.0f, std::move(labels), {}, {});
    return desc;
}

SWindowObjDesc PageDesc()
{
    SWindowObjLabel title;
    title.textNodeIndex = 3;
    title.messageId = CMyBookObj_140_Collection::kTitleMessage;
    title.align = 0;
    std::vector<SWindowObjChild> children;
    for (int i = 0; i < CMyBookObj_140_Collection::kRows; ++i) {
        // The five rows take keys 6 to 10.
        children.push_back({CMyBookObj_140_Collection::kFirstRowKey + i, &CMyBookObj_140_Collection_Column::Create, 0});
    }
    // Key -1 marks the description window; the page's constructor tells it from the rows by that
    // attach node.
    children.push_back({-1, &CMyBookObj_140_Collection_Desc::Create, 0});
    SWindowObjDesc desc;
    desc.SetWithoutAnimNames(CMyBookObj_140_Collection::kModelName, 0, CMyBookObj_140_Collection::kGuideType, 0.0f,
                             {title}, std::move(children), {});
    return desc;
}

// Characters, not code units: a surrogate pair is one.
size_t CharacterCount(const std::u16string& text)
{
    // Skipping the low half of a pair (0xDC00 to 0xDFFF) leaves one count per character: a plain
    // letter followed by a surrogate pair is three code units but counts as 2.
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char16_t c) { return c < 0xDC00 || c > 0xDFFF; }));
}

} // namespace

// --- cell ---

CMyBookObj_140_Collection_Icon::CMyBookObj_140_Collection_Icon(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CObjTouch(scene, parentWindow_, IconDesc())
{
}

std::shared_ptr<CRUIBaseObj> CMyBookObj_140_Collection_Icon::Create(CRUIBaseScene* scene,
                                                                    CUIWindowObj* parentWindow_, intptr_t)
{
    return std::make_shared<CMyBookObj_140_Collection_Icon>(scene, parentWindow_);
}

void CMyBookObj_140_Collection_Icon::SetTouchEnable(bool enable) { CObjTouch::SetTouchEnable(enable); }

int32_t CMyBookObj_140_Collection_Icon::OnTap()
{
    // No cell number is sent; the page finds the cell by looking up the sender in m_cells.
    SendEvent(kTapEvent, 0);
    return kTapEvent;
}

// Cells are reused for other entries as the grid scrolls, so each property is written for both
// outcomes and nothing is left over from the previous entry. An uncollected item keeps its real
// icon texture and is turned into a silhouette by the tint alone.
void CMyBookObj_140_Collection_Icon::SetCell(const CMyBookObj_140_Collection_Data& entry, bool isCursor)
{
    SetItemVisible(kCellItem, true);
    SetItemTexture(kIconItem, entry.icon);
    SetItemColorAlpha(kIconItem, entry.collected ? kCollectedTint : kSilhouetteTint);
    SetAnimation(kBlinkClip, isCursor);
    SetItemVisible(kHighlightItem, isCursor);
    SetItemTexture(kFrameItem, std::string(entry.collected ? "base_item_collect" : "base_item_collect_01"));
}

// --- row and description ---

CMyBookObj_140_Collection_Column::CMyBookObj_140_Collection_Column(CRUIBaseScene* scene,
                                                                   CUIWindowObj* parentWindow_)
    : CUIWindowObj(scene, parentWindow_, ColumnDesc())
{
}

std::shared_ptr<CRUIBaseObj> CMyBookObj_140_Collection_Column::Create(CRUIBaseScene* scene,
                                                                      CUIWindowObj* parentWindow_, intptr_t)
{
    return std::make_shared<CMyBookObj_140_Collection_Column>(scene, parentWindow_);
}

CMyBookObj_140_Collection_Desc::CMyBookObj_140_Collection_Desc(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CUIWindowObj(scene, parentWindow_, DescDesc())
{
}

std::shared_ptr<CRUIBaseObj> CMyBookObj_140_Collection_Desc::Create(CRUIBaseScene* scene,
                                                                    CUIWindowObj* parentWindow_, intptr_t)
{
    return std::make_shared<CMyBookObj_140_Collection_Desc>(scene, parentWindow_);
}

// --- page ---

CMyBookObj_140_Collection::CMyBookObj_140_Collection(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CUIWindowObj(scene, parentWindow_, PageDesc())
{
    // Collects raw pointers to the cells and the description; the objects stay owned by the child
    // lists. Cells are appended row by row, and RefreshCells and the tap handling both count on
    // that order: slot 12 is the fourth cell of the second row.
    for (const std::shared_ptr<CRUIBaseObj>& child : children) {
        auto* window = dynamic_cast<CUIWindowObj*>(child.get());
        if (window == nullptr) continue;
        if (window->GetAttachNode() == -1) {
            if (m_desc == nullptr) m_desc = dynamic_cast<CMyBookObj_140_Collection_Desc*>(window);
            continue;
        }
        for (const std::shared_ptr<CRUIBaseObj>& cell : window->GetChildren()) {
            if (auto* icon = dynamic_cast<CMyBookObj_140_Collection_Icon*>(cell.get())) m_cells.push_back(icon);
        }
    }
    SetActive(false);
    // Has to follow the loop above, because SetTouchEnable works on m_cells and would reach no
    // cell while it is empty.
    SetTouchEnable(false);
}

std::shared_ptr<CRUIBaseObj> CMyBookObj_140_Collection::CreateWindowObj(CRUIBaseScene* scene,
                                                                        CUIWindowObj* parentWindow_, intptr_t)
{
    return std::make_shared<CMyBookObj_140_Collection>(scene, parentWindow_);
}

std::u16string CMyBookObj_140_Collection::SignedText(int16_t value)
{
    // to_string already writes the minus sign, so a prefix is added just for zero and above: 5
    // gives "+5" and -5 gives "-5". The digits are plain ASCII, which lets them be widened char by
    // char.
    const std::string digits = std::to_string(value);
    std::u16string text = value < 0 ? u"" : u"+";
    text.append(digits.begin(), digits.end());
    return text;
}

// Rebuilds the list from the records and starts a new cursor. Ids that are not collectable are
// left out, so an index into m_entries is a list position and not an item id.
void CMyBookObj_140_Collection::BuildEntries()
{
    m_entries.clear();
    const RecordsView* recordsView = GetRecordsView();
    const ItemTableView* itemTable = GetItemTableView();
    const std::u16string mask = GetMessageText(kMaskMessage);
    // The bound is inclusive: kLastItem itself is examined.
    for (int32_t id = 0; id <= kLastItem; ++id) {
        if (!recordsView->IsItemCollectable(id)) continue;
        CMyBookObj_140_Collection_Data entry;
        entry.collected = recordsView->IsItemCollected(id);
        entry.icon = itemTable->GetItemIconName(id);
        const std::u16string name = GetMessageText(static_cast<uint32_t>(itemTable->GetItemNameMessage(id)));
        if (entry.collected) {
            entry.name = name;
            entry.description = GetMessageText(static_cast<uint32_t>(itemTable->GetItemDescriptionMessage(id)));
            entry.fatigueText = SignedText(static_cast<int16_t>(itemTable->GetItemFatigueEffect(id, -1)));
            entry.staminaText = SignedText(static_cast<int16_t>(itemTable->GetItemStaminaEffect(id, -1)));
        } else {
            // Repeats the mask once per character, so a hidden name of six characters shows six
            // masks; an empty name stays empty.
            for (size_t n = CharacterCount(name); n > 0; --n) entry.name += mask;
        }
        m_entries.push_back(std::move(entry));
    }
    auto cursor = std::make_unique<CRUISortBase>(kRows, kColumns, static_cast<int>(m_entries.size()));
    cursor->Rebuild();
    // The old bar goes before the cursor it reads.
    SetScrollBar(kScrollItem, cursor.get());
    // Moving the unique_ptr keeps the cursor at the same address, so the pointer just given to the
    // scroll bar stays valid.
    m_cursor = std::move(cursor);
    m_options = {true, true, false, true, true, false, false, false, true, true, false};
    RefreshCells();
}

// Maps the visible window of the list onto the cells: with the first row at 2, cell 0 shows entry
// 18 and cell 4 shows entry 22. A negative first row counts as 0. Call it after any change to the
// cursor or the entries; before the first BuildEntries there is no cursor and it does nothing.
void CMyBookObj_140_Collection::RefreshCells()
{
    if (!m_cursor) return;
    const size_t first = static_cast<size_t>(kColumns * std::max(0, m_cursor->GetFirstRow()));
    const int cursorEntry = m_cursor->GetIndex();
    for (size_t k = 0; k < m_cells.size(); ++k) {
        const size_t j = first + k;
        if (j >= m_entries.size()) {
            // Past the end of the list the cell item is hidden; SetCell shows it again when an
            // entry lands here.
            m_cells[k]->SetItemVisible(CMyBookObj_140_Collection_Icon::kCellItem, false);
            continue;
        }
        const CMyBookObj_140_Collection_Data& entry = m_entries[j];
        const bool isCursor = static_cast<int>(j) == cursorEntry;
        m_cells[k]->SetCell(entry, isCursor);
        // The description is written in the pass that reaches the cursor's entry, so it changes
        // when that entry is among the visible cells.
        if (!isCursor || m_desc == nullptr) continue;
        m_desc->SetLabelText(0, entry.fatigueText);
        m_desc->SetLabelText(1, entry.staminaText);
        m_desc->SetLabelText(2, entry.name);
        m_desc->SetLabelText(3, entry.description);
        m_desc->SetItemTexture(CMyBookObj_140_Collection_Desc::kIconItem, entry.icon);
        m_desc->SetItemColorAlpha(CMyBookObj_140_Collection_Desc::kIconItem,
                                  entry.collected ? CMyBookObj_140_Collection_Icon::kCollectedTint
                                                  : CMyBookObj_140_Collection_Icon::kSilhouetteTint);
    }
}

void CMyBookObj_140_Collection::SetTouchEnable(bool enable)
{
    for (CMyBookObj_140_Collection_Icon* cell : m_cells) cell->SetTouchEnable(enable);
}

// Cancel is checked first and ends the frame, so the cursor does not move in the frame that asks
// for closing. The close goes through OnEvent, which also turns touch off and notifies the opener.
void CMyBookObj_140_Collection::UpdateOpened(float /*seconds*/)
{
    if (input != nullptr && (input->GetPressed() & pel::kPadCancel) != 0) {
        SendEvent(kCloseEvent, 0);
        return;
    }
    if (m_scene == nullptr || !m_cursor || m_cursor->GetColumns() <= 0 ||
        static_cast<int>(m_entries.size()) <= kRows) {
        return;
    }
    m_scene->UpdateListCursor(m_cursor.get(), m_options, [this](int, int, int) {
        RefreshCells();
        PlaySeCursorMove();
    });
}

void CMyBookObj_140_Collection::OnEvent(CUIWindowObj* sender, int32_t event, int32_t /*parameter*/)
{
    if (event == kOpenEvent) {
        // The list is built before Open, so the window appears with current contents. Touch is
        // turned on in Open's callback, not here.
        BuildEntries();
        m_returnTarget = sender;
        Open([this] { SetTouchEnable(true); }, true, false);
    } else if (event == kCloseEvent && IsActive()) {
        SetTouchEnable(false);
        // The target is copied so that the callback keeps the window this closing belongs to, even
        // if m_returnTarget changes before it runs.
        CUIWindowObj* target = m_returnTarget;
        Close([this, target] { SendEventTo(target, this, MyBookEvent::kOpenQuiet, 0, true, 0, 0); }, false);
    } else if (event == CMyBookObj_140_Collection_Icon::kTapEvent && IsActive()) {
        const auto at = std::find(m_cells.begin(), m_cells.end(), sender);
        // For a sender that is not one of the cells, k equals m_cells.size(); the check against
        // end() below keeps that value from being used.
        const size_t k = static_cast<size_t>(at - m_cells.begin());
        const int first = m_cursor ? kColumns * std::max(0, m_cursor->GetFirstRow()) : 0;
        // A hidden cell past the last entry takes no cursor.
        if (at != m_cells.end() && m_cursor && static_cast<size_t>(first) + k < m_entries.size()) {
            // The cursor takes the slot within the visible window, not the entry index: with the
            // first row at 2, a tap on slot 3 passes 3 and selects entry 21.
            m_cursor->SetCursorSlot(static_cast<int>(k));
        }
        RefreshCells();
        PlaySeCursorMove();
    }
}
