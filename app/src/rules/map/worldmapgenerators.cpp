// The scene generators to and back from the world map.
#include "rules/map/worldmapgenerators.h"

namespace FARMMAIN::MAP {

// Turns a small stored value into the scene that comes next. WorldMapGenerator creates the return
// generator up front and hands it to the world map it builds; that generator later builds the
// field scene from GetStart(). The start is worked out only when Generate() runs, so it reflects
// the return storage as it stands at that moment.
MapSceneStart MapScene::Implement::Generator_ReturnFromWorldMap::GetStart() const
{
    MapSceneStart start;
    switch (m_value) {
    case 1: start.kind = 4; break;
    case 2: {
        start.kind = MapSceneStart::kReturnToMap;
        const WorldMap::ReturnStorage& s = GetStorage();
        if (s.travelRequested != 0) {
            start.result = 1;
            start.mapId = s.mapId;
            start.x = static_cast<int16_t>(static_cast<int32_t>(s.x));
            start.y = static_cast<int16_t>(static_cast<int32_t>(s.y));
        }
        break;
    }
    default: start.kind = MapSceneStart::kNormal; break;
    }
    return start;
}

std::unique_ptr<Scene> MapScene::Implement::Generator_ReturnFromWorldMap::Generate()
{
    return std::make_unique<MapScene>(m_data, GetStart());
}

MapScene::Implement::WorldMapGenerator::WorldMapGenerator(FarmMainData* data, int32_t value)
    : m_data(data), m_value(value), m_back(std::make_unique<Generator_ReturnFromWorldMap>(data, value))
{
}

std::unique_ptr<Scene> MapScene::Implement::WorldMapGenerator::Generate()
{
    // Ownership of the return generator passes to the world map here, so GetReturnGenerator()
    // gives null afterwards and a second Generate() would pass on a null generator.
    return std::make_unique<WorldMap>(m_data, std::move(m_back), m_value == 2 ? 1 : 0);
}

} // namespace FARMMAIN::MAP
