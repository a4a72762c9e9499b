#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "game/scenes/hud/hudforward.h"

class CAdvUILabel;

// What the field HUD's panels set up alike: their layout models, the
// textures they look up and bind, and the item count label.
namespace hudkit {

// The layout from the loaded archives, named after it; null for one not
// loaded.
std::unique_ptr<pel::CUIModel> BuildModel(const char* name);
// A missing name reads as the placeholder the cache answers with: null.
pel::CTexture* FindNamedTexture(const std::string& name);
// The material's first sampler shows the texture under that name.
void Bind(pel::CMaterial* material, pel::CTexture* texture, std::string_view name);
// The item count label at `node`: white with the dark outline, right
// aligned, empty and hidden.
void SetupCountLabel(CAdvUILabel& label, pel::CUIModel* model, const char* node);

} // namespace hudkit
