#pragma once

#include <string>

namespace pel {
class CBone;
class CMaterial;
class CTexture;

// What the item cells and the item detail panel look up alike in their
// layouts.
namespace itemlookups {

// The material of the node's first mesh; null for a null node, one without
// meshes or a null first mesh.
CMaterial* FirstMaterialOf(const CBone* node);
// The texture of that name; an empty name, or one the cache answers with
// its placeholder, gives null.
CTexture* FindNamedTexture(const std::string& name);

} // namespace itemlookups
} // namespace pel
