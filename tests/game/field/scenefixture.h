/*
 * Sets up a live game record for scene tests and builds scene files from chunks for a task to
 * parse. `One` makes a chunk; `Parse` serialises a list of them and feeds the task.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/field/ctaskbg.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "rules/state/livescenestate.h"
#include "scenedata/scenedatawriter.h"

namespace scenetest {

namespace sw = pel::scenew;

// A live game record seen by the scene data, and a task over a file.
class SceneTest : public ::testing::Test {
protected:
    SceneTest() : data(std::make_unique<FARMMAIN::FarmMainData>()), live(data.get()) { SetSceneGameState(&state); }
    ~SceneTest() override { SetSceneGameState(nullptr); }

    CTaskBG& Parse(const std::vector<sw::Chunk>& chunks)
    {
        // Kept in a member declared before `task`, so the bytes are still there when the task is
        // destroyed; a second call replaces them.
        file = sw::SceneData(chunks);
        task.ParseSceneData(file);
        return task;
    }

    std::unique_ptr<FARMMAIN::FarmMainData> data;
    FARMMAIN::ScopedLiveGame live;
    FARMMAIN::LiveSceneGameState state;
    std::vector<uint8_t> file;
    CTaskBG task;
};

inline sw::Chunk One(const char* tag, const std::vector<uint8_t>& payload, const char* name = nullptr)
{
    sw::Chunk c{tag, {}, std::nullopt};
    if (name) c.records.push_back(sw::Name(name));
    c.records.push_back(sw::Value(payload));
    return c;
}

} // namespace scenetest
