#pragma once

#include <cstdint>

namespace FARMMAIN {
struct CalendarRecord;
}

// The weather and season effects of the field as the rules reach them.
// Until the manager itself is built this is its seam: no instance exists,
// so callers skip it. Tests register a fake derived from it.
class CEnvironmentMng {
public:
    virtual ~CEnvironmentMng() = default;

    // Null pointer: no environment manager.
    static CEnvironmentMng* GetInstance();
    static void SetInstance(CEnvironmentMng* mng);

    virtual void Update(float /*dt*/) {}
    // Weather code 0 sunny, 1 rain, 2 snow, else today's code; the
    // calendar is a copy.
    virtual void ChangeEnvironment(int32_t /*weather*/, const FARMMAIN::CalendarRecord& /*calendar*/,
                                   int32_t /*mapId*/)
    {
    }
};
