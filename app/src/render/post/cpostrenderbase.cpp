#include "render/post/cpostrenderbase.h"

namespace pel {

namespace {
// Views are numbered so that a new one is told from the one it replaces.
StencilViewHandle g_nextStencilView = 1;
} // namespace

void CScreenRender::CreateStencilView()
{
    m_stencilView = g_nextStencilView++;
}

CSimpleTextureRender::CSimpleTextureRender() : m_spriteRenderer(true) {}

CSimpleTextureRender::~CSimpleTextureRender() { m_spriteRenderer = false; }

} // namespace pel
