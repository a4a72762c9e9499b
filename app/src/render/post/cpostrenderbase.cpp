#include "render/post/cpostrenderbase.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace pel {

namespace {
// Views are numbered so that a new one is told from the one it replaces.
StencilViewHandle g_nextStencilView = 1;

using Matrix = std::array<float, 16>;
constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

std::array<Matrix, CColorFilterRender::kFilterCount>& FilterTable()
{
    static std::array<Matrix, CColorFilterRender::kFilterCount> table = [] {
        std::array<Matrix, CColorFilterRender::kFilterCount> t;
        t.fill(kIdentity);
        return t;
    }();
    return table;
}
} // namespace

void CColorFilterRender::SetFilter(int32_t type)
{
    // The type comes from the event scripts.
    if (type < 0 || type >= kFilterCount) {
        return;
    }
    m_filterType = type;
    Matrix m{};
    switch (type) {
    case kBrightness: {
        const float a = m_brightness + 1.0f;
        m = {a, 0, 0, 0, 0, a, 0, 0, 0, 0, a, 0, 0, 0, 0, 0};
        break;
    }
    case kEmboss: {
        const float f = m_emboss;
        m = {-2 * f, -f, 0, 0, -f, 0, f, 0, 0, f, 2 * f, 0, 0, 0, 0, 0};
        break;
    }
    case kContrast: {
        const float b = std::max(0.0f, m_contrast) + 1.0f;
        const float c = (b - 1.0f) * -128.0f / 255.0f;
        m = {b, 0, 0, 0, 0, b, 0, 0, 0, 0, b, 0, c, c, c, c};
        break;
    }
    default:
        m = FilterTable()[static_cast<std::size_t>(type)];
        break;
    }
    std::memcpy(m_matrix, m.data(), sizeof m_matrix);
}

void CColorFilterRender::SetFilterTableEntry(int32_t type, const float (&matrix)[16])
{
    if (type <= 0 || type >= kFilterCount) {
        return;
    }
    std::copy(std::begin(matrix), std::end(matrix), FilterTable()[static_cast<std::size_t>(type)].begin());
}

void CScreenRender::CreateStencilView()
{
    m_stencilView = g_nextStencilView++;
}

CSimpleTextureRender::CSimpleTextureRender() : m_spriteRenderer(true) {}

CSimpleTextureRender::~CSimpleTextureRender() { m_spriteRenderer = false; }

} // namespace pel
