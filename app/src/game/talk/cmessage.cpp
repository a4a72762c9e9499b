// The message store: every user-visible text by message id, and the number formatting in them.
#include "game/talk/cmessage.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <new>
#include <utility>

#include "storage/arc/carcloader.h"
#include "storage/arc/carcmng.h"
#include "storage/playdata/cplaydatabase.h"
#include "storage/resource/resourcepath.h"
#include "sys/base/bytereader.h"
#include "sys/base/log.h"
#include "sys/string/messagetext.h"

namespace {

// The constructor sets this and the destructor clears it only if it still points to that object,
// so destroying an older store does not unhook a newer one.
CMessage* g_message = nullptr;

// The position is the language number used throughout: 0 is JA, 9 KR, 10 TW, 11 CN. GetFontGroup
// and HasDecimalComma depend on this order.
constexpr const char* kLanguageCodes[] = {"JA", "US", "FR", "ES", "DE", "IT", "NL", "PT", "RU", "KR",
                                          "TW", "CN", "FI", "SE", "DK", "NO", "PL", "BR", "UK", "TR"};

static_assert(std::size(kLanguageCodes) == CMessage::kLanguageCount);

// The position is the group number, which is the message id divided by 1,000,000. Reordering names
// would send existing ids to other files; the last entry also takes every id beyond the table.
constexpr const char* kGroupNames[] = {
    "Scr_Year",         "Scr_Talk",         "Scr_Love_girl",       "Scr_Love_boy", "Scr_Other",      "Scr_Rival",
    "Scr_Map",          "Scr_Animal",       "Scr_System",          "Scr_Tutorial", "Scr_Staffroll",  "Scr_Staffroll_as",
    "Scr_Staffroll_us", "Scr_Staffroll_eu", "Scr_Staffroll_steam", "Shop",         "Cooking",        "MainMenu",
    "Book",             "ItemListDisp",     "Income",              "ActionGuide",  "MyBook",         "MenuMap",
    "MenuFriendship",   "MenuFarmInfo",     "CostumeChange",       "ErrorWindow",  "System",         "Item",
    "Misc",             "Minigame",         "Opening",             "OtherScene",   "Viewer",         "FarmMain",
    "Scr_Television",   "Scr_Talk_Girl",    "Test"};
static_assert(std::size(kGroupNames) == CMessage::kGroupCount);

constexpr const char16_t* kMissingText = u"...?";

// The one value a pattern is filled with. At most one of the two flags is set; with neither,
// `number` holds the value. `text` is only a view, so its characters must live until formatting is
// over.
struct FormatArg {
    bool isText = false;
    bool isReal = false;
    bool decimalComma = false;
    int32_t number = 0;
    double real = 0.0;
    std::u16string_view text;
};

// The flags, width and precision of one conversion. `hasPrecision` is separate because a precision
// of 0 differs from none: "%.0d" prints nothing for the value 0.
struct FieldFormat {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool zero = false;
    bool alt = false;
    std::size_t width = 0;
    bool hasPrecision = false;
    std::size_t precision = 0;
};

std::u16string Ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Digits are produced from the lowest up, each put in front. The loop runs at least once so that 0
// gives "0" rather than an empty string.
std::string Digits(uint32_t v, unsigned base, bool upper)
{
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    do {
        out.insert(out.begin(), set[v % base]);
        v /= base;
    } while (v != 0);
    return out;
}

// `signLength` is the length of the sign or "0x" prefix at the front of `body`, so zeros go behind
// it: "-5" at width 5 becomes "-0005", and "0xff" at width 6 becomes "0x00ff". Left alignment wins
// over zero fill, and a body already wide enough is never cut.
void Pad(std::u16string& out, std::u16string body, const FieldFormat& field, std::size_t signLength)
{
    if (body.size() < field.width) {
        const std::size_t fill = field.width - body.size();
        if (field.left) {
            body.append(fill, u' ');
        } else if (field.zero && signLength <= body.size()) {
            body.insert(signLength, fill, u'0');
        } else {
            body.insert(0, fill, u' ');
        }
    }
    out += body;
}

void WriteNumber(std::u16string& out, char conv, const FieldFormat& field, int32_t value)
{
    std::string sign;
    std::string digits;
    if (conv == 'd' || conv == 'i') {
        // Widened to 64 bits because the lowest int32_t has no positive counterpart in 32 bits.
        const int64_t v = value;
        digits = Digits(static_cast<uint32_t>(v < 0 ? -v : v), 10, false);
        sign = v < 0 ? "-" : field.plus ? "+" : field.space ? " " : "";
    } else {
        const unsigned base = conv == 'o' ? 8 : (conv == 'x' || conv == 'X') ? 16 : 10;
        // The unsigned conversions reinterpret the bits, so -1 under %u gives 4294967295.
        digits = Digits(static_cast<uint32_t>(value), base, conv == 'X');
        if (field.alt && value != 0 && base == 16) {
            sign = conv == 'X' ? "0X" : "0x";
        } else if (field.alt && base == 8) {
            digits.insert(digits.begin(), '0');
        }
    }
    // Precision is the least number of digits, not counting the sign: "%+.3d" with 7 gives "+007".
    if (field.hasPrecision) {
        if (field.precision == 0 && value == 0) {
            digits.clear();
        } else if (digits.size() < field.precision) {
            digits.insert(0, field.precision - digits.size(), '0');
        }
    }
    FieldFormat padding = field;
    // A precision turns zero fill off, as in printf: "%06.3d" with 7 gives three spaces and "007".
    padding.zero = field.zero && !field.hasPrecision;
    Pad(out, Ascii(sign + digits), padding, sign.size());
}

// For text, precision is the greatest length and is applied before padding: "%5.2s" with "abc"
// gives three spaces and "ab". The zero flag is dropped so that text is filled with spaces only.
void WriteText(std::u16string& out, const FieldFormat& field, std::u16string_view text)
{
    if (field.hasPrecision && text.size() > field.precision) {
        text = text.substr(0, field.precision);
    }
    FieldFormat padding = field;
    padding.zero = false;
    Pad(out, std::u16string(text), padding, 0);
}

// The format is built here from parsed parts, never taken from content.
void WriteReal(std::u16string& out, char conv, const FieldFormat& field, double value, bool decimalComma)
{
    std::string format = "%";
    if (field.left) format += '-';
    if (field.plus) format += '+';
    if (field.space) format += ' ';
    if (field.zero) format += '0';
    if (field.alt) format += '#';
    if (field.width > 0) format += std::to_string(field.width);
    if (field.hasPrecision) format += "." + std::to_string(field.precision);
    format += conv;
    // The first call only measures. The buffer gets one extra char for the terminator snprintf
    // writes, which is trimmed off again afterwards.
    const int n = std::snprintf(nullptr, 0, format.c_str(), value);
    if (n <= 0) return;
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(text.data(), text.size(), format.c_str(), value);
    text.resize(static_cast<std::size_t>(n));
    if (decimalComma) std::replace(text.begin(), text.end(), '.', ',');
    out += Ascii(text);
}

// Clamping after each digit keeps a long run of digits from overflowing and bounds the width or
// precision a pattern can ask for. Digits past the limit are still consumed, so parsing resumes
// behind the number.
std::size_t ReadCount(std::u16string_view p, std::size_t& i)
{
    std::size_t n = 0;
    while (i < p.size() && p[i] >= u'0' && p[i] <= u'9') {
        n = std::min<std::size_t>(n * 10 + static_cast<std::size_t>(p[i] - u'0'), CMessage::kFormatLimit);
        ++i;
    }
    return n;
}

// A small printf for one argument whose kind decides how a conversion is read, so a pattern that
// does not fit its value cannot read a wrong argument. Ordinary units are copied, "%%" gives "%",
// and the result is cut at kFormatLimit.
std::u16string FormatWith(std::u16string_view p, const FormatArg& arg)
{
    std::u16string out;
    bool used = false;
    std::size_t i = 0;
    while (i < p.size() && out.size() < CMessage::kFormatLimit) {
        if (p[i] != u'%') {
            out += p[i++];
            continue;
        }
        const std::size_t start = i++;
        if (i < p.size() && p[i] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        FieldFormat field;
        for (; i < p.size(); ++i) {
            const char16_t c = p[i];
            if (c == u'-') field.left = true;
            else if (c == u'+') field.plus = true;
            else if (c == u' ') field.space = true;
            else if (c == u'0') field.zero = true;
            else if (c == u'#') field.alt = true;
            else break;
        }
        field.width = ReadCount(p, i);
        if (i < p.size() && p[i] == u'.') {
            ++i;
            field.hasPrecision = true;
            field.precision = ReadCount(p, i);
        }
        // Size prefixes are skipped, since the argument's type is already known: "%ld" and "%I64d"
        // both act as "%d". Only 'I' may be followed by digits.
        while (i < p.size() && (p[i] == u'h' || p[i] == u'l' || p[i] == u'L' || p[i] == u'w' || p[i] == u'I')) {
            if (p[i++] == u'I') {
                ReadCount(p, i);
            }
        }
        // A pattern that ends inside a conversion gives 0 here, which matches no conversion, so
        // the unfinished part is copied as it stands.
        const char16_t conv = i < p.size() ? p[i] : u'\0';
        const bool number = conv == u'd' || conv == u'i' || conv == u'u' || conv == u'o' || conv == u'x' ||
                            conv == u'X';
        const bool text = conv == u's' || conv == u'S';
        const bool character = conv == u'c' || conv == u'C';
        const bool real = arg.isReal && (conv == u'f' || conv == u'F' || conv == u'e' || conv == u'E' ||
                                         conv == u'g' || conv == u'G');
        // Not a conversion for this argument: the part read so far is copied and the stopping unit
        // is left for the next round, where it may be ordinary text or a new '%'. An integer given
        // to "%.1f" therefore leaves "%.1f" in the text.
        if (!number && !text && !character && !real) {
            out.append(p.substr(start, i - start));
            continue;
        }
        ++i;
        // The value fills only the first conversion; later ones are consumed and print nothing, so
        // "%d/%d" with 3 gives "3/".
        if (used) {
            continue;
        }
        used = true;
        if (arg.isReal) {
            // Only a conversion of its own family reads the one number.
            if (real) WriteReal(out, static_cast<char>(conv), field, arg.real, arg.decimalComma);
        } else if (arg.isText) {
            if (character) {
                WriteText(out, field, arg.text.substr(0, std::min<std::size_t>(1, arg.text.size())));
            } else {
                WriteText(out, field, arg.text);
            }
        } else if (number) {
            WriteNumber(out, static_cast<char>(conv), field, arg.number);
        } else if (character) {
            const char16_t c = static_cast<char16_t>(arg.number);
            // Character 0 counts as empty text, so no terminator lands inside the result, while
            // the field width is still filled.
            WriteText(out, field, c != 0 ? std::u16string_view(&c, 1) : std::u16string_view());
        } else {
            // An integer under %s is first written as plain decimal and then treated as text, so
            // precision cuts characters: "%.1s" with 42 gives "4".
            std::u16string digits;
            WriteNumber(digits, 'd', FieldFormat{}, arg.number);
            WriteText(out, field, digits);
        }
    }
    if (out.size() > CMessage::kFormatLimit) {
        out.resize(CMessage::kFormatLimit);
    }
    return out;
}

// Adapter for the text source hook; `user` is the store the constructor registered.
std::u16string MessageSource(uint32_t messageId, void* user) { return static_cast<CMessage*>(user)->GetText(messageId); }

} // namespace

CMessage::CMessage()
{
    g_message = this;
    SetMessageTextSource(&MessageSource, this);
}

CMessage::~CMessage()
{
    // The hook goes first, so no lookup through it can reach a store that is being taken down. The
    // groups are emptied before the loader, as their texts point into its data.
    RemoveMessageTextSource(&MessageSource, this);
    ClearGroups();
    delete m_loader;
    if (g_message == this) {
        g_message = nullptr;
    }
}

CMessage* CMessage::GetInstance() { return g_message; }

// An unknown language gives an empty name, which SetLanguage takes as nothing to load.
std::string CMessage::ArchiveName(int language)
{
    if (language < 0 || language >= kLanguageCount) {
        return {};
    }
    return std::string("resource/message/vessik_message_all_") + kLanguageCodes[language] + ".lzs";
}

std::string_view CMessage::GroupName(int group)
{
    if (group < 0 || group >= kGroupCount) {
        return {};
    }
    return kGroupNames[group];
}

// Group 15, for example, is "msg_Shop.bin"; a number outside the table gives an empty name.
std::string CMessage::GroupFileName(int group)
{
    const std::string_view name = GroupName(group);
    return name.empty() ? std::string() : "msg_" + std::string(name) + ".bin";
}

void CMessage::ClearGroups()
{
    for (Group& group : m_groups) {
        group.data = nullptr;
        group.count = 0;
        group.texts.clear();
    }
}

// Starts loading and returns. Until a later IsReady() call finds the loader finished, GetText
// answers with the placeholder. A negative language takes the one from the play data, or 0 without
// play data.
void CMessage::SetLanguage(int language)
{
    m_ready = false;
    // The texts point into the archive the loader frees.
    ClearGroups();
    delete m_loader;
    m_loader = nullptr;
    if (language < 0) {
        pel::CPlaydataBase* playdata = pel::CPlaydataBase::GetInstance();
        language = playdata ? playdata->GetLanguage() : 0;
    }
    m_language = language;
    const std::string name = ArchiveName(language);
    if (!name.empty()) {
        m_loader = new (std::nothrow) pel::CArcLoader(pel::GetResourcePath(name, false), 0, 0);
    }
}

// This is more than a query: the first call after the loader finishes also parses the groups.
// GetText does not do this itself, so IsReady() has to be polled after each SetLanguage.
bool CMessage::IsReady()
{
    if (m_loader != nullptr && m_loader->IsFinished()) {
        if (!m_ready) {
            LoadGroups();
        }
        m_ready = true;
        return true;
    }
    return m_ready;
}

// Fills `texts` with views into `file`, which must stay alive as long as they are used. The file
// is a table of 32-bit offsets followed by zero-terminated 16-bit texts. On failure `texts` is
// empty and `problem` says why, so a group is taken whole or not at all.
bool CMessage::ReadGroup(std::span<const uint8_t> file, std::vector<MessageTextRef>& texts, const char*& problem)
{
    texts.clear();
    problem = nullptr;
    const pel::ByteReader reader(file.data(), file.size());
    // Offsets and terminator positions are 32-bit; the limit also keeps every real position below
    // the kNone marker.
    if (file.size() > UINT32_MAX) {
        problem = "larger than its offsets can reach";
        return false;
    }
    uint32_t first = 0;
    if (!reader.U32At(0, first)) {
        problem = "shorter than its offset table";
        return false;
    }
    // The first text starts right after the table, so its offset gives the
    // count.
    const uint32_t count = first / 4;
    if (!reader.Fits(0, uint64_t(count) * 4)) {
        problem = "offset table runs past the end";
        return false;
    }
    // The terminator that ends a text starting at each byte, found in one
    // pass from the end, so texts that share their tails cost no rescans.
    constexpr uint32_t kNone = UINT32_MAX;
    // One entry per byte, not per unit, because texts may start at odd offsets; even and odd
    // positions form two separate chains.
    std::vector<uint32_t> terminator(reader.Size(), kNone);
    for (std::size_t p = reader.Size(); p-- > 0;) {
        uint16_t unit = 0;
        if (!reader.U16At(p, unit)) {
            continue;
        }
        // A zero unit ends the text here; otherwise the answer is that of the unit two bytes on,
        // already known since the loop runs backwards. For the bytes 41 00 42 00 00 00, position 4
        // is a terminator, so positions 2 and 0 also get 4, and a text at 0 has (4 - 0) / 2 = 2
        // units.
        terminator[p] = unit == 0 ? static_cast<uint32_t>(p) : p + 2 < reader.Size() ? terminator[p + 2] : kNone;
    }
    texts.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t offset = 0;
        reader.U32At(uint64_t(i) * 4, offset);
        // Checked before the offset is used as an index into `terminator`.
        if (offset >= reader.Size()) {
            problem = "text offset past the end";
            texts.clear();
            return false;
        }
        if (terminator[offset] == kNone) {
            problem = "text without a terminator";
            texts.clear();
            return false;
        }
        texts.push_back({reader.Data() + offset, (terminator[offset] - offset) / 2});
    }
    return true;
}

