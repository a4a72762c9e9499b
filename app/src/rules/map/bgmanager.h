#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/field/fieldmap.h"
#include "rules/map/bgcontent.h"
#include "rules/map/collisiongrid.h"

namespace FARMMAIN {
struct FarmMainData;
struct FieldTile;
struct ForageEntry;
} // namespace FARMMAIN

namespace FARMMAIN::MAP {

// What the rules know of the current map's background: the map and the
// stage that shows it, the scroll, the collision grid of 8-pixel cells and
// what the game state puts on it. Each map load also hands the 3-D field
// objects of the map left and of the map entered to the field object
// manager. The tile layers are kept but never shown.
class BgManager {
public:
    static constexpr int32_t kNoMap = 573;
    // Past every stage: no row, so an empty grid.
    static constexpr int32_t kNoStage = 102;
    static constexpr int32_t kMaxCells = 15488;
    static constexpr uint16_t kEmptyTile = 0x3FF;
    static constexpr int32_t kLayerCount = 3;

    BgManager();
    // Stashes and releases the current map's 3-D objects like a map load.
    virtual ~BgManager();
    BgManager(const BgManager&) = delete;
    BgManager& operator=(const BgManager&) = delete;

    // Null pointer: no current map.
    static BgManager* GetCurrent();
    static void SetCurrent(BgManager* manager);

    // The block written over a felled honey tree's cells.
    static const CellBlock& FelledTreeStamp();

    // Once a frame: the scroll step and the prop animations.
    virtual void Update();
    // The stage's grid again, then what the game state puts on it.
    virtual void Reload(int32_t band, int32_t level, bool dark);
    // The stage that shows the map: season 1 and no buildings here.
    virtual int32_t GetStageId() const;
    virtual void PlaceMapObjects() {}

    void LoadMap(const MapPosition& location, int32_t band, int32_t level, bool dark);

    // Whole pixels.
    int32_t GetScrollX() const { return m_scrollX >> 16; }
    int32_t GetScrollY() const { return m_scrollY >> 16; }
    void SetScroll(int32_t x, int32_t y);
    // Moves there in equal steps of about `speed` pixels a frame.
    void ScrollTowards(int32_t x, int32_t y, int32_t speed);
    bool IsScrollDone() const { return m_stepsLeft == 0; }

    int32_t GetMapId() const { return m_mapId; }
    int32_t GetLoadedStageId() const { return m_stageId; }
    uint16_t GetWidth() const { return m_width; }
    uint16_t GetHeight() const { return m_height; }
    // The loaded stage's row says time stands still on it.
    bool IsTimeless() const;
    CollisionMapView View() const;
    CellGrid Grid();
    // The caller keeps x and y inside the grid.
    MapCell CellAt(int32_t x, int32_t y) const;
    uint16_t TileAt(int32_t layer, int32_t x, int32_t y) const;

    bool NeedsRedraw() const { return m_redraw; }
    void ClearRedraw() { m_redraw = false; }
    void MarkRedraw() { m_redraw = true; }
    // The palette follows the time of day.
    bool NeedsPaletteRefresh() const { return m_palette; }
    void MarkPaletteRefresh() { m_palette = true; }

    // Cells off the grid are skipped.
    void PutCellBlock(const CellBlock& block, int32_t x, int32_t y);
    void ClearCells(int32_t layer, int32_t x, int32_t y, int32_t w, int32_t h);
    void FillCells(int32_t x, int32_t y, int32_t w, int32_t h);
    // The four cells of field tile (i, j) from the tile's state.
    void RefreshFieldCell(int32_t i, int32_t j, const FieldTile& tile);
    // The 2 x 2 cells of mine cell (column, row) from its value.
    void RefreshMineCell(int32_t column, int32_t row, int32_t value);
    // Map prop 0..14 by its bit in the map prop flags.
    void DrawMapProp(int32_t prop);
    // Copies the grid when the farm is the current map.
    void SaveFarmGrid(FarmTileMap& buffer) const;
    // The cells under a placed object of the current map.
    void BlockPlacedObject(const ForageEntry& object);
    void PlaceFestivalProp(int32_t kind, const WorldPos& position, int32_t flags);
    // The block at (x, y) and its decoration: kind 0 on the ground under
    // the block's centre, other kinds at the world origin.
    void PlaceDecoration(const CellBlock& block, int32_t kind, int32_t x, int32_t y);
    // x and y may have halves; the decoration stands on the ground.
    void PlaceDecorationAt(const CellBlock& block, int32_t kind, float x, float y);

    // Frame counter and wrapped flag of prop animation i (0..9; 10 and 11
    // are the south town's festival tiles).
    uint16_t GetPropFrame(int32_t i) const;
    bool HasPropWrapped(int32_t i) const;

    // The background prop operations.
    void RestartBgAnimation();
    void PlayBgAnimation();
    void ReverseBgAnimation();
    void PutHouseBlockA();
    void PutRefrigeratorBlock();
    void PutHouseBlockB();
    void PutShelfBlock();
    void ShowBarnFeed(int32_t slot);
    void ShowCoopFeed(int32_t slot);
    void ShowCoopNest(bool flag);

protected:
    // The record the main game's manager reads; none for the base.
    const FarmMainData* m_data = nullptr;
    int32_t DisplaySeason() const;
    // The map point under the world's ground, height 0 without a hit.
    WorldPos GroundAt(int32_t stageId, float px, float py) const;
    void PutBlockIf(bool on, BgBlock block, int32_t x, int32_t y);

private:
    static constexpr int32_t kPropCounters = BgContent::kPropCounterCount + 2;

    void StashAndRelease();
    void SetBgAnimation(float speed);
    void WriteCell(int32_t x, int32_t y, const MapCell& cell);

    int32_t m_mapId = kNoMap;
    int32_t m_stageId = kNoStage;
    int32_t m_scrollX = 0;
    int32_t m_scrollY = 0;
    std::array<std::vector<uint16_t>, kLayerCount> m_layers{};
    std::vector<uint8_t> m_cells;
    uint16_t m_width = 0;
    uint16_t m_height = 0;
    bool m_redraw = false;
    bool m_palette = false;
    uint8_t m_animByte = 0;
    std::array<uint16_t, kPropCounters> m_propFrames{};
    std::array<bool, kPropCounters> m_propWrapped{};
    int32_t m_stepX = 0;
    int32_t m_stepY = 0;
    int32_t m_stepsLeft = 0;
};

// The main game's background manager, reading the running game's record.
class BgManager_Main : public BgManager {
public:
    // `data` is not owned and outlives the manager.
    explicit BgManager_Main(FarmMainData* data);

    int32_t GetStageId() const override;
    void PlaceMapObjects() override;
    // Models and cells of the placed objects of maps 0..9.
    void PlacePlacedObjectModels();

private:
    FarmMainData* m_record;
};

// The festival days by entry and whether a date is one.
struct FestivalDays {
    static constexpr int32_t kEntryCount = 9;
    // -1 for none; `day` counts from 1.
    int32_t today = -1;
    int32_t tomorrow = -1;
    bool winterEvent = false;

    static FestivalDays Of(int32_t season, int32_t day);
    // Entry k falls on that date.
    static bool Is(int32_t entry, int32_t season, int32_t day);
};

} // namespace FARMMAIN::MAP
