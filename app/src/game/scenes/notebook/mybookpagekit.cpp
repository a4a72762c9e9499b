// What the notebook's pages share: the sheet opened from a menu, clips and number texts.
#include "game/scenes/notebook/mybookpagekit.h"

#include "game/scenes/hud/formatnumber.h"
#include "game/scenes/notebook/cmybookscene.h"

namespace MyBookPage {

// The answer lets the caller skip filling a row that has no entry. Taps are only switched off
// here, not on again.
bool ShowMenuRow(CObjTouch& row, bool isEntry)
{
    row.SetItemVisible(0, isEntry);
    if (!isEntry) row.SetTapEnable(false);
    return isEntry;
}

std::vector<pel::UIClipDef> Clips(const char* model)
{
    return {{"Appear", 0.0f, 20.0f, 0, 0, model}, {"Repeat", 20.0f, 20.0f, 1, 0, model},
            {"Leave", 20.0f, 40.0f, 0, 0, model}};
}

std::u16string Money(int64_t value) { return FormatNumberW(value, 3, true); }

std::u16string Decimal(uint64_t value)
{
    const std::string digits = std::to_string(value);
    // Decimal digits are plain ASCII, so widening them one by one gives valid UTF-16; 0 becomes
    // "0".
    return std::u16string(digits.begin(), digits.end());
}

} // namespace MyBookPage

void CMyBookObj_Sheet::OpenSheet(CUIWindowObj* sender)
{
    m_returnTo = sender;
    m_open = true;
    Open({}, true, false);
}

void CMyBookObj_Sheet::CloseSheet()
{
    if (!m_open) return;
    // Cleared before the close starts, so a second call during it does nothing.
    m_open = false;
    CUIWindowObj* back = m_returnTo;
    // The target is captured by value, so a later OpenSheet cannot redirect this close.
    Close([this, back] { SendEventTo(back, this, MyBookEvent::kOpenQuiet, 0, true, 0, 0); }, false);
}
