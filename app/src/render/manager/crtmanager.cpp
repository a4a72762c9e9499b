#include "render/manager/crtmanager.h"

#include <algorithm>

std::shared_ptr<CRTManager::Target> CRTManager::GetRenderTarget(int width, int height)
{
    for (const auto& t : m_pool) {
        if (t->width == width && t->height == height) return t;
    }
    auto t = std::make_shared<Target>(Target{width, height});
    m_pool.push_back(t);
    return t;
}

void CRTManager::CollectUnused()
{
    m_pool.erase(std::remove_if(m_pool.begin(), m_pool.end(), [](const auto& t) { return t.use_count() == 1; }),
                 m_pool.end());
}
