#pragma once

#include <cstdint>

#include "ui/scene/cruishopobj.h"

class CRShopSortData;

struct SChickenCabinDesc {
    // Not read by the view.
    const CRShopSortData* entry = nullptr;
};

// How many animals live in the coop or the barn out of how many places,
// and the count of each kind: hens and rabbits, or cows and the two
// sheep. The owner refreshes it after every purchase or sale.
class CShopObj_chicken_cabin : public CRUIShopObj {
public:
    static constexpr const char* kModelName = "chicken_cabin.zem";
    static constexpr int kTitleNode = 2;
    static constexpr int kTotalNode = 5;
    static constexpr int kSlashNode = 8;
    static constexpr int kCapacityNode = 11;
    static constexpr int kCountNodes[3] = {14, 18, 22};
    static constexpr int kIconNodes[3] = {17, 21, 25};
    static constexpr int32_t kTitleMessage = 15000509;

    CShopObj_chicken_cabin(CRUIBaseScene* scene, const SChickenCabinDesc& desc);

    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    void Update(float /*seconds*/) override {}

    void RefreshCounts();
    void Refresh() { RefreshCounts(); }
    bool IsBarn() const { return m_barn; }

private:
    bool m_barn = false;
};
