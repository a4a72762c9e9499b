// The field menu's strip of seven icons: opening, cursor moves and the caption along the bottom.
#include "rules/runtime/menuwindow.h"

#include <array>

#include "rules/runtime/handheld.h"
#include "rules/runtime/handheldassets.h"
#include "rules/runtime/tiletext.h"
#include "sys/sound/soundids.h"
#include "sys/string/strconv.h"

namespace FARMMAIN::MAP {

namespace {

// Runs the menu on top of CommonWindow, whose Update decides each frame whether the window is
// open; until then no key is read and no sprite drawn. An open frame handles the keys first, then
// the palette upload, the cursor, the icons and the caption, so a move shows in the same frame.
// Tiles and palettes travel as copy tasks queued on the caller's task list, while sprite entries
// are appended anew each open frame. The pools, slots and copy tasks live in the SpriteRecord that
// the window owns.
constexpr uint32_t kCursorAnimation = 7;
constexpr int16_t kSpriteRate = 256;
constexpr int32_t kSpriteY = 150;
constexpr int32_t kCaptionY = 142;
constexpr uint8_t kBlinkPeriod = 40;
constexpr uint8_t kBlinkShown = 20; // the cursor shows while the counter is below this
constexpr uint32_t kTileBytes = 32;
constexpr uint32_t kPieceBytes = 4 * kTileBytes;

// Steps the object's animation, queues its new frame's tiles and appends
// one entry placed by the frame's first cell. An object without a tile slot,
// an animation without steps or a frame without cells draws nothing.
void DrawSpriteObject(MenuWindow::SpriteObject& object, const AOBCONV::cObjFile& file, SpriteList& list,
                      cTaskList* tasks, int32_t y)
{
    // Stepped before the checks, so the animation advances even when nothing can be drawn, and the
    // frame fetched below is the new one.
    const SpriteAnim::StepReport report = SpriteAnim::Step(object.animation);
    if (object.animation.animation.steps == nullptr || object.animation.animation.stepCount == 0 ||
        object.tiles.slot == nullptr) {
        return;
    }
    const ObjClasses::FrameRef frame = file.GetFrame(object.animation.CurrentFrame());
    // Tiles are sent only when the frame changes; in between, the sprite uses what its slot
    // already holds.
    if (report.frameChanged && tasks != nullptr) {
        object.copy.sourceData = frame.tiles;
        // The slot's index counts 32-byte tiles: index 5 lies 160 bytes past the base.
        object.copy.destination =
            kHandheldSpriteTileBase + static_cast<uint32_t>(object.tiles.pool->GetIndex(object.tiles)) * kTileBytes;
        object.copy.count = static_cast<int32_t>(frame.tileBytes);
        tasks->Add(&object.copy);
    }
    if (frame.cells == nullptr || frame.cellCount == 0) {
        return;
    }
    const SpriteEntry cell = ReadSpriteCell(frame.cells);
    // The low byte of attr0 is a signed offset: 0xF8 means -8, which puts a sprite with y 150 at
    // 142.
    const int32_t offset = static_cast<int8_t>(cell.attr0 & 0xFF);
    AppendSpriteEntry(list, y + offset, cell.affineMode);
}

const std::array<std::string, MenuWindow::kChoiceCount>& Captions()
{
    // Converted once, on the first call. The order is that of the choice numbers, which also pick
    // the icon animations.
    static const std::array<std::string, MenuWindow::kChoiceCount> captions = {
        pel::WideToCp932(u"日記"),     pel::WideToCp932(u"装備・持ち物"), pel::WideToCp932(u"全体マップ"),
        pel::WideToCp932(u"牧場マップ"), pel::WideToCp932(u"家計簿"),     pel::WideToCp932(u"いろいろ"),
        pel::WideToCp932(u"遊び方"),
    };
    return captions;
}

} // namespace

MenuWindow::SpriteRecord::SpriteRecord()
    : m_palettePool(PaletteSlotPool::AddRef()), m_tilePool(TileSlotPool::AddRef())
{
    const HandheldAssetBlock block = GetHandheldAsset(kAssetMenuSprites);
    file = AOBCONV::cObjFile(block.data, block.size);
    palette = m_palettePool->Alloc();
    cursor.tiles = m_tilePool->Alloc(2);
    // The animations are given the address of `file`, so the record has to stay where it was
    // built; it cannot be copied, and the window holds it by pointer.
    SpriteAnim::Init(cursor.animation, &file, kCursorAnimation, kSpriteRate);
    for (uint32_t i = 0; i < kChoiceCount; ++i) {
        icons[i].tiles = m_tilePool->Alloc(2);
        SpriteAnim::Init(icons[i].animation, &file, i, kSpriteRate);
    }
    for (TileSlotHandle& h : captionTiles) {
        h = m_tilePool->Alloc(3);
    }
}

MenuWindow::SpriteRecord::~SpriteRecord()
{
    // The handles are cleared by hand because members are destroyed only after this body, when the
    // pool references below have already been given up.
    for (TileSlotHandle& h : captionTiles) {
        ClearTileSlotHandle(h);
    }
    for (SpriteObject& icon : icons) {
        ClearTileSlotHandle(icon.tiles);
    }
    ClearTileSlotHandle(cursor.tiles);
    ClearPaletteSlotHandle(palette);
    TileSlotPool::Release(m_tilePool);
    PaletteSlotPool::Release(m_palettePool);
}

MenuWindow::MenuWindow(int32_t backgroundLayer, int32_t screenBlock, int32_t paletteBank, int32_t mode,
                       uint8_t choice)
    : CommonWindow(0, 136, 240, 24, backgroundLayer, screenBlock, paletteBank, mode),
      m_sprites(std::make_unique<SpriteRecord>()), m_choice(choice)
{
}

MenuWindow::~MenuWindow() = default;

void MenuWindow::Open()
{
    CommonWindow::Open();
    // Makes the first open frame upload the palette and draw the caption; input is switched on
    // again in case DisableInput was called during an earlier showing.
    m_refresh = 1;
    m_input = 1;
}

void MenuWindow::OpenNow()
{
    CommonWindow::OpenNow();
    m_refresh = 1;
    m_input = 1;
}

const std::string& MenuWindow::GetCaption(uint32_t choice)
{
    // A static, so that the returned reference stays valid for an out-of-range choice too.
    static const std::string empty;
    return choice < kChoiceCount ? Captions()[choice] : empty;
}

int32_t MenuWindow::Update(const KeyRecord& keys, SpriteList& sprites, RegisterBlock* registers, cTaskList* tasks,
                           cTaskList* vsync)
{
    return Update(keys, sprites, registers, tasks, vsync, nullptr);
}

int32_t MenuWindow::Update(const KeyRecord& keys, SpriteList& sprites, RegisterBlock* registers, cTaskList* tasks,
                           cTaskList* vsync, SoundPlayerHandle player)
{
    const int32_t state = CommonWindow::Update(registers, tasks, vsync);
    if (state != kOpen) {
        return state;
    }
    SpriteRecord& r = *m_sprites;
    bool redraw = false;
    if (m_input != 0) {
        const uint16_t repeated = keys.Repeated();
        bool moved = false;
        if ((repeated & kKeyLeft) != 0) {
            // Wraps round: left from 0 goes to 6, and right from 6 goes to 0. Left wins when both
            // keys repeat.
            m_choice = m_choice == 0 ? kChoiceCount - 1 : m_choice - 1;
            moved = true;
        } else if ((repeated & kKeyRight) != 0) {
            m_choice = m_choice >= kChoiceCount - 1 ? 0 : m_choice + 1;
            moved = true;
        }
        if (moved) {
            if (player != nullptr) {
                SoundStartSong(player, SE_CURSOR_MOVE);
            }
            // The decrement below makes this 19, under the limit, so the cursor is visible at once
            // after a move.
            m_blink = kBlinkShown;
            // A move takes precedence over A in the same frame. A only plays its sound here; the
            // menu stays open, and the caller reads the choice with GetChoice.
            redraw = true;
        } else if ((repeated & kKeyA) != 0 && player != nullptr) {
            SoundStartSong(player, SE_DECIDE);
        }
    }

    if (m_refresh != 0) {
        if (r.palette.slot != nullptr && tasks != nullptr) {
            const ObjClasses::FrameRef frame = r.file.GetFrame(r.cursor.animation.CurrentFrame());
            // The palette is taken from the cursor's current frame, and the one slot it is copied
            // to serves the whole menu.
            r.paletteCopy.sourceData = frame.palettes;
            r.paletteCopy.destination =
                kHandheldSpritePaletteBase + static_cast<uint32_t>(r.palette.pool->GetIndex(r.palette)) * 32;
            r.paletteCopy.count = static_cast<int32_t>(frame.paletteBytes);
            tasks->Add(&r.paletteCopy);
        }
        m_refresh = 0;
        redraw = true;
    }

    // The counter runs from 40 down to 0: the cursor is drawn at 19 to 1 and hidden for the other
    // 21 frames of the cycle. It starts at 1, so the first open frame begins a hidden stretch
    // unless a move resets it. While hidden, the cursor's animation stands still, as drawing is
    // what steps it.
    if (--m_blink == 0) {
        m_blink = kBlinkPeriod;
    } else if (m_blink < kBlinkShown) {
        DrawSpriteObject(r.cursor, r.file, sprites, tasks, kSpriteY);
    }
    for (SpriteObject& icon : r.icons) {
        DrawSpriteObject(icon, r.file, sprites, tasks, kSpriteY);
    }
    DrawCaption(sprites, tasks, redraw);
    return kOpen;
}

void MenuWindow::DrawCaption(SpriteList& sprites, cTaskList* tasks, bool redraw)
{
    SpriteRecord& r = *m_sprites;
    const TilePage page{kCaptionColumns, kCaptionRows};
    if (redraw) {
        // Wipes the previous caption, whose end would otherwise show behind a shorter one.
        TileText::FillColour(page, r.captionPage, 0);
        TileText::CopyString(page, r.captionPage, 0, 0, GetCaption(m_choice).c_str());
    }
    for (uint32_t i = 0; i < kCaptionPieces; ++i) {
        const TileSlotHandle& slot = r.captionTiles[i];
        if (slot.slot == nullptr) {
            continue;
        }
        if (redraw && tasks != nullptr) {
            const uint32_t index = static_cast<uint32_t>(slot.pool->GetIndex(slot));
            for (uint32_t half = 0; half < 2; ++half) {
                // Each half has its own task, since all six can be queued in the same frame.
                DmaCopyTask& copy = r.captionCopies[2 * i + half];
                // A piece's two rows lie 12 tiles apart in the page but must follow each other in
                // sprite memory, hence two copies of four tiles. For piece 1 the lower half comes
                // from tile 12 + 4 = 16 and goes to the slot's index + 4.
                copy.sourceData = r.captionPage + (half * kCaptionColumns + 4 * i) * kTileBytes;
                copy.destination = kHandheldSpriteTileBase + (index + 4 * half) * kTileBytes;
                copy.count = static_cast<int32_t>(kPieceBytes);
                tasks->Add(&copy);
            }
        }
        AppendSpriteEntry(sprites, kCaptionY, 0);
    }
}

} // namespace FARMMAIN::MAP
