#pragma once

#include <cstdint>
#include <memory>

#include "rules/runtime/scene/scene.h"
#include "rules/scenes/minigame/minigamecommon.h"

// The watering minigame of the rule layer: a dwarf waters, in three rounds,
// the plots of a 5 by 5 field that were shown one after another, against a
// clock of 25 seconds; the score and whether it reached the level's goal are
// read after the run.
class Sprinkle : public Scene {
public:
    struct Implement;

    explicit Sprinkle(const HandheldMinigameArgs& args);
    ~Sprinkle() override;

    // Plays the scene to its end; no scene follows.
    std::unique_ptr<SceneGenerator> Run() override;

    // 0 or more after the results, 0 before the first.
    int32_t GetScore() const;
    // 1 once the results found the goal reached.
    uint8_t IsGoalReached() const;

    Implement& GetBody() { return *m_body; }

private:
    std::unique_ptr<Implement> m_body;
};
