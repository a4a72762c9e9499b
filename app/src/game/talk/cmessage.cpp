#include "game/talk/cmessage.h"

#include <iterator>
#include <new>

#include "storage/arc/carcloader.h"
#include "storage/playdata/cplaydatabase.h"
#include "storage/resource/resourcepath.h"

namespace {

CMessage* g_message = nullptr;

constexpr const char* kLanguageCodes[] = {"JA", "US", "FR", "ES", "DE", "IT", "NL", "PT", "RU", "KR",
                                          "TW", "CN", "FI", "SE", "DK", "NO", "PL", "BR", "UK", "TR"};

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

void CreateMessage()
{
    if (g_message == nullptr) {
        g_message = new (std::nothrow) CMessage;
    }
}
