// The recipe window's utensil window: six utensil rows, red where the house lacks one.
#include "game/scenes/storage/cuiobjcookwindow02.h"

#include "render/model/cbone.h"
#include "ui/cuimodel.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestate/houseview.h"
#include "ui/scene/cruibasescene.h"

namespace {

// Shown where a slot names no utensil, and on the count label of every row, since utensils have no
// count.
constexpr int32_t kNoText = 28000000;
constexpr int32_t kTitleMessage = 16000070;
// Name messages lie two ids apart: kind 1 is 15000162 and kind 8 is 15000176.
constexpr int32_t kFirstUtensilName = 15000162;
// Also sizes the icon table, so raising it without adding icons would leave null entries at the
// end.
constexpr int32_t kLastKind = 8;
constexpr const char* kUtensilIcons[kLastKind] = {"tv_007_00", "tv_008_00", "tv_009_00", "tv_010_00",
                                                  "tv_011_00", "tv_012_00", "tv_013_00", "tv_014_00"};
constexpr int kRowHidden[] = {1, 3, 9, 11, 25};
constexpr int kCountNodes[] = {17, 18, 19};
// The ingredient row's shifts, undone, then the utensil row's own.
constexpr float kIngredientShift = 0.86f;
constexpr float kIngredientCountShift = -0.78f;
constexpr float kUtensilShift = 2.27f;
constexpr pel::UIColor kMissingRed{1.0f, 60.0f / 255.0f, 60.0f / 255.0f, 1.0f};

bool IsKind(int32_t kind) { return kind >= 1 && kind <= kLastKind; }

} // namespace

int32_t CUIObj_cook_window_02_select::UtensilNameMessage(int32_t kind)
{
    return IsKind(kind) ? kFirstUtensilName + 2 * (kind - 1) : kNoText;
}

const char* CUIObj_cook_window_02_select::UtensilIcon(int32_t kind)
{
    // Kind 3 gives index 2, tv_009_00. Kinds such as 0 or 9 use index 0, so the lookup stays
    // inside the table.
    return kUtensilIcons[IsKind(kind) ? kind - 1 : 0];
}

// Virtual calls made while the base class is being constructed do not reach this class, so the row
// fills itself through its own SetData once the layout has been changed.
CUIObj_cook_window_02_select::CUIObj_cook_window_02_select(CRUIBaseScene* scene, const SCookRowDesc& desc)
    : CUIObj_cook_window_01_select(scene, desc)
{
    for (int node : kRowHidden) ShowRowNode(node, false);
    ShowRowNode(kIconNode, true);
    // The shifts are offsets, so the move is the difference: 2.27 - 0.86 = 1.41. The count node
    // gets +0.78, which cancels its ingredient shift.
    MoveNode(12, kUtensilShift - kIngredientShift);
    MoveNode(14, kUtensilShift - kIngredientShift);
    MoveNode(kCountNode, -kIngredientCountShift);
    for (int node : kCountNodes) ShowRowNode(node, false);
    m_owned = true;
    // SetData reads only the recipe from this, so the count of 1 and the order of 0 have no effect
    // on a utensil row.
    SetData({desc.recipe, 1, 0});
}

void CUIObj_cook_window_02_select::SetData(const SCookRowInfo& info, bool /*display*/, cook::StockClaims* /*claims*/)
{
    // The inherited GetEntries and IsEnough then report nothing gathered and nothing short, as a
    // utensil uses up no stock.
    m_entries.clear();
    m_enough = true;
    // 1.
    if (info.recipe == nullptr) {
        // A row without a recipe counts as owned, so it cannot make AllOwned fail.
        m_owned = true;
        ShowRowNode(kIconNode, false);
        return;
    }
    // 2.
    const int32_t kind = cook::UtensilKind(*info.recipe, GetRowIndex());
    const pel::UIColor own = OwnColour(0);
    if (kind == 0) {
        // Kind 0 is a slot the recipe leaves empty: it needs nothing and counts as owned.
        m_owned = true;
        SetItemTextById(kNoText, kNameNode, &own, true);
    } else {
        // A nonzero kind outside 1..8 is not owned, and the house is not asked about it.
        m_owned = IsKind(kind) && GetHouseView()->HasUtensil(kind);
        SetItemTextById(UtensilNameMessage(kind), kNameNode, m_owned ? &own : &kMissingRed, true);
    }
    // 3.
    SetItemTextById(kNoText, kCountNode, nullptr, true);
    // 4.
    ShowRowNode(kIconNode, kind != 0);
    if (kind != 0) SetNodeTextureByIndex(UtensilIcon(kind), kIconNode);
}

CUIObj_cook_window_02::CUIObj_cook_window_02(CRUIBaseScene* scene, const SCookWindowDesc& desc) : CRUIBaseObj(scene)
{
    if (scene != nullptr) m_model = scene->LoadObjModel({kModelName}, 0, this);
    m_parent = desc.parent;
    if (m_model != nullptr) {
        const pel::UITextLabelBinding labels[] = {{3, -1, kTitleMessage}, {7, -1, kNoText}};
        m_model->BindTextLabels(LabelMaker(), labels, 2);
    }
    // Labels find their nodes under the model's own root: hung after them.
    pel::CBone* root = m_model != nullptr ? m_model->GetNode(0) : nullptr;
    if (root != nullptr && desc.parentNode != nullptr) pel::geom::AddChildNode(desc.parentNode, root);
    for (int i = 0; i < kRows; ++i) {
        // Row i hangs on node 11 + i. Without a model the node is null, but the row is still
        // created.
        pel::CBone* node = m_model != nullptr ? m_model->GetNode(static_cast<size_t>(kFirstRowNode + i)) : nullptr;
        m_rows[static_cast<size_t>(i)] =
            std::make_shared<CUIObj_cook_window_02_select>(scene, SCookRowDesc{node, this, i, desc.recipe});
        if (scene != nullptr) scene->AddObject(m_rows[static_cast<size_t>(i)]);
    }
}

void CUIObj_cook_window_02::Update(float seconds)
{
    if (m_update) m_update(seconds);
}

void CUIObj_cook_window_02::SetRecipe(const SCookRowInfo& info)
{
    for (auto& row : m_rows) {
        if (row) row->SetData(info);
    }
}

bool CUIObj_cook_window_02::AllOwned() const
{
    for (const auto& row : m_rows) {
        // One missing utensil is enough to fail. Empty slots pass because SetData marks them
        // owned.
        if (row && !row->IsOwned()) return false;
    }
    return true;
}

CUIObj_cook_window_02_select* CUIObj_cook_window_02::GetRow(int index) const
{
    return index >= 0 && index < kRows ? m_rows[static_cast<size_t>(index)].get() : nullptr;
}
