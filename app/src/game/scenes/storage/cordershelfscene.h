#pragma once

#include <cstdint>
#include <vector>

#include "game/scenes/storage/cboxbasescene.h"
#include "game/scenes/storage/chousestorewindow.h"

// The order shelf's stacks: goods only, an exact variant to stack onto.
class COrderShelfWindow : public CHouseStoreWindow {
public:
    static constexpr int32_t kTitleMessage = 19000012;
    COrderShelfWindow(CItemSelectWindowBase* partnerGrid, uint8_t gridIndex);

protected:
    bool Admits(int32_t item) const override;
    const std::vector<int32_t>& SortOrder() const override;
};

// Goods between the rucksack and the order shelf.
class COrderShelfScene : public CBoxBaseScene {
public:
    static constexpr int kTaskId = 1004;
    static constexpr int32_t kTitleMessage = 19000011;
    static constexpr const char* kIconTexture = "shop_icon_select_pigeonhole";

    COrderShelfScene();
    void RefreshItemDetail() override;
    static pel::CTask* Construct();
    static void RegisterSceneTask();
};
