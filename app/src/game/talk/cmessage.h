#pragma once

#include <string>

namespace pel {
class CArcLoader;
}

// The message store: every user-visible text by message id, in the
// language of the options. Only what start-up needs is here so far: the
// language and the background load of its message archive.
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