bool CMessage::LoadGroups()
{
    ClearGroups();
    pel::CArcMng* mng = pel::CArcMng::GetInstance();
    for (int g = 0; g < kGroupCount; ++g) {
        Group& group = m_groups[g];
        const std::string name = GroupFileName(g);
        const std::span<const uint8_t> file = mng != nullptr ? mng->FindEntry(name) : std::span<const uint8_t>();
        // A group the archive does not hold stays empty.
        if (file.data() == nullptr) {
            continue;
        }
        const char* problem = nullptr;
        // A damaged group is logged and skipped while the rest still load. Its `data` stays null
        // and its count 0, so IsGroupReady says no and GetText falls back to the placeholder.
        if (!ReadGroup(file, group.texts, problem)) {
            pel::log::Line("CMessage", "%s of %s: %s; its texts are missing", name.c_str(),
                           ArchiveName(m_language).c_str(), problem);
            continue;
        }
        group.data = file.data();
        group.count = static_cast<int32_t>(group.texts.size());
    }
    return false;
}

// Id 8000012 lies in group 8. The division is unsigned, so an id with the top bit set lands in the
// last group, whereas GetText refuses such an id.
int CMessage::GroupOf(uint32_t messageId)
{
    return static_cast<int>(std::min<uint32_t>(messageId / 1000000u, kGroupCount - 1));
}

