// Lookups the item cells and the item detail panel share: first material and named textures.
#include "ui/items/itemlookups.h"

#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "render/texture/ctexture.h"

namespace pel::itemlookups {

CMaterial* FirstMaterialOf(const CBone* node)
{
    if (node == nullptr || node->m_meshes.empty() || node->m_meshes.front() == nullptr) return nullptr;
    return node->m_meshes.front()->m_material;
}

CTexture* FindNamedTexture(const std::string& name)
{
    if (name.empty()) return nullptr;
    CTexture* texture = FindTexture(name);
    return texture != GetTextureFallback() ? texture : nullptr;
}

} // namespace pel::itemlookups
