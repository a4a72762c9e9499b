#pragma once

#include <cstdint>
#include <memory>

#include "rules/scenes/bodyscene.h"
#include "rules/scenes/viewer/storeviewer.h"

namespace FARMMAIN {

// The rule layer's shelf screen: the rucksack's item slots and the hands
// on the left, the shelf's stacks eight a page on the right. Only goods go
// on it, one item at a time; a wrapped item is stored unwrapped after a
// notice and a confirmation, and goods that are not ordinary are never
// thrown away.
class ViewerShelf : public BodyScene<ViewerShelf> {
public:
    class Implement : public StoreViewerBody {
    public:
        static constexpr uint32_t kRightTitle = 34000023;
        static constexpr uint32_t kNoticeText = 34000022;

        explicit Implement(FarmMainData* game);

        void FillShelfPage(int32_t k) { FillStorePage(k); }
    };

    using BodyScene::BodyScene;
};

} // namespace FARMMAIN
