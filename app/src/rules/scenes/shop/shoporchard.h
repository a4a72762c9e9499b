/*
 * Describes a shop scene that sells two goods from a fixed table: item 89 at 300 and item 90 at
 * 200. The outer class passes itself to BodyScene and inherits its constructors, while the working
 * state sits in the nested Implement, which builds on ShopBase. A visit keeps its step, its
 * purchase mark, its text buffer and its fade there, and the public getters read them from
 * outside.
 */
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "rules/runtime/hardwarefade.h"
#include "rules/scenes/bodyscene.h"
#include "rules/scenes/shop/shopbase.h"
#include "rules/scenes/viewer/textlines.h"

namespace FARMMAIN {

struct OrchardGoodsRow {
    int32_t itemId;
    int32_t price;
};
inline constexpr std::array<OrchardGoodsRow, 2> OrchardGoods{{{89, 300}, {90, 200}}};

// The rule layer's orchard shop: two goods, their descriptions, and a
// purchase by count into the hands, the rucksack and the refrigerator.
class ShopOrchard : public BodyScene<ShopOrchard> {
public:
    class Implement : public ShopBase {
    public:
        // GetState hands these out as plain int32_t, so the numbers are part of what callers see.
        enum State : int32_t { kBrowsing = 0, kRefused = 1, kBought = 2, kPicking = 3, kLeaving = 4 };

        static constexpr uint32_t kTooLittleMoney = 15000055;
        static constexpr uint32_t kNoRoom = 15000056;
        static constexpr uint32_t kOwnedBefore = 15000000;
        static constexpr uint32_t kOwnedAfter = 33000005;
        static constexpr uint32_t kAllCarried = 15000059;
        static constexpr uint32_t kAfterPurchase = 15000060;
        static constexpr uint32_t kPartInRefrigerator = 15000061;
        static constexpr uint32_t kAllInRefrigerator = 15000062;
        static constexpr uint32_t kLeavingAfterPurchase = 15000057;
        static constexpr uint32_t kLeavingWithout = 15000058;
        static constexpr uint32_t kFace = 138;
        static constexpr uint32_t kNoRoomFace = 140;
        static constexpr int32_t kPickerColumn = 5;

        explicit Implement(FarmMainData* data);
        ~Implement() override;

        void Run();

        int32_t GetState() const { return m_state; }
        // Any value of m_bought other than 0 counts as a purchase.
        bool HasBought() const { return m_bought != 0; }
        // Gives a writable reference to the member, so it is valid only as long as this object
        // lives.
        TextBuffer100& GetText() { return m_text; }
        // Units the player could still carry of an item, and already owns.
        int64_t CountRoom(int32_t itemId) const;
        int32_t CountOwned(int32_t itemId) const;

    private:
        void Step();
        void ShowDescription(int32_t index);
        void TryToBuy();
        void CompletePurchase();
        void SayMessage(uint32_t message, uint32_t face);
        const OrchardGoodsRow& GoodsUnderCursor() const;

        int32_t m_state = kBrowsing;
        int32_t m_bought = 0;
        TextBuffer100 m_text;
        // Owned here and null until a fade is assigned.
        std::unique_ptr<HardwareFade::Task> m_fade;
        bool m_leaving = false;
    };

    // Takes over the next scene's generator.
    using BodyScene::BodyScene;
};

} // namespace FARMMAIN
