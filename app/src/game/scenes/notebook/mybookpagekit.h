#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/talk/cmessage.h"
#include "ui/cruisortbase.h"
#include "ui/cuimodel.h"
#include "ui/scene/cobjtouch.h"
#include "ui/scene/cuiwindowobj.h"

// What the record sheets of the notebook build their windows and texts
// from.
namespace MyBookPage {


// A menu row shown for an entry, or hidden and deaf to taps past the
// entries; answers `isEntry`.
bool ShowMenuRow(CObjTouch& row, bool isEntry);
// Takes a tap from `sender` on one of a menu's `rows` when the row shows an
// entry (a row without one takes no tap): the menu leaves its state and is
// disabled, the cursor goes to the row and `refresh` redraws the rows.
// The row's slot, or -1 when no row took the tap.
template <class Row, class IsEntry, class Refresh>
int TakeRowTap(CUIWindowObj& menu, const std::vector<Row*>& rows, const CUIWindowObj* sender, CRUISortBase* cursor,
               IsEntry isEntry, Refresh refresh)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] != sender || !isEntry(cursor ? cursor->GetIndex(static_cast<int>(i)) : -1)) continue;
        menu.SetState({});
        menu.SetDisabled(true);
        if (cursor) cursor->SetCursorSlot(static_cast<int>(i));
        refresh();
        return static_cast<int>(i);
    }
    return -1;
}
// "Appear" 0-20 once, "Repeat" 20 looped, "Leave" 20-40 once.
std::vector<pel::UIClipDef> Clips(const char* model);

// The message as a pattern with one argument; empty without a store.
template <class Value>
std::u16string Format(uint32_t messageId, Value value)
{
    CMessage* store = CMessage::GetInstance();
    return store != nullptr ? store->Format(messageId, value) : std::u16string();
}

// A money figure: digit groups of three and " G".
std::u16string Money(int64_t value);

// Plain decimal digits.
std::u16string Decimal(uint64_t value);

} // namespace MyBookPage

// A sheet opened by its open event from a menu: it opens with the
// window-open sound and, once closed, opens the menu that sent it again.
class CMyBookObj_Sheet : public CUIWindowObj {
public:
    using CUIWindowObj::CUIWindowObj;

protected:
    void OpenSheet(CUIWindowObj* sender);
    // Nothing while it is not open.
    void CloseSheet();

private:
    CUIWindowObj* m_returnTo = nullptr;
    bool m_open = false;
};
