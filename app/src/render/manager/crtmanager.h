#pragma once

#include <memory>
#include <vector>

#include "sys/csingleton.h"

// The pool of render targets by size. The application system creates it.
// Until the renderer draws into targets, a pooled target is only its size.
class CRTManager : public pel::CSingleton<CRTManager> {
public:
    struct Target {
        int width = 0;
        int height = 0;
    };

    CRTManager() = default;
    ~CRTManager() override = default;

    // A shared target of that size, made when the pool has none.
    std::shared_ptr<Target> GetRenderTarget(int width, int height);
    // Frees the pooled targets nobody else holds.
    void CollectUnused();
    std::size_t GetPoolSize() const { return m_pool.size(); }

private:
    std::vector<std::shared_ptr<Target>> m_pool;
};
