#pragma once

#include <cstdint>
#include <memory>

#include "rules/runtime/scene/scene.h"
#include "rules/scenes/minigame/minigamecommon.h"

// The animal care minigame of the rule layer: the keeper walks along five
// stalls and cares for the animals before their patience runs out; 60
// seconds of play give a score and whether it reached the level's goal.
class DomesticAnimal : public Scene {
public:
    struct Implement;

    explicit DomesticAnimal(const HandheldMinigameArgs& args);
    ~DomesticAnimal() override;

    // Plays the scene to its end; no scene follows.
    std::unique_ptr<SceneGenerator> Run() override;

    // 0..99 after the run, 0 before.
    int32_t GetScore() const;
    // Read only after the run.
    bool IsGoalReached() const;

    Implement& GetBody() { return *m_body; }

private:
    std::unique_ptr<Implement> m_body;
};
