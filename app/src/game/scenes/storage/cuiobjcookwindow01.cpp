// The recipe window's ingredient window: ingredient rows, the group order and the order button.
#include "game/scenes/storage/cuiobjcookwindow01.h"

#include <string>

#include "render/model/cbone.h"
#include "ui/crmenudata.h"
#include "ui/cuibutton.h"
#include "ui/cuimanager.h"
#include "ui/cuimodel.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestate/itemtableview.h"
#include "ui/scene/cruibasescene.h"

namespace {

// Shows what a recipe needs as a column of ingredient rows, each with a name, an icon and a
// needed/owned count, and tells the caller whether the stock suffices. SetRecipe pushes one
// request through the rows in order; each row gathers matching stacks and keeps them with its own
// "enough" flag. AllAvailable and GetGatheredSlots only read those kept results, so they reflect
// the last SetRecipe. The order button does no sorting itself but passes its event to the scene.
constexpr int32_t kNoText = 28000000;
constexpr int32_t kFirstGroupName = 16000076;
constexpr int32_t kTitleMessage = 16000069;
constexpr int32_t kCaptionMessage = 16000072;
constexpr int kRowHidden[] = {1, 3, 9, 11, 25};
constexpr int kRowShifted[] = {12, 14};
constexpr float kRowShift = 0.86f;
constexpr float kCountShift = -0.78f;
constexpr pel::UIColor kGroupYellow{248.0f / 255.0f, 245.0f / 255.0f, 20.0f / 255.0f, 1.0f};
constexpr pel::UIColor kShortRed{1.0f, 60.0f / 255.0f, 60.0f / 255.0f, 1.0f};
constexpr float kWindowOffset[3] = {3.97f, 0.58f, 0.0f};
// The order button's glyph.
constexpr int kGlyphNode = 27;
constexpr int kSortGlyph = 2;
constexpr float kGlyphPadScale = 1.0f;
constexpr float kGlyphKeyScale = 1.2f;

pel::CBone* NodeOfModel(pel::CUIShopModel* model, int node)
{
    // A null model gives a null node, so callers test just the returned pointer.
    return model != nullptr ? model->GetNode(static_cast<size_t>(node)) : nullptr;
}

} // namespace

CUIObj_cook_window_01_select::CUIObj_cook_window_01_select(CRUIBaseScene* scene, const SCookRowDesc& desc)
    : CShopObj_zakka_select(scene, {nullptr, desc.parent, desc.index, nullptr, nullptr, true, false})
{
    // Hung only now: labels find their nodes under the model's own root.
    if (pel::CBone* root = NodeOfModel(m_model, 0); root != nullptr && desc.node != nullptr) {
        pel::geom::AddChildNode(desc.node, root);
    }
    for (int node : kRowHidden) ShowRowNode(node, false);
    ShowRowNode(kIconNode, true);
    for (int node : kRowShifted) MoveNode(node, kRowShift);
    MoveNode(kCountNode, kCountShift);
    SetVisible(true);
    SetData({desc.recipe, 1, 0}, true);
    // Overrides what the first fill found, so a new row counts as enough until SetData runs again.
    m_enough = true;
}

void CUIObj_cook_window_01_select::ShowRowNode(int node, bool shown)
{
    if (pel::CBone* bone = NodeOfModel(m_model, node)) pel::SetNodeVisible(bone, shown);
}

void CUIObj_cook_window_01_select::MoveNode(int node, float dx)
{
    // Adds to the present position, so calling it twice for a node shifts it twice; the
    // constructor does it once per row.
    if (pel::CBone* bone = NodeOfModel(m_model, node)) bone->m_translation.x() += dx;
}

pel::UIColor CUIObj_cook_window_01_select::OwnColour(size_t label) const
{
    const pel::Color4f c = GetLabelModelColor(label);
    return {c.r, c.g, c.b, c.a};
}

