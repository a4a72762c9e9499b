#pragma once

#include <functional>
#include <map>

#include "sys/csingleton.h"

// The ordered render passes: each registered function runs once a frame,
// in ascending order key, from the game thread's draw.
class CRenderManager : public pel::CSingleton<CRenderManager> {
public:
    using RenderFunction = std::function<void()>;

    CRenderManager() = default;
    ~CRenderManager() override { m_passes.clear(); }

    // A second function under the same key replaces the first.
    void Register(int orderKey, RenderFunction function) { m_passes[orderKey] = std::move(function); }
    void Unregister(int orderKey) { m_passes.erase(orderKey); }
    std::size_t GetPassCount() const { return m_passes.size(); }

    void DrawAll();

private:
    std::map<int, RenderFunction> m_passes;
};

// Creates the manager when none exists; returns it.
CRenderManager* CreateRenderManager();
