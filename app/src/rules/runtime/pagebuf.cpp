// Scrolls a tall text page through a 32-row map, copying rows in on the V-sync list.
#include "rules/runtime/pagebuf.h"

#include <algorithm>

#include "rules/runtime/handheld.h"

// Carries out the row copies that scrolling has queued, then empties the queue. SetScroll writes
// the scroll register at once, works out which page rows enter the 32-row map and passes them to
// QueueRows, which links this task to the V-sync list. Create must come first, as it sizes the
// rows and sets the list and destination. The copies point into the page's rows, so that storage
// must not be reallocated while the task is linked.
bool PageBuf::V_UpdateTask::Run()
{
    for (int i = 0; i < copyCount && i < 2; ++i) {
        if (copies[i].source != nullptr) {
            HandheldWrite(copies[i].destination, copies[i].source, copies[i].bytes);
        }
    }
    copyCount = 0;
    return false;
}

void PageBuf::Create(PageBuf& page, uint32_t rowCount, cTaskList* vsyncList, RegisterBlock* registers,
                     uint32_t destinationMap)
{
    rowCount = std::min<uint32_t>(rowCount, 0x10000);
    page.vsyncList = vsyncList;
    page.rows.assign(size_t{rowCount} * kRowBytes, 0xFF);
    page.pageHeight = static_cast<int32_t>(rowCount * 8);
    page.shownScroll = page.requestedScroll = 0;
    page.loadedTop = page.targetTop = 0;
    page.scrollLimit = 160;
    page.registers = registers;
    page.destinationMap = destinationMap;
}

void PageBuf::SetScrollLimit(PageBuf& page, int32_t value)
{
    page.scrollLimit = std::max(std::min(page.pageHeight, value), 160);
}

void PageBuf::QueueRows(PageBuf& page, int32_t first, int32_t end)
{
    // A linked task still has copies waiting, and they are not overwritten.
    if (page.updateTask.IsLinked() || (first == 0 && end == 0)) {
        return;
    }
    const int32_t rowCount = static_cast<int32_t>(page.rows.size() / kRowBytes);
    first = std::max(first, 0);
    end = std::min(end, rowCount);
    if (end <= first) {
        return;
    }
    // More than 32 rows would write some map rows twice; the last 32 win.
    first = std::max(first, end - kMapRows);
    V_UpdateTask& task = page.updateTask;
    task.copyCount = 0;
    int32_t row = first;
    while (row < end && task.copyCount < 2) {
        const int32_t mapRow = row % kMapRows;
        // Page row r lives in map row r % 32, so a run may wrap once. Rows 30 to 35 become two
        // copies: two rows to map rows 30 and 31, then four to rows 0 to 3.
        const int32_t n = std::min(end - row, kMapRows - mapRow);
        V_UpdateTask::Copy& c = task.copies[task.copyCount++];
        c.source = page.rows.data() + size_t(row) * kRowBytes;
        c.destination = page.destinationMap + static_cast<uint32_t>(mapRow) * kRowBytes;
        c.bytes = static_cast<uint32_t>(n) * kRowBytes;
        row += n;
    }
    if (page.vsyncList != nullptr) {
        page.vsyncList->Add(&task);
    }
}

void PageBuf::SetScroll(PageBuf& page, int32_t value)
{
    if (page.scrollLimit < value + 160) {
        page.shownScroll = 96;
        return;
    }
    page.requestedScroll = value;
    if (value != page.shownScroll) {
        // The map repeats every 256 pixels, so the low byte is enough: 300 becomes 44. Negative
        // values are sign-extended, so -8 becomes 0xFFF8.
        const uint16_t offset =
            value < 0 ? static_cast<uint16_t>(static_cast<int8_t>(value & 0xFF)) : static_cast<uint16_t>(value & 0xFF);
        WriteRegister(page.registers, kRegBg1VerticalOffset, offset);
        page.shownScroll = value;
    }
    page.targetTop = 0;
    if (value > 48 && page.scrollLimit > 256) {
        // Keeps 48 pixels loaded above the view without passing the last 256. Scroll 100 with
        // limit 400 gives 52.
        page.targetTop = std::min(value - 48, page.scrollLimit - 256);
    }
    const int32_t oldRow = page.loadedTop / 8;
    const int32_t newRow = page.targetTop / 8;
    if (newRow > oldRow) {
        // Scrolling down from row 0 to row 6 brings in rows 32 to 37; scrolling back up brings in
        // rows 0 to 5.
        QueueRows(page, oldRow + 32, newRow + 32);
    } else if (newRow < oldRow) {
        QueueRows(page, newRow, oldRow);
    }
    page.loadedTop = page.targetTop - page.targetTop % 8;
}
