// The notebook's achievement list: title, description and medal, five rows at a time.
#include "game/scenes/notebook/cmybookachievement.h"

#include "game/scenes/notebook/mybookpagekit.h"
#include "game/talk/cadvuilabel.h"
#include "render/model/cbone.h"
#include "sys/input/ccontrollerold.h"
#include "sys/string/messagetext.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestate/recordsview.h"
#include "ui/scene/cruibasescene.h"

namespace {

constexpr int32_t kDefaultText = 22000023;
// Achievement numbers start at 1, so each base lies one below its first text: number 1 has title
// 22000051 and description 22000092, number 35 has 22000085 and 22000126.
constexpr uint32_t kTitleBase = 22000050;
constexpr uint32_t kDescriptionBase = 22000091;
constexpr int kScrollItem = 7;

SWindowObjDesc ItemDesc()
{
    // Label order matters: RefreshRows writes the title to label 0 and the description to label 1,
    // and the constructor adjusts label 1.
    SWindowObjDesc desc;
    desc.SetWithoutAnimNames(CMyBookObj_170_Item::kModelName, 0, -1, 0.0f,
                             {WindowLabel(2, kDefaultText, 1), WindowLabel(5, kDefaultText, 1)}, {}, {});
    return desc;
}

SWindowObjDesc PageDesc()
{
    std::vector<SWindowObjChild> rows;
    // The five rows take the keys 9 to 13.
    for (int key = 9; key < 9 + CMyBookObj_170_Achievement::kRowCount; ++key) {
        rows.push_back({key, &CMyBookObj_170_Item::Create, 0});
    }
    const char* model = CMyBookObj_170_Achievement::kModelName;
    SWindowObjDesc desc;
    desc.Set(model, 0, CMyBookObj_170_Achievement::kGuideType, 0.0f, MyBookPage::Clips(model), "", "Appear", "Leave",
             {WindowLabel(3, kDefaultText, 0), WindowLabel(15, kDefaultText, 0)}, std::move(rows), {});
    return desc;
}

} // namespace

CMyBookObj_170_Item::CMyBookObj_170_Item(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CUIWindowObj(scene, parentWindow_, ItemDesc())
{
    const CMessage* store = CMessage::GetInstance();
    // Only font group 0 gets the adjustments below; with another group, or without a message
    // store, the row keeps the layout's spacing and position.
    if (store == nullptr || store->GetFontGroup(-1) != 0) return;
    if (windowLabels.size() > 1 && windowLabels[1] != nullptr) windowLabels[1]->SetLineSpacing(kLatinLineSpacing);
    if (pel::CBone* node = m_model != nullptr ? m_model->GetNode(kDescriptionItem) : nullptr) {
        // Subtracted from the node's current value, so it must run just once per row; a second run
        // would lower the text again.
        node->m_translation.y() -= kLatinDrop;
    }
}

std::shared_ptr<CRUIBaseObj> CMyBookObj_170_Item::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_, intptr_t)
{
    return std::make_shared<CMyBookObj_170_Item>(scene, parentWindow_);
}

CMyBookObj_170_Achievement::CMyBookObj_170_Achievement(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CMyBookObj_Sheet(scene, parentWindow_, PageDesc())
{
    // The children list owns the row windows; m_rows keeps typed pointers in the same order, so
    // that index i is the i-th row shown.
    for (const std::shared_ptr<CRUIBaseObj>& child : children) {
        if (auto* row = dynamic_cast<CMyBookObj_170_Item*>(child.get())) m_rows.push_back(row);
    }
    SetActive(false);
}

std::shared_ptr<CRUIBaseObj> CMyBookObj_170_Achievement::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                                intptr_t)
{
    return std::make_shared<CMyBookObj_170_Achievement>(scene, parentWindow_);
}

// Runs on each open event, so achievements unlocked since the last opening show up and the list
// starts with a new cursor.
void CMyBookObj_170_Achievement::BuildEntries()
{
    m_entries.clear();
    int unlocked = 0;
    const RecordsView* view = GetRecordsView();
    for (int32_t i = 1; i <= kCount; ++i) {
        const bool on = view->IsAchievementUnlocked(i);
        m_entries.push_back({GetMessageText(kTitleBase + static_cast<uint32_t>(i)),
                             GetMessageText(kDescriptionBase + static_cast<uint32_t>(i)), on});
        if (on) ++unlocked;
    }
    m_cursor = std::make_unique<CRUISortBase>(static_cast<int>(m_rows.size()), 1, kCount);
    m_cursor->Rebuild();
    // The scroll bar is given a raw pointer, so it must get the new cursor whenever m_cursor is
    // replaced.
    SetScrollBar(kScrollItem, m_cursor.get());
    // With 12 unlocked the label reads "12/35".
    SetLabelText(1, MyBookPage::Decimal(static_cast<uint64_t>(unlocked)) + u"/" +
                        MyBookPage::Decimal(static_cast<uint64_t>(kCount)));
    RefreshRows();
}

void CMyBookObj_170_Achievement::RefreshRows()
{
    const int top = m_cursor ? m_cursor->GetFirstRow() : 0;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const size_t at = static_cast<size_t>(top) + i;
        // Row i shows entry top + i: with a first row of 30, the five rows show entries 30 to 34.
        // A row past the end is left as it was.
        if (at >= m_entries.size()) continue;
        const CMyBookObj_170_Item_Data& entry = m_entries[at];
        CMyBookObj_170_Item* row = m_rows[i];
        row->SetLabelText(0, entry.title);
        row->SetLabelText(1, entry.description);
        row->SetItemTexture(CMyBookObj_170_Item::kMedalItem, std::string(entry.unlocked ? kUnlockedMedal : kLockedMedal));
        row->SetItemVisible(CMyBookObj_170_Item::kCoverItem, !entry.unlocked);
    }
}

void CMyBookObj_170_Achievement::OnEvent(CUIWindowObj* sender, int32_t event, int32_t /*parameter*/)
{
    if (event == kOpenEvent) {
        // Building comes first so that the sheet opens with its rows already filled.
        BuildEntries();
        OpenSheet(sender);
    } else if (event == kCloseEvent) {
        CloseSheet();
    }
}

void CMyBookObj_170_Achievement::UpdateOpened(float /*seconds*/)
{
    // Cancel goes through the close event, so OnEvent stays the one place that closes the sheet.
    // The return keeps the list from scrolling in the same update.
    if (input != nullptr && (input->GetPressed() & pel::kPadCancel) != 0) {
        SendEvent(kCloseEvent, 0);
        return;
    }
    if (m_scene != nullptr && m_cursor && m_cursor->GetEntryCount() > static_cast<int>(m_rows.size())) {
        m_scene->UpdateListCursor(m_cursor.get(), m_options, [this](int, int, int) {
            RefreshRows();
            PlaySeCursorMove();
        });
    }
}
