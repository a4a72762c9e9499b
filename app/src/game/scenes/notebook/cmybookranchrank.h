#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/scenes/notebook/cmybookobjrowlist.h"

// The ranch rank page: the ten categories of the farm's evaluation with
// their scores on seven bars, and their total.
class CMyBookObj_150_RanchRank : public CMyBookObj_RowListPage {
public:
    static constexpr int32_t kOpenEvent = 0x4000000C;
    static constexpr int32_t kCloseEvent = 0x4000000D;
    static constexpr int32_t kTitleMessage = 22000021;
    static constexpr int32_t kTotalMessage = 33000124;
    static constexpr int kFirstBarKey = 15;
    static constexpr int kBarCount = 7;
    static constexpr int32_t kCategories = 10;

    CMyBookObj_150_RanchRank(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);

protected:
    void CollectRows(std::vector<CMyBookObj_ItemBar_Data>& rows) override;
};
