// A notebook record page listing its rows on eight item bars, rebuilt and sorted on open.
#include "game/scenes/notebook/cmybookobjrowlist.h"

#include <algorithm>
#include <limits>

#include "game/scenes/notebook/cmybookscene.h"
#include "game/scenes/notebook/mybookpagekit.h"
#include "game/talk/cmessage.h"
#include "sys/input/ccontrollerold.h"
#include "sys/string/messagetext.h"
#include "ui/scene/cruibasescene.h"

namespace {

// Runs a scrolling record page whose rows come from a derived class through CollectRows. The open
// event rebuilds the rows, sorts and shades them, makes a new cursor and shows the page; the close
// event returns control to the window that opened it. In between, UpdateOpened moves the cursor
// and RefreshRows copies the visible part of the list to the bars.
SWindowObjDesc RowListDesc(int32_t titleMessage, int firstBarKey, int barCount, std::vector<SWindowObjLabel> labels)
{
    const char* model = CMyBookObj_RowListPage::kModelName;
    SWindowObjLabel title;
    title.textNodeIndex = CMyBookObj_RowListPage::kTitleItem;
    title.messageId = titleMessage;
    title.align = 0;
    // The title goes in front, so it is label 0 and the caller's extra labels start at 1.
    labels.insert(labels.begin(), title);
    std::vector<SWindowObjChild> bars;
    for (int i = 0; i < barCount; ++i) bars.push_back({firstBarKey + i, &CMyBookObj_ItemBar::CreateWindowObj, 0});
    SWindowObjDesc desc;
    desc.Set(model, 0, CMyBookObj_RowListPage::kGuideType, 0.0f,
MyBookPage::Clips(model), "", "Appear", "Leave", std::move(labels), std::move(bars), {});
    return desc;
}

} // namespace

std::u16string FormatMyBookNumber(int32_t messageId, int64_t value)
{
    // The pattern takes a 32-bit number, so larger values are held at the limit instead of
    // wrapping: 3000000000 is shown as 2147483647.
    const int64_t limited = std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                std::numeric_limits<int32_t>::max());
    return CMessage::FormatPattern(GetMessageText(static_cast<uint32_t>(messageId)), static_cast<int32_t>(limited));
}

CMyBookObj_RowListPage::CMyBookObj_RowListPage(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                               int32_t titleMessage, int32_t openEvent, int32_t closeEvent)
    : CMyBookObj_RowListPage(scene, parentWindow_, titleMessage, openEvent, closeEvent, kFirstBarKey, kBarCount, {})
{
}

CMyBookObj_RowListPage::CMyBookObj_RowListPage(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                               int32_t titleMessage, int32_t openEvent, int32_t closeEvent,
                                               int firstBarKey, int barCount, std::vector<SWindowObjLabel> moreLabels)
    : CUIWindowObj(scene, parentWindow_, RowListDesc(titleMessage, firstBarKey, barCount, std::move(moreLabels))),
      m_openEvent(openEvent), m_closeEvent(closeEvent)
{
    // The bars are recognised by type, and their number becomes the cursor's row count. The rows
    // are not built here, because CollectRows is pure virtual and the derived part does not exist
    // yet.
    for (const std::shared_ptr<CRUIBaseObj>& child : children) {
        if (auto* bar = dynamic_cast<CMyBookObj_ItemBar*>(child.get())) m_bars.push_back(bar);
    }
    SetItemVisible(kHiddenItem, false);
    SetActive(false);
}

void CMyBookObj_RowListPage::BuildEntries()
{
    m_entries.clear();
    CollectRows(m_entries);
    // Rows with equal keys keep the order in which CollectRows added them.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const CMyBookObj_ItemBar_Data& a, const CMyBookObj_ItemBar_Data& b) { return a.key < b.key; });
    // Shading has to wait for the sort, as it depends on the final position: indices 0, 2 and 4
    // are shaded.
    for (size_t i = 0; i < m_entries.size(); ++i) m_entries[i].shaded = i % 2 == 0;
    auto cursor = std::make_unique<CRUISortBase>(static_cast<int>(m_bars.size()), 1, static_cast<int>(m_entries.size()));
    cursor->Rebuild();
    // The old bar goes before the cursor it reads.
    SetScrollBar(kScrollItem, cursor.get());
    m_cursor = std::move(cursor);
    m_options = {false, true, true, true, true, false, true, true, true, false, false};
    RefreshRows();
}

void CMyBookObj_RowListPage::RefreshRows()
{
    if (!m_cursor) return;
    const size_t top = static_cast<size_t>(std::max(0, m_cursor->GetFirstRow()));
    for (size_t i = 0; i < m_bars.size(); ++i) {
        // With 10 entries and the first row at 4, bars 0 to 5 show entries 4 to 9 and bars 6 and 7
        // are hidden.
        if (top + i < m_entries.size()) {
            m_bars[i]->SetEntry(m_entries[top + i]);
        } else {
            m_bars[i]->Hide();
        }
    }
}

void CMyBookObj_RowListPage::UpdateOpened(float /*seconds*/)
{
    if (input != nullptr && (input->GetPressed() & pel::kPadCancel) != 0) {
        SendEvent(m_closeEvent, 0);
        return;
    }
    // When all entries fit on the bars there is nothing to scroll, so 8 entries on 8 bars leave
    // the cursor alone.
    if (m_scene == nullptr || !m_cursor || m_cursor->GetColumns() <= 0 || m_entries.size() <= m_bars.size()) return;
    m_scene->UpdateListCursor(m_cursor.get(), m_options, [this](int, int, int) {
        RefreshRows();
        PlaySeCursorMove();
    });
}

void CMyBookObj_RowListPage::OnEvent(CUIWindowObj* sender, int32_t event, int32_t /*parameter*/)
{
    if (event == m_openEvent) {
        BuildEntries();
        m_returnTarget = sender;
        Open({}, true, false);
    } else if (event == m_closeEvent && IsActive()) {
        // Copied so the callback notifies the opener of this closing, whatever m_returnTarget
        // holds by then.
        CUIWindowObj* target = m_returnTarget;
        Close([this, target] { SendEventTo(target, this, MyBookEvent::kOpenQuiet, 0, true, 0, 0); }, false);
    }
}
