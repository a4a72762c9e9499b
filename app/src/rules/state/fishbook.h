#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace FARMMAIN {

// Catch indexes: 0..3 special finds, 4..7 junk, 8..58 fish, 59..66 the
// legendary fish.
constexpr int32_t kCatchCount = 67;
constexpr int32_t kFirstJunk = 4;
constexpr int32_t kFirstFish = 8;
constexpr int32_t kFirstLegendary = 59;
constexpr int32_t kLastCatch = kCatchCount - 1;

struct FishBookEntry {
    uint32_t count = 0;
    uint32_t biggest = 0;
};

// What the player has caught, per catch index: how often, and the biggest
// size. Indexes from outside are checked.
struct FishBook {
    static constexpr uint32_t kCountLimit = 1'000'000'000;

    std::array<FishBookEntry, kCatchCount> entries{};

    void Clear() { entries.fill(FishBookEntry{}); }
    // Count and biggest size of i; 0 outside 0..66.
    uint32_t GetRecordA(int32_t i) const;
    uint32_t GetRecordB(int32_t i) const;
    // One more catch of i at `size`; true when the size is a new biggest.
    // Unlocks the catch achievements it reaches.
    bool Record(int32_t i, uint32_t size);
    // Every index 8..66 except the two found nowhere (54, 65) has a count.
    bool AllCaught() const;
    // Sum of the counts of 8..66, at most 1,000,000,000.
    uint32_t TotalCount() const;
    // Indexes 8..66 with a count.
    int32_t KindsCaught() const;

    // Name message of i; -1 outside 0..66.
    static int32_t GetNameMessageId(int32_t i);
    // The name; empty while the message store has no text for it.
    static std::u16string GetName(int32_t i);
    // "fish_NNN_00"; empty outside 0..66.
    static std::string GetIcon(int32_t i);
};

} // namespace FARMMAIN
