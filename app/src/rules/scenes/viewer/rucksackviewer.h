#pragma once

#include <cstdint>
#include <memory>

#include "rules/scenes/bodyscene.h"
#include "rules/scenes/viewer/viewerenv.h"

namespace FARMMAIN {

struct HeldObject;
class Rucksack;
struct ToolSlot;

// The rule layer's rucksack screen: tool slots on the left with the tool in
// hand as its special place, item slots on the right with the held object.
// Every change goes straight into the record.
class ViewerRuckSack : public BodyScene<ViewerRuckSack> {
public:
    class Implement : public RucksackViewerBody {
    public:
        enum Mode : int32_t { kBrowsing = 0, kQuestion = 1, kMessage = 2 };
        static constexpr uint32_t kLeftTitle = 34000024;
        static constexpr uint32_t kRightTitle = 34000020;
        static constexpr uint32_t kFixedTool = 34000018;
        static constexpr uint32_t kCannotDiscard = 34000017;
        static constexpr uint32_t kDiscardQuestion = 34000016;
        static constexpr uint32_t kYes = 31000001;
        static constexpr uint32_t kNo = 31000002;
        static constexpr int32_t kFlagBItem = 322;
        static constexpr int32_t kWrappedImage = 356;

        explicit Implement(FarmMainData* game);

        void Run() { RunPages(kLeftTitle, kRightTitle, false); }
        // Done (true) or refused.
        bool ExchangeWithHand(int32_t p);
        bool MoveBetween(int32_t a, int32_t b);
        void OfferDiscard(int32_t p) override;
        void Discard(int32_t p);
        void FillToolPage(int32_t n);
        void FillItemPage(int32_t n);

        int32_t GetMode() const { return m_mode; }

    private:
        void FillLeftPage(int32_t n) override { FillToolPage(n); }
        void FillRightPage(int32_t n) override { FillItemPage(n); }
        void Frame() override;
        void Choose(int32_t p) override;
        // Shows a place as the record holds it.
        void ShowTool(int32_t p);
        void ShowItem(int32_t p);
        bool RefuseFixedTool();
        // The hand and tool place `p`, either way; a merge goes into the
        // hand when `mergeIntoHand`, else from the hand into the place.
        bool ExchangeTool(int32_t p, bool mergeIntoHand);
        void Refuse(uint32_t message);

        int32_t m_mode = kBrowsing;
    };

    using BodyScene::BodyScene;
};

} // namespace FARMMAIN
