#include "render/post/cshadowmap.h"

#include <cfloat>

void CShadowMap::UpdateScroll()
{
    for (int i = 0; i < 3; ++i) {
        m_scroll[i] += m_scrollStep[i];
        if (m_scroll[i] >= FLT_MAX - m_scrollStep[i]) {
            m_scroll[i] = 0.0f;
        }
    }
}

void CShadowMap::SetQuality(int quality)
{
    if (quality >= 0 && quality <= 2) {
        m_quality = quality;
    }
}
