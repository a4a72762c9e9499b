// The notebook's ranch rank page: the farm's evaluation categories, their bars and total.
#include "game/scenes/notebook/cmybookranchrank.h"

#include "game/scenes/notebook/mybookpagekit.h"
#include "ui/gamestate/recordsview.h"

// Fills the shared row list page with one bar per evaluation category and adds up their scores.
// The base class calls CollectRows on each open, and that call also writes the total into one of
// the two extra labels passed here.
CMyBookObj_150_RanchRank::CMyBookObj_150_RanchRank(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CMyBookObj_RowListPage(scene, parentWindow_, kTitleMessage, kOpenEvent, kCloseEvent, kFirstBarKey, kBarCount,
                             {WindowLabel(11, kTotalMessage, 1), WindowLabel(8, kTotalMessage, 2)})
{
}

std::shared_ptr<CRUIBaseObj> CMyBookObj_150_RanchRank::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                              intptr_t)
{
    return std::make_shared<CMyBookObj_150_RanchRank>(scene, parentWindow_);
}

void CMyBookObj_150_RanchRank::CollectRows(std::vector<CMyBookObj_ItemBar_Data>& rows)
{
    const RecordsView* view = GetRecordsView();
    uint64_t total = 0;
    for (int32_t i = 0; i < kCategories; ++i) {
        const RecordsView::RanchRankRow category = view->GetRanchRankRow(i);
        // Going through uint32_t keeps a score with its top bit set from being sign-extended; the
        // 64-bit total leaves room for the sum.
        const uint64_t score = static_cast<uint32_t>(category.score);
        CMyBookObj_ItemBar_Data row;
        // The index as key keeps the categories in order through the base class's sort.
        row.key = i;
        row.icon = category.icon;
        row.text0 = category.label;
        row.text1 = MyBookPage::Decimal(score);
        rows.push_back(std::move(row));
        total += score;
    }
    // Each row as read on this open.
    SetLabelText(2, MyBookPage::Decimal(total));
}
