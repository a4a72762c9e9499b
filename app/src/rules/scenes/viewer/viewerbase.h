#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rules/runtime/generalenvironment.h"
#include "rules/runtime/handheldsound.h"
#include "rules/runtime/messagewindow.h"
#include "rules/runtime/objfile.h"
#include "rules/runtime/slotpool.h"
#include "rules/runtime/spriteanim.h"
#include "rules/scenes/viewer/textlines.h"

class cTask;

namespace FARMMAIN {

struct FarmMainData;

// One item place of a viewer page: a 16x16 icon (4 tiles, 16 colours) and
// the count shown under it from 2 on. The pointers are not owned.
struct ViewerSlot {
    static constexpr uint32_t kTileBytes = 128;
    static constexpr uint32_t kPaletteBytes = 32;

    uint32_t count = 0;
    const uint8_t* tiles = nullptr;
    const uint8_t* palette = nullptr;

    // The first frame of the animation; a frame too short for an icon or a
    // palette leaves that pointer null.
    static void FillFromSpriteFile(ViewerSlot& slot, const AOBCONV::cObjFile& file, uint32_t animation,
                                   uint32_t count);
    void Clear() { *this = ViewerSlot{}; }
    uint32_t GetCount() const { return count; }
    bool HasIcon() const { return tiles != nullptr && palette != nullptr; }
};

// Video memory as the viewers lay it out.
namespace ViewerScreen {
constexpr int kMapColumns = 32;
// An entry of a 32x32 map block (2 KB blocks from the start of video memory).
uint16_t* MapEntry(int block, int column, int row);
uint32_t BackgroundTileAddress(int tile);
uint32_t BackgroundPaletteAddress(int palette);
} // namespace ViewerScreen

// The one-shot tile tasks an owner started: each runs once in the scene's
// task list and is deleted by the owner's next sweep; the owner's end
// deletes (and so unlinks) the ones that have not run.
class OwnedTileTasks {
public:
    explicit OwnedTileTasks(cTaskList& list) : m_list(&list) {}
    ~OwnedTileTasks();
    OwnedTileTasks(const OwnedTileTasks&) = delete;
    OwnedTileTasks& operator=(const OwnedTileTasks&) = delete;

    void StartMakeScreen(uint16_t* destination, uint16_t firstTile, int32_t width, uint32_t height,
                         uint16_t palette, int32_t stride);
    void StartNumberWrite(uint32_t number, uint16_t* destination, uint16_t firstTile, uint16_t palette);
    void Sweep();
    std::size_t Size() const { return m_tasks.size(); }

private:
    void Start(std::unique_ptr<cTask> task);

    cTaskList* m_list;
    std::vector<std::unique_ptr<cTask>> m_tasks;
};

// The two-page screen of the item viewers: places 0 (left special), 1..8
// (left places), 9 (right special) and 10..17 (right places).
class ViewerBase : public GeneralEnvironment {
public:
    static constexpr int kMaxPlaces = 8;
    static constexpr int kLeftSpecial = 0;
    static constexpr int kRightSpecial = 9;
    static constexpr int kNoPlace = 18;

    class ViewerPage {
    public:
        virtual ~ViewerPage() = default;
        ViewerPage(const ViewerPage&) = delete;
        ViewerPage& operator=(const ViewerPage&) = delete;

        virtual void Sweep() { m_tasks.Sweep(); }
        void StartMakeScreen(uint16_t* destination, uint16_t firstTile, int32_t width, uint32_t height,
                             uint16_t palette, int32_t stride = ViewerScreen::kMapColumns)
        {
            m_tasks.StartMakeScreen(destination, firstTile, width, height, palette, stride);
        }
        void StartNumberWrite(uint32_t number, uint16_t* destination, uint16_t firstTile, uint16_t palette)
        {
            m_tasks.StartNumberWrite(number, destination, firstTile, palette);
        }
        std::size_t GetOwnedTaskCount() const { return m_tasks.Size(); }

