// The letter table: letter info by id, its texts and line tags, and the book icons.
#include "rules/state/lettertable.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <limits>

#include "sys/string/messagetext.h"

namespace FARMMAIN {

namespace {

// Builds the fixed letter rows from short range tables and turns a letter's message text into
// display lines. The ranges are expanded into one array on first use, and GetLetterInfo hands out
// pointers into that array. A row holds a message id rather than text, so the text is fetched
// again on each request. MakeLetterText and MakeBookText cut the text at line feeds first and then
// run ApplyLineTags on single lines. MakeBookText fills one file-level list, so a second call
// overwrites the result of the first.
struct Span {
    int32_t first;
    int32_t last;
    int32_t value;
};

// Ids 0 to 76 get values below kFirstMailCategory and 77 to 270 values from it upward, which is
// what IsMail and IsNotebookText test. Ids 271 to 300 get 0 and so count as neither: the category
// is too low for mail and the id too high for a notebook text.
constexpr Span kCategories[] = {
    {0, 17, 1},     {18, 54, 2},    {55, 59, 4},    {60, 60, 1},    {61, 71, 3},    {72, 76, 1},
    {77, 108, 6},   {109, 109, 7},  {110, 117, 8},  {118, 123, 9},  {124, 134, 7},  {135, 135, 14},
    {136, 154, 10}, {155, 179, 11}, {180, 180, 14}, {181, 186, 12}, {187, 189, 14}, {190, 193, 8},
    {194, 195, 6},  {196, 198, 7},  {199, 238, 13}, {239, 257, 7},  {258, 259, 6},  {260, 263, 8},
    {264, 270, 12}, {271, 300, 0},  {301, 301, 14},
};

// Ids in the gaps read 0 and are not usable; id 12, between 9..11 and 13..17, is one.
constexpr Span kEnabled[] = {
    {0, 2, 1},     {9, 11, 1},    {13, 17, 1},   {55, 78, 1},   {82, 83, 1},   {85, 85, 1},   {87, 90, 1},
    {92, 117, 1},  {123, 133, 1}, {135, 187, 1}, {190, 233, 1}, {239, 270, 1},
};

constexpr Span kItems[] = {
    {124, 124, 4},   {125, 125, 8},   {126, 126, 12},  {127, 127, 21},  {128, 128, 32},  {129, 129, 174},
    {130, 130, 176}, {196, 196, 204}, {197, 197, 20},  {239, 239, 41},  {240, 240, 36},  {241, 241, 35},
    {242, 242, 34},  {243, 243, 40},  {244, 244, 39},  {245, 245, 37},  {246, 246, 38},  {247, 247, 42},
    {248, 248, 133}, {249, 249, 134}, {250, 250, 135}, {251, 251, 156}, {252, 252, 140}, {253, 253, 141},
    {254, 254, 142}, {255, 255, 143}, {256, 256, 120}, {257, 257, 121},
};

// The sender faces known so far; the remaining mail rows show no face.
constexpr Span kIcons[] = {
    {77, 79, 23}, {80, 82, 20}, {83, 87, 1}, {135, 180, 31}, {199, 238, 31}, {248, 255, 27},
};

// Both ends of a span are inclusive and the first match wins. Id 57 passes 0..17 and 18..54,
// matches 55..59 and gets category 4; an id in no span gets 0.
template <std::size_t N>
int32_t Lookup(const Span (&spans)[N], int32_t id)
{
    for (const Span& s : spans) {
        if (id >= s.first && id <= s.last) {
            return s.value;
        }
    }
    return 0;
}

// Message ids run with the letter ids except near the end: 289 gives 18000289, 290 jumps to
// 18000292, 297 gives 18000299, and 298 to 300 share 18000300.
int32_t MessageIdOf(int32_t id)
{
    if (id <= 289) return 18000000 + id;
    if (id <= 297) return 18000002 + id;
    if (id <= 300) return 18000300;
    return 18000301;
}

std::array<LetterInfo, kLetterCount> BuildTable()
{
    std::array<LetterInfo, kLetterCount> rows{};
    for (int32_t id = 0; id < kLetterCount; ++id) {
        LetterInfo& r = rows[static_cast<std::size_t>(id)];
        r.messageId = MessageIdOf(id);
        r.enabled = static_cast<uint8_t>(Lookup(kEnabled, id));
        r.quiet = (id == 180 || id == 183 || id == 187) ? 1 : 0;
        r.category = Lookup(kCategories, id);
        r.icon = Lookup(kIcons, id);
        r.itemId = Lookup(kItems, id);
        r.id = id;
    }
    return rows;
}

// The local static is built once, at the first call, and lives until the program ends, so pointers
// from GetLetterInfo stay valid.
const std::array<LetterInfo, kLetterCount>& Table()
{
    static const std::array<LetterInfo, kLetterCount> rows = BuildTable();
    return rows;
}

std::u16string TextOf(const LetterInfo& row) { return ::GetMessageText(static_cast<uint32_t>(row.messageId)); }

// True when the whole tag equals the word: the loop proves the word is a prefix, the final test
// that nothing follows it. The caller keeps pos + len inside the string.
bool Is(const std::u16string& s, std::size_t pos, std::size_t len, const char* word)
{
    std::size_t i = 0;
    for (; word[i] != '\0'; ++i) {
        if (i >= len || s[pos + i] != static_cast<char16_t>(word[i])) return false;
    }
    return i == len;
}

bool StartsWith(const std::u16string& s, std::size_t pos, std::size_t len, const char* word)
{
    std::size_t i = 0;
    for (; word[i] != '\0'; ++i) {
        if (i >= len || s[pos + i] != static_cast<char16_t>(word[i])) return false;
    }
    return true;
}

// A decimal number as the runtime's reader takes it: blanks, a sign, then
// at least one digit. False when there is none or it does not fit an int.
bool ReadInt(const std::u16string& s, std::size_t pos, std::size_t end, int32_t& out)
{
    while (pos < end && (s[pos] == u' ' || (s[pos] >= u'\t' && s[pos] <= u'\r'))) ++pos;
    bool negative = false;
    if (pos < end && (s[pos] == u'+' || s[pos] == u'-')) {
        negative = s[pos] == u'-';
        ++pos;
    }
    // 64 bits leave room for 2147483648, which fits an int only after a minus sign; the sign is
    // applied after the digits, and the range test below then turns away the positive case.
    int64_t value = 0;
    bool any = false;
    for (; pos < end && s[pos] >= u'0' && s[pos] <= u'9'; ++pos) {
        any = true;
        value = value * 10 + (s[pos] - u'0');
        if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) return false;
    }
    if (!any) return false;
    value = negative ? -value : value;
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(value);
    return true;
}

constexpr int32_t kAchieveTitleBase = 22000050;
constexpr std::size_t kAchieveTitleLength = 12;

std::vector<LetterLine> g_bookLines;

} // namespace

