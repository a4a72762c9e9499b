#pragma once

#include <cstdint>
#include <vector>

namespace pel {

struct DisplaySize {
    int width = 0;
    int height = 0;
};

// Where the system options and the play data reach the window, the device,
// the renderer, the application system and the game's scenes. Those live
// above or beside the storage layer, so each side fills in its own entry
// when it starts; a null entry stands for a target that does not exist,
// and the value is then only stored.
struct PlaydataLinks {
    // Application window: current display mode 0-4, offered resolutions,
    // and the pending display-mode request (kind 0-4, width, height).
    int (*getDisplayMode)() = nullptr;
    std::vector<DisplaySize> (*getDisplayModes)() = nullptr;
    void (*requestDisplayMode)(int kind, int width, int height) = nullptr;

    // Graphics device and renderer.
    void (*setDeviceVsync)(int on) = nullptr;
    // The samplers' switch to their alternative filtering variant.
    void (*setSamplerAltFilter)(bool on) = nullptr;
    void (*setShadowQuality)(int quality) = nullptr;

    // Application system's post renders.
    void (*setAntiAlias)(bool enabled, int mode, bool flag) = nullptr;
    void (*setDof)(int on) = nullptr;

    // Scenes and managers; each does nothing while its object is missing.
    void (*setAdvRubi)(int v) = nullptr;
    void (*setAdvOptionA)(int v) = nullptr;
    void (*setAdvOptionB)(int v) = nullptr;
    void (*showActionGuideBalloons)(bool show) = nullptr;
    void (*loadCursorModels)(int variant) = nullptr;

    // Rumble switch of the first pad state.
    void (*setPadRumble)(bool on) = nullptr;

    // Main game task: false while none runs; else its current area music's
    // handle and whether that music is one of the weather or night tunes.
    bool (*getAreaMusic)(uint32_t* handle, bool* weatherOrNight) = nullptr;
    // Money of the running game-state record.
    int (*getMoney)() = nullptr;
    bool (*spendMoney)(int amount) = nullptr;
    void (*earnMoney)(int amount) = nullptr;

    // Recipe rows of the cooking table: their count and each row's values.
    int (*recipeRowCount)() = nullptr;
    int (*recipeSecondValue)(int row) = nullptr;
    int (*recipeFirstValue)(int row) = nullptr;
};

// The one set of links, filled in at start-up on the game thread.
PlaydataLinks& GetPlaydataLinks();

} // namespace pel
