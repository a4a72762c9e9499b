#include "game/chara/chit.h"

#include <algorithm>
#include <vector>

#include "sys/thread/cwinthreadsync.h"

namespace {
pel::CWinThreadSync* g_hitLock = nullptr;
std::vector<CHit*> g_sweepList;

// The registry lock, when start-up has made it.
struct HitListGuard {
    HitListGuard()
    {
        if (g_hitLock != nullptr) g_hitLock->Lock(0, 0);
    }
    ~HitListGuard()
    {
        if (g_hitLock != nullptr) g_hitLock->Unlock(0);
    }
};
} // namespace

CHit::CHit(int switches)
{
    if ((switches & kSweepList) == 0) return;
    HitListGuard guard;
    g_sweepList.push_back(this);
    m_onSweepList = true;
}

CHit::~CHit()
{
    if (!m_onSweepList) return;
    HitListGuard guard;
    g_sweepList.erase(std::remove(g_sweepList.begin(), g_sweepList.end(), this), g_sweepList.end());
}

CHit* CHit::SweepAll(uint32_t attributeMask, pel::CTCollider& query, int mode, uint32_t groupMask)
{
    query.GetHitResult().Reset();
    query.SelectTestFunc(mode);
    CHit* last = nullptr;
    for (CHit* hit : g_sweepList) {
        if ((hit->m_disableFlags & kDisableMask) != 0) continue;
        if (hit->m_group < 0 || hit->m_group > 31 || ((groupMask >> hit->m_group) & 1u) == 0) continue;
        pel::CTVector out;
        if (query.Test(hit->m_collider, out, attributeMask)) last = hit;
    }
    return last;
}

void CHit::InitLock()
{
    if (g_hitLock == nullptr) g_hitLock = new pel::CWinThreadSync(0);
}

void CHit::ReleaseLock()
{
    delete g_hitLock;
    g_hitLock = nullptr;
}

pel::CWinThreadSync* CHit::GetLock() { return g_hitLock; }

