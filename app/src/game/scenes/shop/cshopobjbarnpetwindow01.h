#pragma once

#include <cstdint>

#include "ui/scene/cruishopobj.h"

class CRShopSortData;

// The five pet places beside the peddler's confirmation panel: a taken
// place shows its pet's picture, a free one the open frame while the house
// and the pets' affection open it, the rest are locked.
class CShopObj_barnpet_window_01 : public CRUIShopObj {
public:
    static constexpr const char* kModelName = "barnpet_window_01.zem";
    static constexpr int kDrawPriority = 120;
    static constexpr int kCaptionNode = 3;
    static constexpr int32_t kCaptionMessage = 15000851;
    static constexpr int kPlaces = 5;
    // Per place: the locked frame, the open frame and the icon.
    static constexpr int kPlaceNodes[kPlaces][3] = {{7, 8, 9}, {11, 12, 13}, {15, 16, 17}, {19, 20, 21}, {23, 24, 25}};

    enum class PlaceLook { Locked, Open, Taken };

    explicit CShopObj_barnpet_window_01(CRUIBaseScene* scene);

    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    void Update(float /*seconds*/) override {}

    void Refresh(const CRShopSortData* entry = nullptr);
    void Open();
    void Close();
    void OnCloseDone();

    // How place i was last shown.
    PlaceLook GetPlaceLook(int place) const;
    // The icon texture put on a taken place; empty for none.
    const char* GetPlaceIcon(int place) const;

private:
    void ShowNode(int node, bool shown);

    PlaceLook m_looks[kPlaces] = {};
    const char* m_icons[kPlaces] = {};
};
