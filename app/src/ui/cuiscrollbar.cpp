/*
 * Stands a scroll bar layout in for a placeholder node of a window and keeps its thumb in step
 * with a paged list. Setup measures and hides the placeholder, hangs the bar's model under the
 * placeholder's parent and gathers pointers to its alpha values. BindToList then puts callbacks on
 * the list: a rebuild runs SetRange, which sizes or greys the thumb, and a scroll runs
 * SetPosition. SetPosition works from the lengths and counts SetRange stored, so the range has to
 * be set first.
 */
#include "ui/cuiscrollbar.h"

#include <algorithm>
#include <cmath>

#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "storage/arc/carcmng.h"
#include "sys/releasedeferred.h"
#include "ui/cruisortbase.h"
#include "ui/cuimanager.h"
#include "ui/cuimodel.h"

namespace pel {

namespace {

// Track and thumb art: a middle piece of 64 units between two ends of 20.
constexpr float kEndPieces = 40.0f;
constexpr float kMiddlePiece = 64.0f;
// Longer than the two ends together, so the thumb's middle scale stays at least (50 - 40) / 64 and
// its reciprocal stays finite.
constexpr float kMinThumb = 50.0f;
constexpr float kGreyAlpha = 0.3f;

enum BarNode : int { kTrack = 1, kTrackTop = 4, kTrackBottom = 7, kThumb = 10, kThumbTop = 12, kThumbBottom = 14 };

} // namespace

CUIScrollBar::~CUIScrollBar()
{
    // The list's callbacks hold a plain pointer to this bar, so they must go before it does.
    UnbindList();
    // The hand-over takes the bar's tree off the owner's node.
    ReleaseDeferred(m_barModel.release());
}

void CUIScrollBar::DetachFromOwner()
{
    // Only the link to the owner is cut; the bar keeps its model and its alpha pointers.
    if (m_barModel && m_barModel->m_root.GetParent() != nullptr) {
        RemoveChildNode(m_barModel->m_root.GetParent(), &m_barModel->m_root);
    }
    m_anchorNode = nullptr;
    m_model = nullptr;
}

std::string CUIScrollBar::DescribeGuest() const
{
    std::string text = "the scroll bar ";
    text.append(kLayoutName);
    return text;
}

void CUIScrollBar::OnGuestDetached(geom::Transform* node)
{
    if (m_barModel && node == &m_barModel->m_root) DetachFromOwner();
}

CUIScrollBar* CUIScrollBar::CreateForList(CModel* owner, int nodeIndex, bool visible, CUIManager* manager,
                                          CRUISortBase* list)
{
    auto* bar = new CUIScrollBar();
    bar->Setup(owner, nodeIndex);
    bar->SetVisible(visible);
    if (manager) manager->AddControl(bar);
    // Bound last: SetRange needs the model and the track length from Setup.
    bar->BindToList(list);
    return bar;
}

void CUIScrollBar::SetBarScaleY(int node, float scale)
{
    if (CBone* b = m_barModel ? m_barModel->GetNode(size_t(node)) : nullptr) b->m_scale.y() = scale;
}

void CUIScrollBar::SetAlphas(float alpha)
{
    for (const AlphaParam& p : m_alphaParams) *p.value = alpha;
}

void CUIScrollBar::Setup(CModel* owner, int nodeIndex)
{
    CArcMng* arcs = CArcMng::GetInstance();
    const std::span<const uint8_t> image = arcs ? arcs->FindEntry(kLayoutName) : std::span<const uint8_t>{};
    CBone* placeholder = owner && nodeIndex >= 0 ? owner->GetNode(size_t(nodeIndex)) : nullptr;
    // Leaving here on a new bar means no model: SetRange then only stores the counts and DrawBar
    // draws nothing.
    if (image.empty() || !placeholder) return;

    m_model = owner;
    m_anchorNode = placeholder->GetParent();
    if (!placeholder->m_meshes.empty() && placeholder->m_meshes.front()) {
        const CMeshDraw& box = *placeholder->m_meshes.front();
        // Box sizes are taken times 100, so a height of 3 becomes a track of 300; SetPosition
        // divides by 100 on the way back.
        m_width = (box.max.x() - box.min.x()) * 100.0f;
        m_trackLength = (box.max.y() - box.min.y()) * 100.0f;
    }
    SetNodeVisible(placeholder, false);
    placeholder->m_scale = Eigen::Vector3f::Zero();

    // Setup may run again. The old model leaves the tree first, and the alpha pointers are cleared
    // because they point into its materials.
    if (m_barModel && m_barModel->m_root.GetParent()) RemoveChildNode(m_barModel->m_root.GetParent(), &m_barModel->m_root);
    ReleaseDeferred(m_barModel.release());
    m_alphaParams.clear();
    m_barModel = std::make_unique<CUIModel>(zem::Bytes(image.data(), image.size()));
    m_barModel->m_name = kLayoutName;
    if (m_anchorNode) AddGuestNode(m_anchorNode, &m_barModel->m_root, this);
    // The sort below reads world depth, so the matrices must be computed first. Meshes of equal
    // depth keep their layout order.
    m_barModel->UpdateTransformsFromParent(true);
    std::stable_sort(m_barModel->m_meshes.begin(), m_barModel->m_meshes.end(), [](const auto& a, const auto& b) {
        const float za = a && a->m_node ? a->m_node->m_world(2, 3) : 0.0f;
        const float zb = b && b->m_node ? b->m_node->m_world(2, 3) : 0.0f;
        return za < zb;
    });

    // A track no longer than its ends has no middle to stretch.
    const float s = (m_trackLength - kEndPieces) / kMiddlePiece;
    // A track of 360 gives s = 5: the middle is scaled by 5 and the ends by 0.2, so the products
    // stay 1.
    if (s > 0.0f) {
        SetBarScaleY(kTrack, s);
        SetBarScaleY(kTrackTop, 1.0f / s);
        SetBarScaleY(kTrackBottom, 1.0f / s);
    } else {
        SetBarScaleY(kTrack, 0.0f);
    }

    std::vector<float*> targets;
    for (const auto& m : m_barModel->m_materials) {
        targets.clear();
        if (m) m->CollectParameterTargets("BaseAlpha", targets);
        for (float* t : targets) {
            if (t) m_alphaParams.push_back({t, *t});
        }
    }
}

// With a track of 300, 10 rows of 40 give a thumb of 75; 10 of 200 would give 15 and are raised to
// 50.
void CUIScrollBar::SetRange(int visible, int total)
{
    m_total = total;
    m_visibleCount = std::min(visible, total);
    if (!m_barModel) return;
    // An empty list shows the greyed bar.
    m_thumbLength = total > 0 ? std::max(float(m_visibleCount) * m_trackLength / float(total), kMinThumb) : kMinThumb;
    // When all rows fit there is nothing to scroll: the thumb is scaled to zero and the bar
    // greyed.
    if (total > 0 && m_visibleCount < total) {
        const float t = (m_thumbLength - kEndPieces) / kMiddlePiece;
        SetBarScaleY(kThumb, t);
        SetBarScaleY(kThumbTop, 1.0f / t);
        SetBarScaleY(kThumbBottom, 1.0f / t);
        SetAlphas(1.0f);
    } else {
        SetBarScaleY(kThumb, 0.0f);
        SetBarScaleY(kThumbTop, 0.0f);
        SetBarScaleY(kThumbBottom, 0.0f);
        SetAlphas(kGreyAlpha);
    }
}

void CUIScrollBar::SetPosition(int firstVisible)
{
    // Offsets run from the centre of the track. Track 300 and thumb 75 leave 225 free; with 30
    // rows of travel, row 0 gives 112.5, row 10 gives 37.5 and row 30 gives -112.5.
    const float free = m_trackLength - m_thumbLength;
    const int span = m_total - m_visibleCount;
    float y = free * 0.5f - (float(std::clamp(firstVisible, 0, std::max(span, 0))) / float(span)) * free;
    // Without travel the division above has a zero or negative divisor; the result is replaced by
    // the centre.
    if (!std::isfinite(y) || span <= 0) y = 0.0f;
    if (CBone* thumb = m_barModel ? m_barModel->GetNode(kThumb) : nullptr) thumb->m_translation.y() = y / 100.0f;
}

void CUIScrollBar::BindToList(CRUISortBase* list)
{
    if (!list) return;
    UnbindList();
    m_list = list;
    list->onRebuild = [this](CRUISortBase& l) { SetRange(l.GetVisibleRows(), l.GetRowCount()); };
    list->onScroll = [this](CRUISortBase& l) { SetPosition(l.GetFirstRow()); };
    // A list that goes first clears the pointer, so UnbindList won't touch it later.
    list->onDestroy = [this](CRUISortBase&) { m_list = nullptr; };
    // The callbacks report later changes only, so the current state is applied here, range before
    // position.
    SetRange(list->GetVisibleRows(), list->GetRowCount());
    SetPosition(list->GetFirstRow());
}

void CUIScrollBar::UnbindList()
{
    if (!m_list) return;
    m_list->onRebuild = nullptr;
    m_list->onScroll = nullptr;
    m_list->onDestroy = nullptr;
    m_list = nullptr;
}

void CUIScrollBar::Update() { m_barFlags &= ~kBarDirty; }

void CUIScrollBar::Draw(CContext& context, const geom::Camera& camera)
{
    // CUIShopModel::AttachScrollBar clears m_drawSelf and the window calls DrawBar itself, which
    // keeps the bar from being drawn twice.
    if (m_drawSelf) DrawBar(context, camera);
}

void CUIScrollBar::DrawBar(CContext& context, const geom::Camera& camera)
{
    if (!m_barModel) return;
    const float a = m_alphaQuery ? m_alphaQuery() : 1.0f;
    std::vector<float> saved;
    saved.reserve(m_alphaParams.size());
    // The factor is applied to the live material values for one draw and undone afterwards;
    // otherwise a factor of 0.5 would halve the bar's alpha again at every draw.
    for (const AlphaParam& p : m_alphaParams) {
        saved.push_back(*p.value);
        *p.value *= a;
    }
    m_barModel->Draw(context, camera);
    for (size_t i = 0; i < m_alphaParams.size(); ++i) *m_alphaParams[i].value = saved[i];
}

} // namespace pel