        // Place operations take a place 0..7 below the page's place count;
        // the special ones need the special place. Others are ignored.
        void DrawFrame();
        ViewerSlot& GetSlot(int i);
        ViewerSlot& GetSpecial() { return m_special; }
        void SetSlotFromSprite(int i, const AOBCONV::cObjFile& file, uint32_t animation, uint32_t count);
        void SetSlot(int i, const uint8_t* tiles, const uint8_t* palette, uint32_t count);
        void SetSlotCount(int i, uint32_t count);
        void ClearSlot(int i);
        void SetSpecialFromSprite(const AOBCONV::cObjFile& file, uint32_t animation, uint32_t count);
        void SetSpecial(const uint8_t* tiles, const uint8_t* palette, uint32_t count);
        void SetSpecialCount(uint32_t count);
        void ClearSpecial();
        // Pixel position, x in the low byte and y in the high byte.
        uint16_t GetSlotCursorPos(int i) const;
        uint16_t GetSpecialCursorPos() const;

        bool HasSpecial() const { return m_hasSpecial; }
        // The count it was built with, which the cursor walks.
        uint32_t GetCount() const { return m_count; }
        // The places that exist: the count, none when it is above 8.
        int GetPlaceCount() const { return static_cast<int>(m_slots.size()); }
        NameBuffer9& GetTitle() { return m_title; }
        bool IsRight() const { return m_right; }

    protected:
        ViewerPage(TransferQueue& queue, cTaskList& tasks, uint32_t count, const char* title, bool hasSpecial,
                   bool right);

        // Tile column and row of a place (-1 the special place) on this page.
        int Column(int i) const;
        int Row(int i) const;
        bool Valid(int i) const { return i < 0 ? m_hasSpecial : i < GetPlaceCount(); }
        ViewerSlot& Place(int i) { return i < 0 ? m_special : m_slots[static_cast<std::size_t>(i)]; }
        void Set(int i, const uint8_t* tiles, const uint8_t* palette, uint32_t count);
        void ShowCount(int i);
        void Clear(int i);
        virtual void QueueIcon(int i) = 0;

        OwnedTileTasks m_tasks;
        TransferQueue* m_queue = nullptr;
        std::vector<ViewerSlot> m_slots;
        bool m_hasSpecial = false;
        ViewerSlot m_special;
        NameBuffer9 m_title;
        uint32_t m_count = 0;
        bool m_right = false;
        alignas(4) uint8_t m_titleTiles[512] = {};
    };

    // Icons drawn as background tiles.
    class ViewerLeft : public ViewerPage {
    public:
        ViewerLeft(TransferQueue& queue, cTaskList& tasks, uint32_t count, const char* title, bool hasSpecial)
            : ViewerPage(queue, tasks, count, title, hasSpecial, false)
        {
        }

    private:
        void QueueIcon(int i) override;
    };

    // Icons drawn as sprites.
    class ViewerRight : public ViewerPage {
    public:
        ViewerRight(TransferQueue& queue, cTaskList& tasks, uint32_t count, const char* title, bool hasSpecial);
        // Sweeps, then appends the icons of the filled places.
        void DrawSprites(SpriteList& sprites);

    private:
        void QueueIcon(int i) override;

        // The special place's handles are released before the places'.
        OwnedTileSlot m_tileSlots[kMaxPlaces];
        OwnedPaletteSlot m_paletteSlots[kMaxPlaces];
        OwnedTileSlot m_specialTile;
        OwnedPaletteSlot m_specialPalette;
    };

    explicit ViewerBase(FarmMainData* game);
    ~ViewerBase() override;

    void SetupDisplay();
    void Update();

    FarmMainData* GetGame() const { return m_game; }
    SoundPlayerHandle GetSoundPlayer() const { return m_sound; }
    ViewerLeft* GetLeftPage() const { return m_left.get(); }
    ViewerRight* GetRightPage() const { return m_right.get(); }
    void SetLeftPage(std::unique_ptr<ViewerLeft> page) { m_left = std::move(page); }
    void SetRightPage(std::unique_ptr<ViewerRight> page) { m_right = std::move(page); }
    MessageWindow& GetMessageWindow() { return m_window; }
    uint32_t GetWindowStateBefore() const { return m_windowBefore; }
    uint32_t GetWindowStateAfter() const { return m_windowAfter; }

protected:
    FarmMainData* m_game;
    SoundPlayerHandle m_sound = nullptr;
    AOBCONV::cObjFile m_boxFile;
    SpriteAnim m_boxAnim;
    // Destroyed in reverse: the window goes first, then the right page,
    // then the left one.
    std::unique_ptr<ViewerLeft> m_left;
    std::unique_ptr<ViewerRight> m_right;
    MessageWindow m_window;
    uint32_t m_windowBefore = 0;
    uint32_t m_windowAfter = 0;
};

} // namespace FARMMAIN
