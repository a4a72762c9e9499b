#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace FARMMAIN {

constexpr int32_t kLetterCount = 302;
constexpr int32_t kFirstMailId = 77;
constexpr int32_t kLastMailId = 301;
constexpr int32_t kNotebookTextCount = 77;
// Categories below this are notebook texts, the others mail.
constexpr int32_t kFirstMailCategory = 6;
constexpr int32_t kLetterIconCount = 46;

// One row of the constant letter table, in its 28-byte order.
struct LetterInfo {
    int32_t messageId = 0;
    uint8_t enabled = 0;
    // A quiet letter does not count as waiting mail.
    uint8_t quiet = 0;
    uint16_t pad = 0;
    int32_t category = 0;
    int32_t icon = 0;
    int32_t value = 0;
    // The item that arrives with the letter; 0 for none.
    int32_t itemId = 0;
    int32_t id = 0;

    bool IsTextEmpty() const;
    bool IsMail() const { return category >= kFirstMailCategory && id >= kFirstMailId && id <= kLastMailId; }
    bool IsNotebookText() const { return category < kFirstMailCategory && id >= 0 && id < kNotebookTextCount; }
    bool IsUsable() const { return enabled != 0 && !IsTextEmpty(); }
    bool IsUsableMail() const { return IsMail() && IsUsable(); }
    bool IsUsableNotebookText() const { return IsNotebookText() && IsUsable(); }
};

// The row of letter id 0..301; null for any other id.
const LetterInfo* GetLetterInfo(int32_t id);

// Alignment of a display line.
enum LineAlign : int32_t {
    kAlignCenter = 0,
    kAlignLeft = 1,
    kAlignRight = 2,
};

struct LetterLine {
    std::u16string text;
    int32_t align = kAlignLeft;
};

// Applies the tags of a display line: alignment tags and "noname" go,
// "achieveTitle<n>" becomes the title text, other tags stay; then every
// carriage return goes.
void ApplyLineTags(LetterLine& line);

// Icon of a letter in the notebook lists: the sender's face for mail, the
// notebook's own icon for every other row.
std::string GetBookIconName(int32_t id);

// The first line of the letter's text with its tags applied.
std::u16string MakeLetterText(int32_t id);

// The letter's text as lines for the notebook pages. A notebook text is
// padded with empty lines so that its pages after the first are whole.
// The list is shared and stays valid until the next call.
const std::vector<LetterLine>& MakeBookText(int32_t id, int32_t linesPerPage);

} // namespace FARMMAIN
