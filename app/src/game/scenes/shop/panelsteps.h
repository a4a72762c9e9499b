#pragma once

#include <cstdint>

namespace shoppanel {

// What the goods panels' steps work on; each panel adds its own flags.
struct PanelWork {
    int32_t step = 0;
    int32_t frames = 0;
    int32_t result = 0;
    int32_t talkStep = 0;
    bool finished = false;
    bool talking = false;
};

// The steps of the panels that take a count and then a yes or no (the
// goods and the pond purchase panels).
struct CountPanelSteps {
    static constexpr int32_t kStepAppear = 0;
    static constexpr int32_t kStepCount = 1;
    static constexpr int32_t kStepDefault = 100;
    static constexpr int32_t kStepChoice = 101;
    static constexpr int32_t kStepBack = 1000;
    static constexpr int32_t kStepTalk = 2000;
    static constexpr int32_t kStepTalking = 2001;
};

} // namespace shoppanel
