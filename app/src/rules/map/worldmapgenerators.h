#pragma once

#include <cstdint>
#include <memory>

#include "rules/map/mapscene.h"
#include "rules/map/mapscenebody.h"
#include "rules/scenes/maps/worldmap.h"

namespace FARMMAIN::MAP {

// Back from the world map: value 0 resumes the field with code 1, value 1
// with code 4, value 2 starts it on a map, where travel leads when it was
// asked for.
class MapScene::Implement::Generator_ReturnFromWorldMap : public WorldMap::ReturnGenerator {
public:
    Generator_ReturnFromWorldMap(FarmMainData* data, int32_t value) : m_data(data), m_value(value) {}
    std::unique_ptr<Scene> Generate() override;
    // The start the field scene is built with.
    MapSceneStart GetStart() const;

private:
    FarmMainData* m_data;
    int32_t m_value;
};

// Builds the world map with its return generator; travel mode for value 2.
class MapScene::Implement::WorldMapGenerator : public SceneGenerator {
public:
    WorldMapGenerator(FarmMainData* data, int32_t value);
    std::unique_ptr<Scene> Generate() override;
    Generator_ReturnFromWorldMap* GetReturnGenerator() const { return m_back.get(); }

private:
    FarmMainData* m_data;
    int32_t m_value;
    std::unique_ptr<Generator_ReturnFromWorldMap> m_back;
};

} // namespace FARMMAIN::MAP
