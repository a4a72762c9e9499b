// The world's registered collision bodies and the global hit lists with their lock.
#include "game/chara/chit.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "render/model/cappmodel.h"
#include "sys/thread/cwinthreadsync.h"

namespace {
// Keeps the list of collision bodies that sweeps run over, and guards it with one lock. Bodies
// enter a list in their constructor and leave it in their destructor, while SweepAll walks
// GlobalHitList and gathers contacts in the caller's collider. The lists hold plain pointers and
// do not own the bodies. The lock exists only between InitLock and ReleaseLock; outside that
// period the same calls run unlocked.
pel::CWinThreadSync* g_hitLock = nullptr;
std::vector<CHit*> GlobalHitList;
std::vector<CHit*> GlobalHitListAux;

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
// The models' box bodies, on GlobalHitList.
CHit* MakeModelBoxHit(const Eigen::Vector3f& lo, const Eigen::Vector3f& hi, const Eigen::Matrix4f& placement,
                      int group)
{
    CHit* hit = CHit::CHitWithFlags(CHit::kGlobalHitList);
    auto* box = new pel::CTOBB(pel::CTVector(lo.x(), lo.y(), lo.z(), 1.0f), pel::CTVector(hi.x(), hi.y(), hi.z(), 1.0f),
                               placement);
    // The collider takes the box over, so it is not deleted here.
    hit->InitWithShape(box, group, 0, 0);
    // This bit lies outside kDisableMask, so the body takes part in sweeps from the start.
    hit->m_flags |= 1u;
    hit->m_flagByte = 1;
    return hit;
}
// Runs during static initialisation; the variable exists only so that the maker is registered
// without an explicit call.
[[maybe_unused]] const bool g_modelsMakeBoxHits = (SetAppModelBoxHitMaker(&MakeModelBoxHit), true);
} // namespace

CHit* CHit::CHitWithFlags(int switches) { return new CHit(switches); }

void CHit::InitWithShape(pel::CTGeom* shape, int32_t group, int32_t first, int32_t second)
{
    m_collider.AdoptShape(shape);
    m_group = group;
    m_values[0] = first;
    m_values[1] = second;
    m_collider.GetHitResult().Reset();
}

bool CHit::Init(const uint8_t* data, size_t size, int32_t group, int32_t first, int32_t second)
{
    const bool ok = m_collider.SetMesh(data, size, false);
    // Group and values are set even when the mesh is refused, so the result has to be checked.
    m_group = group;
    m_values[0] = first;
    m_values[1] = second;
    m_collider.GetHitResult().Reset();
    return ok;
}

void CHit::SetName(std::string name)
{
    m_name = std::move(name);
    // Taken from the member, because the argument has been moved from by now.
    m_collider.SetName(m_name.c_str());
}

void CHit::FollowTransform(const Eigen::Matrix4f* matrix)
{
    m_followed = matrix;
    m_collider.SetOwnerMatrix(matrix);
}

CHit::CHit(int switches)
{
    const bool sweep = (switches & kGlobalHitList) != 0;
    const bool second = (switches & kGlobalHitListAux) != 0;
    if (!sweep && !second) return;
    HitListGuard guard;
    if (sweep) {
        GlobalHitList.push_back(this);
        m_onGlobalHitList = true;
        // With both switches the body goes on the swept list only, and this mark records the
        // second request.
        m_inBothLists = second;
    } else {
        GlobalHitListAux.push_back(this);
        m_onGlobalHitListAux = true;
    }
}

CHit::~CHit()
{
    // ClearAllLists resets both marks, so a body deleted after it skips the lock and the search.
    if (!m_onGlobalHitList && !m_onGlobalHitListAux) return;
    HitListGuard guard;
    std::erase(GlobalHitList, this);
    std::erase(GlobalHitListAux, this);
}

CHit* CHit::SweepAll(uint32_t attributeMask, pel::CTCollider& query, int mode, uint32_t groupMask)
{
    // Drops contacts of an earlier query, which would otherwise compete with this one's.
    query.GetHitResult().Reset();
    query.SelectTestFunc(mode);
    CHit* last = nullptr;
    // Held for the whole walk, since a body added or removed meanwhile would invalidate the loop.
    HitListGuard guard;
    for (CHit* hit : GlobalHitList) {
        if (!hit->IsEnabled()) continue;
        // The range is checked before the shift, as shifting by a negative count or by 32 and more
        // is undefined.
        if (hit->m_group < 0 || hit->m_group > 31 || ((groupMask >> hit->m_group) & 1u) == 0) continue;
        // The followed matrix may have moved since the last sweep.
        if (hit->m_followed != nullptr) hit->m_collider.MarkDirty();
        pel::CTVector out;
        // `last` follows list order, so it need not be the body that gave the nearest contact in
        // the query's record.
        if (query.Test(hit->m_collider, out, attributeMask)) last = hit;
    }
    return last;
}

void CHit::ClearAllLists()
{
    HitListGuard guard;
    // The marks must go along with the entries, as the destructor relies on them.
    for (CHit* hit : GlobalHitList) hit->m_onGlobalHitList = false;
    GlobalHitList.clear();
    for (CHit* hit : GlobalHitListAux) hit->m_onGlobalHitListAux = false;
    GlobalHitListAux.clear();
}

size_t CHit::GetGlobalHitListSize()
{
    HitListGuard guard;
    return GlobalHitList.size();
}

size_t CHit::GetGlobalHitListAuxSize()
{
    HitListGuard guard;
    return GlobalHitListAux.size();
}

void CHit::InitLock()
{
    // A repeated call keeps the existing lock, which another thread may be holding.
    if (g_hitLock == nullptr) g_hitLock = new pel::CWinThreadSync(0);
}

void CHit::ReleaseLock()
{
    delete g_hitLock;
    // Reset so that later guards skip the deleted lock and InitLock can make a new one.
    g_hitLock = nullptr;
}

pel::CWinThreadSync* CHit::GetLock() { return g_hitLock; }

