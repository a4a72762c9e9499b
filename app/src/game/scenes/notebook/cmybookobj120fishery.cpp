// The notebook's fishing page: each fish caught, its count and best size.
#include "game/scenes/notebook/cmybookobj120fishery.h"

#include <algorithm>

#include "ui/gamestate/recordsview.h"

CMyBookObj_120_Fishery::CMyBookObj_120_Fishery(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CMyBookObj_RowListPage(scene, parentWindow_, kTitleMessage, kOpenEvent, kCloseEvent)
{
}

std::shared_ptr<CRUIBaseObj> CMyBookObj_120_Fishery::CreateWindowObj(CRUIBaseScene* scene,
                                                                     CUIWindowObj* parentWindow_, intptr_t)
{
    return std::make_shared<CMyBookObj_120_Fishery>(scene, parentWindow_);
}

void CMyBookObj_120_Fishery::CollectRows(std::vector<CMyBookObj_ItemBar_Data>& rows)
{
    const RecordsView* state = GetRecordsView();
    for (int32_t i = 0; i < kEntryCount; ++i) {
        // Clamped for display only: 120000 becomes 99999, while zero stays zero and still drops
        // the entry below.
        const uint32_t count = std::min(state->GetFishBookCount(i), kCountLimit);
        const uint32_t size = std::min(state->GetFishBookBestSize(i), kSizeLimit);
        if (count == 0) continue;
        CMyBookObj_ItemBar_Data row;
        row.key = i;
        row.icon = state->GetFishIconName(i);
        row.text0 = state->GetFishName(i);
        // Entries 0 to 7 show a plain count and leave text2 and mark untouched; 8 to 66 also get a
        // size.
        if (i < kFirstFish) {
            row.text1 = FormatMyBookNumber(kCountMessage, count);
        } else {
            row.text1 = FormatMyBookNumber(kFishCountMessage, count);
            row.text2 = FormatMyBookNumber(kSizeMessage, size);
            // Reaching the maximum is enough: with a maximum of 120, size 120 sets the mark and
            // 119 does not. The size was already clamped to 9999, so a maximum has to lie within
            // that limit to be reachable. The cast keeps the comparison signed.
            row.mark = static_cast<int64_t>(size) >= state->GetFishMaxSize(i);
        }
        rows.push_back(std::move(row));
    }
}
