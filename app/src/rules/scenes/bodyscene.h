#pragma once

#include <memory>
#include <utility>

#include "rules/runtime/generalenvironment.h"
#include "rules/runtime/scene/scene.h"

namespace FARMMAIN {

struct FarmMainData;

// A rule-layer scene S whose body `S::Implement`, built over the record,
// does the work: the body runs, then the generator of the scene that
// follows is handed on. S derives from BodyScene<S> and takes its
// constructor.
template <class S>
class BodyScene : public Scene {
public:
    // Builds S over the record; S takes the generator of the scene that
    // follows over.
    class CustomGenerator : public SceneGenerator {
    public:
        CustomGenerator(std::unique_ptr<SceneGenerator> next, FarmMainData* data)
            : m_next(std::move(next)), m_data(data)
        {
        }
        std::unique_ptr<Scene> Generate() override { return std::make_unique<S>(std::move(m_next), m_data); }

    private:
        std::unique_ptr<SceneGenerator> m_next;
        FarmMainData* m_data;
    };

    BodyScene(std::unique_ptr<SceneGenerator> next, FarmMainData* game)
        : m_body(std::make_unique<typename S::Implement>(game)), m_next(std::move(next))
    {
    }

    std::unique_ptr<SceneGenerator> Run() override
    {
        GetBody().Run();
        return std::move(m_next);
    }
    auto& GetBody() { return static_cast<typename S::Implement&>(*m_body); }

private:
    // The generator goes before the body.
    std::unique_ptr<GeneralEnvironment> m_body;
    std::unique_ptr<SceneGenerator> m_next;
};

// Builds a scene S that takes the record (not owned) and the generator of
// the scene that follows, in that order.
template <class S>
class RecordSceneGenerator : public SceneGenerator {
public:
    RecordSceneGenerator(FarmMainData* data, std::unique_ptr<SceneGenerator> next)
        : m_data(data), m_next(std::move(next))
    {
    }
    std::unique_ptr<Scene> Generate() override { return std::make_unique<S>(m_data, std::move(m_next)); }

private:
    FarmMainData* m_data;
    std::unique_ptr<SceneGenerator> m_next;
};

} // namespace FARMMAIN
