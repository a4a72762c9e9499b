#include "storage/savefile/csystemsave.h"

#include <new>
#include <vector>

#include "storage/playdata/cplaydatabase.h"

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

} // namespace

CCrossCSystemSave::CCrossCSystemSave() : m_save(new (std::nothrow) CWinSave) {}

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

void CCrossCSystemSave::SaveAndWait()
{
    if (m_save == nullptr) return;
    Save();
    while (IsSaveBusy(m_save->GetWriteStatus())) {
        OnLoaded();
        m_save->Sleep(10);
    }
}

void CCrossCSystemSave::LoadAndWait()
{
    if (m_save == nullptr) return;
    m_save->RequestRead(kFileName);
    while (IsSaveBusy(m_save->GetReadStatus())) {
        OnLoaded();
        m_save->Sleep(10);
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
