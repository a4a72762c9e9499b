#pragma once

#include <cstdint>

#include "sys/task/ctask.h"

namespace pel {

// A task with four more integer values (kinds 3-6); base of the UI scenes
// and the main game task. Its bare form (task 10001) is a resident holder
// of four values that other parts exchange by task id.
class CAppTask : public CTask {
public:
    static constexpr int kResidentTaskId = 10001;

    void SetValue(int kind, int value) override;
    int GetValue(int kind) override;

private:
    int32_t m_values[4] = {};
};

} // namespace pel
