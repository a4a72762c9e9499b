#pragma once

#include <cstdint>
#include <string>

#include <Eigen/Core>

#include "ui/scene/cruibaseobj.h"

// One icon's place, as its scene computed it: town-map cells on the town
// map, map pixels of map 0 on the farm map; `extra` is the stacking index
// on the town map and the position in its list on the farm map.
struct SMapIconPlacement {
    int32_t x = 0;
    int32_t y = 0;
    int32_t kind = 0;
    int32_t extra = 0;
};
static_assert(sizeof(SMapIconPlacement) == 16);

// What an icon is built from.
struct SMapIconDesc {
    const void* reserved0 = nullptr;
    const void* reserved1 = nullptr;
    // 0: a 3-D icon of the farm map; otherwise a 2-D icon of the town map.
    uint8_t mode = 0;
    int32_t list = 0;
    int32_t index = 0;
    // May be null.
    const SMapIconPlacement* placement = nullptr;
};

// How an icon kind looks.
struct MapIconLook {
    // The picture on material 1; empty for the player's face.
    const char* texture = nullptr;
    bool nodeShown = true;
    float scale = 40.0f;
};
// Kinds below 0 and above 78 look as kind 75.
MapIconLook MapIconLookOf(int32_t kind);

// One icon of a map screen on "map_farmicon.zem": the player's face, an
// animal, a pet, a dwarf, a delivered animal or an item's place. Flat on
// the town map; standing in the farm view on the farm map, which alone
// draws it.
class CMapObj_map_farmicon : public CRUIBaseObj {
public:
    static constexpr const char* kModelName = "map_farmicon.zem";
    static constexpr const char* kTownPersonTexture = "null_tofu";
    static constexpr float kMapHalfWidth = 9.0f;
    static constexpr float kMapHalfHeight = 4.8f;
    static constexpr float kHeight = 5.0f;

    CMapObj_map_farmicon(CRUIBaseScene* scene, const SMapIconDesc& desc);

    void Draw(pel::CContext& context, const pel::geom::Camera& camera) override;
    void Update(float seconds) override;

    // The town map's flat position of cell (x, y), pinned to the map.
    static Eigen::Vector2f FlatPosition(int32_t x, int32_t y);

    uint8_t GetMode() const { return m_mode; }
    int32_t GetKind() const { return m_kind; }
    bool Is3D() const { return m_is3D != 0; }
    const Eigen::Vector4f& GetScreenPosition() const { return m_screen; }

private:
    void ApplyLook();
    void PlaceFlat();
    void PlaceInView();

    uint8_t m_mode = 0;
    [[maybe_unused]] int32_t m_list = 0;
    [[maybe_unused]] int32_t m_index = 0;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_kind = -1;
    int32_t m_extra = 0;
    Eigen::Vector4f m_screen = Eigen::Vector4f::Zero();
    uint8_t m_is3D = 0;
};
