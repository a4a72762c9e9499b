#pragma once

#include <memory>
#include <utility>

class SceneGenerator;

// One scene of the game-rule layer. A scene never names the scene that
// follows it: when it ends it hands back a generator that builds the next
// one. Every result below is a single-owner pointer.
class Scene {
public:
    template <class T>
    class DefaultGenerator;
    template <class T, class Arg>
    class SingleArgGenerator;

    Scene() = default;
    virtual ~Scene() = default;

    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Runs the scene to its end and returns the generator of the next scene,
    // or null when none follows. A frame-stepped scene only sets itself up
    // here and returns at once.
    virtual std::unique_ptr<SceneGenerator> Run() = 0;

    // One frame of a frame-stepped scene: a generator when the scene has
    // something to hand on, else null.
    virtual std::unique_ptr<SceneGenerator> Step() { return nullptr; }
};

// Builds one scene and is then deleted. Its destructor destroys whatever it
// still owns (arguments it was going to pass on, a return generator).
class SceneGenerator {
public:
    SceneGenerator() = default;
    virtual ~SceneGenerator() = default;

    SceneGenerator(const SceneGenerator&) = delete;
    SceneGenerator& operator=(const SceneGenerator&) = delete;

    // The next scene, or null to end the chain. Called at most once.
    virtual std::unique_ptr<Scene> Generate() = 0;
};

// Builds a T with its default constructor.
template <class T>
class Scene::DefaultGenerator : public SceneGenerator {
public:
    std::unique_ptr<Scene> Generate() override { return std::make_unique<T>(); }
};

// Builds a T from one owned argument, which moves into the new scene. Until
// then the generator owns it, and destroying the generator destroys it.
template <class T, class Arg>
class Scene::SingleArgGenerator : public SceneGenerator {
public:
    explicit SingleArgGenerator(std::unique_ptr<Arg> arg) : m_arg(std::move(arg)) {}

    std::unique_ptr<Scene> Generate() override { return std::make_unique<T>(std::move(m_arg)); }

    bool HoldsArg() const { return m_arg != nullptr; }

private:
    std::unique_ptr<Arg> m_arg;
};

// Runs a chain of scenes to completion: each scene runs, is deleted, and the
// generator it returned builds the next. Leaves the holder empty.
void RunScenes(std::unique_ptr<Scene>& holder);

// Destroys a generator that its owner built in its own storage, without
// freeing that storage.
void DestroySceneGenerator(SceneGenerator& generator);

// The owner's side of a frame-stepped scene: on the first frame Run sets the
// scene up, then every frame Step runs. Generators either hands back are the
// rule layer's own sub-scenes, which never run here: they are deleted unrun.
class SceneStepper {
public:
    SceneStepper() = default;
    explicit SceneStepper(std::unique_ptr<Scene> scene) : m_scene(std::move(scene)) {}

    // One frame; nothing while no scene is held.
    void StepFrame();

    Scene* GetScene() const { return m_scene.get(); }
    bool IsStarted() const { return m_started; }
    // Gives the scene back to the caller; the stepper is empty afterwards.
    std::unique_ptr<Scene> Release();

private:
    std::unique_ptr<Scene> m_scene;
    bool m_started = false;
};
