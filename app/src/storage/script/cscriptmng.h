#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "storage/script/cscript.h"
#include "sys/csingleton.h"

namespace pel {

// Owns the running engine scripts and runs each once per frame on the game
// thread. Its constructor runs the boot hook and clears the shared script
// variables and flags.
class CScriptMng : public CSingleton<CScriptMng> {
public:
    using BootHook = void (*)(CScriptMng& mng);

    struct CManagedScript {
        std::unique_ptr<CScript> script;
        bool finished = false;
        // A kept script is never deleted (the boot script over the
        // program's own bytes).
        bool keep = false;
        ~CManagedScript();
    };

    CScriptMng();
    ~CScriptMng() override;

    // Set by the game thread before it creates the manager.
    static void SetBootHook(BootHook hook);
    void RunBootHook();

    // A script over an image the caller keeps alive (or that lives for the
    // whole run); the caller names it afterwards.
    static CScript* CreateScript(std::string_view name, const uint8_t* image, std::size_t size, bool keep);
    // A script that owns its image.
    static CScript* CreateOwnedScript(std::string_view name, std::vector<uint8_t> image);
    // A script bound by name; no images are registered by name, so it never
    // runs.
    static CScript* StartScript(std::string_view name);
    // The first script whose name matches, ignoring letter case.
    static CScript* FindScript(std::string_view name);

    static void Update();
    static std::size_t GetScriptCount();
};

} // namespace pel