bool LetterInfo::IsTextEmpty() const { return TextOf(*this).empty(); }

const LetterInfo* GetLetterInfo(int32_t id)
{
    if (id < 0 || id >= kLetterCount) {
        return nullptr;
    }
    return &Table()[static_cast<std::size_t>(id)];
}

void ApplyLineTags(LetterLine& line)
{
    std::u16string& s = line.text;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t open = s.find(u'<', pos);
        if (open == std::u16string::npos) break;
        const std::size_t close = s.find(u'>', open + 1);
        // An unclosed tag ends the search rather than eating the line.
        if (close == std::u16string::npos) break;
        const std::size_t start = open + 1;
        const std::size_t len = close - start;
        const std::size_t whole = close + 1 - open;
        if (Is(s, start, len, "center")) {
            line.align = kAlignCenter;
            s.erase(open, whole);
            // The text behind the erased tag has moved to open, so the search resumes there and
            // finds a tag that follows directly.
            pos = open;
        } else if (Is(s, start, len, "right")) {
            line.align = kAlignRight;
            s.erase(open, whole);
            pos = open;
        } else if (Is(s, start, len, "left")) {
            line.align = kAlignLeft;
            s.erase(open, whole);
            pos = open;
        } else if (Is(s, start, len, "noname")) {
            s.erase(open, whole);
            pos = open;
        } else if (StartsWith(s, start, len, "achieveTitle")) {
            int32_t n = 0;
            std::u16string title;
            // A missing or unfit number leaves the title empty and the tag just vanishes; with 3
            // the text of message 22000053 takes its place.
            if (ReadInt(s, start + kAchieveTitleLength, close, n)) {
                const int64_t wanted = int64_t{kAchieveTitleBase} + n;
                if (wanted >= 0 && wanted <= int64_t{std::numeric_limits<uint32_t>::max()}) {
                    title = ::GetMessageText(static_cast<uint32_t>(wanted));
                }
            }
            s.replace(open, whole, title);
            // The title is text, not markup: the search goes on after it.
            pos = open + title.size();
        } else {
            pos = close + 1;
        }
    }
    std::erase(s, u'\r');
}

