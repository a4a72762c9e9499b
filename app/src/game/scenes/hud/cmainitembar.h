#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <Eigen/Core>

#include "game/scenes/hud/cmainruckitem.h"
#include "game/scenes/hud/hudforward.h"
#include "render/model/zem2.h"
#include "ui/cuimanager.h"

// The rucksack strip of the field HUD: up to three rows of eight cells,
// the used rows at the bottom (rucksack slot s in cell s + 24 - slots), a
// cursor cell the stick, the wheel, the column keys and taps move, the held
// slot's mark, and a name above the cursor cell for a moment. It reads the
// rucksack and writes only its cursor slot.
class CMainItemBar {
public:
    static constexpr const char* kModelName = "main_item_all.zem";
    static constexpr int kCells = 24;
    static constexpr int kColumns = 8;
    static constexpr int kRows = 3;
    static constexpr int32_t kLastRow = 2;
    static constexpr const char* kRowAnchors[kRows] = {"pos_item_top", "pos_item_center", "pos_item_under"};
    static constexpr const char* kSelectOn = "sele_on";
    static constexpr const char* kSelectOff = "sele_off";
    static constexpr int32_t kTouchEvent = 0x41F30000;
    static constexpr int32_t kTouchNode = 5;
    static constexpr int32_t kRepeatFrames = 12;
    static constexpr float kStickDeadZone = 0.25f;
    static constexpr float kStickScale = 1.3333334f;
    static constexpr float kStickThreshold = 0.8f;
    static constexpr int kFirstColumnButton = 26;
    static constexpr int kTouchSlot = 2;
    // Character state bits while which the strip takes no input.
    static constexpr std::array<int, 5> kBusyBits{0, 3, 6, 7, 8};

    // HandleInput and MoveCursor results.
    static constexpr int32_t kNothing = -1;
    static constexpr int32_t kSelected = 0;
    static constexpr int32_t kEmptyToFilled = 1;
    static constexpr int32_t kFilledToEmpty = 2;
    static constexpr int32_t kFilledToFilled = 3;
    static constexpr int32_t kEmptyToEmpty = 4;

    CMainItemBar();
    ~CMainItemBar();
    CMainItemBar(const CMainItemBar&) = delete;
    CMainItemBar& operator=(const CMainItemBar&) = delete;

    // Nothing of the models is built without "main_item_all.zem" and
    // "main_item.zem"; the cursor still follows the rucksack.
    void Build(pel::CUIModel* hud);
    void RegisterTouch(CRUIBaseScene* scene, int32_t baseEvent = kTouchEvent);
    void OnCellTouched(int32_t cell);
    void RefreshItems();
    void RefreshCursor();
    void RefreshCells();
    void RefreshCell(int32_t slot);
    void SetSlotItem(const RuckSlotRecord& slot, int32_t index);
    void SetSlotCount(int32_t count, int32_t index);
    void SetCount(int32_t slots, bool force, bool keepCursor);
    // Every row, or only the one the cursor left.
    void HighlightRow(bool all);
    void Update();
    void Draw(pel::CContext& context, const pel::geom::Camera& camera);
    bool ReadStick();
    int32_t MoveCursor();
    int32_t HandleInput();

    CMainRuckItem* GetCell(int32_t cell) const
    {
        return cell >= 0 && cell < kCells ? cells[static_cast<size_t>(cell)].get() : nullptr;
    }
    CMainRuckItem* GetCursorCell() const { return GetCell(cursorIndex); }
    uint16_t GetSlotCount() const { return slotCount; }
    uint16_t GetFirstShownIndex() const { return firstShown; }
    int32_t GetFirstUsedRow() const { return firstUsedRow; }
    int32_t GetCursorIndex() const { return cursorIndex; }
    int32_t GetCursorColumn() const { return column; }
    int32_t GetCursorRow() const { return row; }
    bool IsTouched() const { return touched; }

    pel::CUIModel* hudModel = nullptr;
    std::unique_ptr<pel::CUIModel> model;
    std::array<std::unique_ptr<pel::CUIModel>, kRows> rowModels;
    std::array<pel::CMaterial*, kRows> rowSelectMaterials{};
    std::array<pel::CBone*, kRows> rowSelectNodes{};
    std::array<pel::CBone*, kRows> rowAnchors{};
    // Each row model's "pos_item_line", hung under its anchor.
    std::array<pel::CBone*, kRows> rowLines{};
    pel::CTexture* selectOn = nullptr;
    pel::CTexture* selectOff = nullptr;
    std::string selectOnName = kSelectOn;
    std::string selectOffName = kSelectOff;
    pel::zem::Bytes cellData;
    std::array<std::unique_ptr<CMainRuckItem>, kCells> cells;
    pel::CUIManager countLabels;
    uint16_t slotCount = 0;
    int32_t firstUsedRow = kLastRow;
    uint16_t firstShown = 0;
    CMainRuckItem* cursorCell = nullptr;
    CMainRuckItem* previousCursorCell = nullptr;
    bool moveHorizontal = false;
    bool moveVertical = false;
    Eigen::Vector3f stick = Eigen::Vector3f::Zero();
    int32_t column = 0;
    int32_t row = kLastRow;
    int32_t previousRow = kLastRow;
    int32_t cursorIndex = 0;
    int32_t lastCursorIndex = 0;
    bool touched = false;
    int32_t repeatTimer = 0;
    int32_t repeatDelay = kRepeatFrames;

private:
    void FillUsedCells();
    // The cursor's move from the last cell to the current one: poses and
    // frames.
    void ChangeCursorCell();
    void SetRowFrame(int32_t rowIndex, float frame, bool on);
    void UpdateStripModel();
    void EnableTouchOfUsedRows();
    // The rucksack's cursor to the slot of the cursor cell.
    void WriteRucksackCursor() const;
    void MoveCursorTo(int32_t cell);

    int32_t m_horizontalStep = 0;
    int32_t m_verticalStep = 0;
};
