#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "rules/runtime/scene/scene.h"

namespace FARMMAIN {
struct FarmMainData;
} // namespace FARMMAIN

// The rule layer's frisbee ranking board: the ten places of the record's
// rival table with rank, name and distance, scrolled with Up and Down and
// left with B or Start. It writes nothing and hands back the generator it
// was built with.
class FrisbeeBoard : public Scene {
public:
    struct Implement;

    // Builds the board around the generator of the scene after it.
    class CustomGenerator : public SceneGenerator {
    public:
        CustomGenerator(std::unique_ptr<SceneGenerator> next, FARMMAIN::FarmMainData* farm);
        // The board takes the held generator; the generator then holds none.
        std::unique_ptr<Scene> Generate() override;
        bool HoldsNext() const { return m_next != nullptr; }

    private:
        std::unique_ptr<SceneGenerator> m_next;
        FARMMAIN::FarmMainData* m_farm = nullptr;
    };

    // `next` is taken over; `farm` is not owned (none shows an empty table).
    FrisbeeBoard(std::unique_ptr<SceneGenerator> next, FARMMAIN::FarmMainData* farm);
    ~FrisbeeBoard() override;

    std::unique_ptr<SceneGenerator> Run() override;

    Implement& GetBody() { return *m_body; }

private:
    std::unique_ptr<Implement> m_body;
    std::unique_ptr<SceneGenerator> m_next;
};
