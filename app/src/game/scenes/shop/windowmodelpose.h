#pragma once

#include "ui/cuishopmodel.h"
#include "ui/scene/cruibaseobj.h"

namespace shopscene {

// A window's model updated without time passing, so that what a tab change
// moved or showed stands in place before the next draw; a window without a
// model is passed over.
inline void PoseWindowModel(CRUIBaseObj* window)
{
    if (window != nullptr && window->GetModel() != nullptr) window->GetModel()->UpdateAnim(0.0f);
}

} // namespace shopscene
