#pragma once

#include <cstdint>
#include <vector>

#include "game/scenes/storage/cboxbasescene.h"
#include "game/scenes/storage/chousestorewindow.h"

// The refrigerator's stacks: everything but goods, qualities kept apart;
// a stack without a quality takes the item at any quality.
class CRefrigeratorWindow : public CHouseStoreWindow {
public:
    static constexpr int32_t kTitleMessage = 19000007;
    CRefrigeratorWindow(CItemSelectWindowBase* partnerGrid, uint8_t gridIndex);

protected:
    bool Admits(int32_t item) const override;
    bool VariantMatches(int32_t held, int32_t given) const override { return held == given || held < 0; }
    const std::vector<int32_t>& SortOrder() const override;
};

// Food and the other non-goods between the rucksack and the refrigerator.
class CRefrigeratorScene : public CBoxBaseScene {
public:
    static constexpr int kTaskId = 1003;
    static constexpr int32_t kTitleMessage = 19000006;
    static constexpr const char* kIconTexture = "shop_icon_select_re";

    CRefrigeratorScene();
    void RefreshItemDetail() override;
    static pel::CTask* Construct();
    static void RegisterSceneTask();
};

// The discard decision of the item containers: on a cell showing an item,
// discard is allowed exactly when `allowed` says so for its class; on any
// other cell the last decision stays.
void DecideStoreDiscard(CBoxBaseScene& scene, bool (*allowed)(int32_t itemClass));
