// The notebook's shipment page: each shippable item by category with the units shipped.
#include "game/scenes/notebook/cmybookobj110shipment.h"

#include "sys/string/messagetext.h"
#include "ui/gamestate/itemtableview.h"
#include "ui/gamestate/recordsview.h"

CMyBookObj_110_Shipment::CMyBookObj_110_Shipment(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CMyBookObj_RowListPage(scene, parentWindow_, kTitleMessage, kOpenEvent, kCloseEvent)
{
}

// The last argument is part of the common factory signature and is ignored here.
std::shared_ptr<CRUIBaseObj> CMyBookObj_110_Shipment::CreateWindowObj(CRUIBaseScene* scene,
                                                                      CUIWindowObj* parentWindow_, intptr_t)
{
    return std::make_shared<CMyBookObj_110_Shipment>(scene, parentWindow_);
}

void CMyBookObj_110_Shipment::CollectRows(std::vector<CMyBookObj_ItemBar_Data>& rows)
{
    const RecordsView* recordsView = GetRecordsView();
    const ItemTableView* itemTable = GetItemTableView();
    // The bound is inclusive: ids 0 to 420 are tried, 421 in all.
    for (int32_t id = 0; id <= kLastItem; ++id) {
        const int32_t category = recordsView->GetItemShipmentCategory(id);
        // An item needs both a positive price and a nonzero category to get a row.
        if (itemTable->GetItemPrice(id) <= 0 || category == 0) continue;
        CMyBookObj_ItemBar_Data row;
        // Comparing keys orders by category first, then by id. Category 2 with id 5 gives 131077.
        // Ids stay below 65536, so they never spill into the category part, and the category must
        // not exceed 32767 or the int32_t product overflows.
        row.key = category * 65536 + id;
        row.icon = itemTable->GetItemIconName(id);
        row.text0 = GetMessageText(static_cast<uint32_t>(itemTable->GetItemNameMessage(id)));
        row.text1 = FormatMyBookNumber(kCountMessage, recordsView->GetItemRecordedCount(id));
        rows.push_back(std::move(row));
    }
}
