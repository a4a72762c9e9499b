#include "rules/scenes/wrappingselect.h"

#include "rules/scenes/viewer/wrappingselectbody.h"

namespace FARMMAIN {

std::unique_ptr<Scene> WrappingSelect::CustomGenerator::Generate()
{
    return std::make_unique<WrappingSelect>(std::move(m_back), m_data);
}

WrappingSelect::WrappingSelect(std::unique_ptr<SceneGenerator> next, FarmMainData* game)
    : m_body(std::make_unique<Implement>(game)), m_next(std::move(next))
{
}

WrappingSelect::~WrappingSelect() = default;

std::unique_ptr<SceneGenerator> WrappingSelect::Run()
{
    m_body->Run();
    return std::move(m_next);
}

} // namespace FARMMAIN