std::string GetBookIconName(int32_t id)
{
    const LetterInfo* row = GetLetterInfo(id);
    if (row == nullptr || !row->IsMail()) {
        return "mybook_book_icon";
    }
    const int32_t icon = (row->icon < 0 || row->icon > kLetterIconCount) ? 0 : row->icon;
    if (icon == 0) {
        return std::string();
    }
    char name[16];
    // Icon 23 becomes face_023_00, 11 characters plus the terminator, which fits the buffer.
    std::snprintf(name, sizeof name, "face_%03d_00", static_cast<int>(icon));
    return name;
}

std::u16string MakeLetterText(int32_t id)
{
    const LetterInfo* row = GetLetterInfo(id);
    if (row == nullptr) {
        return std::u16string();
    }
    LetterLine line{TextOf(*row), kAlignLeft};
    const std::size_t lf = line.text.find(u'\n');
    if (lf != std::u16string::npos) {
        line.text.erase(lf);
    }
    ApplyLineTags(line);
    return line.text;
}

const std::vector<LetterLine>& MakeBookText(int32_t id, int32_t linesPerPage)
{
    // Cleared before the lookup so that an unknown id returns an empty list and not the last
    // letter.
    g_bookLines.clear();
    const LetterInfo* row = GetLetterInfo(id);
    if (row == nullptr) {
        return g_bookLines;
    }
    const std::u16string text = TextOf(*row);
    std::size_t from = 0;
    for (;;) {
        const std::size_t lf = text.find(u'\n', from);
        const std::size_t end = lf == std::u16string::npos ? text.size() : lf;
        // Empty text still adds one empty line, so n - 1 below cannot wrap.
        g_bookLines.push_back(LetterLine{text.substr(from, end - from), kAlignLeft});
        if (lf == std::u16string::npos) break;
        from = lf + 1;
    }
    for (LetterLine& line : g_bookLines) {
        ApplyLineTags(line);
    }
    // A page count of 0 or less has no pages to fill.
    if (row->IsNotebookText() && linesPerPage > 0) {
        const std::size_t n = g_bookLines.size();
        const std::size_t p = static_cast<std::size_t>(linesPerPage);
        // The first line stands apart and the rest fill pages: 8 lines at 5 per page give rest 2
        // and grow to 11, which is 1 + 2 x 5. Six lines already fit.
        const std::size_t rest = (n - 1) % p;
        if (rest != 0) {
            g_bookLines.resize(n + p - rest, LetterLine{std::u16string(), kAlignLeft});
        }
    }
    return g_bookLines;
}

} // namespace FARMMAIN
