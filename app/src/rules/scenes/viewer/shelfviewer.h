#pragma once

#include <cstdint>
#include <memory>

#include "rules/runtime/scene/scene.h"
#include "rules/scenes/viewer/storeviewer.h"

namespace FARMMAIN {

// The rule layer's shelf screen: the rucksack's item slots and the hands
// on the left, the shelf's stacks eight a page on the right. Only goods go
// on it, one item at a time; a wrapped item is stored unwrapped after a
// notice and a confirmation, and goods that are not ordinary are never
// thrown away.
class ViewerShelf : public Scene {
public:
    using CustomGenerator = ViewerSceneGenerator<ViewerShelf>;

    class Implement : public StoreViewerBody {
    public:
        static constexpr uint32_t kRightTitle = 34000023;
        static constexpr uint32_t kNoticeText = 34000022;

        explicit Implement(FarmMainData* game);

        void FillShelfPage(int32_t k) { FillStorePage(k); }
    };

    ViewerShelf(std::unique_ptr<SceneGenerator> next, FarmMainData* game);
    ~ViewerShelf() override = default;

    std::unique_ptr<SceneGenerator> Run() override;
    Implement& GetBody() { return *m_body; }

private:
    // The generator goes before the body.
    std::unique_ptr<Implement> m_body;
    std::unique_ptr<SceneGenerator> m_next;
};

} // namespace FARMMAIN
