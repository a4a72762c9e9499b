#pragma once

#include <cstdint>

#include "sys/csingleton.h"

// The shadow map: the image the shadow casters draw into from the light's
// view, its strength, quality and the drift of the field's projector.
// Its targets and drawing come with the renderer and the models.
class CShadowMap : public pel::CSingleton<CShadowMap> {
public:
    CShadowMap() = default;
    ~CShadowMap() override = default;

    // Sets up the depth and colour targets of that size class.
    void SetUp(int32_t sizeClass) { m_sizeClass = sizeClass; }
    int32_t GetSizeClass() const { return m_sizeClass; }
    // Advances the scroll values by their steps; one that would reach the
    // float limit starts again at 0.
    void UpdateScroll();
    void OnResize() {}
    // 0..2; larger values are ignored.
    void SetQuality(int quality);
    int GetQuality() const { return m_quality; }

    float m_strength = 0.0f;
    float m_scroll[3] = {};
    float m_scrollStep[3] = {};

private:
    int32_t m_sizeClass = -1;
    int m_quality = 1;
};
