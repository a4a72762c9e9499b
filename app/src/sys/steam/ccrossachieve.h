#pragma once

namespace pel {

// One row of the game's achievement table; a skipped row is never set or read.
struct AchieveEntry {
    bool skip;
    const char* apiName;
};

// The achievement service as the game sees it. The base class is the
// service that is not there: it updates nothing and unlocks nothing.
class CCrossCAchieve {
public:
    explicit CCrossCAchieve(const AchieveEntry* table = nullptr, int count = 0)
        : m_table(table), m_count(count) {}
    virtual ~CCrossCAchieve() = default;

    virtual void Update() {}
    virtual bool Unlock(int) { return false; }
    virtual bool IsUnlocked(int) { return false; }
    virtual void Reserved() {}

protected:
    const AchieveEntry* m_table;
    int m_count;
};

// The one achievement service, or null while none exists. Game thread only.
CCrossCAchieve* GetAchieveInstance();
void SetAchieveInstance(CCrossCAchieve* service);

} // namespace pel
