// The conversation box's layout: open and idle animations, expression nodes, item picture.
#include "game/talk/advmenumodel.h"

#include <algorithm>
#include <span>

#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/texture/ctexture.h"
#include "storage/arc/carcmng.h"
#include "ui/cuimodel.h"
#include "ui/gamestate/itemtableview.h"

namespace {

// Holds the conversation box's layout, hangs the item model under one of its nodes and drives both
// from one frame counter. The step methods change only that counter: the opening runs it up to 30,
// the idle loop between 60 and 120. ApplyFrame then poses the layout from it and refreshes the
// transforms, so it has to follow a step before the change shows. The node and material pointers
// that Build stores belong to the models and hold only until the next Build.
constexpr int kItemHiddenNodes[] = {4, 7};
constexpr size_t kItemPictureMaterial = 1;

bool IsSide(int side) { return side == 0 || side == 1; }

} // namespace

AdvMenuModel::AdvMenuModel() = default;

// The item's top node hangs in the layout's tree: the item model goes first.
AdvMenuModel::~AdvMenuModel() { m_itemModel.reset(); }

void AdvMenuModel::Build(pel::zem::Bytes layout)
{
    // The old item model's top node hangs in the old layout, so it has to go before the layout is
    // replaced.
    m_itemModel.reset();
    m_layout = std::make_unique<pel::CUIModel>(layout);
    for (const char* name : {"pos_chara_l", "pos_chara_r", "pos_cursor"}) SetNodeTreeVisible(name, false);
    m_frame = 0.0f;
    m_selected = {0, 0};
    for (size_t side = 0; side < 2; ++side) {
        for (size_t i = 0; i < kExpressionCount; ++i) {
            pel::CBone* node = m_layout->GetNode(size_t(kExpressionNodes[side][i]));
            pel::SetNodeVisible(node, false);
            m_expressionNodes[side][i] = node;
        }
    }
    m_itemAnchor = m_layout->GetNode(kItemAnchorNode);
    pel::SetNodeVisible(m_itemAnchor, false);

    m_itemMaterial = nullptr;
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    // Without the archive manager or the entry there is no item model and the material stays null;
    // ShowItem then only switches the anchor node.
    const std::span<const uint8_t> item = arcs != nullptr ? arcs->FindEntry(kItemModel) : std::span<const uint8_t>{};
    if (!item.empty()) {
        m_itemModel = std::make_unique<pel::CUIModel>(pel::zem::Bytes(item.data(), item.size()));
        for (int node : kItemHiddenNodes) pel::SetNodeVisible(m_itemModel->GetNode(size_t(node)), false);
        m_itemMaterial = m_itemModel->GetMaterial(kItemPictureMaterial);
        if (m_itemAnchor != nullptr) pel::geom::AddChildNode(m_itemAnchor, m_itemModel->GetNode(0));
    }
    m_layout->UpdateTransforms(nullptr, true);
}

void AdvMenuModel::ApplyFrame()
{
    if (!m_layout) return;
    if (pel::CAnimation* animation = m_layout->GetAnimation(0)) animation->Apply(m_frame, 1.0f);
    m_layout->UpdateTransforms(nullptr, true);
}

bool AdvMenuModel::StepOpen(float step)
{
    // The opening plays at double speed: from frame 0 with a step of 1, the 15th call reaches 30
    // and returns true.
    m_frame += 2.0f * step;
    if (m_frame < kOpenFrame) return false;
    m_frame = kOpenFrame;
    return true;
}

void AdvMenuModel::StepIdle(float step)
{
    m_frame += step;
    // The overshoot is dropped, so 119.5 plus 1 goes to 60, not 60.5. Idling on from frame 30
    // plays 30 to 60 once before the loop.
    if (m_frame >= kIdleLoopEnd) m_frame = kIdleLoopStart;
}

pel::CBone* AdvMenuModel::GetExpressionNode(int side, int expression) const
{
    if (!IsSide(side) || expression < 0 || expression >= kExpressionCount) return nullptr;
    return m_expressionNodes[size_t(side)][size_t(expression)];
}

void AdvMenuModel::SetSelectedExpression(int side, int expression)
{
    if (IsSide(side)) m_selected[size_t(side)] = uint8_t(std::clamp(expression, 0, kExpressionCount - 1));
}

int AdvMenuModel::GetSelectedExpression(int side) const { return IsSide(side) ? m_selected[size_t(side)] : 0; }

void AdvMenuModel::ShowExpression(int side)
{
    if (!IsSide(side)) return;
    // All of the side's nodes are hidden first, because the selection may have changed since the
    // last call and the node shown then is not recorded.
    for (pel::CBone* node : m_expressionNodes[size_t(side)]) pel::SetNodeVisible(node, false);
    pel::SetNodeVisible(GetExpressionNode(side, m_selected[size_t(side)]), true);
    m_frame = kIdleLoopStart;
}

void AdvMenuModel::HideExpression(int side)
{
    // Only the node selected now is hidden, so call this before selecting another expression.
    if (IsSide(side)) pel::SetNodeVisible(GetExpressionNode(side, m_selected[size_t(side)]), false);
}

void AdvMenuModel::SetNodeTreeVisible(std::string_view name, bool visible)
{
    if (!m_layout) return;
    m_layout->ForEachNodeInSubtree(m_layout->FindNode(name),
                                   [visible](pel::CBone* node) { pel::SetNodeVisible(node, visible); });
}

void AdvMenuModel::ShowItem(int32_t item)
{
    pel::SetNodeVisible(m_itemAnchor, item != -1);
    if (item < 0 || m_itemMaterial == nullptr || m_itemMaterial->m_textures.empty()) return;
    m_itemTextureName = GetItemTableView()->GetItemIconName(item);
    pel::MaterialSampler& binding = m_itemMaterial->m_textures.front();
    binding.texture = pel::FindTexture(m_itemTextureName);
    binding.textureName = m_itemTextureName;
}

void AdvMenuModel::Draw(pel::CContext& context, const pel::geom::Camera& camera)
{
    if (m_layout) m_layout->Draw(context, camera);
    if (m_itemModel) m_itemModel->Draw(context, camera);
}
