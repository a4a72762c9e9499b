#pragma once

// The house container scenes opened by their own task ids, over an item
// table the test shapes.

#include <functional>

#include "game/scenes/storage/boxfixture.h"

namespace boxtest {

class StoreSceneTest : public BoxTest {
protected:
    // Every item priced 100, item 7 goods; `shape` changes the rest.
    void UseItems(const std::function<void(std::vector<FARMMAIN::ItemRow>&)>& shape)
    {
        std::vector<FARMMAIN::ItemRow> rows(FARMMAIN::kItemCount);
        for (FARMMAIN::ItemRow& row : rows) row.price = 100;
        rows[kGoods].itemClass = FARMMAIN::kItemClassGoods;
        shape(rows);
        items = std::make_unique<FARMMAIN::ItemTable>(rows);
        FARMMAIN::ItemTable::Use(items.get());
    }
    void OpenTask(int task)
    {
        if (!arc) LoadLayouts();
        box = static_cast<CBoxBaseScene*>(Create(task));
        for (int n = 0; n < 10 && !box->IsLoaded(); ++n) Frame();
        ASSERT_TRUE(box->IsLoaded());
        sound.plays.clear();
    }
    uint32_t Guide() const
    {
        CBtnGuide* guide = box->GetButtonGuide();
        return guide != nullptr && !guide->m_types.empty() ? static_cast<uint32_t>(guide->m_types.front()) : 0;
    }
    CBoxBaseScene* box = nullptr;
};

} // namespace boxtest
