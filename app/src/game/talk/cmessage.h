#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pel {
class CArcLoader;
}

// One text of a group file: where its 16-bit little-endian units start in
// the loaded archive (any alignment) and how many come before the
// terminator.
struct MessageTextRef {
    const uint8_t* units = nullptr;
    uint32_t length = 0;
};

// The message store: every user-visible text by message id (group x
// 1000000 + index), in the language of the options. The texts of a language
// are the group files of its message archive, loaded in the background and
// read in place.
class CMessage {
public:
    CMessage();
    virtual ~CMessage();

    CMessage(const CMessage&) = delete;
    CMessage& operator=(const CMessage&) = delete;

    // Null before CreateMessage.
    static CMessage* GetInstance();

    // Negative: the language of the options. Drops the texts and the
    // archive of the current language (joining its loader) and starts
    // loading that language's archive; texts follow through IsReady.
    virtual void SetLanguage(int language);
    // True once the archive of the current language has been loaded; the
    // first call after that indexes its groups.
    virtual bool IsReady();
    // Indexes every group file of the loaded archives. A missing file
    // leaves its group empty; a malformed one too, with one log line.
    // Returns false, as callers ignore it.
    virtual bool LoadGroups();

    static constexpr int kGroupCount = 39;
    static constexpr int kLanguageCount = 20;
    // At most this many characters come out of Format.
    static constexpr std::size_t kFormatLimit = 511;

    // "System" for group 28; "" outside 0..38.
    static std::string_view GroupName(int group);
    // "msg_" + name + ".bin"; "" outside 0..38.
    static std::string GroupFileName(int group);

    // id / 1000000, clamped to 0..38.
    static int GroupOf(uint32_t messageId);
    // Whether the group of that id has been loaded.
    bool IsReady(uint32_t messageId) { return IsGroupReady(GroupOf(messageId)); }
    // Whether the store is ready and that group's file was loaded.
    virtual bool IsGroupReady(int group);
    // The text of the id (read as a signed 32-bit id) in the current
    // language; "...?" while not ready, for a negative id and for an index
    // its group does not hold. A copy, so no text outlives a language
    // change.
    virtual std::u16string GetText(uint32_t messageId);
    // The text of the id used as a formatted-print pattern with one number
    // or one text.
    std::u16string Format(uint32_t messageId, int32_t value);
    std::u16string Format(uint32_t messageId, std::u16string_view text);
    // One floating-point number, with a decimal comma in the languages
    // that write one.
    // (A template, so integer arguments keep choosing the number form.)
    template <std::floating_point Real>
    std::u16string Format(uint32_t messageId, Real value)
    {
        return FormatReal(messageId, static_cast<double>(value));
    }
    // French, Spanish and German.
    static bool HasDecimalComma(int language);

    // The first conversion of the pattern (%d %i %u %o %x %X %c %s %S with
    // flags, width, precision and length letters; %% is "%") takes the one
    // argument: a number where a text is asked is written in decimal, a
    // text where a number is asked is written as it is. Patterns come from
    // content files, so later conversions write nothing rather than read
    // beyond that argument, and an unknown one stays as it stands.
    static std::u16string FormatPattern(std::u16string_view pattern, int32_t value);
    static std::u16string FormatPattern(std::u16string_view pattern, std::u16string_view text);
    // A floating-point number for the first conversion of %f %F %e %E %g
    // %G (flags, width, precision); a first conversion of another kind,
    // and every later one, writes nothing.
    static std::u16string FormatPattern(std::u16string_view pattern, double value, bool decimalComma);

    // The script group of a language (-1: the current one): 1 "JA",
    // 2 "KR", 3 "TW", 4 "CN", 0 for every other.
    int GetFontGroup(int language = -1) const;
    // -1 until the first SetLanguage.
    int GetLanguage() const { return m_language; }

    // "resource/message/vessik_message_all_<code>.lzs"; "" for an index
    // outside the language table.
    static std::string ArchiveName(int language);

    // Checks a group file and points `texts` at its texts. False, with
    // `texts` empty and `problem` naming the fault, for a file shorter than
    // its offset table, an offset past the end or a text with no
    // terminator before the end.
    static bool ReadGroup(std::span<const uint8_t> file, std::vector<MessageTextRef>& texts, const char*& problem);

protected:
    std::u16string FormatReal(uint32_t messageId, double value);

    struct Group {
        const uint8_t* data = nullptr; // null: not loaded
        int32_t count = 0;
        std::vector<MessageTextRef> texts;
    };

    void ClearGroups();

    bool m_ready = false;
    int m_language = -1;
    std::array<Group, kGroupCount> m_groups;
    pel::CArcLoader* m_loader = nullptr;
};

// Creates the store once.
void CreateMessage();

// Cuts a text at every line feed; each piece loses its carriage returns,
// and the piece after the last line feed is kept only when something is
// left of it. With `keepLastReturns` that last piece keeps its carriage
// returns (and counts them as something left).
std::vector<std::u16string> SplitLines(std::u16string_view text, bool keepLastReturns = false);

// The default capacity of Utf8ToUtf16, in 16-bit units.
constexpr std::size_t kUtf8ToUtf16Capacity = 8192;

// Decodes UTF-8 names read from data files. The text ends at its end or at
// its first zero byte. 1-, 2- and 3-byte sequences give one unit; 4-, 5-
// and 6-byte ones give U+FF1F. Nothing (no text) for a null or empty text,
// a continuation byte or 0xFE/0xFF in lead position, a sequence the end
// cuts short, or a result longer than `capacity` units (0: no limit).
std::optional<std::u16string> Utf8ToUtf16(std::string_view text, std::size_t capacity = kUtf8ToUtf16Capacity);
std::optional<std::u16string> Utf8ToUtf16(const char* text, std::size_t capacity = kUtf8ToUtf16Capacity);
