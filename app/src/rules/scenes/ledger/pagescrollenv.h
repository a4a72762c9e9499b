#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rules/runtime/generalenvironment.h"
#include "rules/runtime/hardwarefade.h"
#include "rules/runtime/objfile.h"
#include "rules/runtime/pagebuf.h"
#include "rules/runtime/spriteanim.h"
#include "rules/runtime/windowframe.h"

namespace FARMMAIN {

struct FarmMainData;

// A ring of tall pages shown one at a time on the handheld's 240 x 160
// screen: Up and Down scroll the page, Left and Right turn it, B (and
// Select, when the view allows it) closes the view. The owner decides
// which pages exist (TurnPage).
class PageScrollEnv : public GeneralEnvironment {
public:
    static constexpr int kScreenWidth = 240;
    static constexpr int kScreenHeight = 160;
    static constexpr int16_t kFadeSpeed = HardwareFade::kSceneSpeed;
    // Scroll steps in sixteenths of a pixel.
    static constexpr int kStep = 64;
    static constexpr int kFastStep = 128;
    static constexpr int kSlowStep = 8;

    // Emulated video memory of the view: the four layers' maps, the tiles
    // of the title bar and the pages, sprite tiles and palettes.
    static constexpr uint32_t kTitleMap = 28;
    static constexpr uint32_t kFrameMap = 29;
    static constexpr uint32_t kPageMap = 30;
    static constexpr uint32_t kBackdropMap = 31;
    static uint32_t MapAddress(uint32_t map) { return kHandheldVideoBase + map * 0x800; }
    static uint32_t TileAddress(uint32_t tile) { return kHandheldVideoBase + tile * 32; }
    static uint32_t SpriteTileAddress(uint32_t tile) { return kHandheldSpriteTileBase + tile * 32; }
    static uint32_t SpritePaletteAddress(uint32_t bank) { return kHandheldSpritePaletteBase + bank * 32; }
    static constexpr uint16_t kDigitTile = 288; // + 4 x digit, 2 x 2 tiles each
    static constexpr uint16_t kTitleTile = 1;   // 22 x 2 tiles
    static constexpr uint16_t kFrameTile = 56;  // nine window-frame tiles
    static constexpr uint16_t kBackdropTile = 3;

    // One tall page: a background map of `rows` tile rows with a title,
    // and two lists keyed by page y: icon rows, which become sprites near
    // the visible band, and scroll copies, which bring tiles in there.
    class Page {
    public:
        static constexpr int kTitleColumns = 22;
        static constexpr int kTitleBytes = kTitleColumns * 2 * 32;
        static constexpr int kColumns = 32;
        // Rows this far above the screen still count as near it.
        static constexpr int kBandAbove = 48;
        static constexpr int kFirstIconSlot = 2;
        static constexpr int kLastIconSlot = 15;

        struct IconRow {
            int16_t y = 0;
            int32_t x = 0;
            const uint8_t* tiles = nullptr;   // 16 x 16, 128 bytes
            const uint8_t* palette = nullptr; // 32 bytes
        };
        struct ScrollCopy {
            int16_t y = 0;
            const uint8_t* source = nullptr;
            uint32_t destination = 0;
            int32_t size = 0;
        };

        // `title` is Shift-JIS, centred in the 176-pixel title bar.
        Page(PageScrollEnv* env, FarmMainData* data, int rows, const std::string& title);
        virtual ~Page() = default;
        Page(const Page&) = delete;
        Page& operator=(const Page&) = delete;

        // The frame's work: icon sprites and scroll copies of the band,
        // then the page buffer's scroll. Pages add their own sprites after.
        virtual bool Draw();

        int16_t GetScroll() const { return m_scroll; }
        void SetScroll(int16_t y) { m_scroll = y; }
        int32_t GetHeight() const { return m_buffer->scrollLimit; }
        int GetRowCount() const { return static_cast<int>(m_buffer->rows.size() / PageBuf::kRowBytes); }
        // The map entry (palette << 12 | tile) at a page row and column; 0
        // outside the page.
        uint16_t MapEntry(int row, int column) const;
        const std::vector<IconRow>& GetIconRows() const { return m_iconRows; }
        const std::vector<ScrollCopy>& GetScrollCopies() const { return m_scrollCopies; }
        const std::array<uint8_t, kTitleBytes>& GetTitleTiles() const { return m_titleTiles; }
        int32_t GetTitleX() const { return m_titleX; }

