#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "rules/runtime/framemapper.h"
#include "rules/runtime/generalenvironment.h"
#include "rules/runtime/hardwarefade.h"
#include "rules/runtime/messagewindow.h"
#include "rules/runtime/namebuffer.h"
#include "rules/runtime/objfile.h"
#include "rules/runtime/scene/scene.h"
#include "rules/runtime/spriteanim.h"
#include "rules/runtime/watchwindow.h"
#include "rules/scenes/maps/farmmap.h"

namespace FARMMAIN {

struct FarmMainData;
struct MapLocation;

// One area of the world map: its two texts (0 none), where travel leads,
// and its screen rectangle, bounds included.
struct WorldMapArea {
    uint32_t text;
    uint32_t secondText;
    int32_t targetMap;
    int16_t targetX, targetY;
    int16_t x0, y0, x1, y1;
    bool Contains(int32_t x, int32_t y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};
constexpr int32_t kWorldMapAreaCount = 40;
constexpr int32_t kWorldMapNoArea = 40;
const std::array<WorldMapArea, kWorldMapAreaCount>& WorldMapAreas();

// A part of a map with its own world point; ends exclusive. A list ends
// with a row that is empty across or down.
struct WorldMapPointRect {
    int16_t x0, y0, x1, y1;
    int32_t worldX, worldY;
};
struct WorldMapPoint {
    int32_t x, y;
    const WorldMapPointRect* rects; // null: none
};
constexpr int32_t kWorldMapPointCount = 61;
const std::array<WorldMapPoint, kWorldMapPointCount>& WorldMapPoints();

// The rule layer's map of the whole world: a cursor over the areas, a
// message window naming them and, in travel mode, the way to go there.
class WorldMap : public Scene {
public:
    class Implement;

    // What the field scene starts from afterwards.
    struct ReturnStorage {
        uint8_t travelRequested = 0;
        int32_t mapId = 573;
        float x = 0.0f;
        float y = 0.0f;
    };
    // A generator that carries the return storage.
    class ReturnGenerator : public SceneGenerator {
    public:
        ReturnStorage& GetStorage() { return m_storage; }
        const ReturnStorage& GetStorage() const { return m_storage; }

    private:
        ReturnStorage m_storage;
    };

    // `data` is read only and not owned; the return generator is handed
    // back by Run.
    WorldMap(FarmMainData* data, std::unique_ptr<ReturnGenerator> back, int32_t travel);
    ~WorldMap() override;
    std::unique_ptr<SceneGenerator> Run() override;
    Implement& GetBody() { return *m_body; }

private:
    std::unique_ptr<Implement> m_body;
};

class WorldMap::Implement : public GeneralEnvironment {
public:
    static constexpr int32_t kMinX = 0x800, kMaxX = 0xE800;
    static constexpr int32_t kMinY = 0x400, kMaxY = 0x6000;

    Implement(FarmMainData* data, std::unique_ptr<ReturnGenerator> back, int32_t travel);
    ~Implement() override;

    std::unique_ptr<SceneGenerator> Run();
    void DrawWorld();
    void MoveCursor(int32_t dx, int32_t dy);
    void PlaceIcon(const MapLocation& location, int32_t kind);
    void DrawFrame();
    void CopyBaseMap(uint32_t block, const uint8_t* codes);
    void CopyTileBlock(uint32_t block, int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* codes);
    // Nothing calls these: Run and DrawFrame do the same inline.
    void FadeIn();
    void FadeOut();
    void UpdateMessageWindow();

    int32_t GetCursorX() const { return m_cursorX; }
    int32_t GetCursorY() const { return m_cursorY; }
    int32_t GetArea() const { return m_area; }
    bool GetToggle() const { return m_toggle; }
    const std::vector<MapIconSprite>& GetIcons() const { return m_icons; }
    // The multibyte texts printed so far, in order.
    const std::vector<std::string>& GetPrinted() const { return m_printed; }
    TextBuffer128& GetFarmText(int i) { return i == 0 ? m_farmText1 : m_farmText2; }
    bool ClockOption() const;

private:
    void Fade(bool in);
    void PlaceIcons();
    std::u16string AreaText() const;

    FarmMainData* m_data;
    std::unique_ptr<ReturnGenerator> m_back;
    int32_t m_travel;
    bool m_toggle = false;
    MessageWindow m_window;
    std::unique_ptr<MAP::WatchWindow> m_clock;
    ObjFrameUtil::FrameMapper m_mapper;
    AOBCONV::cObjFile m_cursorFile;
    ObjClasses::FrameRef m_stillFrame;
    SpriteAnim m_cursorAnim{};
    int32_t m_cursorX = 0;
    int32_t m_cursorY = 0;
    int32_t m_area = kWorldMapNoArea;
    TextBuffer128 m_farmText1;
    TextBuffer128 m_farmText2;
    std::string m_lastPrinted;
    bool m_printedAny = false;
    std::vector<std::string> m_printed;
    AOBCONV::cObjFile m_iconFile;
    std::vector<MapIconSprite> m_icons;
    std::map<std::pair<int32_t, int32_t>, uint8_t> m_pointCounts;
    HardwareFade::Task m_fade;
};

} // namespace FARMMAIN
