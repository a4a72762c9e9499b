#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "rules/runtime/framemapper.h"
#include "rules/runtime/generalenvironment.h"
#include "rules/runtime/hardwarefade.h"
#include "rules/runtime/objfile.h"
#include "rules/runtime/scene/scene.h"
#include "rules/scenes/bodyscene.h"
#include "rules/runtime/spriteanim.h"

namespace FARMMAIN {

struct FarmMainData;

// One placed icon of the farm map or the world map, in map pixels.
struct MapIconSprite {
    int32_t x = 0;
    int32_t y = 0;
    int32_t kind = 0;
    SpriteAnim anim{};
};

// Who is inside one farm building, by icon kind, in three lists: people,
// dwarfs and things; barn animals; coop animals and places.
struct FarmMapIconGroup {
    std::array<std::vector<int32_t>, 3> lists;
    void Add(int32_t kind);
};

// The rule layer's picture of the whole farm, scrolled through the screen,
// with icons where people, animals and things are.
class FarmMap : public Scene {
public:
    class Implement;

    using CustomGenerator = RecordSceneGenerator<FarmMap>;

    // `data` is read only and not owned; `next` is handed back by Run.
    FarmMap(FarmMainData* data, std::unique_ptr<SceneGenerator> next);
    ~FarmMap() override;
    std::unique_ptr<SceneGenerator> Run() override;
    Implement& GetBody() { return *m_body; }

private:
    std::unique_ptr<Implement> m_body;
};

class FarmMap::Implement : public GeneralEnvironment {
public:
    static constexpr int32_t kMaxScrollX = 0x11000;
    static constexpr int32_t kMaxScrollY = 0xC000;
    enum Arrow : uint32_t { kArrowUp = 1, kArrowDown = 2, kArrowRight = 4, kArrowLeft = 8 };
    struct Origin {
        int32_t mapId;
        int32_t x;
        int32_t y;
    };
    static constexpr std::array<Origin, 4> kGroups = {{{30, 120, 16}, {18, 72, 216}, {38, 248, 16}, {10, 376, 16}}};

    Implement(FarmMainData* data, std::unique_ptr<SceneGenerator> next);
    ~Implement() override;

    std::unique_ptr<SceneGenerator> Run();
    void DrawFarm();
    void Scroll(int32_t dx, int32_t dy);
    void PlaceIcon(int32_t mapId, int32_t x, int32_t y, int32_t kind);
    void LayoutGroup(int32_t group);
    void DrawIcons();
    // A 64 x 44 layer map from a packed one into four screen blocks.
    void UnpackLayer(uint32_t firstBlock, const void* packed);
    void SetPaletteBank(uint32_t firstBlock, int32_t x, int32_t y, int32_t width, int32_t height, uint16_t bank);
    // Nothing calls these three: Run and DrawFarm do the same inline.
    void CopyTileBlock(uint32_t firstBlock, int32_t x, int32_t y, int32_t width, int32_t height, const uint16_t* codes);
    void FadeIn();
    void FadeOut();

    int32_t GetScrollX() const { return m_scrollX; }
    int32_t GetScrollY() const { return m_scrollY; }
    const std::vector<MapIconSprite>& GetIcons() const { return m_icons; }
    const FarmMapIconGroup& GetGroup(int g) const { return m_groups[static_cast<std::size_t>(g & 3)]; }
    // Arrows and icons the last frame drew.
    uint32_t GetShownArrows() const { return m_shownArrows; }
    int32_t GetDrawnIcons() const { return m_drawnIcons; }
    uint32_t GetIconKinds() const { return m_iconFile.GetCount(AOBCONV::cObjFile::kAnimations); }
    // The tile code at (column, row) of a 64 x 44 layer from `firstBlock`.
    static uint16_t LayerCode(uint32_t firstBlock, int32_t column, int32_t row);

private:
    void Fade(bool in);
    void PlaceIcons();
    void PlaceAt(int32_t x, int32_t y, int32_t kind);
    void CopyCodes(uint32_t firstBlock, int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* codes);
    void CopyTileSet(uint32_t resource, int32_t set, uint32_t firstTile);

    FarmMainData* m_data;
    std::unique_ptr<SceneGenerator> m_next;
    int32_t m_scrollY = 0;
    int32_t m_scrollX = 0;
    ObjFrameUtil::FrameMapper m_mapper;
    AOBCONV::cObjFile m_arrowFile;
    std::array<SpriteAnim, 4> m_arrows{};
    AOBCONV::cObjFile m_iconFile;
    std::vector<MapIconSprite> m_icons;
    std::array<FarmMapIconGroup, 4> m_groups;
    HardwareFade::Task m_fade;
    uint32_t m_shownArrows = 0;
    int32_t m_drawnIcons = 0;
};

} // namespace FARMMAIN
