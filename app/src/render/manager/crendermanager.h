#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "sys/csingleton.h"

// The ordered frame passes: each callback is registered under an order key
// (a stage in the upper 16 bits, the owner in the lower 16) and runs once a
// frame, in ascending unsigned key order, from the game thread's draw.
class CRenderManager : public pel::CSingleton<CRenderManager> {
public:
    using RenderFunction = std::function<void()>;

    CRenderManager() = default;
    ~CRenderManager() override { m_passes.clear(); }

    // False, keeping the callback already there, when the key is taken.
    bool SetRenderFunc(RenderFunction function, uint32_t key);
    // True when the key held a callback.
    bool RemoveRenderFunc(uint32_t key) { return m_passes.erase(key) != 0; }
    std::size_t GetPassCount() const { return m_passes.size(); }

    void DrawAll();

private:
    std::map<uint32_t, RenderFunction> m_passes;
};

// Creates the manager when none exists; returns it.
CRenderManager* CreateRenderManager();
