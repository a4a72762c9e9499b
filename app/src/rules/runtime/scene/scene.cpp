// Runs scenes one after another through their generators, and steps one scene a frame.
#include "rules/runtime/scene/scene.h"

#include <memory>

// Runs a chain of scenes to its end, or steps a single scene frame by frame. Here the old scene is
// destroyed before its successor is built, so the two never exist together.
void RunScenes(std::unique_ptr<Scene>& holder)
{
    while (holder) {
        std::unique_ptr<SceneGenerator> next = holder->Run();
        holder.reset();
        if (!next) {
            break;
        }
        holder = next->Generate();
        next.reset();
    }
    holder.reset();
}

void DestroySceneGenerator(SceneGenerator& generator) { std::destroy_at(&generator); }

void SceneStepper::StepFrame()
{
    if (!m_scene) {
        return;
    }
    if (!m_started) {
        m_started = true;
        // The first frame goes on to Step as well.
        m_scene->Run().reset();
    }
    m_scene->Step().reset();
}

std::unique_ptr<Scene> SceneStepper::Release()
{
    m_started = false;
    return std::move(m_scene);
}
