#pragma once

// The engine types the HUD panels' headers name by pointer or reference
// only.
class CRUIBaseScene;

namespace pel {
class CBone;
class CContext;
class CMaterial;
class CTexture;
class CUIModel;
namespace geom {
class Camera;
}
} // namespace pel
