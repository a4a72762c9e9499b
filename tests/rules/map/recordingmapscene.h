#pragma once

#include <cstdint>
#include <vector>

#include "rules/map/mapscene.h"

namespace maptest {

// The field scene with a record of what the commands asked of it; every
// request still goes to the real scene, so scripts start and wait as in
// the game.
class RecordingMapScene : public FARMMAIN::MAP::MapScene {
public:
    struct Start {
        int32_t script;
        int32_t param;
        bool operator==(const Start&) const = default;
    };

    explicit RecordingMapScene(FARMMAIN::FarmMainData* data) : MapScene(data) {}

    void StartScript(int32_t script, int32_t param) override
    {
        starts.push_back({script, param});
        MapScene::StartScript(script, param);
    }

    void WaitFrames(int32_t frames) override
    {
        waits.push_back(frames);
        MapScene::WaitFrames(frames);
    }

    std::vector<Start> starts;
    std::vector<int32_t> waits;
};

} // namespace maptest
