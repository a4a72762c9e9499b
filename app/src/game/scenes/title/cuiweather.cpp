// The weather overlays the environment manager holds, and the rain layout.
#include "game/scenes/title/cuiweather.h"

#include "ui/cuishopmodel.h"

namespace {

// Builds the rain overlay from one layout whose frames 0 to 138 are cut into three adjoining
// clips, with only the looping middle one started.
const pel::UIClipDef kRainClips[] = {
    {CUIWeather_Rain::kAppearClip, 0.0f, 23.0f, 0, 0, CUIWeather_Rain::kLayout},
    {CUIWeather_Rain::kRepeatClip, 23.0f, 115.0f, 1, 0, CUIWeather_Rain::kLayout},
    {CUIWeather_Rain::kLeaveClip, 115.0f, 138.0f, 0, 0, CUIWeather_Rain::kLayout},
};

} // namespace

CUIWeather_Rain::CUIWeather_Rain(const Options& options) : CUIWeatherBase(options)
{
    pel::CUIShopModel* model = LoadModel(kLayout, 0);
    // If the layout does not load, the constructor stops here, and Make still returns an overlay,
    // one without clips.
    if (model == nullptr) return;
    model->SetClipTable(kRainClips, int(std::size(kRainClips)));
    model->SetClipActive(kRepeatClip, true);
}

std::shared_ptr<CRUIBaseScene> CUIWeather_Rain::Make(const Options& options)
{
    return std::make_shared<CUIWeather_Rain>(options);
}
