#pragma once

namespace pel {
class CWinThreadSync;
}

// The global hit lists of the characters; for now only their lock, made
// at start-up and deleted at shutdown.
class CHit {
public:
    static void InitLock();
    static void ReleaseLock();
    // Null outside the period between the two.
    static pel::CWinThreadSync* GetLock();
};
