#include "storage/savefile/csystemsave.h"

#include <cerrno>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "storage/playdata/cplaydatabase.h"
#include "storage/savefile/savefolder.h"
#include "sys/base/log.h"

namespace pel {

namespace {

CWinAutoSave* g_autoSave = nullptr;

// Takes a waiting read and hands it to the play data; a refusal marks the
// read as failed with "data refused".
template <class Unpack>
void DeliverRead(CWinSave& save, Unpack unpack)
{
    if (save.GetReadStatus() != kSaveStatusReadWaiting) {
        return;
    }
    std::vector<std::uint8_t> data;
    if (!save.TakeReadData(data)) {
        return;
    }
    CPlaydataBase* playdata = CPlaydataBase::GetInstance();
    if (playdata == nullptr || !unpack(*playdata, reinterpret_cast<const char*>(data.data()), data.size())) {
        save.SetReadError(kSaveErrorCorrupt);
    }
}

bool NoFileAt(const std::string& path)
{
    struct stat st{};
    return ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

// A copy of a bad file beside it, replacing an older copy; true once the
// copy is there.
bool KeepBadCopy(const std::string& path)
{
    std::error_code ec;
    const std::string bad = path + ".bad";
    std::filesystem::copy_file(path, bad, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        pel::log::Line("system save", "not a valid save, and it cannot be kept as %s (%s); it is left as it is",
                     bad.c_str(), ec.message().c_str());
        return false;
    }
    pel::log::Line("system save", "not a valid save; kept as %s, defaults are used", bad.c_str());
    return true;
}

} // namespace

CCrossCSystemSave::CCrossCSystemSave() : m_save(new (std::nothrow) CWinSave) {}

CCrossCSystemSave::CCrossCSystemSave(CWinSave* save, bool mayOverwrite) : m_save(save), m_mayOverwrite(mayOverwrite) {}

CCrossCSystemSave::~CCrossCSystemSave() { delete m_save; }

void CCrossCSystemSave::OnLoaded()
{
    if (m_save == nullptr) return;
    DeliverRead(*m_save, [](CPlaydataBase& p, const char* d, std::size_t n) { return p.UnpackSystem(d, n); });
}

bool CCrossCSystemSave::Save()
{
    CPlaydataBase* playdata = CPlaydataBase::GetInstance();
    if (m_save == nullptr || playdata == nullptr) return false;
    const PackResult* packed = playdata->PackSystem();
    if (packed == nullptr) return false;
    return m_save->RequestWrite(kFileName, packed->data, packed->length);
}

bool CCrossCSystemSave::SaveAndWait()
{
    if (m_save == nullptr || !m_mayOverwrite) return false;
    if (!Save()) return false;
    while (IsSaveBusy(m_save->GetWriteStatus())) {
        OnLoaded();
        m_save->Sleep(10);
    }
    return m_save->GetWriteStatus() != kSaveStatusFailed;
}

void CCrossCSystemSave::LoadAndWait()
{
    if (m_save == nullptr) return;
    m_mayOverwrite = false;
    if (!m_save->RequestRead(kFileName)) return;
    while (IsSaveBusy(m_save->GetReadStatus())) {
        OnLoaded();
        m_save->Sleep(10);
    }
    const std::string path = GetSaveFilePath(kFileName);
    if (path.empty()) return;
    const int status = m_save->GetReadStatus();
    const std::int64_t error = m_save->GetErrorCode();
    if (status == kSaveStatusDone) {
        m_mayOverwrite = true;
    } else if (status == kSaveStatusReadCorrupt || (status == kSaveStatusFailed && error == kSaveErrorCorrupt)) {
        m_mayOverwrite = KeepBadCopy(path);
    } else if (status == kSaveStatusFailed && error == kSaveErrorRead) {
        m_mayOverwrite = NoFileAt(path);
    }
}

void CWinAutoSave::Update()
{
    DeliverRead(m_save, [](CPlaydataBase& p, const char* d, std::size_t n) { return p.UnpackSlot(0, d, n); });
}

bool CWinAutoSave::Save()
{
    CPlaydataBase* playdata = CPlaydataBase::GetInstance();
    if (playdata == nullptr) return false;
    const PackResult* packed = playdata->PackSlot(0);
    if (packed == nullptr) return false;
    return m_save.RequestWrite(kFileName, packed->data, packed->length);
}

bool CWinAutoSave::Load() { return m_save.RequestRead(kFileName); }

bool CWinAutoSave::Delete() { return m_save.Delete(kFileName); }

void CreateWinAutoSave()
{
    if (g_autoSave == nullptr) {
        g_autoSave = new (std::nothrow) CWinAutoSave;
    }
}

CWinAutoSave* GetWinAutoSave() { return g_autoSave; }

void DestroyWinAutoSave()
{
    delete g_autoSave;
    g_autoSave = nullptr;
}

} // namespace pel