// Fills the row from `info` and settles whether the stock covers it. Without a recipe the row
// drops its entries, hides its icon and counts as enough, while its texts stay as they are.
void CUIObj_cook_window_01_select::SetData(const SCookRowInfo& info, bool /*display*/, cook::StockClaims* claims)
{
    // 1.
    if (info.recipe == nullptr) {
        m_entries.clear();
        m_enough = true;
        ShowRowNode(kIconNode, false);
        return;
    }
    // 2.
    m_entries = cook::GatherStacks(*info.recipe, GetRowIndex(), info.count, info.order, claims);
    const int32_t code = cook::IngredientCode(*info.recipe, GetRowIndex());
    // The labels' model colours are passed along with each ordinary text, so a row that was yellow
    // or red before returns to its own colours.
    const pel::UIColor nameColour = OwnColour(0);
    const pel::UIColor countColour = OwnColour(1);
    ItemTableView& view = *GetItemTableView();
    // With nothing gathered there is no entry to name, so the item comes from GetShownItem, whose
    // result is one above the item id used here.
    const int32_t shownItem = m_entries.empty() ? cook::GetShownItem(code, info.order) - 1 : m_entries.front().itemId;
    // 3.
    if (code == 0) {
        SetItemTextById(kNoText, kNameNode, &nameColour, true);
    } else if (m_entries.size() < 2) {
        SetItemTextById(view.GetItemNameMessage(shownItem), kNameNode, &nameColour, true);
    } else {
        // Two or more stacks are shown under their group's name instead of one item's: group 3
        // gives message 16000076 + 3 = 16000079. The group is read from the first entry.
        SetItemTextById(kFirstGroupName + m_entries.front().group, kNameNode, &kGroupYellow, true);
    }
    // 4.
    if (code == 0) {
        SetItemTextById(kNoText, kCountNode, &countColour, true);
        // A row with ingredient code 0 needs nothing, so it must not hold back AllAvailable.
        m_enough = true;
    } else {
        int32_t stock = 0;
        for (const SCookGatherEntry& entry : m_entries) stock += entry.stock;
        // Needed 3 with two stacks of 1 gives a stock of 2: the text reads "3/2" in red and the
        // row is not enough. Equal numbers are enough.
        m_enough = stock >= info.count;
        const std::string text = std::to_string(info.count) + "/" + std::to_string(stock);
        SetItemTextNarrow(text, kCountNode, m_enough ? &countColour : &kShortRed, true);
    }
    // 5.
    ShowRowNode(kIconNode, code != 0);
    if (code != 0) SetIconByItemId(shownItem, kIconNode);
}

void CUIObj_cook_window_01::CCookSortBtn::OnEvent(CUIWindowObj* /*sender*/, int32_t event, int32_t /*parameter*/)
{
    if (m_scene != nullptr) m_scene->OnTouchEvent(event, 0);
}

CUIObj_cook_window_01::CUIObj_cook_window_01(CRUIBaseScene* scene, const SCookWindowDesc& desc) : CRUIBaseObj(scene)
{
    if (scene != nullptr) m_model = scene->LoadObjModel({kModelName}, 0, this);
    m_parent = desc.parent;
    m_order = 1;
    if (m_model != nullptr) {
        const pel::UITextLabelBinding labels[] = {{3, -1, kTitleMessage},
                                                  {7, -1, kNoText},
                                                  {10, -1, kNoText},
                                                  {29, -1, kCaptionMessage},
                                                  {kOrderNode, -1, kOrderMessage + m_order}};
        // The last argument must match the number of entries in `labels`.
        m_model->BindTextLabels(LabelMaker(), labels, 5);
        m_model->SetNodeKeyGlyph(kGlyphNode, kSortGlyph, kGlyphPadScale, kGlyphKeyScale);
    }
    // Labels find their nodes under the model's own root: hung after them.
    if (pel::CBone* root = NodeOfModel(m_model, 0)) {
        if (desc.parentNode != nullptr) pel::geom::AddChildNode(desc.parentNode, root);
        // Added to the translation the layout already gives the root, not put in its place.
        root->m_translation += Eigen::Vector3f(kWindowOffset[0], kWindowOffset[1], kWindowOffset[2]);
    }
    m_orderNode = NodeOfModel(m_model, kOrderNode);
    m_hiddenNode = NodeOfModel(m_model, kHiddenNode);
    pel::CBone* sortNode = NodeOfModel(m_model, kSortNode);
    for (int i = 0; i < kRows; ++i) {
        // Row i hangs on node kFirstRowNode + i, so the layout must number its row nodes
        // consecutively.
        SCookRowDesc row{NodeOfModel(m_model, kFirstRowNode + i), this, i, desc.recipe};
        // Shared ownership: the window keeps the row for its queries while the scene holds it as
        // one of its objects.
        m_rows[static_cast<size_t>(i)] = std::make_shared<CUIObj_cook_window_01_select>(scene, row);
        if (scene != nullptr) scene->AddObject(m_rows[static_cast<size_t>(i)]);
    }
    // Without a scene or a sort node there is no button, which is why later uses of m_sort test it
    // for null.
    if (scene != nullptr && sortNode != nullptr) {
        SObjTouchDesc touch;
        touch.eventId = kSortEvent;
        touch.touchNode = sortNode;
        m_sort = std::make_shared<CCookSortBtn>(scene, nullptr, touch);
        m_sort->SetParent(this);
        scene->GetTouchMng().Add(m_sort);
        // The button starts untappable and reacts to taps only after SetTouchEnable(true).
        m_sort->SetTapEnable(false);
    }
}

