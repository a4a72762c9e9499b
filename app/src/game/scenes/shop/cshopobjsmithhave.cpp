// The smithy's proficiency window: the held tool, the skill's experience and material marks.
#include "game/scenes/shop/cshopobjsmithhave.h"

#include <string>

#include "game/scenes/shop/smithrules.h"
#include "game/scenes/shopkit/shopwindowclips.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "ui/cuimodel.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestate/itemtableview.h"
#include "ui/gamestate/toolview.h"
#include "ui/scene/cruibasescene.h"
#include "ui/scene/cshopobjitembig.h"

namespace {

// Turns the experience of one tool kind into a percentage, a gauge scale and four mark
// brightnesses. Show stores these in members and writes the texts and the gauge to the model at
// once. The marks take another path: the constructor hangs a hook on each mark's mesh, and
// DrawMark reads the stored brightness just before that mesh is drawn.
constexpr int32_t kFullExperience = 65535;

} // namespace

CShopObj_smith_window_have::CShopObj_smith_window_have(CRUIBaseScene* scene, const CRShopSortData* firstRow)
    : CRUIShopObj(scene), m_self(std::make_shared<CShopObj_smith_window_have*>(this))
{
    if (scene == nullptr) return;
    m_model = scene->LoadObjModel({kModelName}, 0, this);
    if (m_model != nullptr) m_model->BindPosTxtLabels(LabelMaker(), -1);
    SetItemTextById(kTitle, kTitleNode);
    SetItemTextById(kCaption, kCaptionNode);
    SetItemPosition(kGaugeNode, kGaugeX, 0.0f, 0.0f);
    m_itemPanel = shopwindow::AddItemPicture(scene, this, m_model, kItemPanelNode, firstRow);
    for (int i = 0; i < kMarks && m_model != nullptr; ++i) {
        pel::CBone* node = m_model->GetNode(static_cast<size_t>(kMarkNodes[static_cast<size_t>(i)]));
        if (node == nullptr || node->m_meshes.empty()) continue;
        // The hook keeps only a weak reference, so after the window is gone the lock fails and the
        // hook does nothing.
        std::weak_ptr<CShopObj_smith_window_have*> self = m_self;
        node->m_meshes.front()->m_preDrawHook = [self, i] {
            if (const auto window = self.lock()) (*window)->DrawMark(i);
        };
    }
}

CShopObj_smith_window_have::~CShopObj_smith_window_have() = default;

void CShopObj_smith_window_have::DrawMark(int i)
{
    const size_t n = static_cast<size_t>(i);
    const int node = kMarkNodes[n];
    SetItemTexture(GetItemTableView()->GetItemIconName(kMarkItems[n]), node);
    pel::CBone* bone = m_model != nullptr ? m_model->GetNode(static_cast<size_t>(node)) : nullptr;
    if (bone == nullptr || bone->m_meshes.empty() || bone->m_meshes.front()->m_material == nullptr) return;
    pel::CMaterial* material = bone->m_meshes.front()->m_material;
    // One value for all three channels changes the mark's brightness without changing its hue.
    for (const char* channel : {"BaseR", "BaseG", "BaseB"}) material->SetParameter(channel, m_marks[n]);
}

// Rounds to the nearest percent, but 100 is kept for full experience: 65534 gives 99.998 and
// returns 99, while 5999 gives 9.15 and returns 9.
int32_t CShopObj_smith_window_have::PercentOf(int32_t experience)
{
    if (experience >= kFullExperience) return 100;
    const double x = static_cast<double>(experience) * 100.0 / kFullExperience;
    if (x >= 99.0) return 99;
    return static_cast<int32_t>(x + 0.5);
}

float CShopObj_smith_window_have::GaugeOf(int32_t experience)
{
    // 65000 / 65535 is about 0.992 and is pulled down to 0.99; 65535 gives exactly 1.
    float scale = static_cast<float>(static_cast<double>(experience) / kFullExperience);
    // Nearly full never looks full.
    if (scale >= 0.99f && scale < 1.0f) scale = 0.99f;
    return scale;
}

void CShopObj_smith_window_have::Show(const CRShopSortData* row, int32_t toolKind)
{
    m_row = row;
    m_toolKind = toolKind;
    const int32_t tool = FindOwnedTool(toolKind, -1);
    // Without a tool of this kind the percentage, gauge and marks stay as the last Show left them;
    // only the stored row and kind have changed.
    if (tool == ToolView::kNoTool) return;
    SetOwnedToolName(toolKind, kToolNameNode, -1);
    const int32_t experience = GetToolView()->GetToolSkill(toolKind).experience;
    m_percent = PercentOf(experience);
    SetItemTextNarrow(std::to_string(m_percent) + "%", kPercentNode);
    m_gauge = GaugeOf(experience);
    if (pel::CBone* gauge = m_model != nullptr ? m_model->GetNode(kGaugeNode) : nullptr) {
        gauge->m_scale = Eigen::Vector3f(m_gauge, 1.0f, 1.0f);
    }
    // The comparison is strict: 5999 leaves the first mark at kMarkDim and 6000 lights it, and the
    // last mark needs the full 65535.
    for (size_t i = 0; i < m_marks.size(); ++i) m_marks[i] = experience > kMarkThresholds[i] ? 1.0f : kMarkDim;
    if (row != nullptr) {
        m_needShown = experience < smithy::NeededExperience(smithy::GradeOfToolId(smithy::RowToolId(row)));
        // Writes the percentage again over the plain text, now flagged when the experience is
        // below what the row's tool grade needs. Without a row the plain text stands.
        ShowColouredText(std::to_string(m_percent) + "%", kPercentNode, m_needShown, false);
    }
    if (m_itemPanel != nullptr) m_itemPanel->SetToolIcon(toolKind, CShopObj_item_big::kIconNode, -1);
}
