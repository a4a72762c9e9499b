#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <Eigen/Core>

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
    // Switch 2 puts the object on GlobalHitList, the one swept; switch 1
    // alone on GlobalHitListAux, which is never swept; both mark it and list
    // it nowhere else.
    static constexpr int kGlobalHitList = 2;
    static constexpr int kGlobalHitListAux = 1;
    // Values of the flags word.
    static constexpr uint32_t kFlagLoaded = 1;
    static constexpr uint32_t kFlagChairOff = 2;
    static constexpr uint32_t kFlagDoorOpen = 4;
    // The groups the characters sweep: 8, 10, 11, 12, 13, 14 and 19.
    static constexpr uint32_t kCharaGroups = 0x87D00;
    // Bits of the flags word that keep an object out of sweeps.
    static constexpr uint32_t kDisableMask = kFlagChairOff | kFlagDoorOpen;

    explicit CHit(int switches = kGlobalHitList);
    // Leaves the hit lists.
    virtual ~CHit();
    CHit(const CHit&) = delete;
    CHit& operator=(const CHit&) = delete;

    pel::CTCollider& GetCollider() { return m_collider; }

    // A new body on the lists `switches` selects.
    static CHit* CHitWithFlags(int switches);
    // Hands `shape` over to the body, sets the group and the two values and
    // clears the results.
    void InitWithShape(pel::CTGeom* shape, int32_t group, int32_t first, int32_t second);
    // The same with the mesh of a collision file image, which must outlive
    // the body; false (a body without parts) for a file that does not fit.
    bool Init(const uint8_t* data, size_t size, int32_t group, int32_t first, int32_t second);

    void SetName(std::string name);
    const std::string& GetName() const { return m_name; }
    bool IsEnabled() const { return (m_flags & kDisableMask) == 0; }

    // Places the body by `matrix` from now on, read again at every sweep;
    // null places it as it lies in its file. The matrix must outlive the
    // body or be taken back first.
    void FollowTransform(const Eigen::Matrix4f* matrix);
    const Eigen::Matrix4f* GetFollowedTransform() const { return m_followed; }

    int32_t m_group = 0; // 0-31; the sweep's group mask selects by this bit
    int32_t m_values[2] = {0, 0}; // the creator's value
    uint32_t m_flags = 0;         // values of kDisableMask keep it out of sweeps
    uint8_t m_flagByte = 0;
    bool m_inBothLists = false;

    // Tests `query` (test function `mode`, faces filtered by
    // `attributeMask`) against every enabled object of GlobalHitList whose
    // group is in `groupMask`; returns the last one hit, or null. The
    // query's hit record then holds the nearest contact.
    static CHit* SweepAll(uint32_t attributeMask, pel::CTCollider& query, int mode, uint32_t groupMask);
    // Empties the global lists; the bodies stay alive (their owners delete
    // them).
    static void ClearAllLists();
    static size_t GetGlobalHitListSize();
    static size_t GetGlobalHitListAuxSize();

    static void InitLock();
    static void ReleaseLock();
    // Null outside the period between the two.
    static pel::CWinThreadSync* GetLock();

private:
    pel::CTCollider m_collider;
    std::string m_name = "noname";
    const Eigen::Matrix4f* m_followed = nullptr;
    bool m_onGlobalHitList = false;
    bool m_onGlobalHitListAux = false;
};
