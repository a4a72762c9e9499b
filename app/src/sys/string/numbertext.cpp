// Numbers as message-store digit texts and as two-byte multibyte characters.
#include "sys/string/numbertext.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <string>

#include "sys/string/messagetext.h"
#include "sys/string/strconv.h"

namespace {

// Builds numbers digit by digit from texts looked up in the message store. NumberToDigitText asks
// the store at each call and writes UTF-16, while NumberToFullWidthDigits lays the number out in
// ASCII first and then swaps each character for a two-byte one from a cached set. Both work on the
// unsigned magnitude, and both give up padding before digits when the buffer is small.
constexpr char16_t kIdeographicSpace = u'\u3000'; // asset entry 5
constexpr char16_t kFullWidthMinus = u'\uFF0D';

// Covers the digits whose ids both converters share; 8 and 9 must be handled by the caller, since
// any other value ends at the id for 7. The ids for 1 to 6 are consecutive, so 4 gives 36001038.
uint32_t CommonDigitId(int digit)
{
    if (digit == 0) {
        return 36001579;
    }
    if (digit >= 1 && digit <= 6) {
        return 36001035 + static_cast<uint32_t>(digit - 1);
    }
    return 36001506; // 7
}

// Subtracting as unsigned also handles the lowest value: -2147483648 becomes 2147483648, where
// negating the signed number would overflow.
uint32_t Magnitude(int32_t value)
{
    return value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
}

// The ten digit texts, converted once for the program, but only from an
// installed message source: until then the digits are empty and not kept.
std::array<std::string, 10> CachedDigits()
{
    static std::mutex mutex;
    static bool built = false;
    static std::array<std::string, 10> digits;
    // The lock stays held while the message source runs, so a source must not call
    // NumberToFullWidthDigits itself.
    std::lock_guard<std::mutex> lock(mutex);
    if (!built && HasMessageTextSource()) {
        for (int d = 0; d < 10; ++d) {
            digits[static_cast<std::size_t>(d)] = pel::WideToCp932(GetMessageText(MultiByteDigitMessageId(d)));
        }
        built = true;
    }
    return digits;
}

} // namespace

uint32_t WideDigitMessageId(int digit)
{
    if (digit == 8) {
        return 4000041;
    }
    if (digit == 9) {
        return 4000040;
    }
    return CommonDigitId(digit);
}

uint32_t MultiByteDigitMessageId(int digit)
{
    if (digit == 8) {
        return 36000834;
    }
    if (digit == 9) {
        return 36000833;
    }
    return CommonDigitId(digit);
}

void NumberToDigitText(int32_t value, char16_t* destination, size_t capacity, int32_t width)
{
    if (destination == nullptr || capacity == 0) {
        return;
    }
    std::u16string text;
    uint32_t m = Magnitude(value);
    int32_t count = 0;
    // The loop body runs once even for 0, which therefore shows one digit. Digits come lowest
    // first, so each goes in front of the text.
    do {
        text.insert(0, GetMessageText(WideDigitMessageId(static_cast<int>(m % 10))));
        m /= 10;
        // Counts characters and not units, because the length of a digit text is up to the store.
        ++count;
    } while (m != 0);
    if (value < 0) {
        text.insert(text.begin(), kFullWidthMinus);
        ++count;
    }
    if (count < width) {
        // The comparison comes first because the unsigned subtraction would wrap for a text longer
        // than the buffer. With one-unit digits, -42 at width 5 wants 2 spaces, but a capacity of
        // 5 leaves room for 1.
        const size_t room = capacity - 1 > text.size() ? capacity - 1 - text.size() : 0;
        const size_t pad = std::min<size_t>(static_cast<size_t>(width - count), room);
        text.insert(0, pad, kIdeographicSpace);
    }
    const size_t n = std::min(text.size(), capacity - 1);
    text.copy(destination, n);
    destination[n] = 0;
}

void NumberToFullWidthDigits(int32_t value, char* destination, size_t capacity, int32_t width)
{
    if (destination == nullptr || capacity == 0) {
        return;
    }
    const std::array<std::string, 10> kDigits = CachedDigits();
    static const std::string kMinus = pel::WideToCp932(std::u16string(1, kFullWidthMinus));

    const uint32_t m = Magnitude(value);
    std::string ascii;
    if (width > 0) {
        // Ten places hold every magnitude, the largest being 2147483648. In this branch the sign
        // is not written.
        const int32_t w = std::min(width, 10);
        std::string digits = std::to_string(m);
        if (digits.size() > static_cast<size_t>(w)) {
            // Drops the leading digits: 123 at width 2 becomes "23".
            digits.erase(0, digits.size() - w);
        }
        ascii.assign(w - digits.size(), ' ');
        ascii += digits;
    } else {
        if (value < 0) {
            ascii = "-";
        }
        ascii += std::to_string(m);
    }
    // Two bytes per character after the terminator: a capacity of 8 holds 3, so "  42" loses one
    // space.
    const size_t maxChars = (capacity - 1) / 2;
    while (ascii.size() > maxChars && !ascii.empty() && ascii[0] == ' ') {
        ascii.erase(0, 1);
    }

    size_t out = 0;
    for (char c : ascii) {
        // Stops before a pair that would not fit whole, so no character is cut in half.
        if (out + 2 > capacity - 1) {
            break;
        }
        std::string_view pair;
        if (c >= '0' && c <= '9') {
            pair = kDigits[c - '0'];
        } else if (c == ' ') {
            pair = "\x81\x40";
        } else if (c == '-') {
            pair = kMinus;
        }
        if (pair.size() < 2) {
            // A digit text shorter than one character cannot be shown.
            continue;
        }
        destination[out++] = pair[0];
        destination[out++] = pair[1];
    }
    destination[out] = 0;
}
