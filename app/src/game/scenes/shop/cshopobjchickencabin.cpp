// How many animals live in the coop or barn, and the count of each kind.
#include "game/scenes/shop/cshopobjchickencabin.h"

#include "game/talk/cmessage.h"
#include "render/model/cbone.h"
#include "ui/cuimodel.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cruibasescene.h"

namespace {

// Fills a small panel with the animals housed, the places there are and a count per kind. The
// constructor binds empty labels, picks the barn or coop layout from the shop kind and then calls
// RefreshCounts, which writes the numbers into those labels. The layout is settled once and kept
// in m_barn, while the numbers are read from the scene on each refresh.
constexpr int32_t kEmptyMessage = 28000001;
// The icon cells: the barn's cow and sheep, the coop's hen and rabbit.
constexpr int kBarnCells[3] = {0, 1, 2};
// Listed in the order of the counts: cell 4 goes with count 0 and cell 3 with count 1.
constexpr int kCoopCells[2] = {4, 3};
// The alphabetic scripts' titles sit elsewhere.
constexpr int kAlphabeticFontGroup = 0;

// Every other shop kind gets the coop layout, as does a null scene.
bool IsBarnKind(int32_t kind) { return kind == 11 || kind == 15; }

} // namespace

CShopObj_chicken_cabin::CShopObj_chicken_cabin(CRUIBaseScene* scene, const SChickenCabinDesc& /*desc*/)
    : CRUIShopObj(scene)
{
    if (scene != nullptr) m_model = scene->LoadObjModel({kModelName}, 0, this);
    if (m_model != nullptr) {
        const pel::UITextLabelBinding labels[] = {
            {kTitleNode, -1, kTitleMessage},       {kTotalNode, -1, kEmptyMessage},
            {kSlashNode, -1, kEmptyMessage},       {kCapacityNode, -1, kEmptyMessage},
            {kCountNodes[0], -1, kEmptyMessage},   {kCountNodes[1], -1, kEmptyMessage},
            {kCountNodes[2], -1, kEmptyMessage},
        };
        m_model->BindTextLabels(LabelMaker(), labels, 7);
    }
    m_barn = scene != nullptr && IsBarnKind(scene->GetShopKind());
    if (m_barn) {
        for (int i = 0; i < 3; ++i) SetNodeValues(kIconNodes[i], kBarnCells[i], 0);
    } else {
        if (m_model != nullptr) {
            // The coop has two kinds, so the third count is hidden here and RefreshCounts leaves
            // it unwritten.
            if (pel::CBone* node = m_model->GetNode(static_cast<size_t>(kCountNodes[2]))) pel::SetNodeVisible(node, false);
        }
        for (int i = 0; i < 2; ++i) SetNodeValues(kIconNodes[i], kCoopCells[i], 0);
    }
    const CMessage* store = CMessage::GetInstance();
    if (m_model != nullptr && store != nullptr && store->GetFontGroup(-1) == kAlphabeticFontGroup) {
        // The shifts are added to the loaded positions, so they must run once per model; repeated
        // in RefreshCounts they would push the title further each time.
        if (pel::CBone* node = m_model->GetNode(0)) node->m_translation += Eigen::Vector3f(-0.15f, 0.4f, 0.0f);
        if (pel::CBone* node = m_model->GetNode(static_cast<size_t>(kTitleNode))) {
            node->m_translation += Eigen::Vector3f(0.0f, -0.02f, 0.0f);
        }
    }
    // Must come after the labels are bound and m_barn is set, since it uses both.
    RefreshCounts();
}

void CShopObj_chicken_cabin::RefreshCounts()
{
    if (m_model == nullptr || m_scene == nullptr) return;
    const auto at = [this](int node) { return m_model->GetNode(static_cast<size_t>(node)); };
    // Total 0 is the number living here and total 1 the number of places, so 3 animals in 8 places
    // read as 3 / 8.
    SetControlNumber(m_scene->GetAnimalTotal(0), at(kTotalNode));
    SetControlTextNarrow("/", at(kSlashNode));
    SetControlNumber(m_scene->GetAnimalTotal(1), at(kCapacityNode));
    SetControlNumber(m_scene->GetAnimalCount(0), at(kCountNodes[0]));
    SetControlNumber(m_scene->GetAnimalCount(1), at(kCountNodes[1]));
    if (m_barn) SetControlNumber(m_scene->GetAnimalCount(2), at(kCountNodes[2]));
}
