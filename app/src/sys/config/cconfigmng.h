#pragma once

#include <memory>
#include <string>

#include "sys/csingleton.h"

namespace picojson {
class value;
}

namespace pel {

// The play data's options as the configuration file sees them. The play
// data registers its own when it starts; while none is registered, loading
// and applying change nothing and saving is skipped.
class CConfigTarget {
public:
    virtual ~CConfigTarget() = default;

    virtual int GetLanguage() = 0;
    virtual void SetLanguage(int index) = 0;
    virtual int GetRubi() = 0;
    virtual void SetRubi(int v) = 0;
    // Stores the window's current display mode as a screen mode and returns it.
    virtual int StoreDisplayMode() = 0;
    virtual void SetScreenMode(int mode) = 0;
    virtual int GetResolution() = 0;
    virtual void SetResolution(int index) = 0;
    virtual int GetAniso() = 0;
    virtual void SetAniso(int v) = 0;
    virtual int GetAntiAlias() = 0;
    virtual void SetAntiAlias(int v) = 0;
    virtual int GetShadow() = 0;
    virtual void SetShadow(int v) = 0;
    virtual int GetDof() = 0;
    virtual void SetDof(int v) = 0;
    virtual bool GetVsync() = 0;
    virtual void SetVsync(bool on) = 0;
};

CConfigTarget* GetConfigTarget();
void SetConfigTarget(CConfigTarget* target);

// File language numbers and the play data's language indexes. Unknown file
// numbers read as index 0; indexes without a file number write as 0.
int ConfigLanguageToIndex(int number);
int IndexToConfigLanguage(int index);

// "Config/SystemConfig.cfg" in the executable's folder; creates the folder.
std::string GetConfigPath();

// The display and language settings kept beside the executable. They win
// over the stored options: the file is applied after them at start-up.
class CConfigMng : public CSingleton<CConfigMng> {
public:
    CConfigMng();
    ~CConfigMng() override;

    // True when the file cannot be opened (or holds no JSON object): the
    // stored options then stand. Keeps the object and applies "Language".
    bool Load();
    bool Load(const std::string& path);
    // Applies the display keys of the kept object.
    void Apply();
    // True when the file cannot be written.
    bool Save();
    bool Save(const std::string& path);

    bool HasConfig() const { return m_config != nullptr; }

private:
    std::unique_ptr<picojson::value> m_config;
};

} // namespace pel
