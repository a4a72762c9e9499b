/*
 * Moves the system save and the auto save between the play data and their save objects. Saving
 * packs the play data and queues the bytes with RequestWrite; a finished read comes back through
 * DeliverRead on the caller's thread, so someone must keep calling OnLoaded or Update. Each load
 * drops m_mayOverwrite, and only a settled read that does not hold the file raises it again.
 */
#include "storage/savefile/csystemsave.h"

#include <new>
#include <string>
#include <vector>

#include "storage/playdata/cplaydatabase.h"
#include "storage/savefile/savefolder.h"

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
    // TakeReadData has already set the read to done, so a refusal, or no play data at all, must
    // turn it into failed with error 12. SettleRead relies on that pair to see the file as
    // damaged.
    if (playdata == nullptr || !unpack(*playdata, reinterpret_cast<const char*>(data.data()), data.size())) {
        save.SetReadError(kSaveErrorCorrupt);
    }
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
    if (m_save == nullptr || playdata == nullptr || !m_mayOverwrite) return false;
    const PackResult* packed = playdata->PackSystem();
    if (packed == nullptr) return false;
    return m_save->RequestWrite(kFileName, packed->data, packed->length);
}

bool CCrossCSystemSave::SaveAndWait()
{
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
    // Dropped before the request, so a refused read also leaves saving blocked.
    m_mayOverwrite = false;
    if (!m_save->RequestRead(kFileName)) return;
    // A finished read has status 0x10001, whose low 16 bits are still 1, so it counts as busy.
    // Only OnLoaded taking the data moves it to 3 or 2 and ends the loop.
    while (IsSaveBusy(m_save->GetReadStatus())) {
        OnLoaded();
        m_save->Sleep(10);
    }
    if (GetSaveFilePath(kFileName).empty()) return;
    m_mayOverwrite = m_save->SettleRead(kFileName, "system save", "defaults are used") != SaveFileState::kHeld;
}

void CWinAutoSave::Update()
{
    DeliverRead(m_save, [](CPlaydataBase& p, const char* d, std::size_t n) { return p.UnpackSlot(0, d, n); });
    // Checked after the delivery above, so a read taken in this call is settled in the same call,
    // and only once per load.
    if (m_loading && !IsSaveBusy(m_save.GetReadStatus())) {
        m_loading = false;
        m_mayOverwrite = m_save.SettleRead(kFileName, "auto save", "slot 0 reads as empty") != SaveFileState::kHeld;
    }
}

bool CWinAutoSave::Save()
{
    CPlaydataBase* playdata = CPlaydataBase::GetInstance();
    if (playdata == nullptr || !m_mayOverwrite) return false;
    const PackResult* packed = playdata->PackSlot(0);
    if (packed == nullptr) return false;
    return m_save.RequestWrite(kFileName, packed->data, packed->length);
}

bool CWinAutoSave::Load()
{
    if (!m_save.RequestRead(kFileName)) return false;
    m_loading = true;
    m_mayOverwrite = false;
    return true;
}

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
