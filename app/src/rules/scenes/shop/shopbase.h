#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "rules/runtime/ctasklist.h"
#include "rules/runtime/generalenvironment.h"
#include "rules/runtime/handheldsound.h"
#include "rules/runtime/messagewindow.h"
#include "rules/runtime/objfile.h"
#include "rules/runtime/pagebuf.h"
#include "rules/runtime/spriteanim.h"
#include "rules/runtime/tiletext.h"
#include "rules/scenes/scenekit.h"

namespace FARMMAIN {

struct FarmMainData;

// The common body of the rule layer's shop scenes: a list of goods on a
// tall page shown in a band of the screen, a cursor whose A and B presses
// are latched, a count picker, the money line and the shopkeeper's window.
// A shop's body derives from it, fills the goods and icon rows and runs its
// own loop over these services.
class ShopBase : public GeneralEnvironment {
public:
    // The V-count interrupt's view of its owner.
    struct VCountProcObject {
        using Owner = ShopBase;
        static constexpr uint16_t kInterruptMask = 4;
        static void Execute(ShopBase* owner);
    };

    struct IconRow {
        int16_t y = 0;
        int32_t x = 0;
        const uint8_t* tiles = nullptr;
        const uint8_t* palette = nullptr;
    };

    class CountPicker {
    public:
        static constexpr int32_t kMaximum = 99;

        explicit CountPicker(ShopBase* owner);

        // Opens on the selected goods row with the unit price, the most
        // units the caller allows and the page column; the money limits
        // the maximum too.
        void Open(int32_t price, int32_t maximum, int32_t column);
        void Update(const KeySet& repeated);
        void Close();

        bool IsOpen() const { return m_open; }
        int32_t GetCount() const { return m_count; }
        int32_t GetMaximum() const { return m_maximum; }
        int32_t GetPrice() const { return m_price; }
        int32_t GetRow() const { return m_row; }
        int32_t GetColumn() const { return m_column; }

    private:
        void WriteCount();

        int32_t m_price = 0;
        int32_t m_maximum = kMaximum;
        bool m_open = false;
        int32_t m_row = 0;
        int32_t m_column = 0;
        int32_t m_count = 1;
        ShopBase* m_owner;
    };

    static constexpr int32_t kTopRow = 40;
    static constexpr int32_t kRowHeight = 16;
    static constexpr int32_t kScreenHeight = 160;
    static constexpr int32_t kPageRows = 100;
    static constexpr int32_t kPageColumns = 32;
    static constexpr int kIconSlots = 9;
    static constexpr uint16_t kDigitTile = 160;
    static constexpr uint16_t kMoneyLabelTile = 32;
    static constexpr uint16_t kPickerDigitTile = 36;
    static constexpr uint32_t kMoneyLabelMessage = 33000007;
    // Scan lines of the list's band.
    static constexpr uint16_t kBandTop = 23;
    static constexpr uint16_t kBandBottom = 159;
    // Polls of the horizontal blank before the V-count routine goes on.
    static constexpr int kHBlankPolls = 1232;

    explicit ShopBase(FarmMainData* data);
    ~ShopBase() override;
    ShopBase(const ShopBase&) = delete;
    ShopBase& operator=(const ShopBase&) = delete;

    void SetUpScreen();
    // Once a frame, after the shop's own step.
    void DrawFrame();
    // Once a browsing frame, with the number of goods.
    void MoveCursor(int32_t count);
    // The latch step of MoveCursor alone: a frame that keeps the cursor
    // still ends an acceptance all the same.
    void StepLatches();
    void RedrawMoney();
    // A description, shown at once and without sounds; a shopkeeper's
    // line, one character a frame. Zero-terminated Shift-JIS.
    void ShowText(const char* text);
    void Say(const char* text);
    // The routine of interrupt 2: the list shows only between the band's
    // scan lines.
    void VCountProc();

