// The frame of a shop's goods list: five rows and the nothing-to-offer note.
#include "game/scenes/shop/cshopobjzakkawindow01.h"

#include "render/model/cbone.h"
#include "ui/cruisortbase.h"
#include "ui/cuimodel.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cruibasescene.h"

namespace {

// Hangs five goods rows under consecutive nodes of the frame model and switches a note node on or
// off. The rows are also added to the scene, while this frame keeps its own references for GetRow
// and touch control. The note depends on the scene's sort, so RefreshListState has to run after
// the list's valid count changes.
constexpr int32_t kNoteMessage = 28000000;

} // namespace

CShopObj_zakka_window_01::CShopObj_zakka_window_01(CRUIBaseScene* scene, const SZakkaWindow01Desc& desc)
    : CRUIBaseObj(scene)
{
    // 1.
    if (scene != nullptr) m_model = scene->LoadObjModel({kModelName}, 0, this);
    // 2.
    for (int i = 0; i < kRows && scene != nullptr; ++i) {
        SZakkaSelectDesc row;
        // Row i goes under node kFirstRowNode + i, so rows 0 to 4 use nodes 2 to 6. Without a
        // model the rows are still built, with no parent node.
        row.parentNode = m_model != nullptr ? m_model->GetNode(static_cast<size_t>(kFirstRowNode + i)) : nullptr;
        row.parent = this;
        row.rowIndex = i;
        row.firstRow = desc.firstRows[static_cast<size_t>(i)];
        row.showPrice = true;
        row.jobGrey = false;
        m_rows[static_cast<size_t>(i)] = std::make_shared<CShopObj_zakka_select>(scene, row);
        scene->AddObject(m_rows[static_cast<size_t>(i)]);
    }
    if (m_model == nullptr) return;
    // 3.
    if (pel::CBone* root = m_model->GetNode(0); root != nullptr && desc.parentNode != nullptr) {
        pel::geom::AddChildNode(desc.parentNode, root);
        root->m_translation = Eigen::Vector3f::Zero();
    }
    // 4.
    const pel::UITextLabelBinding note{kNoteNode, -1, kNoteMessage};
    m_model->BindTextLabels(LabelMaker(), &note, 1);
    if (scene != nullptr && scene->IsSpecialShop()) SetItemTextById(kEmptyNote, kNoteNode);
    // 5.
    RefreshListState();
}

CShopObj_zakka_select* CShopObj_zakka_window_01::GetRow(int index) const
{
    return index >= 0 && index < kRows ? m_rows[static_cast<size_t>(index)].get() : nullptr;
}

// Outside a special shop the note stays hidden even for an empty list. In one, a missing sort
// counts as empty.
bool CShopObj_zakka_window_01::ShowsEmptyNote() const
{
    if (m_scene == nullptr || !m_scene->IsSpecialShop()) return false;
    const CRUISortBase* sort = m_scene->GetSort();
    return sort == nullptr || sort->GetValidCount() <= 0;
}

void CShopObj_zakka_window_01::RefreshListState()
{
    if (m_model == nullptr) return;
    if (pel::CBone* node = m_model->GetNode(static_cast<size_t>(kNoteNode))) pel::SetNodeVisible(node, ShowsEmptyNote());
}

void CShopObj_zakka_window_01::RefreshModel()
{
    if (m_model != nullptr) m_model->UpdateAnim(0.0f);
}

void CShopObj_zakka_window_01::SetTouchEnable(bool enable)
{
    for (auto& row : m_rows) {
        // Rows hidden for lack of goods stay untouchable even when the whole list is enabled.
        if (row) row->SetTouchEnable(enable && row->IsVisibleInTree());
    }
}
