#pragma once

#include <cstdint>
#include <memory>

#include "rules/scenes/bodyscene.h"
#include "rules/scenes/viewer/storeviewer.h"

namespace FARMMAIN {

// The rule layer's refrigerator screen: the rucksack's item slots and the
// hands on the left, the refrigerator's stacks eight a page on the right.
// Only food goes in, one item at a time; a wrapped item is stored
// unwrapped after a notice and a confirmation.
class ViewerRefrigerator : public BodyScene<ViewerRefrigerator> {
public:
    class Implement : public StoreViewerBody {
    public:
        static constexpr uint32_t kRightTitle = 34000021;
        static constexpr uint32_t kNoticeText = 34000019;

        explicit Implement(FarmMainData* game);

        void FillRefrigeratorPage(int32_t k) { FillStorePage(k); }
    };

    using BodyScene::BodyScene;
};

} // namespace FARMMAIN
