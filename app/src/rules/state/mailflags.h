#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "rules/state/lettertable.h"

namespace FARMMAIN {

// Which mail has arrived and is waiting, which has been read, the order of
// arrival, and which notebook texts are unlocked. Ids come from saves and
// scripts: any id outside a range is no letter.
struct MailFlags {
    static constexpr int32_t kMailCount = kLastMailId - kFirstMailId + 1;
    // Notebook-text arguments above the single ids.
    static constexpr int32_t kUnlockAll = 10000;
    static constexpr int32_t kUnlockCategory3 = 10001;
    static constexpr int32_t kUnlockCategory4 = 10002;

    // Bit (id - 77): arrived and not yet read.
    std::array<uint32_t, 8> newMail{};
    // Bit (id - 77): read.
    std::array<uint32_t, 8> readMail{};
    // Per mail id, 0 until it first arrives, then its arrival number.
    std::vector<uint16_t> arrival = std::vector<uint16_t>(kMailCount, 0);
    // Bit id: notebook text 0..76 unlocked.
    std::array<uint32_t, 3> notebook{};

    // Delivers usable mail (never id 301): it waits, keeps its first
    // arrival number, and its item, when it has one, counts as obtained.
    void Set(int32_t id);
    // Set only when not set yet, so the first arrival number stays.
    void SetOnce(int32_t id)
    {
        if (!IsSet(id)) Set(id);
    }
    // Marks usable mail read.
    void Unmark(int32_t id);
    // Clears the read bit of a mail row.
    void ClearRead(int32_t id);
    bool IsKnown(int32_t id) const;
    bool IsSet(int32_t id) const;
    // Mail waiting whose row is enabled and not quiet.
    bool HasWaitingMail() const;
    int32_t CountNew() const;
    int32_t CountSet() const;
    bool AnyNew() const;
    int32_t GetArrivalNumber(int32_t id) const;

    // Below 10000 one notebook text id; 10000 all, 10001 those of category
    // 3, 10002 those of category 4. Only usable notebook texts unlock.
    void UnlockNotebookText(int32_t arg);
    bool IsNotebookTextUnlocked(int32_t id) const;
};

} // namespace FARMMAIN
