#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/scenes/notebook/cmybookobjrowlist.h"

// The shipment page: every item the shipping box takes, by shipment
// category, with the units shipped so far.
class CMyBookObj_110_Shipment : public CMyBookObj_RowListPage {
public:
    static constexpr int32_t kOpenEvent = 0x40000004;
    static constexpr int32_t kCloseEvent = 0x40000005;
    static constexpr int32_t kTitleMessage = 22000017;
    static constexpr int32_t kCountMessage = 33000005;
    static constexpr int32_t kLastItem = 420;

    CMyBookObj_110_Shipment(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    static std::shared_ptr<CRUIBaseObj> CreateWindowObj(CRUIBaseScene* scene, CUIWindowObj* parentWindow,
                                                        intptr_t userData);

protected:
    void CollectRows(std::vector<CMyBookObj_ItemBar_Data>& rows) override;
};
