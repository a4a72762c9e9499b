#pragma once

#include <functional>

namespace pel {

class CBlurRender;
class CBloomRender;
class CColorFilterRender;
class CContext;
class CPreDepthRender;
class CScreenRender;
class CSimpleTextureRender;
class CSMAARender;

// The shared pass objects (owned by the application system) that the
// scene owners' frame passes run; any may be null.
struct PostChain {
    CBlurRender* sceneBlur = nullptr;
    CBlurRender* shadowBlur = nullptr;
    CBlurRender* glowBlur = nullptr;
    CSMAARender* antiAlias = nullptr;
    CScreenRender* screen = nullptr;
    CColorFilterRender* colorFilter = nullptr;
    CPreDepthRender* preDepth = nullptr;
    CBloomRender* bloom = nullptr;
    CSimpleTextureRender* picture = nullptr;
};

// Where the owners above the render area find the shared pass objects:
// the application system installs a source while it lives and clears it
// when it goes. Without one the chain is empty and the passes draw nothing.
using PostChainSource = PostChain (*)();
void SetPostChainSource(PostChainSource source);
PostChain GetPostChain();

// Whose frame passes run: the field differs from the map view and title.
enum class ChainOwner { Field, MapView, Title };

using ChainHook = std::function<void(CContext&)>;

// The shadow map's pass: clears the map; true when the owner should draw
// its casters (quality above 0).
bool BeginShadowPass(CContext& context);
// After the casters: the blurred map (or, at quality 0 on the field, the
// cleared map itself) becomes the shadow texture receivers sample.
void FinishShadowMap(CContext& context, const PostChain& chain, ChainOwner owner);
// After the scene: the shadow blur's output goes back to the pool.
void ReleaseShadowBlur(const PostChain& chain);

// The scene begin: the field binds the pre-pass target with the scene
// depth, clears depth and stencil, runs `depthPrePass`, then binds the
// scene targets clearing only the colour; the others clear both.
void BeginOwnerScene(CContext& context, const PostChain& chain, ChainOwner owner,
                     const ChainHook& depthPrePass = {});
// After the scene and effects: the silhouette target with the scene depth.
void BeginSilhouettePass(CContext& context, const PostChain& chain);

// The composite chain; `overlays` draws the field's interface scenes
// (field only) before the picture.
void RunPostChain(CContext& context, const PostChain& chain, ChainOwner owner, const ChainHook& overlays = {});

} // namespace pel
