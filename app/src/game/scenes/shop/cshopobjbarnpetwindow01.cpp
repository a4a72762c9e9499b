// The five pet places beside the peddler's confirmation panel: taken, free or locked.
#include "game/scenes/shop/cshopobjbarnpetwindow01.h"

#include <optional>
#include <string>

#include "game/scenes/shopkit/shopwindowclips.h"
#include "render/model/cbone.h"
#include "ui/cuimodel.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestate/animalhouseview.h"
#include "ui/scene/cruibasescene.h"
#include "ui/stockqueries.h"

namespace {

// Draws five pet places by switching three nodes per place on and off, from the house view and the
// ranch level. Refresh hides a place's nodes, shows the ones that fit, and keeps the look and icon
// name that the getters later return. Open and Close start the window's clips; Close leaves the
// window visible, and OnCloseDone resets the clips and hides it.
constexpr const char* kAppear = "Appear";
constexpr const char* kLeave = "Leave";
constexpr float kClipSpeed = 2.0f;

} // namespace

CShopObj_barnpet_window_01::CShopObj_barnpet_window_01(CRUIBaseScene* scene) : CRUIShopObj(scene)
{
    if (scene != nullptr) m_model = scene->LoadObjModel({kModelName}, kDrawPriority, this);
    if (m_model != nullptr) {
        const pel::UITextLabelBinding label{kCaptionNode, -1, kCaptionMessage};
        m_model->BindTextLabels(LabelMaker(), &label, 1);
        shopwindow::SetWindowClips(m_model, kModelName, true, kClipSpeed);
    }
    // Filled at once, so the getters have real places to report before the first Open.
    Refresh();
}

void CShopObj_barnpet_window_01::ShowNode(int node, bool shown)
{
    if (m_model == nullptr) return;
    if (pel::CBone* bone = m_model->GetNode(static_cast<size_t>(node))) pel::SetNodeVisible(bone, shown);
}

void CShopObj_barnpet_window_01::Refresh(const CRShopSortData* /*entry*/)
{
    AnimalHouseView* view = GetAnimalHouseView();
    const int32_t open = GetRanchLevel();
    for (int i = 0; i < kPlaces; ++i) {
        const int* nodes = kPlaceNodes[i];
        // All three nodes go off first, so a place whose state has changed keeps no frame or icon
        // from the last refresh.
        for (int k = 0; k < 3; ++k) ShowNode(nodes[k], false);
        m_icons[i] = nullptr;
        // Taken is tested before the open count: with a level of 2 and a pet in place 3, nodes 20
        // and 21 show, not the locked frame 19.
        if (view != nullptr && view->IsPetPlaceTaken(i)) {
            m_looks[i] = PlaceLook::Taken;
            ShowNode(nodes[1], true);
            ShowNode(nodes[2], true);
            // A taken place with no slot data still counts as Taken, but its icon name stays null
            // and GetPlaceIcon returns an empty string.
            if (const std::optional<PetPlace> pet = GetAnimalSlot(i)) {
                m_icons[i] = AnimalIconName(pet->kind, pet->age);
                SetAnimalIcon(pet->kind, pet->age, nodes[2]);
            }
            continue;
        }
        // At level 3 the free places 0 to 2 are open and the free places 3 and 4 are locked.
        m_looks[i] = i < open ? PlaceLook::Open : PlaceLook::Locked;
        ShowNode(i < open ? nodes[1] : nodes[0], true);
    }
}

CShopObj_barnpet_window_01::PlaceLook CShopObj_barnpet_window_01::GetPlaceLook(int place) const
{
    return place >= 0 && place < kPlaces ? m_looks[place] : PlaceLook::Locked;
}

const char* CShopObj_barnpet_window_01::GetPlaceIcon(int place) const
{
    return place >= 0 && place < kPlaces && m_icons[place] != nullptr ? m_icons[place] : "";
}

void CShopObj_barnpet_window_01::Open()
{
    if (m_model != nullptr) {
        // Leave goes off before Appear starts, so reopening after Close does not leave both clips
        // active.
        m_model->SetClipActive(kLeave, false);
        m_model->PlayClip(kAppear);
        m_model->SetClipActive(kAppear, true);
    }
    SetVisible(true);
}

void CShopObj_barnpet_window_01::Close()
{
    if (m_model == nullptr) return;
    m_model->PlayClip(kLeave);
    m_model->SetClipActive(kLeave, true);
}

void CShopObj_barnpet_window_01::OnCloseDone()
{
    shopwindow::ResetClips(m_model);
    SetVisible(false);
}
