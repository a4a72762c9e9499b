// One row of a shop's goods list: icon, name, price, the "new" badge and the cursor look.
#include "game/scenes/shop/cshopobjzakkaselect.h"

#include <cmath>
#include <numbers>

#include "game/scenes/shopkit/shopwindowclips.h"
#include "render/model/cbone.h"
#include "storage/playdata/cplaydata.h"
#include "ui/crmenudata.h"
#include "ui/crshopsortdata.h"
#include "ui/cuibutton.h"
#include "ui/cuimanager.h"
#include "ui/cuimodel.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestate/houseview.h"
#include "ui/scene/cruibasescene.h"

namespace {

// Builds a list row from its own model and repaints it each time the owner hands it another goods
// entry. SelectItem decides visibility, touch and cursor look, then passes the entry to SetRow,
// which fills in price, name, icon and badge and picks the colours. The new badge lives in
// playdata flags: SetCurrentItemId remembers an item, and the next SelectItem with an entry clears
// that item's flag before the badge is redrawn. UpdateCursorBlink runs apart from this and moves
// the alpha of one material.
constexpr int32_t kEmptyMessage = 28000001;
// Node 25 is also kNewNode, so the badge starts hidden and UpdateNewBadge turns it on when the
// flag is set.
constexpr int kHiddenNodes[] = {25, 13, 20, 5, 7, 23};
constexpr pel::UIColor kGrey{0.5f, 0.5f, 0.5f, 1.0f};
constexpr pel::UIColor kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr pel::UIColor kRefusedRed{1.0f, 0.23529f, 0.23529f, 1.0f};
constexpr float kPulseStep = 0.05f;

} // namespace

void CShopObj_zakka_select::CZakkaSelectObjTouch::OnEvent(CUIWindowObj* /*sender*/, int32_t event,
                                                          int32_t /*parameter*/)
{
    if (m_scene != nullptr) m_scene->OnTouchEvent(event, 0);
}

// An entry whose kGoods word is 0 gives -1 even if it has a goods id. Callers test for a negative
// value before touching the flags.
int32_t CShopObj_zakka_select::ItemIdOf(const CRShopSortData* entry)
{
    const ShopParamRow* row = entry != nullptr ? entry->GetRow() : nullptr;
    if (row == nullptr || row->Word(ShopParamRow::kGoods) == 0) return -1;
    return row->Word(ShopParamRow::kGoodsId);
}

CShopObj_zakka_select::CShopObj_zakka_select(CRUIBaseScene* scene, const SZakkaSelectDesc& desc) : CRUIShopObj(scene)
{
    // 1 and 2. A label finds its node from the model's root: the labels are
    // bound before the row hangs under its list.
    if (scene != nullptr) m_model = scene->LoadObjModel({kModelName}, 0, this);
    if (m_model != nullptr) {
        const pel::UITextLabelBinding labels[] = {{kNameNode, 1, kEmptyMessage}, {kPriceNode, 2, kEmptyMessage}};
        m_model->BindTextLabels(LabelMaker(), labels, 2);
    }
    if (m_model != nullptr && desc.parentNode != nullptr) {
        if (pel::CBone* root = m_model->GetNode(0)) pel::geom::AddChildNode(desc.parentNode, root);
    }
    m_parent = desc.parent;
    // 3.
    for (int node : kHiddenNodes) ShowNode(node, false);
    m_jobGrey = desc.jobGrey;
    if (!desc.showPrice) ShowNode(kPriceNode, false);
    // The index must be set before the touch area and SelectItem below, since both read it: row 2
    // registers its area with 0x41F30002, and SelectItem compares the cursor row with it.
    m_rowIndex = desc.rowIndex;
    // 4.
    m_touch = shopwindow::AddRowTouch<CZakkaSelectObjTouch>(scene, this, m_model, kTouchNode,
                                                            kTouchEventBase + m_rowIndex);
    // 5.
    SelectItem(desc.firstRow, 0);
    m_pulseStep = 0;
    m_pulse = 0.0f;
}

// The scene's touch group keeps the area; its tap button leaves the
// scene's controls with the row.
CShopObj_zakka_select::~CShopObj_zakka_select()
{
    if (m_touch == nullptr) return;
    m_touch->SetParent(nullptr);
    if (m_touch->GetTapButton() != nullptr && m_scene != nullptr) {
        m_scene->GetUIManager().RemoveControl(m_touch->GetTapButton());
    }
}

void CShopObj_zakka_select::ShowNode(int node, bool shown)
{
    if (m_model == nullptr) return;
    if (pel::CBone* bone = m_model->GetNode(static_cast<size_t>(node))) pel::SetNodeVisible(bone, shown);
}

void CShopObj_zakka_select::SetTouchEnable(bool enable)
{
    if (m_touch != nullptr) m_touch->SetTouchEnable(enable);
}

