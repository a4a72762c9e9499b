#pragma once

#include "ui/cuishopmodel.h"
#include "ui/scene/cbtnguide.h"
#include "ui/scene/cruibasescene.h"

// How the shop windows come and go: their Appear and Leave clips with the
// backdrop shading, and the button guide sliding away behind a talk.
namespace shopwindow {

constexpr const char* kAppear = "Appear";
constexpr const char* kLeave = "Leave";

// Appear from its start (Leave stopped first unless `stopLeave` is off),
// the backdrop shading to `shade`.
inline void PlayAppear(pel::CUIShopModel* model, float shade, bool stopLeave = true)
{
    if (model == nullptr) return;
    if (stopLeave) model->SetClipActive(kLeave, false);
    model->PlayClip(kAppear);
    model->SetClipActive(kAppear, true);
    model->m_backdropTarget.a = shade;
    model->m_backdropFading = 1;
}

// Leave from its start, the backdrop shading away.
inline void PlayLeave(pel::CUIShopModel* model)
{
    if (model == nullptr) return;
    model->PlayClip(kLeave);
    model->SetClipActive(kLeave, true);
    model->m_backdropTarget.a = 0.0f;
    model->m_backdropFading = 1;
}

// Both clips stopped and put back to their start, for the next opening.
inline void ResetClips(pel::CUIShopModel* model)
{
    if (model == nullptr) return;
    model->SetClipActive(kAppear, false);
    model->SetClipActive(kLeave, false);
    model->PlayClip(kAppear);
    model->PlayClip(kLeave);
}

inline void SlideButtonGuide(CRUIBaseScene* scene, float target)
{
    if (scene == nullptr) return;
    if (CBtnGuide* guide = scene->GetButtonGuide()) {
        guide->m_slideTarget = target;
        guide->m_sliding = true;
    }
}

} // namespace shopwindow
