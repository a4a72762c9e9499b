#include "game/field/effectmodelnames.h"

#include "effect/ceffectmng.h"

std::vector<std::string> ReadEffectModelNames(const CEffectMng& mng)
{
    std::vector<std::string> names;
    names.reserve(mng.GetModelNames().size());
    for (std::string_view name : mng.GetModelNames()) names.push_back(std::string(name) + ".zem");
    return names;
}
