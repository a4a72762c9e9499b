// The generator of the gift-wrapping counter scene.
#include "rules/scenes/wrappingselect.h"

#include "rules/scenes/viewer/wrappingselectbody.h"

namespace FARMMAIN {

std::unique_ptr<Scene> WrappingSelect::CustomGenerator::Generate()
{
    return std::make_unique<WrappingSelect>(std::move(m_back), m_data);
}

} // namespace FARMMAIN
