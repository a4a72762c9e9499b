#include "render/fade/ctaskfade.h"

#include <cstring>

namespace pel {

namespace {

void SplatBits(float* colour, int bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    for (int i = 0; i < 4; ++i) {
        colour[i] = f;
    }
}

} // namespace

void CTaskFade::Update(float)
{
    if (m_finished) {
        return;
    }
    if (++m_frame >= m_duration) {
        m_frame = m_duration;
        m_finished = true;
    }
}

void CTaskFade::DrawTop() {}

void CTaskFade::Restart(int frames)
{
    m_duration = frames > 0 ? frames : 0;
    m_frame = 0;
    m_finished = m_duration == 0;
    if (m_type == 7) {
        m_circleClosed = true;
    } else if (m_type == 6) {
        m_circleClosed = false;
    }
}

void CTaskFade::SetFromColour(int bits) { SplatBits(m_from, bits); }
void CTaskFade::SetToColour(int bits) { SplatBits(m_to, bits); }

void CTaskFade::SetType(int type)
{
    if (type == 5) {
        type = (m_type == 6 || m_type == 7) ? 7 : 4;
    }
    m_type = type;
}

void CTaskFade::SetParamPair(int a, int b)
{
    m_paramA = a;
    m_paramB = b == 31 ? a : b;
}

} // namespace pel
