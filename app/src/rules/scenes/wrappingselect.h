#pragma once

#include <memory>

#include "rules/runtime/scene/scene.h"

namespace FARMMAIN {

struct FarmMainData;

// The rule layer's gift-wrapping selection. The field hands out its
// generator, and the main game task destroys it unrun: the selection
// itself belongs to the 3-D menus.
class WrappingSelect {
public:
    // Keeps the generator of the scene to come back to (owned) and the
    // record (not owned).
    class CustomGenerator : public SceneGenerator {
    public:
        CustomGenerator(std::unique_ptr<SceneGenerator> back, FarmMainData* data)
            : m_back(std::move(back)), m_data(data)
        {
        }
        // No selection scene exists here; the chain ends.
        std::unique_ptr<Scene> Generate() override { return nullptr; }
        SceneGenerator* GetReturnGenerator() const { return m_back.get(); }
        FarmMainData* GetFarmMainData() const { return m_data; }

    private:
        std::unique_ptr<SceneGenerator> m_back;
        FarmMainData* m_data;
    };
};

} // namespace FARMMAIN
