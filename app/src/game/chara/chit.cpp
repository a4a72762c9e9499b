#include "game/chara/chit.h"

#include "sys/thread/cwinthreadsync.h"

namespace {
pel::CWinThreadSync* g_hitLock = nullptr;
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

CHit* CHit::SweepAll(unsigned, pel::CTCollider&, int, unsigned) { return nullptr; }
