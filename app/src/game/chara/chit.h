#pragma once

namespace pel {
class CTCollider;
class CWinThreadSync;
} // namespace pel

// The global hit lists of the characters; for now only their lock, made
// at start-up and deleted at shutdown.
class CHit {
public:
    static void InitLock();
    static void ReleaseLock();
    // Null outside the period between the two.
    static pel::CWinThreadSync* GetLock();
    // The registered hit that `body` meets, its nearest hit left in the
    // body; none are registered yet, so nothing is hit.
    static CHit* SweepAll(unsigned query, pel::CTCollider& body, int mode, unsigned groupMask);
};
