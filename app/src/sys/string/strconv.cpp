// Text conversion between UTF-16, UTF-8 and Shift-JIS, and file-name splitting.
#include "sys/string/strconv.h"

#include <cerrno>
#include <iconv.h>

namespace pel {

namespace {

// Converts text between UTF-16, UTF-8 and CP932, splits file names, replaces substrings and hashes
// bytes. The UTF-8 directions use the hand-written codecs here, which report failure through a
// flag; the CP932 directions go through iconv with descriptors kept per thread. Conversion is all
// or nothing: one bad sequence discards the whole result, so callers get the same empty string for
// empty input and for failure.
std::string Utf16ToUtf8(std::u16string_view in, bool* ok)
{
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        uint32_t c = in[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            // A high surrogate counts only with a low one right after it; the size test comes
            // first so that the last unit never reads past the end.
            if (i + 1 >= in.size() || in[i + 1] < 0xDC00 || in[i + 1] > 0xDFFF) {
                *ok = false;
                return {};
            }
            // Each half carries 10 bits above 0x10000: D83D DE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (in[i + 1] - 0xDC00);
            // Uses up the low surrogate, which the next pass would otherwise reject as unpaired.
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            *ok = false;
            return {};
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // The lead byte holds the top 4 bits and each later byte 6 more: U+3042 becomes E3 81
            // 82.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    *ok = true;
    return out;
}

std::u16string Utf8ToUtf16(std::string_view in, bool* ok)
{
    std::u16string out;
    // Enough for any input, since no sequence yields more UTF-16 units than it has bytes (four
    // bytes give two units).
    out.reserve(in.size());
    std::size_t i = 0;
    *ok = false;
    while (i < in.size()) {
        const auto b0 = static_cast<unsigned char>(in[i]);
        uint32_t c;
        std::size_t len;
        // The smallest value that needs this length. C0 80 decodes to 0, below 0x80, and is
        // refused below.
        uint32_t min;
        if (b0 < 0x80) {
            c = b0, len = 1, min = 0;
        } else if ((b0 & 0xE0) == 0xC0) {
            c = b0 & 0x1F, len = 2, min = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            c = b0 & 0x0F, len = 3, min = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            c = b0 & 0x07, len = 4, min = 0x10000;
        } else {
            return {};
        }
        // Written as a subtraction because i is below the size here, so it cannot wrap; it keeps
        // the loop below inside the input.
        if (in.size() - i < len) {
            return {};
        }
        for (std::size_t k = 1; k < len; ++k) {
            const auto b = static_cast<unsigned char>(in[i + k]);
            if ((b & 0xC0) != 0x80) {
                return {};
            }
            c = (c << 6) | (b & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are invalid.
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            return {};
        }
        if (c >= 0x10000) {
            // The inverse of the pairing above: 0x1F600 leaves 0xF600, whose high bits 0x3D give
            // D83D and low bits 0x200 give DE00.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += len;
    }
    *ok = true;
    return out;
}

template <class S>
S CutAtZero(S s)
{
    auto pos = s.find(typename S::value_type{0});
    if (pos != S::npos) {
        s.resize(pos);
    }
    return s;
}

// One iconv descriptor per direction and thread; iconv state is not
// shareable between threads.
class IconvPair {
public:
    IconvPair()
        : m_toWide(iconv_open("UTF-16LE", "CP932")), m_fromWide(iconv_open("CP932", "UTF-16LE"))
    {
    }
    ~IconvPair()
    {
        // iconv_open reports failure as -1, not null, and either direction can fail alone, so each
        // is tested separately.
        if (m_toWide != reinterpret_cast<iconv_t>(-1)) iconv_close(m_toWide);
        if (m_fromWide != reinterpret_cast<iconv_t>(-1)) iconv_close(m_fromWide);
    }
    IconvPair(const IconvPair&) = delete;
    IconvPair& operator=(const IconvPair&) = delete;

    iconv_t toWide() const { return m_toWide; }
    iconv_t fromWide() const { return m_fromWide; }

private:
    iconv_t m_toWide;
    iconv_t m_fromWide;
};

IconvPair& Converters()
{
    // Opened on a thread's first conversion and closed when that thread ends.
    thread_local IconvPair pair;
    return pair;
}

// Runs `cd` over the whole input; false on any invalid or unmappable input.
bool RunIconv(iconv_t cd, const char* in, std::size_t inSize, std::string& out)
{
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return false;
    }
    // The descriptor is reused between calls, so this returns it to its initial state in case an
    // earlier run stopped midway.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // A one-byte character grows to two bytes in UTF-16, hence the doubling.
    out.assign(inSize * 2 + 16, '\0');
    char* src = const_cast<char*>(in);
    std::size_t srcLeft = inSize;
    std::size_t used = 0;
    for (;;) {
        // Recomputed on each pass because growing the string may move its buffer.
        char* dst = out.data() + used;
        std::size_t dstLeft = out.size() - used;
        std::size_t r = iconv(cd, srcLeft ? &src : nullptr, &srcLeft, &dst, &dstLeft);
        used = out.size() - dstLeft;
        if (r != static_cast<std::size_t>(-1)) {
            // glibc counts characters it replaced ("irreversible"); treat
            // them as unmappable.
            if (r != 0) {
                return false;
            }
            if (srcLeft == 0) {
                break;
            }
            continue;
        }
        // The output is full, but iconv has already moved src and srcLeft past what it converted,
        // so the loop grows the buffer and carries on from there.
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // Any other error ends the run, including a lead byte cut off at the end of the input.
        return false;
    }
    out.resize(used);
    return true;
}

} // namespace

std::string WideToMultiByte(std::u16string_view wide)
{
    bool ok = false;
    std::string out = Utf16ToUtf8(wide, &ok);
    // The cut comes after the conversion, so a bad sequence behind a zero still empties the whole
    // result.
    return ok ? CutAtZero(std::move(out)) : std::string{};
}

std::u16string MultiByteToWide(std::string_view narrow)
{
    bool ok = false;
    std::u16string out = Utf8ToUtf16(narrow, &ok);
    return ok ? CutAtZero(std::move(out)) : std::u16string{};
}

std::u16string Cp932ToWide(std::string_view bytes)
{
    std::string raw;
    if (bytes.empty() || !RunIconv(Converters().toWide(), bytes.data(), bytes.size(), raw)) {
        return {};
    }
    // iconv was asked for little-endian units; joining the bytes by shifts gives the same result
    // on any host: 42 30 becomes 0x3042.
    std::u16string out(raw.size() / 2, u'\0');
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(raw[2 * i]) |
                                       (static_cast<unsigned char>(raw[2 * i + 1]) << 8));
    }
    return out;
}

std::string WideToCp932(std::u16string_view wide)
{
    // Lays the units out low byte first, to match the UTF-16LE that the descriptor expects.
    std::string in(wide.size() * 2, '\0');
    for (std::size_t i = 0; i < wide.size(); ++i) {
        in[2 * i] = static_cast<char>(wide[i] & 0xFF);
        in[2 * i + 1] = static_cast<char>(wide[i] >> 8);
    }
    std::string out;
    if (in.empty() || !RunIconv(Converters().fromWide(), in.data(), in.size(), out)) {
        return {};
    }
    return out;
}

std::string SplitFileExtension(std::string& path)
{
    // Folders go first, so a dot in a folder name is not taken for an extension: "v1.2/readme"
    // leaves "readme" and returns "".
    if (auto pos = path.rfind('\\'); pos != std::string::npos) {
        path.erase(0, pos + 1);
    }
    if (auto pos = path.rfind('/'); pos != std::string::npos) {
        path.erase(0, pos + 1);
    }
    auto dot = path.rfind('.');
    if (dot == std::string::npos) {
        return {};
    }
    // Only the last dot splits: "c.tar.gz" leaves "c.tar" and returns ".gz", while ".png" leaves
    // an empty name.
    std::string ext = path.substr(dot);
    path.resize(dot);
    return ext;
}

std::u16string& ReplaceAll(std::u16string& text, std::u16string_view find, std::u16string_view replacement)
{
    // An empty pattern matches at every position, so the loop below would never end.
    if (find.empty()) {
        return text;
    }
    std::size_t pos = 0;
    while ((pos = text.find(find, pos)) != std::u16string::npos) {
        text.replace(pos, find.size(), replacement);
        // Skips the inserted text, so replacing "a" with "aa" in "aba" ends at "aabaa" instead of
        // matching its own output.
        pos += replacement.size();
    }
    return text;
}

uint32_t HashFnv1(const void* data, std::size_t length)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    uint32_t hash = 0x811C9DC5u;
    for (std::size_t i = 0; i < length; ++i) {
        // Wraps modulo 2^32 as the hash requires; zero length returns the starting value
        // unchanged.
        hash *= 0x01000193u;
        hash ^= bytes[i];
    }
    return hash;
}

} // namespace pel
