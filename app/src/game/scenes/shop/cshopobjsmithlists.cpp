// The smithy's list windows: goods rows, their blink, their "new" badges and touch.
#include "game/scenes/shop/cshopobjsmithlists.h"

#include "ui/cuimodel.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cruibasescene.h"

// Builds one goods row per node and passes the scene's calls on to those rows. The constructor
// adds each row to the scene and also keeps a shared pointer, so the list can reach the rows
// later. The two windows at the end supply the model and the row count. With a null scene no rows
// exist, so GetRow returns null and the loops do nothing.
CShopObjSmithList::CShopObjSmithList(CRUIBaseScene* scene, const SSmithListDesc& desc, const char* modelName,
                                     int rows)
    : CRUIShopObj(scene)
{
    if (scene == nullptr) return;
    m_model = scene->LoadObjModel({modelName}, 0, this);
    if (m_model != nullptr) m_model->BindPosTxtLabels(LabelMaker(), -1);
    for (int i = 0; i < rows; ++i) {
        SZakkaSelectDesc row;
        // Rows take consecutive nodes from kFirstRowNode, so six rows use nodes 2 to 7.
        row.parentNode = m_model != nullptr ? m_model->GetNode(static_cast<size_t>(kFirstRowNode + i)) : nullptr;
        row.parent = this;
        row.rowIndex = i;
        row.firstRow = desc.firstRow;
        auto select = std::make_shared<CShopObj_zakka_select>(scene, row);
        if (desc.refuse) {
            // The test is copied into the lambda, because desc may be gone by the time a row asks.
            select->SetRefusePredicate(
                [refuse = desc.refuse](const CRShopSortData* entry, CShopObj_zakka_select*) { return refuse(entry); });
        }
        scene->AddObject(select);
        m_rows.push_back(std::move(select));
    }
}

CShopObj_zakka_select* CShopObjSmithList::GetRow(int index) const
{
    return index >= 0 && index < GetRowCount() ? m_rows[static_cast<size_t>(index)].get() : nullptr;
}

void CShopObjSmithList::SetTouchEnable(bool enable)
{
    // Visibility is read only during this call, so call it again after rows are shown or hidden.
    for (auto& row : m_rows) row->SetTouchEnable(enable && row->IsVisibleInTree());
}

void CShopObjSmithList::ShowRows(const std::vector<const CRShopSortData*>& rows, int32_t cursorRow,
                                 const CRShopSortData* cursorEntry)
{
    for (size_t i = 0; i < m_rows.size(); ++i) {
        // Rows past the end of the list get null: four entries in a window of seven leave rows 4
        // to 6 empty-handed.
        m_rows[i]->SelectItem(i < rows.size() ? rows[i] : nullptr, cursorRow);
        m_rows[i]->SetCurrentItemId(cursorEntry);
    }
}

void CShopObjSmithList::UpdateCursorBlink()
{
    for (auto& row : m_rows) row->UpdateCursorBlink();
}

void CShopObjSmithList::UpdateNewBadges()
{
    for (auto& row : m_rows) row->UpdateNewBadge();
}

CShopObj_smith_window_01::CShopObj_smith_window_01(CRUIBaseScene* scene, const SSmithListDesc& desc)
    : CShopObjSmithList(scene, desc, kModelName, kRows)
{
    SetItemTextById(kCaption, kCaptionNode);
}

CShopObj_smith_window_04::CShopObj_smith_window_04(CRUIBaseScene* scene, const SSmithListDesc& desc)
    : CShopObjSmithList(scene, desc, kModelName, kRows)
{
    // Every row starts with the same entry; ShowRows later gives each its own.
    for (int i = 0; i < kRows; ++i) GetRow(i)->SetRow(desc.firstRow);
}
