#pragma once

#include <cstdint>
#include <memory>

#include "rules/scenes/bodyscene.h"
#include "rules/scenes/viewer/viewerenv.h"

namespace FARMMAIN {

class Rucksack;
class ToolBox;
struct ToolSlot;

// The rule layer's tool box screen: the rucksack's tool slots and the tool
// in hand on the left, the tool box's slots eight a page on the right.
// Tools move as whole slots and merge up to 99; a fixed tool never leaves
// the hand and nothing is thrown away.
class ViewerToolBox : public BodyScene<ViewerToolBox> {
public:
    class Implement : public ViewerEnv {
    public:
        enum Mode : int32_t { kBrowsing = 0, kMessage = 1 };
        static constexpr uint32_t kLeftTitle = 34000024;
        static constexpr uint32_t kRightTitle = 34000025;
        static constexpr uint32_t kFixedTool = 34000018;
        static constexpr uint32_t kCannotDiscard = 34000017;

        explicit Implement(FarmMainData* game);

        void Run() { RunPages(kLeftTitle, kRightTitle, true); }
        // Done (true) or refused; `k` and the hold's page are the pages of
        // right places.
        bool ExchangeWithHand(int32_t a, int32_t k);
        bool MoveBetween(int32_t a, int32_t b);
        void OfferDiscard(int32_t p) override;
        void FillToolPage(int32_t n);
        void FillToolBoxPage(int32_t k);
        void ShowDescription(int32_t p) override;

        int32_t GetMode() const { return m_mode; }

    private:
        void FillLeftPage(int32_t n) override { FillToolPage(n); }
        void FillRightPage(int32_t k) override { FillToolBoxPage(k); }
        void Frame() override;
        void Choose(int32_t p) override;
        ToolSlot* BoxAt(int32_t place, int32_t page);
        // Shows a place as the record holds it (a right place only while
        // its page is shown).
        void ShowPlace(int32_t p, int32_t page);
        bool RefuseFixedTool();

        ToolSlot* m_hand;
        Rucksack* m_rucksack;
        ToolBox* m_box;
        int32_t m_mode = kBrowsing;
        AOBCONV::cObjFile m_toolIcons;
    };

    using BodyScene::BodyScene;
};

} // namespace FARMMAIN
