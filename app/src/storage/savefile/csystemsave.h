#pragma once

#include "storage/savefile/cwinsave.h"
#include "sys/csingleton.h"

namespace pel {

// The system save ("SystemSave": options and event stamps of the play data).
class CCrossCSystemSave : public CSingleton<CCrossCSystemSave> {
public:
    static constexpr const char* kFileName = "SystemSave";

    CCrossCSystemSave();
    // Over a save object of the caller's, taken over, for a host that has
    // settled whether the file may be replaced.
    CCrossCSystemSave(CWinSave* save, bool mayOverwrite);
    ~CCrossCSystemSave() override;

    // Hands a finished read to the play data; once per frame.
    void OnLoaded();
    // Every writer comes here: nothing is requested unless MayOverwrite
    // holds.
    bool Save();
    // As Save, then waits; whether it was written.
    bool SaveAndWait();
    // Reads the file and hands it to the play data. A file that is not a
    // valid save is first copied to "SystemSave.bad".
    void LoadAndWait();
    // Whether saving may replace the file: only after a load that ended
    // done, found no file, or kept a bad file's copy. A file that exists
    // but could not be read is never replaced by defaults it never gave.
    bool MayOverwrite() const { return m_mayOverwrite; }

    CWinSave* GetSave() { return m_save; }

private:
    CWinSave* m_save = nullptr;
    bool m_mayOverwrite = false;
};

class CCrossCAutoSave {
public:
    virtual ~CCrossCAutoSave() = default;
    virtual void Update() = 0;
    virtual bool Save() = 0;
    virtual int GetSaveStatus() = 0;
    virtual bool Load() = 0;
    virtual int GetLoadStatus() = 0;
    virtual bool Delete() = 0;
    virtual int GetDeleteStatus() = 0;
    virtual std::int64_t GetErrorCode() = 0;
    virtual void Sleep(int milliseconds) = 0;
};

// The automatic save ("AutoSave": the model of slot 0). As the system
// save, it is written only after a load that settled the file: found none,
// read it, or kept a bad file's copy.
class CWinAutoSave : public CCrossCAutoSave {
public:
    static constexpr const char* kFileName = "AutoSave";

    void Update() override;
    bool Save() override;
    int GetSaveStatus() override { return m_save.GetWriteStatus(); }
    bool Load() override;
    int GetLoadStatus() override { return m_save.GetReadStatus(); }
    bool Delete() override;
    int GetDeleteStatus() override { return m_save.GetDeleteStatus(); }
    std::int64_t GetErrorCode() override { return m_save.GetErrorCode(); }
    void Sleep(int milliseconds) override { m_save.Sleep(milliseconds); }

    CWinSave& GetSave() { return m_save; }
    bool MayOverwrite() const { return m_mayOverwrite; }

private:
    CWinSave m_save;
    bool m_loading = false;
    bool m_mayOverwrite = false;
};

void CreateWinAutoSave();
CWinAutoSave* GetWinAutoSave();
void DestroyWinAutoSave();

} // namespace pel