// The scene's touch group keeps the button; its tap button leaves the
// scene's controls with the window.
CUIObj_cook_window_01::~CUIObj_cook_window_01()
{
    if (m_sort == nullptr) return;
    // The button can outlive this window through the touch group's shared pointer, so its parent
    // must be cleared or it would point at a destroyed window.
    m_sort->SetParent(nullptr);
    if (m_sort->GetTapButton() != nullptr && m_scene != nullptr) {
        m_scene->GetUIManager().RemoveControl(m_sort->GetTapButton());
    }
}

void CUIObj_cook_window_01::Update(float seconds)
{
    if (m_update) m_update(seconds);
    // Done after the callback, so the node is hidden at the end of each update even if the
    // callback showed it.
    if (m_hiddenNode != nullptr) pel::SetNodeVisible(m_hiddenNode, false);
}

void CUIObj_cook_window_01::SetTouchEnable(bool enable)
{
    if (m_sort != nullptr) m_sort->SetTapEnable(enable);
}

void CUIObj_cook_window_01::SetRecipe(const SCookRowInfo& info)
{
    // One claims object goes through the rows from first to last, so GatherStacks sees for each
    // row what the earlier ones left in it. Being local, it starts afresh on every call; changing
    // the row order could change which stacks a row gets.
    cook::StockClaims claims;
    for (auto& row : m_rows) {
        if (row) row->SetData(info, true, &claims);
    }
    if (m_orderNode != nullptr) SetControlTextById(kOrderMessage + info.order, m_orderNode, nullptr, true);
    if (m_hiddenNode != nullptr) pel::SetNodeVisible(m_hiddenNode, false);
}

bool CUIObj_cook_window_01::AllAvailable() const
{
    // Missing rows are skipped, and rows without an ingredient report enough, so only a real
    // shortage gives false.
    for (const auto& row : m_rows) {
        if (row && !row->IsEnough()) return false;
    }
    return true;
}

CUIObj_cook_window_01_select* CUIObj_cook_window_01::GetRow(int index) const
{
    // An index out of range gives null. The window keeps ownership of the row.
    return index >= 0 && index < kRows ? m_rows[static_cast<size_t>(index)].get() : nullptr;
}

std::vector<std::vector<SCookGatherEntry>> CUIObj_cook_window_01::GetGatheredSlots() const
{
    std::vector<std::vector<SCookGatherEntry>> slots;
    // A missing row adds an empty list instead of being skipped, so position i in the result is
    // always row i. The entries are copies and do not follow a later SetRecipe.
    for (const auto& row : m_rows) slots.push_back(row ? row->GetEntries() : std::vector<SCookGatherEntry>{});
    return slots;
}
