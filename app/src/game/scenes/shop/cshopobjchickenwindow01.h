#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "ui/scene/cruishopobj.h"

class CRShopSortData;
struct SAnimalSaleEntry;

// How an animal detail panel is built; read once by its constructor.
struct SChickenWindow01Desc {
    const CRShopSortData* entry = nullptr;
    // Copied onto the preview item when given.
    std::function<void()> preview;
    bool selling = false;
};

// The animal shops' detail panel: the goods name and text when buying, the
// chosen animal's name, ten hearts and winner mark when selling, and a
// preview model drawn on item 9.
class CShopObj_chicken_window_01 : public CRUIShopObj {
public:
    static constexpr const char* kModelName = "chicken_window_01.zem";
    static constexpr int kNameNode = 2;
    static constexpr int kPreviewNode = 9;
    static constexpr int kDescNode = 10;
    static constexpr int kCaptionNode = 13;
    static constexpr int kBuyingHiddenNode = 16;
    static constexpr int kFirstHeartNode = 17;
    static constexpr int kHearts = 10;
    static constexpr int kWinnerNode = 27;
    static constexpr int32_t kNoAnimalMessage = 25000008;
    static constexpr int32_t kSellingCaption = 30000114;
    static constexpr const char* kFullHeart = "ranch_love_icon_02";
    static constexpr const char* kEmptyHeart = "ranch_love_icon_01";

    CShopObj_chicken_window_01(CRUIBaseScene* scene, const SChickenWindow01Desc& desc);

    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    void Update(float /*seconds*/) override {}

    void ShowGoods(const CRShopSortData* entry);
    void ShowAnimal(const CRShopSortData* entry, const SAnimalSaleEntry* sale);
    // Called as item 9's first mesh draws; the hook goes with the model.
    void SetPreviewHook(std::function<void()> hook);

    bool IsSelling() const { return m_selling; }
    // Whether heart i shows full.
    bool IsHeartFull(int i) const { return i >= 0 && i < kHearts && m_fullHearts[static_cast<size_t>(i)]; }
    int CountFullHearts() const;

private:
    void ShowNode(int node, bool shown);
    bool IsNodeShown(int node) const;
    void SetHearts(int count);
    void ShowPreview(bool shown);

    bool m_selling = false;
    std::array<bool, kHearts> m_fullHearts{};
};
