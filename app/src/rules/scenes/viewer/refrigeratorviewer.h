#pragma once

#include <cstdint>
#include <memory>

#include "rules/runtime/scene/scene.h"
#include "rules/scenes/viewer/storeviewer.h"

namespace FARMMAIN {

// The rule layer's refrigerator screen: the rucksack's item slots and the
// hands on the left, the refrigerator's stacks eight a page on the right.
// Only food goes in, one item at a time; a wrapped item is stored
// unwrapped after a notice and a confirmation.
class ViewerRefrigerator : public Scene {
public:
    using CustomGenerator = ViewerSceneGenerator<ViewerRefrigerator>;

    class Implement : public StoreViewerBody {
    public:
        static constexpr uint32_t kRightTitle = 34000021;
        static constexpr uint32_t kNoticeText = 34000019;

        explicit Implement(FarmMainData* game);

        void FillRefrigeratorPage(int32_t k) { FillStorePage(k); }
    };

    ViewerRefrigerator(std::unique_ptr<SceneGenerator> next, FarmMainData* game);
    ~ViewerRefrigerator() override = default;

    std::unique_ptr<SceneGenerator> Run() override;
    Implement& GetBody() { return *m_body; }

private:
    // The generator goes before the body.
    std::unique_ptr<Implement> m_body;
    std::unique_ptr<SceneGenerator> m_next;
};

} // namespace FARMMAIN