// IsReady() comes first because it may be the call that fills the groups tested after it.
bool CMessage::IsGroupReady(int group)
{
    return IsReady() && group >= 0 && group < kGroupCount && m_groups[group].data != nullptr;
}

std::u16string CMessage::GetText(uint32_t messageId)
{
    const int32_t id = static_cast<int32_t>(messageId);
    // A negative id names no text (clamping its group to 0 would read a
    // real one).
    if (id < 0 || !m_ready) {
        return kMissingText;
    }
    // Id 8000012 is text 12 of group 8. An id past the last group keeps its index but reads from
    // the last group, so 45000012 is text 12 there.
    const int32_t group = std::min(id / 1000000, kGroupCount - 1);
    const int32_t index = id % 1000000;
    const Group& g = m_groups[group];
    // An empty or failed group has count 0, so this test also covers groups that never loaded.
    if (index >= g.count) {
        return kMissingText;
    }
    // Units are copied byte by byte: a text may start at an odd offset.
    const MessageTextRef& text = g.texts[index];
    std::u16string out(text.length, u'\0');
    for (uint32_t i = 0; i < text.length; ++i) {
        out[i] = static_cast<char16_t>(pel::LoadLe16(text.units + 2 * std::size_t(i)));
    }
    return out;
}

// Languages 0, 9, 10 and 11 have a font group each and all others share group 0; -1 asks for the
// current language.
int CMessage::GetFontGroup(int language) const
{
    if (language == -1) {
        language = m_language;
    }
    switch (language) {
    case 0: return 1;
    case 9: return 2;
    case 10: return 3;
    case 11: return 4;
    default: return 0;
    }
}

