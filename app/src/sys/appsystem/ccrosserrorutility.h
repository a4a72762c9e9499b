#pragma once

#include <cstdint>
#include <string>

#include "sys/csingleton.h"

namespace pel {

// The error utility. Nothing fills or shows its record on this platform;
// the game thread creates it once and it lives until the process ends.
class CCrossErrorUtility : public CSingleton<CCrossErrorUtility> {
public:
    struct ErrorRecord {
        int32_t code = 0;
        std::u16string text;
    };

    CCrossErrorUtility() = default;
    ~CCrossErrorUtility() override = default;

    virtual void Reset() {}
    // Shows nothing; 0.
    virtual int32_t Show() { return 0; }

    const ErrorRecord& GetRecord() const { return m_record; }
    int32_t GetResult() const { return m_result; }

private:
    ErrorRecord m_record;
    int32_t m_result = 0;
};

} // namespace pel
