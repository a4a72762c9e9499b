// The option windows' button looks: the layout's base colour.
#include "game/scenes/menu/optionlook.h"

#include "ui/cuishopmodel.h"

void SetLayoutBaseColour(pel::CUIShopModel* model, const pel::UIColor& colour)
{
    if (model == nullptr) return;
    const float rgb[3] = {colour.r, colour.g, colour.b};
    for (const auto& params : model->m_materialParams) {
        for (size_t i = 0; i < 3; ++i) {
            if (float* c = params[pel::CUIShopModel::kBaseR + i]) *c = rgb[i];
        }
    }
}
