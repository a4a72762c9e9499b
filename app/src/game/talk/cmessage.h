#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pel {
class CArcLoader;
}

// The message store: every user-visible text by message id (group x
// 1000000 + index), in the language of the options. So far it knows the
// language, the background load of its message archive and the text
// lookups; the texts themselves come with the message files.
class CMessage {
public:
    CMessage();
    virtual ~CMessage();

    CMessage(const CMessage&) = delete;
    CMessage& operator=(const CMessage&) = delete;

    // Null before CreateMessage.
    static CMessage* GetInstance();

    // Negative: the language of the options. Starts loading that
    // language's message archive; texts follow through IsReady.
    virtual void SetLanguage(int language);
    // True once the archive of the current language has been loaded.
    virtual bool IsReady();
    virtual bool LoadGroups() { return false; }

    static constexpr int kGroupCount = 39;
    // At most this many characters come out of Format.
    static constexpr std::size_t kFormatLimit = 511;

    // id / 1000000, clamped to 0..38.
    static int GroupOf(uint32_t messageId);
    // Whether the group of that id has been loaded.
    bool IsReady(uint32_t messageId) { return IsGroupReady(GroupOf(messageId)); }
    virtual bool IsGroupReady(int group);
    // The text of the id in the current language; "...?" while no file is
    // loaded or the id is missing.
    virtual std::u16string GetText(uint32_t messageId);
    // The text of the id used as a formatted-print pattern with one number
    // or one text.
    std::u16string Format(uint32_t messageId, int32_t value);
    std::u16string Format(uint32_t messageId, std::u16string_view text);

    // The first conversion of the pattern (%d %i %u %o %x %X %c %s %S with
    // flags, width, precision and length letters; %% is "%") takes the one
    // argument: a number where a text is asked is written in decimal, a
    // text where a number is asked is written as it is. Patterns come from
    // content files, so later conversions write nothing rather than read
    // beyond that argument, and an unknown one stays as it stands.
    static std::u16string FormatPattern(std::u16string_view pattern, int32_t value);
    static std::u16string FormatPattern(std::u16string_view pattern, std::u16string_view text);

    // -1 until the first SetLanguage.
    int GetLanguage() const { return m_language; }

    // "resource/message/vessik_message_all_<code>.lzs"; "" for an index
    // outside the language table.
    static std::string ArchiveName(int language);

protected:
    bool m_ready = false;
    int m_language = -1;
    pel::CArcLoader* m_loader = nullptr;
};

// Creates the store once.
void CreateMessage();
