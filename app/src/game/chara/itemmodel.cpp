// Dressing a shared model as one item: its texture on the first (or second) material.
#include "game/chara/itemmodel.h"

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>

#include "game/chara/services/records.h"
#include "render/model/cappmodel.h"
#include "render/model/cmaterial.h"
#include "render/texture/ctexture.h"

namespace {

// Materials keep a view of their texture's name: the names live here.
std::string_view KeepTextureName(const std::string& name)
{
    static std::mutex mutex;
    static std::unordered_set<std::string> names;
    std::lock_guard<std::mutex> lock(mutex);
    return *names.insert(name).first;
}

void SetFirstTexture(pel::CModel& model, size_t material, pel::CTexture* texture, std::string_view name)
{
    if (material >= model.m_materials.size() || model.m_materials[material] == nullptr) return;
    std::vector<pel::MaterialSampler>& samplers = model.m_materials[material]->m_textures;
    if (samplers.empty()) return;
    samplers[0].texture = texture;
    samplers[0].textureName = name;
}

} // namespace

void LoadItemModel(CAppModel& model, int32_t item)
{
    const std::string name = GetCharaRecords()->GetItemTextureName(item);
    if (name.empty()) return;
    pel::CTexture* texture = pel::FindTexture(name);
    if (texture == nullptr || texture == pel::GetTextureFallback()) return;
    const std::string_view kept = KeepTextureName(name);
    SetFirstTexture(model, 0, texture, kept);
    if (item >= 76 && item <= 83) SetFirstTexture(model, 1, texture, kept);
}
