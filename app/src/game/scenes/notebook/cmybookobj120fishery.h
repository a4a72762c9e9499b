#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/scenes/notebook/cmybookobjrowlist.h"

// The fishing page: every fish book entry with a catch, its count and,
// for fish, the best size with a mark once it reaches the largest size.
class CMyBookObj_120_Fishery : public CMyBookObj_RowListPage {
public:
    static constexpr int32_t kOpenEvent = 0x40000006;
    static constexpr int32_t kCloseEvent = 0x40000007;
    static constexpr int32_t kTitleMessage = 22000018;
    static constexpr int32_t kCountMessage = 33000005;
    static constexpr int32_t kFishCountMessage = 33000003;
    static constexpr int32_t kSizeMessage = 33000133;
    static constexpr int32_t kEntryCount = 67;
    static constexpr int32_t kFirstFish = 8;
    static constexpr uint32_t kCountLimit = 99999;
    static constexpr uint32_t kSizeLimit = 9999;

    CMyBookObj_120_Fishery(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    static std::shared_ptr<CRUIBaseObj> CreateWindowObj(CRUIBaseScene* scene, CUIWindowObj* parentWindow,
                                                        intptr_t userData);

protected:
    void CollectRows(std::vector<CMyBookObj_ItemBar_Data>& rows) override;
};
