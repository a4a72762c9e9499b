#pragma once

#include <cstdint>
#include <vector>

#include "rules/runtime/ctasklist.h"
#include "rules/runtime/registerblock.h"

// Scrolls a tall text page through a 32-row background map: the rows that
// enter the 256-pixel window are copied in on the V-sync list.
struct PageBuf {
    static constexpr uint32_t kRowBytes = 64; // 32 tile entries of 16 bits
    static constexpr int kMapRows = 32;

    class V_UpdateTask : public cTask {
    public:
        struct Copy {
            const uint8_t* source = nullptr;
            uint32_t destination = 0;
            uint32_t bytes = 0;
        };
        Copy copies[2];
        int copyCount = 0;

        // Carries out the copies once, then leaves the list.
        bool Run() override;
    };

    cTaskList* vsyncList = nullptr;
    std::vector<uint8_t> rows;
    int32_t pageHeight = 0; // pixels
    int32_t shownScroll = 0;
    int32_t requestedScroll = 0;
    int32_t loadedTop = 0;
    int32_t targetTop = 0;
    int32_t scrollLimit = 160;
    uint32_t destinationMap = 0;
    RegisterBlock* registers = nullptr; // null: the emulated register itself
    V_UpdateTask updateTask;

    static void Create(PageBuf& page, uint32_t rowCount, cTaskList* vsyncList, RegisterBlock* registers,
                       uint32_t destinationMap);
    static void SetScroll(PageBuf& page, int32_t value);
    // Rows [first, end) of the page; at most the last 32 are queued.
    static void QueueRows(PageBuf& page, int32_t first, int32_t end);
    // The smaller of the page height and the value, at least 160.
    static void SetScrollLimit(PageBuf& page, int32_t value);
};
