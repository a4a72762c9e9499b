#pragma once

#include <cstdint>

#include "geom/collision/ctcollider.h"

namespace pel {
class CTCollider;
class CTGeom;
class CWinThreadSync;
} // namespace pel

// A registered collision body of the world, and the global hit lists with
// their lock (made at start-up, deleted at shutdown).
class CHit {
public:
    // Switch 2 puts the object on the sweep list.
    static constexpr int kSweepList = 2;
    // Bits of m_disableFlags that keep an object out of sweeps.
    static constexpr int32_t kDisableMask = 0x6;

    explicit CHit(int switches = kSweepList);
    // Leaves the sweep list.
    virtual ~CHit();
    CHit(const CHit&) = delete;
    CHit& operator=(const CHit&) = delete;

    pel::CTCollider& GetCollider() { return m_collider; }

    // A new body on the lists `switches` selects.
    static CHit* CHitWithFlags(int switches);
    // Hands `shape` over to the body, sets the group and the two values and
    // clears the results.
    void InitWithShape(pel::CTGeom* shape, int32_t group, int32_t first, int32_t second);

    int32_t m_disableFlags = 0;
    int32_t m_group = 0; // 0-31; the sweep's group mask selects by this bit
    int32_t m_values[2] = {0, 0};
    uint32_t m_flags = 0;
    uint8_t m_flagByte = 0;

    // Tests `query` (test function `mode`, faces filtered by
    // `attributeMask`) against every enabled object of the sweep list whose
    // group is in `groupMask`; returns the last one hit, or null. The
    // query's hit record then holds the nearest contact.
    static CHit* SweepAll(uint32_t attributeMask, pel::CTCollider& query, int mode, uint32_t groupMask);

    static void InitLock();
    static void ReleaseLock();
    // Null outside the period between the two.
    static pel::CWinThreadSync* GetLock();

private:
    pel::CTCollider m_collider;
    bool m_onSweepList = false;
};
