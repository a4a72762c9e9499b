// The options screen's title bar on the start screen.
#include "game/scenes/menu/coptiontitlewidow.h"

#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cruibasescene.h"

namespace {
// Shows a title bar with an icon taken from a second model, switched on and off by two events.
// Create describes the window and its one label, and the constructor loads the icon, shifts its
// texture to the wanted cell and hangs it on a node of the layout. OnEvent then shows or hides the
// icon node together with opening or closing the window.
constexpr const char* kLayoutFile = "menu.zem";
constexpr const char* kIconFile = "menu_icon.zem";
constexpr int kIconPriority = 100;
constexpr float kOpenWait = 0.15f;
constexpr int32_t kTitleNode = 11;
constexpr size_t kIconAnchorNode = 7;
// The two key glyphs of the tab arrows.
constexpr size_t kGlyphNodes[] = {14, 15};
// Cell 6 of the icon atlas: the options icon.
constexpr float kIconU = 0.5f;
constexpr float kIconV = -0.25f;
} // namespace

COptionTitleWidow::COptionTitleWidow(CRUIBaseScene* scene, CUIWindowObj* parentWindow_, const SWindowObjDesc& desc)
    : CUIWindowObj(scene, parentWindow_, desc)
{
    pel::CUIShopModel* icon = scene != nullptr ? scene->LoadModel(kIconFile, kIconPriority) : nullptr;
    if (icon != nullptr) {
        // Both materials get the same shift, so whatever they draw comes from the same cell.
        for (size_t i : {size_t{0}, size_t{1}}) {
            if (pel::CMaterial* material = icon->GetMaterial(i)) {
                material->SetParameter("UTrans", kIconU);
                material->SetParameter("VTrans", kIconV);
            }
        }
        m_iconNode = icon->GetNode(0);
        // Stays hidden until kShowEvent, since the icon has its own visibility beside the window's
        // open state.
        pel::SetNodeVisible(m_iconNode, false);
    }
    // Without the layout there is nothing to hang the icon on, and it stays hidden.
    if (m_model == nullptr) return;
    for (size_t node : kGlyphNodes) pel::SetNodeVisible(m_model->GetNode(node), false);
    if (pel::CBone* anchor = m_model->GetNode(kIconAnchorNode); anchor != nullptr && m_iconNode != nullptr) {
        pel::geom::AddChildNode(anchor, m_iconNode);
    }
    // Comes after the icon is attached, so that the update reaches it through its new parent.
    m_model->UpdateTransforms(nullptr, true);
}

std::shared_ptr<CRUIBaseObj> COptionTitleWidow::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                       intptr_t /*userData*/)
{
    SWindowObjLabel title;
    title.textNodeIndex = kTitleNode;
    title.messageId = kTitleMessage;
    SWindowObjDesc desc;
    desc.SetWithoutAnimNames(kLayoutFile, 0, -1, kOpenWait, {title}, {}, {});
    return std::make_shared<COptionTitleWidow>(scene, parentWindow_, desc);
}

void COptionTitleWidow::OnEvent(CUIWindowObj* /*sender*/, int32_t event, int32_t /*parameter*/)
{
    if (event == kShowEvent) {
        pel::SetNodeVisible(m_iconNode, true);
        Open({}, false, true);
    } else if (event == kHideEvent) {
        pel::SetNodeVisible(m_iconNode, false);
        Close({}, true);
    }
}

void COptionTitleWidow::Refresh(int /*mode*/) { SelectListIndex(GetListIndex()); }
