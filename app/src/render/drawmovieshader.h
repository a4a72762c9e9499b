#pragma once

#include "render/draw2d/spriterenderer.h"

namespace pel {

// The shell's quad renderer: a sprite renderer over the movie quad table
// and the shell's own "DrawMovieShader" (the sprite program, discarding
// texels whose alpha is below 0.01). Whichever "DrawMovieShader" was
// registered first is the one every renderer of that name draws with.

// The pixel stage of the shell's program (after kSpriteProgramHead).
extern const char kDrawMovieShaderPixelStage[];

// InitSpriteRenderer, then CreateMovieQuadResources; returns the renderer.
SpriteRenderer* CreateSpriteRenderer(SpriteRenderer* renderer);
// (Re)creates the quad buffer from the movie table, the program, the
// samplers and the rasterizer state; depth-state table entry 0.
void CreateMovieQuadResources(SpriteRenderer& renderer);
// DestroySpriteRenderer (the program stays registered).
void DestroySpriteRendererAt(SpriteRenderer* renderer);

} // namespace pel
