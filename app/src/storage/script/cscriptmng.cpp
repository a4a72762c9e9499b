// The script manager: the running scripts, the boot hook and the shared variables.
#include "storage/script/cscriptmng.h"

#include <cctype>
#include <cstring>
#include <list>

#include "storage/script/scriptglobals.h"
#include "sys/base/log.h"

namespace pel {

namespace {

using Record = CScriptMng::CManagedScript;

std::list<std::shared_ptr<Record>> g_scripts;
// Kept scripts whose record has gone; they live until the manager does.
std::vector<std::unique_ptr<CScript>> g_kept;
CScriptMng::BootHook g_bootHook = nullptr;

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

CScript* Append(std::unique_ptr<CScript> script, bool keep)
{
    auto rec = std::make_shared<Record>();
    CScript* raw = script.get();
    rec->script = std::move(script);
    rec->keep = keep;
    g_scripts.push_back(std::move(rec));
    return raw;
}

} // namespace

CScriptMng::CManagedScript::~CManagedScript()
{
    if (keep && script) {
        // Not deleted with its record: it stays alive until the manager goes.
        g_kept.push_back(std::move(script));
    }
}

CScriptMng::CScriptMng()
{
    RunBootHook();
    std::memset(ScriptGlobalVars, 0, sizeof ScriptGlobalVars);
    std::memset(ScriptGlobalFlags, 0, sizeof ScriptGlobalFlags);
}

CScriptMng::~CScriptMng()
{
    // The scripts still listed, kept ones included, go with the manager.
    for (auto& rec : g_scripts) {
        rec->keep = false;
    }
    g_scripts.clear();
    g_kept.clear();
}

void CScriptMng::SetBootHook(BootHook hook) { g_bootHook = hook; }

void CScriptMng::RunBootHook()
{
    if (g_bootHook) {
        g_bootHook(*this);
    }
}

CScript* CScriptMng::CreateScript(std::string_view name, const uint8_t* image, std::size_t size, bool keep)
{
    auto script = std::make_unique<CScript>();
    script->SetName(name);
    script->BindImage(image, size);
    return Append(std::move(script), keep);
}

CScript* CScriptMng::CreateOwnedScript(std::string_view name, std::vector<uint8_t> image)
{
    auto script = std::make_unique<CScript>();
    script->SetName(name);
    script->BindOwnedImage(std::move(image));
    return Append(std::move(script), false);
}

CScript* CScriptMng::StartScript(std::string_view name)
{
    auto script = std::make_unique<CScript>();
    script->SetName(name);
    script->Load(name);
    return Append(std::move(script), false);
}

CScript* CScriptMng::FindScript(std::string_view name)
{
    for (const auto& rec : g_scripts) {
        if (rec->script && SameName(rec->script->GetName(), name)) {
            return rec->script.get();
        }
    }
    return nullptr;
}

void CScriptMng::Update()
{
    // Scripts started during the walk are appended and run in it too.
    for (auto it = g_scripts.begin(); it != g_scripts.end(); ++it) {
        std::shared_ptr<Record> rec = *it;
        if (rec->script && !rec->script->HasImage()) {
            // Nothing can ever run: a script started by name whose file was
            // missing or bad would otherwise stay listed for good.
            pel::log::Line("CScriptMng", "script %s has no image; removed", rec->script->GetName().c_str());
            rec->finished = true;
        } else if (rec->script && rec->script->Run() == -1) {
            rec->finished = true;
        }
    }
    for (auto it = g_scripts.begin(); it != g_scripts.end();) {
        if ((*it)->finished) {
            it = g_scripts.erase(it);
        } else {
            ++it;
        }
    }
}

std::size_t CScriptMng::GetScriptCount() { return g_scripts.size(); }

} // namespace pel
