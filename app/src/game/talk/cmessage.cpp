#include "game/talk/cmessage.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "storage/arc/carcloader.h"
#include "storage/playdata/cplaydatabase.h"
#include "storage/resource/resourcepath.h"

namespace {

CMessage* g_message = nullptr;

constexpr const char* kLanguageCodes[] = {"JA", "US", "FR", "ES", "DE", "IT", "NL", "PT", "RU", "KR",
                                          "TW", "CN", "FI", "SE", "DK", "NO", "PL", "BR", "UK", "TR"};

constexpr const char16_t* kMissingText = u"...?";

struct FormatArg {
    bool isText = false;
    int32_t number = 0;
    std::u16string_view text;
};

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
        const int64_t v = value;
        digits = Digits(static_cast<uint32_t>(v < 0 ? -v : v), 10, false);
        sign = v < 0 ? "-" : field.plus ? "+" : field.space ? " " : "";
    } else {
        const unsigned base = conv == 'o' ? 8 : (conv == 'x' || conv == 'X') ? 16 : 10;
        digits = Digits(static_cast<uint32_t>(value), base, conv == 'X');
        if (field.alt && value != 0 && base == 16) {
            sign = conv == 'X' ? "0X" : "0x";
        } else if (field.alt && base == 8) {
            digits.insert(digits.begin(), '0');
        }
    }
    if (field.hasPrecision) {
        if (field.precision == 0 && value == 0) {
            digits.clear();
        } else if (digits.size() < field.precision) {
            digits.insert(0, field.precision - digits.size(), '0');
        }
    }
    FieldFormat padding = field;
    padding.zero = field.zero && !field.hasPrecision;
    Pad(out, Ascii(sign + digits), padding, sign.size());
}

void WriteText(std::u16string& out, const FieldFormat& field, std::u16string_view text)
{
    if (field.hasPrecision && text.size() > field.precision) {
        text = text.substr(0, field.precision);
    }
    FieldFormat padding = field;
    padding.zero = false;
    Pad(out, std::u16string(text), padding, 0);
}

std::size_t ReadCount(std::u16string_view p, std::size_t& i)
{
    std::size_t n = 0;
    while (i < p.size() && p[i] >= u'0' && p[i] <= u'9') {
        n = std::min<std::size_t>(n * 10 + static_cast<std::size_t>(p[i] - u'0'), CMessage::kFormatLimit);
        ++i;
    }
    return n;
}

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
        while (i < p.size() && (p[i] == u'h' || p[i] == u'l' || p[i] == u'L' || p[i] == u'w' || p[i] == u'I')) {
            if (p[i++] == u'I') {
                ReadCount(p, i);
            }
        }
        const char16_t conv = i < p.size() ? p[i] : u'\0';
        const bool number = conv == u'd' || conv == u'i' || conv == u'u' || conv == u'o' || conv == u'x' ||
                            conv == u'X';
        const bool text = conv == u's' || conv == u'S';
        const bool character = conv == u'c' || conv == u'C';
        if (!number && !text && !character) {
            out.append(p.substr(start, i - start));
            continue;
        }
        ++i;
        if (used) {
            continue;
        }
        used = true;
        if (arg.isText) {
            if (character) {
                WriteText(out, field, arg.text.substr(0, std::min<std::size_t>(1, arg.text.size())));
            } else {
                WriteText(out, field, arg.text);
            }
        } else if (number) {
            WriteNumber(out, static_cast<char>(conv), field, arg.number);
        } else if (character) {
            const char16_t c = static_cast<char16_t>(arg.number);
            WriteText(out, field, c != 0 ? std::u16string_view(&c, 1) : std::u16string_view());
        } else {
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

} // namespace

CMessage::CMessage()
{
    g_message = this;
}

CMessage::~CMessage()
{
    delete m_loader;
    if (g_message == this) {
        g_message = nullptr;
    }
}

CMessage* CMessage::GetInstance() { return g_message; }

std::string CMessage::ArchiveName(int language)
{
    if (language < 0 || language >= int(std::size(kLanguageCodes))) {
        return {};
    }
    return std::string("resource/message/vessik_message_all_") + kLanguageCodes[language] + ".lzs";
}

void CMessage::SetLanguage(int language)
{
    m_ready = false;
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

int CMessage::GroupOf(uint32_t messageId)
{
    return static_cast<int>(std::min<uint32_t>(messageId / 1000000u, kGroupCount - 1));
}

bool CMessage::IsGroupReady(int) { return IsReady(); }

std::u16string CMessage::GetText(uint32_t) { return kMissingText; }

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

std::u16string CMessage::FormatPattern(std::u16string_view pattern, std::u16string_view text)
{
    FormatArg arg;
    arg.isText = true;
    arg.text = text;
    return FormatWith(pattern, arg);
}

void CreateMessage()
{
    if (g_message == nullptr) {
        g_message = new (std::nothrow) CMessage;
    }
}
