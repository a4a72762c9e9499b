#pragma once

#include <memory>

#include "rules/scenes/bodyscene.h"

namespace FARMMAIN {

struct FarmMainData;

// The rule layer's gift-wrapping counter: the rucksack's tools and items,
// the tool in hand and the held object; the chosen item is wrapped for a
// fee. The field hands out its generator, and the main game task destroys
// it unrun.
class WrappingSelect : public BodyScene<WrappingSelect> {
public:
    // The scene's body (rules/scenes/viewer/wrappingselectbody.h).
    class Implement;

    // Keeps the generator of the scene to come back to (owned) and the
    // record (not owned). Not the base's: Generate stands where the body is
    // known, so the field that hands it out needs none of the viewer kit.
    class CustomGenerator : public SceneGenerator {
    public:
        CustomGenerator(std::unique_ptr<SceneGenerator> back, FarmMainData* data)
            : m_back(std::move(back)), m_data(data)
        {
        }
        // The selection, which takes the way back over.
        std::unique_ptr<Scene> Generate() override;
        SceneGenerator* GetReturnGenerator() const { return m_back.get(); }
        FarmMainData* GetFarmMainData() const { return m_data; }

    private:
        std::unique_ptr<SceneGenerator> m_back;
        FarmMainData* m_data;
    };

    using BodyScene::BodyScene;
};

} // namespace FARMMAIN
