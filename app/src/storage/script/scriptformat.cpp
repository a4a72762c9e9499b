// printf-style formatting of script text with integer arguments only.
#include "storage/script/scriptformat.h"

#include <cstdint>

namespace pel {

namespace {

// Expands a script's printf-like text with integer arguments, without calling printf.
// FormatScriptText walks the format once from left to right: plain characters are copied, and each
// conversion is built as sign, prefix and digits, then padded to its width. Digits supplies the
// number part, most significant digit first, and gives "0" for zero.
std::string Digits(uint32_t v, unsigned base, bool upper)
{
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string s;
    do {
        s.insert(s.begin(), set[v % base]);
        v /= base;
    } while (v != 0);
    return s;
}

} // namespace

bool FormatScriptText(std::string_view format, const int* args, int argCount, std::size_t maxLength,
                      std::string& out)
{
    out.clear();
    int next = 0;
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        // %[flags][width]conv
        std::size_t j = i + 1;
        bool left = false, plus = false, space = false, alt = false, zero = false;
        for (; j < format.size(); ++j) {
            const char f = format[j];
            if (f == '-') left = true;
            else if (f == '+') plus = true;
            else if (f == ' ') space = true;
            else if (f == '#') alt = true;
            else if (f == '0') zero = true;
            else break;
        }
        std::size_t width = 0;
        for (; j < format.size() && format[j] >= '0' && format[j] <= '9'; ++j) {
            width = width * 10 + static_cast<std::size_t>(format[j] - '0');
            // Tested after every digit, so a long run of digits stops here instead of growing the
            // number further.
            if (width > maxLength) {
                return false;
            }
        }
        const char conv = j < format.size() ? format[j] : '\0';
        if (conv != 'd' && conv != 'i' && conv != 'u' && conv != 'x' && conv != 'X' && conv != 'o') {
            // Not a conversion we fill: the text stays as written.
            out.append(format.substr(i, j - i));
            // Resumes at the character that ended the scan, so it is handled afresh: "%5s" copies
            // "%5" here and "s" on the next pass. No argument is used up.
            i = j;
            continue;
        }
        // Conversions beyond the supplied arguments print 0.
        const int value = next < argCount ? args[next] : 0;
        ++next;
        std::string body;
        std::string sign;
        std::string prefix;
        if (conv == 'd' || conv == 'i') {
            // Negated as unsigned, because -INT_MIN does not fit an int; this way it gives
            // 2147483648.
            const uint32_t mag = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
            body = Digits(mag, 10, false);
            sign = value < 0 ? "-" : plus ? "+" : space ? " " : "";
        } else {
            const auto u = static_cast<uint32_t>(value);
            const unsigned base = conv == 'u' ? 10 : conv == 'o' ? 8 : 16;
            body = Digits(u, base, conv == 'X');
            if (alt && u != 0 && base == 16) prefix = conv == 'X' ? "0X" : "0x";
            if (alt && base == 8 && body[0] != '0') prefix = "0";
        }
        std::string field = sign + prefix + body;
        // Zeros go between sign or prefix and digits: "%+05d" with 42 starts as "+42" and becomes
        // "+0042". The '-' flag wins over '0'.
        if (field.size() < width) {
            const std::size_t pad = width - field.size();
            if (left) field.append(pad, ' ');
            else if (zero) field.insert(sign.size() + prefix.size(), pad, '0');
            else field.insert(0, pad, ' ');
        }
        out += field;
        i = j + 1;
        if (out.size() > maxLength) {
            return false;
        }
    }
    return out.size() <= maxLength;
}

} // namespace pel
