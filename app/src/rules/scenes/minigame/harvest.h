#pragma once

#include <cstdint>
#include <memory>

#include "rules/runtime/scene/scene.h"
#include "rules/scenes/minigame/minigamecommon.h"

// The harvest minigame of the rule layer: for 60 seconds the character pulls
// crops, twenty presses of A a pull; a pull pressed too quickly goes bad.
// Good pulls minus bad ones give the score, which is held against the
// level's target.
class Harvest : public Scene {
public:
    struct Implement;

    explicit Harvest(const HandheldMinigameArgs& args);
    ~Harvest() override;

    // Plays the scene to its end; no scene follows.
    std::unique_ptr<SceneGenerator> Run() override;

    // 0 before the run.
    int32_t GetScore() const;
    // Cleared at construction, so false before the run.
    bool IsTargetReached() const;

    Implement& GetBody() { return *m_body; }

private:
    std::unique_ptr<Implement> m_body;
};
