// The effect manager's model file names, and loading those models from the archives.
#include "game/field/effectmodelnames.h"

#include "effect/ceffectmng.h"
#include "storage/arc/carcmng.h"

// Turns the manager's bare model names into archive file names and builds a model for each entry
// found, skipping the rest.
std::vector<std::string> ReadEffectModelNames(const CEffectMng& mng)
{
    std::vector<std::string> names;
    names.reserve(mng.GetModelNames().size());
    for (std::string_view name : mng.GetModelNames()) names.push_back(std::string(name) + ".zem");
    return names;
}

void LoadEffectModels(CEffectMng* mng)
{
    if (mng == nullptr) return;
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    if (arcs == nullptr) return;
    for (std::string& name : ReadEffectModelNames(*mng)) {
        const std::span<const uint8_t> model = arcs->FindEntry(name);
        if (model.empty()) continue;
        // Taken before the push, so it equals the model's position in the vector; missing names
        // leave no gap: into an empty manager, with the second of three absent, the third gets
        // index 1.
        const auto index = static_cast<int32_t>(mng->m_models.size());
        mng->m_models.push_back(std::make_unique<pel::CTPeaterModel>(std::move(name), model, index));
    }
}
