// The big item panel of the shop and storage screens: icon, name, clips and backdrop.
#include "ui/scene/cshopobjitembig.h"

#include <algorithm>
#include <iterator>

#include "render/model/cbone.h"
#include "ui/cuimodel.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cruibasescene.h"

namespace {

// Loads the panel's model, hangs it below a given node and shows one item's icon, with the name
// labels hidden on request. What happens over time is left to a replaceable state function that
// Update calls with the panel and the elapsed seconds. A clip is started, polled until its rate
// passes a threshold, and then switched off by a separate call; starting one also sets the
// backdrop fading.
constexpr int kRootNode = 0;
constexpr int kInnerNode = 1;
constexpr int kNameNode = 4;
constexpr int kNamePartNode = 7;
// Slightly below 1, so the end is recognised without the rate having to reach 1 exactly.
constexpr float kClipDone = 0.99f;

// Unlike an index from a caller, the ones used here are fixed and not negative, so only the model
// is tested.
pel::CBone* NodeAt(pel::CUIShopModel* model, int index)
{
    return model != nullptr ? model->GetNode(static_cast<size_t>(index)) : nullptr;
}

} // namespace

CShopObj_item_big::CShopObj_item_big(CRUIBaseScene* scene, const SItemBigDesc& desc) : CRUIShopObj(scene)
{
    if (scene != nullptr) m_model = scene->LoadObjModel({kModelName}, 0, this);
    m_parent = desc.parent;
    if (pel::CBone* inner = NodeAt(m_model, kInnerNode)) inner->m_translation = Eigen::Vector3f::Zero();
    if (m_model != nullptr) {
        // The label finds its node by name below the model's root: made
        // before the root hangs elsewhere.
        const pel::UITextLabelBinding name{kNameNode, 0, 28000000};
        m_model->BindTextLabels(LabelMaker(), &name, 1);
        if (!desc.showName) {
            // The name label is bound in either case; without showName its two nodes are merely
            // made invisible.
            for (int node : {kNameNode, kNamePartNode}) {
                if (pel::CBone* bone = NodeAt(m_model, node)) pel::SetNodeVisible(bone, false);
            }
        }
    }
    if (pel::CBone* root = NodeAt(m_model, kRootNode); root != nullptr && desc.parentNode != nullptr) {
        pel::geom::AddChildNode(desc.parentNode, root);
    }
    // Tests whether an item is given, not its value, so item 0 still wins over the shop entry.
    if (desc.item) {
        SetMainItemIcon(desc.item);
    } else {
        SetItemIcon(desc.shopEntry);
    }
    SetStateFn(&EmptyState);
}

void CShopObj_item_big::Update(float seconds)
{
    if (stateFn != nullptr) stateFn(*this, seconds);
}

// The work area is zeroed on every change, even to the same function. A state that switches to the
// next must read what it still needs from there first, and store values for the next one only
// afterwards.
void CShopObj_item_big::SetStateFn(StateFn fn)
{
    stateFn = fn != nullptr ? fn : &EmptyState;
    std::fill(std::begin(stateWork), std::end(stateWork), uint8_t{0});
}

void CShopObj_item_big::SetItemIcon(const CRShopSortData* entry) { CRUIShopObj::SetItemIcon(entry, kIconNode); }

void CShopObj_item_big::SetMainItemIcon(std::optional<int32_t> item) { CRUIShopObj::SetMainItemIcon(item, kIconNode); }

void CShopObj_item_big::SetIconByItemId(int32_t item) { CRUIShopObj::SetIconByItemId(item, kIconNode); }

void CShopObj_item_big::SetIconTexture(pel::CTexture* texture) { SetNodeTextureName(texture, kIconNode); }

pel::CBone* CShopObj_item_big::GetIconNode() const { return NodeAt(m_model, kIconNode); }

// Both clips share this path and differ in the backdrop's target alpha: 0.6 on appearing, 0 on
// leaving. Only the target and the fading mark are set here, not the present alpha.
void CShopObj_item_big::Play(const char* clip, float backdropAlpha)
{
    if (m_model == nullptr) return;
    m_model->PlayClip(clip);
    m_model->SetClipActive(clip, true);
    m_model->m_backdropTarget.a = backdropAlpha;
    m_model->m_backdropFading = 1;
}

void CShopObj_item_big::PlayAppear() { Play(kAppearClip, kBackdropAlpha); }

bool CShopObj_item_big::IsAppearDone() { return GetAnimationRate(kAppearClip) > kClipDone; }

// Switches off the clip alone; the backdrop keeps its target.
void CShopObj_item_big::StopAppear()
{
    if (m_model != nullptr) m_model->SetClipActive(kAppearClip, false);
}

void CShopObj_item_big::PlayLeave() { Play(kLeaveClip, 0.0f); }

bool CShopObj_item_big::IsLeaveDone() { return GetAnimationRate(kLeaveClip) > kClipDone; }

void CShopObj_item_big::StopLeave()
{
    if (m_model != nullptr) m_model->SetClipActive(kLeaveClip, false);
}