std::u16string CMessage::Format(uint32_t messageId, int32_t value) { return FormatPattern(GetText(messageId), value); }

std::u16string CMessage::Format(uint32_t messageId, std::u16string_view text)
{
    return FormatPattern(GetText(messageId), text);
}

std::u16string CMessage::FormatPattern(std::u16string_view pattern, int32_t value)
{
    FormatArg arg;
    arg.number = value;
    return FormatWith(pattern, arg);
}

std::u16string CMessage::FormatReal(uint32_t messageId, double value)
{
    return FormatPattern(GetText(messageId), value, HasDecimalComma(m_language));
}

// True for FR, ES and DE; the number is formatted with a point, which WriteReal then replaces.
bool CMessage::HasDecimalComma(int language) { return language == 2 || language == 3 || language == 4; }

std::u16string CMessage::FormatPattern(std::u16string_view pattern, double value, bool decimalComma)
{
    FormatArg arg;
    arg.isReal = true;
    arg.real = value;
    arg.decimalComma = decimalComma;
    return FormatWith(pattern, arg);
}

std::u16string CMessage::FormatPattern(std::u16string_view pattern, std::u16string_view text)
{
    FormatArg arg;
    arg.isText = true;
    arg.text = text;
    return FormatWith(pattern, arg);
}