    protected:
        // Limited to the page's rows x 8, at least 160.
        void SetHeight(int32_t height) { PageBuf::SetScrollLimit(*m_buffer, height); }
        // Entry pointer of a row and column, null outside the page.
        uint16_t* Entry(int row, int column);
        void Put(int row, int column, uint16_t tile, uint16_t palette);
        // A block of consecutive tiles, row by row.
        void PutBlock(int row, int column, int width, int height, uint16_t firstTile, uint16_t palette);
        // A number in 2 x 2 digit glyphs whose units end at `column`; one in
        // single tiles (`firstTile` + digit) with its units at `column`.
        // Digits that would fall left of the row are not written.
        void PutDigits2x2(int row, int column, uint32_t value);
        void PutDigits1x1(int row, int column, uint32_t value, uint16_t firstTile, uint16_t palette);
        void AddIconRow(int16_t y, int32_t x, const uint8_t* tiles, const uint8_t* palette);
        void AddScrollCopy(int16_t y, const uint8_t* source, uint32_t destination, int32_t size);
        // Appends one sprite when the list holds fewer than 128.
        void AddSprite(int32_t x, int32_t y, uint16_t tile, uint16_t palette, int32_t size);
        // Entries of a y-sorted list inside the band of the current scroll.
        template <class T, class F>
        void ForBand(const std::vector<T>& list, F f) const
        {
            std::size_t i = 0;
            while (i < list.size() && list[i].y + kBandAbove < m_scroll) {
                ++i;
            }
            for (; i < list.size() && list[i].y <= m_scroll + kScreenHeight; ++i) {
                f(list[i]);
            }
        }

        PageScrollEnv* m_env;
        FarmMainData* m_data;

    private:
        std::unique_ptr<PageBuf> m_buffer;
        std::array<uint8_t, kTitleBytes> m_titleTiles{};
        int32_t m_titleX = 0;
        int16_t m_scroll = 0;
        std::vector<IconRow> m_iconRows;
        std::vector<ScrollCopy> m_scrollCopies;
    };

    // A copy queued for the next V-blank, as the frame's log keeps it.
    struct QueuedCopy {
        const uint8_t* source = nullptr;
        uint32_t destination = 0;
        uint32_t bytes = 0;
    };

    explicit PageScrollEnv(int closeWithSelect);
    ~PageScrollEnv() override;

    // 0 the next page, 1 the previous one.
    virtual void TurnPage(int direction) = 0;

    // From the fade-in to the end of the fade-out. Needs a current page.
    void Run();
    bool DrawFrame();
    void ReleasePage();
    // Takes the page over; the one held before is deleted.
    void SetPage(Page* page);
    void SetPageScroll(int y);
    int GetPageScroll() const;

    Page* GetPage() const { return m_page.get(); }
    bool CanScrollUp() const { return m_canScrollUp != 0; }
    bool CanScrollDown() const { return m_canScrollDown != 0; }
    bool ClosesWithSelect() const { return m_closeWithSelect != 0; }
    // Copies queued since the last frame was drawn began.
    const std::vector<QueuedCopy>& GetFrameCopies() const { return m_frameCopies; }
    // A copy of host data into video memory at the next V-blank; dropped
    // when every copy task of the view is taken.
    void QueueCopy(const uint8_t* source, uint32_t destination, uint32_t bytes);

private:
    struct Arrow {
        int16_t x = 0;
        int16_t y = 0;
        SpriteAnim anim;
    };
    static constexpr int kCopyTasks = 96;

    void SetUpDisplay();
    void DrawArrow(Arrow& arrow, uint16_t spriteTile, bool shown);

    std::unique_ptr<Page> m_page;
    AOBCONV::cObjFile m_arrowFile;
    std::array<Arrow, 4> m_arrows{};
    uint8_t m_canScrollUp = 0;
    uint8_t m_canScrollDown = 0;
    uint8_t m_closeWithSelect = 0;
    std::array<DmaCopyTask, kCopyTasks> m_copies;
    std::vector<QueuedCopy> m_frameCopies;
    std::array<uint8_t, 10 * 128> m_digitGlyphs{};
};

} // namespace FARMMAIN
