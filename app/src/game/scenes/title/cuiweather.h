#pragma once

#include <memory>

#include "ui/scene/cruibasescene.h"

// The base of the weather overlays: interface scenes the environment
// manager holds and updates itself, outside the task manager.
class CUIWeatherBase : public CRUIBaseScene {
public:
    explicit CUIWeatherBase(const Options& options) : CRUIBaseScene(options) {}
    ~CUIWeatherBase() override = default;
};

// The rain layout, looping its rain from the first update on; its way in
// and out are defined but never played.
class CUIWeather_Rain : public CUIWeatherBase {
public:
    static constexpr const char* kLayout = "weather_rain.zem";
    static constexpr const char* kAppearClip = "Appear_rain";
    static constexpr const char* kRepeatClip = "Repeatr_rain";
    static constexpr const char* kLeaveClip = "Leaver_rain";

    explicit CUIWeather_Rain(const Options& options);
    ~CUIWeather_Rain() override = default;

    // The environment manager's maker of the overlay.
    static std::shared_ptr<CRUIBaseScene> Make(const Options& options);
};
