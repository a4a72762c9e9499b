// Mail flags: arrived, waiting and read letters, their order, and the unlocked notebook texts.
#include "rules/state/mailflags.h"

#include <algorithm>
#include <bit>
#include <cstddef>

#include "game/scenes/shop/shopcollection.h"

namespace FARMMAIN {

namespace {

// Keeps the mail and notebook states as bit sets, with the letter table deciding which ids may
// change them. Delivery raises a waiting bit and numbers the first arrival; reading moves the
// letter from the waiting set to the read set. Mail bits count from the first mail id, notebook
// bits from 0. Changes look up the table row first, so an id without a fitting row alters nothing,
// while the queries on single ids check only the range.
bool IsMailId(int32_t id) { return id >= kFirstMailId && id <= kLastMailId; }

// Id 114 is bit 114 - 77 = 37, so word 1, bit 5. There is no range check here; callers settle the
// range first.
template <std::size_t N>
bool TestBit(const std::array<uint32_t, N>& words, int32_t bit)
{
    return (words[static_cast<std::size_t>(bit) / 32] >> (bit % 32) & 1u) != 0;
}

template <std::size_t N>
void PutBit(std::array<uint32_t, N>& words, int32_t bit, bool on)
{
    const uint32_t mask = 1u << (bit % 32);
    uint32_t& w = words[static_cast<std::size_t>(bit) / 32];
    w = on ? (w | mask) : (w & ~mask);
}

template <std::size_t N>
int32_t CountBits(const std::array<uint32_t, N>& words)
{
    int32_t n = 0;
    for (uint32_t w : words) {
        n += std::popcount(w);
    }
    return n;
}

const LetterInfo* UsableMail(int32_t id)
{
    const LetterInfo* row = GetLetterInfo(id);
    return (row != nullptr && row->IsUsableMail()) ? row : nullptr;
}

} // namespace

void MailFlags::Set(int32_t id)
{
    if (id == kLastMailId) {
        return;
    }
    const LetterInfo* row = UsableMail(id);
    if (row == nullptr) {
        return;
    }
    const int32_t bit = id - kFirstMailId;
    PutBit(newMail, bit, true);
    const std::size_t slot = static_cast<std::size_t>(bit);
    // 0 means never arrived, so a second delivery keeps the old number. A first arrival gets the
    // highest number plus one: after 1 and 2 comes 3. At 65535 the number stays there instead of
    // wrapping to 0, and later arrivals share it.
    if (slot < arrival.size() && arrival[slot] == 0) {
        const uint16_t highest = *std::max_element(arrival.begin(), arrival.end());
        arrival[slot] = highest == UINT16_MAX ? highest : static_cast<uint16_t>(highest + 1);
    }
    // Item 0 is a crop, not "no item": plain mail must not mark it.
    if (row->itemId != 0) {
        MarkItemCollected(row->itemId);
    }
}

void MailFlags::Unmark(int32_t id)
{
    if (UsableMail(id) == nullptr) {
        return;
    }
    // Both bits change together, so a letter just read no longer counts as waiting. Its arrival
    // number stays.
    PutBit(newMail, id - kFirstMailId, false);
    PutBit(readMail, id - kFirstMailId, true);
}

void MailFlags::ClearRead(int32_t id)
{
    const LetterInfo* row = GetLetterInfo(id);
    // Asks only for a mail row, not a usable one, and leaves the waiting bit alone.
    if (row != nullptr && row->IsMail()) {
        PutBit(readMail, id - kFirstMailId, false);
    }
}

bool MailFlags::IsKnown(int32_t id) const { return IsMailId(id) && TestBit(newMail, id - kFirstMailId); }

bool MailFlags::IsSet(int32_t id) const { return IsMailId(id) && TestBit(readMail, id - kFirstMailId); }

bool MailFlags::HasWaitingMail() const
{
    for (int32_t id = kFirstMailId; id <= kLastMailId; ++id) {
        if (!IsKnown(id)) continue;
        const LetterInfo* row = GetLetterInfo(id);
        if (row->enabled != 0 && row->quiet == 0) return true;
    }
    return false;
}

int32_t MailFlags::CountNew() const { return CountBits(newMail); }

int32_t MailFlags::CountSet() const { return CountBits(readMail); }

bool MailFlags::AnyNew() const { return CountNew() != 0; }

int32_t MailFlags::GetArrivalNumber(int32_t id) const
{
    if (!IsMailId(id)) {
        return 0;
    }
    const std::size_t slot = static_cast<std::size_t>(id - kFirstMailId);
    return slot < arrival.size() ? arrival[slot] : 0;
}

void MailFlags::UnlockNotebookText(int32_t arg)
{
    // Negative ids take this path too and end at the row check.
    if (arg < kUnlockAll) {
        const LetterInfo* row = GetLetterInfo(arg);
        if (row != nullptr && row->IsUsableNotebookText()) {
            PutBit(notebook, arg, true);
        }
        return;
    }
    if (arg > kUnlockCategory4) {
        return;
    }
    for (int32_t id = 0; id < kNotebookTextCount; ++id) {
        const LetterInfo* row = GetLetterInfo(id);
        if (!row->IsUsableNotebookText()) continue;
        // 10000 matches neither test, so it passes both categories and others; 10001 skips every
        // row whose category is not 3.
        if ((arg == kUnlockCategory3 && row->category != 3) || (arg == kUnlockCategory4 && row->category != 4)) continue;
        PutBit(notebook, id, true);
    }
}

bool MailFlags::IsNotebookTextUnlocked(int32_t id) const
{
    return id >= 0 && id < kNotebookTextCount && TestBit(notebook, id);
}

} // namespace FARMMAIN
