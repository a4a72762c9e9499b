#pragma once

#include "ui/cuimodel.h"

namespace pel {
class CUIShopModel;
}

// The looks of the option windows' buttons: usable, and grey while a
// button refuses its choice.
inline constexpr pel::UIColor kOptionUsableColour{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr pel::UIColor kOptionGreyColour{0.4f, 0.4f, 0.4f, 1.0f};

// The colour multiplies every material of the layout; nothing without a
// model.
void SetLayoutBaseColour(pel::CUIShopModel* model, const pel::UIColor& colour);