// Does nothing when a store exists. If memory runs out the pointer stays null, so GetInstance()
// may return null afterwards.
void CreateMessage()
{
    if (g_message == nullptr) {
        g_message = new (std::nothrow) CMessage;
    }
}

// Splits at '\n' and drops '\r'. Empty lines inside the text are kept, but an empty last one is
// not: "a\n\nb" gives "a", "" and "b", while "a\n" gives only "a". With `keepLastReturns` the
// piece after the last '\n' keeps its '\r' units, so a final "\r" alone still counts as a line.
std::vector<std::u16string> SplitLines(std::u16string_view text, bool keepLastReturns)
{
    std::vector<std::u16string> lines;
    std::u16string line;
    std::u16string raw;
    for (const char16_t c : text) {
        if (c == u'\n') {
            lines.push_back(std::move(line));
            // A moved-from string has an unspecified value, so it is cleared before the next line
            // is gathered.
            line.clear();
            raw.clear();
            continue;
        }
        raw += c;
        if (c != u'\r') line += c;
    }
    std::u16string& last = keepLastReturns ? raw : line;
    if (!last.empty()) {
        lines.push_back(std::move(last));
    }
    return lines;
}

// Returns nothing for empty text, a bad lead byte, a sequence cut off at the end, or more than
// `capacity` units; a partial result is never handed out. A capacity of 0 means no limit, and text
// after the first zero byte is ignored.
std::optional<std::u16string> Utf8ToUtf16(std::string_view text, std::size_t capacity)
{
    text = text.substr(0, text.find('\0'));
    if (text.empty()) {
        return std::nullopt;
    }
    std::u16string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const uint8_t lead = static_cast<uint8_t>(text[i]);
        std::size_t length = 0;
        uint32_t unit = 0;
        if (lead < 0x80) {
            length = 1;
            unit = lead;
        } else if (lead < 0xC0 || lead >= 0xFE) {
            return std::nullopt;
        } else if (lead < 0xE0) {
            length = 2;
            unit = lead & 0x1F;
        } else if (lead < 0xF0) {
            length = 3;
            unit = lead & 0x0F;
        } else {
            // Outside 16 bits: consumed whole, shown as a full-width "?".
            length = lead < 0xF8 ? 4 : lead < 0xFC ? 5 : 6;
        }
        if (length > text.size() - i) {
            return std::nullopt;
        }
        if (length <= 3) {
            for (std::size_t k = 1; k < length; ++k) {
                // Each further byte adds six bits: E3 81 82 starts with 3, becomes 0xC1, then
                // 0x3042.
                unit = (unit << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3F);
            }
        } else {
            unit = 0xFF1F;
        }
        // Tested before adding, so a text of exactly `capacity` units still passes.
        if (capacity != 0 && out.size() >= capacity) {
            return std::nullopt;
        }
        out += static_cast<char16_t>(unit);
        i += length;
    }
    return out;
}

std::optional<std::u16string> Utf8ToUtf16(const char* text, std::size_t capacity)
{
    // Building a string_view from a null pointer is undefined, so null is answered here like empty
    // text.
    if (text == nullptr) {
        return std::nullopt;
    }
    return Utf8ToUtf16(std::string_view(text), capacity);
}
