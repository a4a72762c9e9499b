#pragma once

namespace FARMMAIN {

// The one way the rules unlock achievements 1..35: over the platform's
// achievement service, with the play data's stamp and a system save after
// each new unlock. Without the service nothing is unlocked.
class Achievements {
public:
    static constexpr int kFirst = 1;
    static constexpr int kLast = 35;

    static bool IsUnlocked(int id);
    static void Unlock(int id);
    static void UnlockOnce(int id)
    {
        if (!IsUnlocked(id)) Unlock(id);
    }
};

} // namespace FARMMAIN
