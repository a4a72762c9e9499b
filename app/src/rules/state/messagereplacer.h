#pragma once

#include <array>
#include <cstdint>

#include "rules/runtime/messagedriver.h"
#include "rules/runtime/namebuffer.h"

namespace FARMMAIN {

struct FarmMainData;

// The farm's replacer: the full-width letters U+FF21..U+FF2D stand for the
// player's, the farm's, the horse's and the child's names, the record's
// stored names and four texts of its own.
class MessageReplacer : public MessageDriver::Replacer {
public:
    static constexpr int32_t kFirstCode = 0xFF21;
    static constexpr int32_t kLastCode = 0xFF2D;
    static constexpr int kStoredTextCount = 4;

    // The record is borrowed; null answers every letter with an empty text.
    explicit MessageReplacer(FarmMainData* data);

    ReplaceResult Replace(int32_t code) override;

    // A Shift-JIS text, kept to its first 20 characters; indexes outside
    // 0..3 and a null text change nothing.
    void SetStoredText(int index, const char* text);
    const NameBuffer21& GetStoredText(int index) const { return m_stored[static_cast<std::size_t>(index) & 3]; }

private:
    FarmMainData* m_data;
    std::array<NameBuffer21, kStoredTextCount> m_stored{};
};

} // namespace FARMMAIN