    // The list page.
    uint16_t PageEntry(int32_t row, int32_t column) const;
    void Put(int32_t row, int32_t column, uint16_t tile, uint16_t palette = 0);
    void ClearColumns(int32_t row, int32_t first, int32_t last);
    // A number of 2 x 2 digits whose units end at `column`.
    void PutDigits2x2(int32_t row, int32_t column, uint32_t value);
    void PutDigits1x1(int32_t row, int32_t column, uint32_t value, uint16_t firstTile);
    // Queues the page rows in view into the layer's map.
    void QueueVisibleRows();
    void SetPageHeight(int32_t height);
    int32_t GetPageHeight() const { return m_page->scrollLimit; }
    void ApplyScroll();
    // The money line on layer 3's map.
    uint16_t MoneyEntry(int32_t row, int32_t column) const;

    FarmMainData* GetData() const { return m_data; }
    int32_t GetScroll() const { return m_scroll; }
    int32_t GetSelectedIndex() const { return m_selected; }
    int32_t GetCursorY() const { return m_cursorY; }
    int32_t GetRowScroll() const { return m_rowScroll; }
    bool IsAAccepted() const { return m_aAccepted != 0; }
    bool IsBAccepted() const { return m_bAccepted != 0; }
    bool IsAPending() const { return m_aPending != 0; }
    bool IsBPending() const { return m_bPending != 0; }
    int32_t GetWindowStateBefore() const { return m_windowBefore; }
    int32_t GetWindowStateAfter() const { return m_windowAfter; }
    MessageWindow& GetWindow() { return m_window; }
    CountPicker& GetPicker() { return m_picker; }
    std::vector<IconRow>& GetIconRows() { return m_iconRows; }
    std::vector<int32_t>& GetGoods() { return m_goods; }
    int32_t GetIconsDrawn() const { return m_iconsDrawn; }

protected:
    FarmMainData* m_data;
    int16_t m_scroll = 0;
    int32_t m_selected = 0;
    int32_t m_lastDescribed = -1;
    SoundPlayerHandle m_sound = nullptr;

private:
    using Sprite = SceneSprite;

    void StartRowScroll(int32_t rows);
    void CursorUp() { m_cursorY -= kRowHeight; }
    void CursorDown() { m_cursorY += kRowHeight; }
    void Move(int32_t key, int32_t lowest);
    void PlayCursorSound();
    // The slot holding `data`, taking the next free one (and queuing its
    // copy) for new data; -1 when all are taken.
    static int32_t SlotFor(std::array<const uint8_t*, kIconSlots>& slots, const uint8_t* data, uint32_t destination,
                           uint32_t bytes, uint32_t stride);

    std::unique_ptr<PageBuf> m_page;
    std::vector<IconRow> m_iconRows;
    std::vector<int32_t> m_goods;
    MessageWindow m_window;
    int32_t m_windowBefore = 0;
    int32_t m_windowAfter = 0;
    uint16_t m_savedInterruptEnable = 0;
    bool m_screenSetUp = false;
    InterruptHandler<2, VCountProcObject> m_vcount;
    std::array<uint8_t, 2 * 2 * TileText::kTileBytes> m_labelTiles{};
    AOBCONV::cObjFile m_listArrowFile;
    AOBCONV::cObjFile m_cursorFile;
    AOBCONV::cObjFile m_pickerArrowFile;
    Sprite m_listUp;
    Sprite m_listDown;
    Sprite m_pickerUp;
    Sprite m_pickerDown;
    Sprite m_cursor;
    int32_t m_cursorY = kTopRow;
    int32_t m_rowScroll = 0;
    CountPicker m_picker;
    uint8_t m_aPending = 0;
    uint8_t m_aAccepted = 0;
    uint8_t m_bPending = 0;
    uint8_t m_bAccepted = 0;
    // The icon data held by each of the nine tile and palette slots.
    std::array<const uint8_t*, kIconSlots> m_tileSlots{};
    std::array<const uint8_t*, kIconSlots> m_paletteSlots{};
    int32_t m_iconsDrawn = 0;
};

} // namespace FARMMAIN
