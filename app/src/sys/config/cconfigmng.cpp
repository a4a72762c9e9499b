// The configuration file: display and language settings beside the executable, loaded and saved.
#include "sys/config/cconfigmng.h"

#include "sys/config/durablefile.h"

#include <picojson.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace pel {

namespace {

CConfigTarget* g_target = nullptr;

struct LanguageEntry {
    int number;
    int index;
};

constexpr LanguageEntry kLanguages[] = {
    {0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 3}, {5, 10}, {6, 11}, {7, 9},
};

// Makes every missing folder of `dir`; an existing one is fine.
bool MakeFolders(const std::string& dir)
{
    for (std::size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos != dir.size() && dir[pos] != '/') continue;
        const std::string part = dir.substr(0, pos);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return true;
}

bool ReadWhole(std::FILE* f, std::string& out)
{
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0) out.append(chunk, n);
    return !std::ferror(f);
}

// JSON numbers become integers by truncation toward zero; values beyond
// the int range saturate so their setters see them as out of range.
bool GetInt(const picojson::object& obj, const char* key, int& out)
{
    auto it = obj.find(key);
    if (it == obj.end() || !it->second.is<double>()) return false;
    const double d = std::trunc(it->second.get<double>());
    if (std::isnan(d)) return false;
    if (d >= static_cast<double>(INT_MAX)) out = INT_MAX;
    else if (d <= static_cast<double>(INT_MIN)) out = INT_MIN;
    else out = static_cast<int>(d);
    return true;
}

} // namespace

CConfigTarget* GetConfigTarget() { return g_target; }
void SetConfigTarget(CConfigTarget* target) { g_target = target; }

int ConfigLanguageToIndex(int number)
{
    for (const auto& e : kLanguages) {
        if (e.number == number) return e.index;
    }
    return 0;
}

int IndexToConfigLanguage(int index)
{
    for (const auto& e : kLanguages) {
        if (e.index == index) return e.number;
    }
    return 0;
}

std::string GetConfigPath()
{
    std::string dir;
    char exe[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (n > 0) {
        dir.assign(exe, static_cast<std::size_t>(n));
        const std::size_t slash = dir.rfind('/');
        dir.resize(slash == std::string::npos ? 0 : slash + 1);
    }
    if (dir.empty()) dir = "./";
    dir += "Config/";
    MakeFolders(dir.substr(0, dir.size() - 1));
    return dir + "SystemConfig.cfg";
}

CConfigMng::CConfigMng() = default;
CConfigMng::~CConfigMng() = default;

bool CConfigMng::Load() { return Load(GetConfigPath()); }

bool CConfigMng::Load(const std::string& path)
{
    // Opened for reading and writing, as a file the game may not replace
    // (read-only or locked) leaves the stored options standing.
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    if (!f) return true;
    std::string text;
    const bool read = ReadWhole(f, text);
    std::fclose(f);
    if (!read) return true;

    auto value = std::make_unique<picojson::value>();
    std::string err;
    picojson::parse(*value, text.begin(), text.end(), &err);
    // Anything but an object counts as no file; an object cut short by a
    // syntax error keeps the members read before it.
    if (!value->is<picojson::object>()) return true;
    if (!err.empty() && value->get<picojson::object>().empty()) return true;
    m_config = std::move(value);

    int number = 0;
    if (g_target && GetInt(m_config->get<picojson::object>(), "Language", number)) {
        g_target->SetLanguage(ConfigLanguageToIndex(number));
    }
    return false;
}

void CConfigMng::Apply()
{
    if (!m_config || !g_target) return;
    const picojson::object& obj = m_config->get<picojson::object>();
    int v = 0;
    if (GetInt(obj, "Aniso", v)) g_target->SetAniso(v);
    if (GetInt(obj, "AntiAlias", v)) g_target->SetAntiAlias(v);
    if (GetInt(obj, "Dof", v)) g_target->SetDof(v);
    if (GetInt(obj, "Resolution", v)) g_target->SetResolution(v);
    if (GetInt(obj, "Rubi", v)) g_target->SetRubi(v);
    if (GetInt(obj, "ScreenMode", v)) g_target->SetScreenMode(v);
    if (GetInt(obj, "Shadow", v)) g_target->SetShadow(v);
    auto vsync = obj.find("Vsync");
    if (vsync != obj.end() && vsync->second.is<bool>()) g_target->SetVsync(vsync->second.get<bool>());
}

bool CConfigMng::Save() { return Save(GetConfigPath()); }

bool CConfigMng::Save(const std::string& path)
{
    if (!g_target) return true;
    auto number = [](int v) { return picojson::value(static_cast<double>(v)); };
    picojson::object obj;
    obj["Language"] = number(IndexToConfigLanguage(g_target->GetLanguage()));
    obj["Rubi"] = number(g_target->GetRubi());
    obj["ScreenMode"] = number(g_target->StoreDisplayMode());
    obj["Resolution"] = number(g_target->GetResolution());
    obj["Aniso"] = number(g_target->GetAniso());
    obj["AntiAlias"] = number(g_target->GetAntiAlias());
    obj["Shadow"] = number(g_target->GetShadow());
    obj["Dof"] = number(g_target->GetDof());
    obj["Vsync"] = picojson::value(g_target->GetVsync());
    // Members come out in key order, without spaces or a final newline.
    const std::string text = picojson::value(obj).serialize(false);

    return !WriteFileDurably(path, text.data(), text.size());
}

} // namespace pel