// The mark cleared here belongs to the item remembered by SetCurrentItemId, not to the entry
// passed in. It goes before SetRow so that the badge drawn there already sees the cleared flag.
// With a null entry the row hides, yet SetRow still runs so that m_entry does not keep the old
// goods.
void CShopObj_zakka_select::SelectItem(const CRShopSortData* entry, int32_t cursorRow, const std::u16string* text)
{
    if (entry != nullptr) {
        // 1.
        SetVisible(true);
        SetTouchEnable(true);
        ClearNewMark();
        const bool cursor = cursorRow == m_rowIndex;
        for (int node : kCursorNodes) ShowNode(node, cursor);
        ShowNode(kFrameNode, !cursor);
    } else {
        // 2.
        SetVisible(false);
        SetTouchEnable(false);
    }
    // 3.
    SetRow(entry, text);
}

void CShopObj_zakka_select::SetMaterialsColour(float r, float g, float b, float a)
{
    if (m_model == nullptr) return;
    const float values[4] = {r, g, b, a};
    const int params[4] = {pel::CUIShopModel::kBaseR, pel::CUIShopModel::kBaseG, pel::CUIShopModel::kBaseB,
                           pel::CUIShopModel::kBaseAlpha};
    for (size_t m = 0; m < m_model->m_materialParams.size(); ++m) {
        // The cursor pulse owns its material's alpha.
        if (m == kPulseMaterial) continue;
        for (size_t i = 0; i < 4; ++i) {
            if (float* p = m_model->m_materialParams[m][static_cast<size_t>(params[i])]) *p = values[i];
        }
    }
}

// Grey wins over red: sold-out goods, or a running building order on a jobGrey row, skip the
// refuse predicate altogether. A refused entry keeps white materials and only its name turns red.
// With neither an entry nor a text the name label is left as it was.
void CShopObj_zakka_select::SetRow(const CRShopSortData* entry, const std::u16string* text)
{
    // 1.
    m_entry = entry;
    SetPriceText(entry, kPriceNode, GetMoney());
    // 2., 3.
    const bool jobRunning = m_jobGrey && GetHouseView()->IsBuildingOrderRunning();
    pel::UIColor name = kWhite;
    if (entry != nullptr && (entry->IsSoldOut() || jobRunning)) {
        name = kGrey;
        SetMaterialsColour(kGrey.r, kGrey.g, kGrey.b, kGrey.a);
        SetControlColorAt(NodeOf(kPriceNode), kGrey);
    } else {
        SetMaterialsColour(kWhite.r, kWhite.g, kWhite.b, kWhite.a);
        if (entry != nullptr && m_refuse && m_refuse(entry, this)) name = kRefusedRed;
    }
    // 4.
    UpdateNewBadge();
    // 5.
    if (text != nullptr) {
        SetItemText(*text, kNameNode, &name);
    } else if (entry != nullptr) {
        SetItemName(entry, kNameNode);
        SetControlColorAt(NodeOf(kNameNode), name);
    }
    // 6.
    SetItemIcon(entry, kIconNode);
    // Only the direction is reset, so the pulse rises again from its present value instead of
    // jumping to 0.
    m_pulseStep = 0;
}

// Counts calls, not seconds: m_pulse takes about 20 calls from 0 to 1 and as many back. The alpha
// is 1 minus a quarter sine of it, so a pulse of 0 gives 1, 0.5 gives about 0.29 and 1 gives 0. A
// hidden row keeps its pulse where it stopped.
void CShopObj_zakka_select::UpdateCursorBlink()
{
    if (!IsVisibleInTree()) return;
    if (m_pulseStep == 0) {
        m_pulse += kPulseStep;
        if (m_pulse >= 1.0f) {
            m_pulse = 1.0f;
            m_pulseStep = 1;
        }
    } else {
        m_pulse -= kPulseStep;
        if (m_pulse <= 0.0f) {
            m_pulse = 0.0f;
            m_pulseStep = 0;
        }
    }
    if (m_model == nullptr || kPulseMaterial >= m_model->m_materialParams.size()) return;
    const float eased = std::sin(m_pulse * std::numbers::pi_v<float> * 0.5f);
    if (float* alpha = m_model->m_materialParams[kPulseMaterial][pel::CUIShopModel::kBaseAlpha]) *alpha = 1.0f - eased;
}

void CShopObj_zakka_select::SetCurrentItemId(const CRShopSortData* entry) { m_currentItem = ItemIdOf(entry); }

// The remembered id is kept after the flag is cleared, so later calls clear the same flag again
// until SetCurrentItemId changes it.
void CShopObj_zakka_select::ClearNewMark()
{
    if (m_currentItem < 0) return;
    if (CPlaydata* playdata = GetPlaydata()) playdata->SetFlag(kNewMarkFlags, m_currentItem, false);
}

void CShopObj_zakka_select::UpdateNewBadge()
{
    if (m_entry == nullptr) return;
    const int32_t item = ItemIdOf(m_entry);
    CPlaydata* playdata = GetPlaydata();
    ShowNode(kNewNode, item >= 0 && playdata != nullptr && playdata->TestFlag(kNewMarkFlags, item));
}
