// The viewers' item places, screen blocks, background tiles and owned tile tasks.
#include "rules/scenes/viewer/viewerbase.h"

#include <algorithm>
#include <cstring>

#include "rules/runtime/handheld.h"
#include "rules/runtime/handheldassets.h"
#include "rules/runtime/handhelddma.h"
#include "rules/runtime/tiletext.h"
#include "sys/string/strconv.h"

namespace FARMMAIN {

namespace {

// Draws the two pages of an item viewer into emulated handheld video memory and keeps what each
// place shows. Setting a place stores its icon pointers and count, queues the icon's tiles and
// palette for transfer, and starts tasks that write the map entries. Left icons are background
// tiles; right icons are sprites, which DrawSprites must add again on each update. SetupDisplay
// clears the tiles and both maps, so it has to run before a page draws its frame. Update then runs
// the message window, sweeps finished tasks and adds the sprites.
constexpr uint32_t kMapBlockBytes = 0x800;
// The clear covers offsets 0 to 0x7FFF, so it does not reach the maps: block 30 starts at 30 *
// 0x800 = 0xF000.
constexpr uint32_t kBackgroundTileBytes = 0x8000;
constexpr int kRightColumns = 15;
// Tiles 84 and up stay zero from SetupDisplay's clear, because the left icons end at tile 83 and
// the titles start at 88. Moving either range over them would make cleared places show leftovers.
constexpr uint16_t kBlankTile = 84;
constexpr uint16_t kDigitTile = 32;
constexpr uint16_t kBoxTile = 28;
// As a tile number this is 1023, at byte 1023 * 32 = 0x7FE0, the last tile of the area
// SetupDisplay zeroes.
constexpr uint16_t kEmptyEntry = 0x3FF;
constexpr int kRightCursorX = 120;

// The viewer's screen graphics: none ship, so each is the zero block.
HandheldAssetBlock ScreenBlock(const GraphicsPlaceholderBlock* block)
{
    return block != nullptr ? HandheldAssetBlock{block->bytes, GraphicsPlaceholderBlock::kSize}
                            : HandheldAssetBlock{};
}

void FillMap(int block, uint16_t value)
{
    for (int row = 0; row < 32; ++row) {
        uint16_t* entry = ViewerScreen::MapEntry(block, 0, row);
        std::fill(entry, entry + 32, value);
    }
}

// Without a file the result is an empty frame, whose null pointers SetupDisplay tests before
// copying.
ObjClasses::FrameRef CurrentFrame(const SpriteAnim& anim)
{
    return anim.file != nullptr ? anim.file->GetFrame(anim.CurrentFrame()) : ObjClasses::FrameRef{};
}

} // namespace

void ViewerSlot::FillFromSpriteFile(ViewerSlot& slot, const AOBCONV::cObjFile& file, uint32_t animation,
                                    uint32_t count)
{
    // The count is stored before any test, so a missing animation still leaves a number to show,
    // just without an icon.
    slot.count = count;
    slot.tiles = nullptr;
    slot.palette = nullptr;
    const ObjClasses::AnimationRef anim = file.GetAnimation(animation);
    if (anim.steps == nullptr || anim.stepCount == 0) {
        return;
    }
    // Only the frame named by the animation's first step is used, so an animated icon stands still
    // here.
    const ObjClasses::FrameRef frame = file.GetFrame(ReadObjU16(anim.steps));
    // Tiles and palette are checked separately, and a block too short for a full copy is left out.
    // The slot keeps pointers into the file's data, so that data must outlive the slot.
    if (frame.tiles != nullptr && frame.tileBytes >= kTileBytes) {
        slot.tiles = frame.tiles;
    }
    if (frame.palettes != nullptr && frame.paletteBytes >= kPaletteBytes) {
        slot.palette = frame.palettes;
    }
}

namespace ViewerScreen {

uint16_t* MapEntry(int block, int column, int row)
{
    // Each entry takes two bytes: block 30, column 6, row 0 lies at 30 * 0x800 + 12 = 0xF00C from
    // the video base.
    const uint32_t address = kHandheldVideoBase + static_cast<uint32_t>(block) * kMapBlockBytes +
                             static_cast<uint32_t>(row * kMapColumns + column) * 2;
    return reinterpret_cast<uint16_t*>(HandheldPointer(address, 2));
}

// A tile takes 32 bytes, so tile 28 starts at offset 896.
uint32_t BackgroundTileAddress(int tile) { return kHandheldVideoBase + static_cast<uint32_t>(tile) * 32; }

uint32_t BackgroundPaletteAddress(int palette)
{
    return kHandheldPaletteBase + static_cast<uint32_t>(palette) * 32;
}

} // namespace ViewerScreen

OwnedTileTasks::~OwnedTileTasks()
{
    // A task's destructor unlinks it from the list it has not left yet.
    m_tasks.clear();
}

void OwnedTileTasks::Start(std::unique_ptr<cTask> task)
{
    // The list gets the bare pointer while m_tasks keeps ownership, so the pointer must be taken
    // before the move empties the unique_ptr. The task itself stays at its address, even when the
    // vector grows.
    m_list->Add(task.get());
    m_tasks.push_back(std::move(task));
}

void OwnedTileTasks::StartMakeScreen(uint16_t* destination, uint16_t firstTile, int32_t width, uint32_t height,
                                     uint16_t palette, int32_t stride)
{
    if (destination != nullptr) {
        Start(std::make_unique<MakeScreen_Task>(destination, firstTile, width, height, palette, stride));
    }
}

void OwnedTileTasks::StartNumberWrite(uint32_t number, uint16_t* destination, uint16_t firstTile, uint16_t palette)
{
    if (destination != nullptr) {
        Start(std::make_unique<NumScrWrt1x1_Task>(number, destination, firstTile, palette, 0));
    }
}

void OwnedTileTasks::Sweep()
{
    // A task still linked is in use by the list and must live on. Without regular sweeps the
    // finished ones would pile up until the page goes.
    std::erase_if(m_tasks, [](const std::unique_ptr<cTask>& task) { return !task->IsLinked(); });
}

// ---- pages ----

ViewerBase::ViewerPage::ViewerPage(TransferQueue& queue, cTaskList& tasks, uint32_t count, const char* title,
                                   bool hasSpecial, bool right)
    : m_tasks(tasks), m_queue(&queue), m_hasSpecial(hasSpecial), m_count(count), m_right(right)
{
    // A count above kMaxPlaces is not clipped; m_slots then stays empty.
    if (count <= static_cast<uint32_t>(kMaxPlaces)) {
        m_slots.resize(count);
    }
    m_title.Assign(pel::Cp932ToWide(title != nullptr ? title : ""));
}

ViewerSlot& ViewerBase::ViewerPage::GetSlot(int i)
{
    // Out of range gives a scratch place, so a caller's slip changes nothing
    // that is shown.
    static thread_local ViewerSlot scratch;
    if (i < 0 || i >= GetPlaceCount()) {
        // The scratch place is shared by all bad indices on a thread, so it is cleared on each
        // request to hide earlier writes.
        scratch.Clear();
        return scratch;
    }
    return m_slots[static_cast<std::size_t>(i)];
}

int ViewerBase::ViewerPage::Column(int i) const
{
    // Four places stand in a row, three columns apart, and index -1 is the special place. Place 5
    // gets 2 + 3 * 1 = 5 on the left and 20 on the right.
    const int left = i < 0 ? 2 : 2 + 3 * (i % 4);
    return m_right ? left + kRightColumns : left;
}

// Rows of places are four apart, which leaves room for a two-row icon and the count below it:
// place 5 is in row 5 + 4 * 1 = 9.
int ViewerBase::ViewerPage::Row(int i) const { return i < 0 ? 1 : 5 + 4 * (i / 4); }

void ViewerBase::ViewerPage::DrawFrame()
{
    // On map 31 the left page fills columns 0 to 13 and the right one 17 to 30, so columns 14 and
    // 15 keep the entries SetupDisplay put there.
    const int back = m_right ? 17 : 0;
    const int clear = m_right ? 15 : 0;
    for (int row = 0; row < 20; ++row) {
        uint16_t* b31 = ViewerScreen::MapEntry(31, back, row);
        std::fill(b31, b31 + 14, uint16_t{3});
        uint16_t* b30 = ViewerScreen::MapEntry(30, clear, row);
        std::fill(b30, b30 + 16, kEmptyEntry);
    }
    if (m_hasSpecial) {
        StartMakeScreen(ViewerScreen::MapEntry(31, Column(-1), Row(-1)), kBoxTile, 2, 2, 1);
    }
    // The boxes go into map 31 while icons and counts use map 30, so clearing a place leaves its
    // box standing.
    for (int i = 0; i < GetPlaceCount(); ++i) {
        StartMakeScreen(ViewerScreen::MapEntry(31, Column(i), Row(i)), kBoxTile, 2, 2, 1);
    }
    if (m_title.text[0] == 0) {
        return;
    }
    const TilePage page{8, 2};
    TileText::FillColour(page, m_titleTiles, 0);
    const std::string narrow = pel::WideToCp932(m_title.GetText());
    const int length = static_cast<int>(m_title.GetLength());
    // The start moves 8 to the left with each character: a title of 4 begins at 32, one of 8 at 0.
    TileText::WriteString(page, m_titleTiles, (8 - length) * 8, 0, narrow.c_str(), 0, 1);
    // Each title takes 8 * 2 = 16 tiles, 88 to 103 on the left and 104 to 119 on the right, so the
    // two pages do not overwrite each other.
    const int firstTile = m_right ? 104 : 88;
    m_queue->PushHostCopy(m_titleTiles, ViewerScreen::BackgroundTileAddress(firstTile),
                          sizeof(m_titleTiles));
    StartMakeScreen(ViewerScreen::MapEntry(30, m_right ? 21 : 6, 0), static_cast<uint16_t>(firstTile), 8, 2, 0);
}

void ViewerBase::ViewerPage::Set(int i, const uint8_t* tiles, const uint8_t* palette, uint32_t count)
{
    if (!Valid(i)) {
        return;
    }
    ViewerSlot& slot = Place(i);
    // The place is filled first because QueueIcon and ShowCount read it back through Place(i).
    slot.tiles = tiles;
    slot.palette = palette;
    slot.count = count;
    QueueIcon(i);
    ShowCount(i);
}

void ViewerBase::ViewerPage::ShowCount(int i)
{
    const int column = Column(i);
    const int row = Row(i) + 2;
    // Both cells under the icon are blanked whatever the count, so no digits remain when it falls
    // from 12 to 1. A count of 0 or 1 prints no number.
    StartMakeScreen(ViewerScreen::MapEntry(30, column, row), kBlankTile, 2, 1, 0);
    if (Place(i).count >= 2) {
        StartNumberWrite(Place(i).count, ViewerScreen::MapEntry(30, column + 1, row), kDigitTile, 0);
    }
}

void ViewerBase::ViewerPage::Clear(int i)
{
    if (!Valid(i)) {
        return;
    }
    Place(i).Clear();
    const int column = Column(i);
    const int row = Row(i);
    // A left icon sits in the map's first two rows, so all three rows are blanked. A right icon is
    // a sprite that DrawSprites drops once the place has none, which leaves only the count row to
    // blank.
    for (int r = m_right ? 2 : 0; r <= 2; ++r) {
        StartMakeScreen(ViewerScreen::MapEntry(30, column, row + r), kBlankTile, 2, 1, 0);
    }
}

void ViewerBase::ViewerPage::SetSlotFromSprite(int i, const AOBCONV::cObjFile& file, uint32_t animation,
                                               uint32_t count)
{
    ViewerSlot slot;
    ViewerSlot::FillFromSpriteFile(slot, file, animation, count);
    SetSlot(i, slot.tiles, slot.palette, slot.count);
}

void ViewerBase::ViewerPage::SetSlot(int i, const uint8_t* tiles, const uint8_t* palette, uint32_t count)
{
    // Index -1 would reach the special place, which has its own methods, so negative indices stop
    // here.
    if (i >= 0) {
        Set(i, tiles, palette, count);
    }
}

void ViewerBase::ViewerPage::SetSlotCount(int i, uint32_t count)
{
    if (i >= 0 && Valid(i)) {
        // Only the number is redrawn; the icon stays as it was queued.
        Place(i).count = count;
        ShowCount(i);
    }
}

void ViewerBase::ViewerPage::ClearSlot(int i)
{
    if (i >= 0) {
        Clear(i);
    }
}

void ViewerBase::ViewerPage::SetSpecialFromSprite(const AOBCONV::cObjFile& file, uint32_t animation,
                                                  uint32_t count)
{
    ViewerSlot slot;
    ViewerSlot::FillFromSpriteFile(slot, file, animation, count);
    SetSpecial(slot.tiles, slot.palette, slot.count);
}

void ViewerBase::ViewerPage::SetSpecial(const uint8_t* tiles, const uint8_t* palette, uint32_t count)
{
    Set(-1, tiles, palette, count);
}

void ViewerBase::ViewerPage::SetSpecialCount(uint32_t count)
{
    if (m_hasSpecial) {
        m_special.count = count;
        ShowCount(-1);
    }
}

void ViewerBase::ViewerPage::ClearSpecial() { Clear(-1); }

uint16_t ViewerBase::ViewerPage::GetSlotCursorPos(int i) const
{
    // The position packs x into the low byte and y into the high byte. Place 5 on the left gives x
    // = 16 + 24 = 40 and y = 48 + 32 = 80, so 0x5028; the right page adds 120 to x.
    const int x = 16 + 24 * (i % 4) + (m_right ? kRightCursorX : 0);
    const int y = 48 + 32 * (i / 4);
    return static_cast<uint16_t>((x & 0xFF) | (y & 0xFF) << 8);
}

uint16_t ViewerBase::ViewerPage::GetSpecialCursorPos() const
{
    const int x = 16 + (m_right ? kRightCursorX : 0);
    return static_cast<uint16_t>((x & 0xFF) | 16 << 8);
}

void ViewerBase::ViewerLeft::QueueIcon(int i)
{
    const ViewerSlot& slot = Place(i);
    // Each icon has four tiles: place 0 uses 52 to 55 and place 7 uses 80 to 83, right below
    // kBlankTile. Palettes run from 3 to 10, with 2 for the special place, clear of palettes 0 and
    // 1 that SetupDisplay loads.
    const int tile = i < 0 ? 48 : 52 + 4 * i;
    const int palette = i < 0 ? 2 : 3 + i;
    m_queue->PushHostCopy(slot.tiles, ViewerScreen::BackgroundTileAddress(tile),
                          ViewerSlot::kTileBytes);
    m_queue->PushHostCopy(slot.palette, ViewerScreen::BackgroundPaletteAddress(palette),
                          ViewerSlot::kPaletteBytes);
    StartMakeScreen(ViewerScreen::MapEntry(30, Column(i), Row(i)), static_cast<uint16_t>(tile), 2, 2,
                    static_cast<uint16_t>(palette));
}

ViewerBase::ViewerRight::ViewerRight(TransferQueue& queue, cTaskList& tasks, uint32_t count, const char* title,
                                     bool hasSpecial)
    : ViewerPage(queue, tasks, count, title, hasSpecial, true)
{
    // Tiles and palettes are taken for kMaxPlaces places whatever the count, so DrawSprites and
    // QueueIcon can use a place's index directly.
    for (int i = 0; i < kMaxPlaces; ++i) {
        m_tileSlots[i] = OwnedTileSlot::Take(2);
    }
    for (int i = 0; i < kMaxPlaces; ++i) {
        m_paletteSlots[i] = OwnedPaletteSlot::Take();
    }
    if (hasSpecial) {
        m_specialTile = OwnedTileSlot::Take(2);
        m_specialPalette = OwnedPaletteSlot::Take();
    }
}

void ViewerBase::ViewerRight::QueueIcon(int i)
{
    const ViewerSlot& slot = Place(i);
    OwnedTileSlot& tile = i < 0 ? m_specialTile : m_tileSlots[i];
    OwnedPaletteSlot& palette = i < 0 ? m_specialPalette : m_paletteSlots[i];
    // A slot without a pool has no index to copy to, so its transfer is skipped. No map entry is
    // written here, since the icon appears through DrawSprites.
    if (tile.GetPool() != nullptr) {
        const int index = tile.GetPool()->GetIndex(tile.GetHandle());
        m_queue->PushHostCopy(slot.tiles,
                              kHandheldSpriteTileBase + static_cast<uint32_t>(index) * 32,
                              ViewerSlot::kTileBytes);
    }
    if (palette.GetPool() != nullptr) {
        const int index = palette.GetPool()->GetIndex(palette.GetHandle());
        m_queue->PushHostCopy(slot.palette,
                              kHandheldSpritePaletteBase + static_cast<uint32_t>(index) * 32,
                              ViewerSlot::kPaletteBytes);
    }
}

void ViewerBase::ViewerRight::DrawSprites(SpriteList& sprites)
{
    // Update sweeps only the left page itself, so the right page's finished tasks are released
    // here.
    Sweep();
    const auto add = [&sprites](const ViewerSlot& slot, int x, int y, OwnedTileSlot& tile,
                                OwnedPaletteSlot& palette) {
        // Once the sprite list is full the remaining icons are left out, which keeps the write
        // below inside the entries.
        if (!slot.HasIcon() || sprites.nextSprite >= SpriteList::kEntryCount) {
            return;
        }
        const int tileIndex = tile.GetPool() != nullptr ? tile.GetPool()->GetIndex(tile.GetHandle()) : 0;
        const int paletteIndex =
            palette.GetPool() != nullptr ? palette.GetPool()->GetIndex(palette.GetHandle()) : 0;
        SpriteEntry::Init(sprites.entries[sprites.nextSprite++], x, y, static_cast<uint16_t>(tileIndex),
                          static_cast<uint16_t>(paletteIndex), 0, 1, 0);
    };
    for (int i = 0; i < GetPlaceCount(); ++i) {
        // Map columns and rows become pixels by a factor of 8: place 5 is at column 20, row 9, so
        // its sprite stands at 160, 72.
        add(m_slots[static_cast<std::size_t>(i)], Column(i) * 8, Row(i) * 8, m_tileSlots[i], m_paletteSlots[i]);
    }
    if (m_hasSpecial) {
        add(m_special, Column(-1) * 8, Row(-1) * 8, m_specialTile, m_specialPalette);
    }
}

// ---- the base ----

ViewerBase::ViewerBase(FarmMainData* game) : m_game(game)
{
    SoundGetPlayer(&m_sound, 1);
    const HandheldAssetBlock box = HandheldSpriteEntry(kSpriteSelectCursor);
    // The file must be in its member before the animation is set up, because the animation is
    // given the member's address.
    m_boxFile = AOBCONV::cObjFile(box.data, box.size);
    SpriteAnim::Init(m_boxAnim, &m_boxFile, 0, 256);
    MessageWindow::Create(m_window, 0, 29, 0, 0, nullptr, nullptr);
}

ViewerBase::~ViewerBase()
{
    MessageWindow::Destroy(m_window);
    // Resetting the pages here destroys their tasks, which unlink themselves, while the other
    // members still exist.
    m_right.reset();
    m_left.reset();
}

void ViewerBase::SetupDisplay()
{
    RegisterBlock& io = GetIoRegisters();
    io.Set16(kRegBg0Control, 0x1D40);
    io.Set16(kRegBg0Control + 2, 0x1E41);
    io.Set16(kRegBg0Control + 4, 0x3F42);
    io.Set16(kRegDisplayControl, 0x1640);

    FillMap(30, 0xFFFF);
    FillMap(31, 0xFFFF);
    // The clear has to come before the tile copies below, or it would wipe them.
    if (uint8_t* tiles = HandheldPointer(kHandheldVideoBase, kBackgroundTileBytes)) {
        std::memset(tiles, 0, kBackgroundTileBytes);
    }

    // Copies only what the built-in blocks hold.
    const HandheldScreenGraphics& graphics = GetHandheldScreenGraphics();
    const HandheldAssetBlock palette = ScreenBlock(graphics.palette);
    const HandheldAssetBlock tiles = ScreenBlock(graphics.tiles);
    if (const uint8_t* p = HandheldAssetBytes(palette, 0, 32)) {
        DmaCopyFrom(p, ViewerScreen::BackgroundPaletteAddress(0), 32);
    }
    if (const uint8_t* p = HandheldAssetBytes(tiles, 0, 288)) {
        DmaCopyFrom(p, ViewerScreen::BackgroundTileAddress(0), 288);
    }

    FillMap(31, 3);
    // These two columns divide the pages; the frames drawn later leave them alone.
    for (int row = 0; row < 20; ++row) {
        *ViewerScreen::MapEntry(31, 14, row) = 8;
        *ViewerScreen::MapEntry(31, 15, row) = 2;
    }
    FillMap(30, kEmptyEntry);

    // The 448 bytes are 14 tiles, 32 to 45, so they end before the left page's special icon at
    // tile 48.
    GetTransferQueue().PushHostCopy(HandheldAssetBytes(tiles, 0, 448),
                                    ViewerScreen::BackgroundTileAddress(kDigitTile), 448);

    const ObjClasses::FrameRef box = CurrentFrame(m_boxAnim);
    if (box.palettes != nullptr && box.paletteBytes >= 32) {
        DmaCopyFrom(box.palettes, ViewerScreen::BackgroundPaletteAddress(1), 32);
    }
    if (box.tiles != nullptr && box.tileBytes != 0) {
        // At most 128 bytes, four tiles from 28 to 31, are copied; a larger frame would run into
        // the digits at tile 32.
        DmaCopyFrom(box.tiles, ViewerScreen::BackgroundTileAddress(kBoxTile), std::min<uint32_t>(box.tileBytes, 128));
    }

    MessageWindow::Open(m_window);
}

void ViewerBase::Update()
{
    Hardware& h = GetHardware();
    // The state is read before the window's update, so a frame can tell the state it began with
    // from the one it ended in.
    m_windowBefore = static_cast<uint32_t>(MessageWindow::GetState(m_window));
    m_windowAfter = static_cast<uint32_t>(
        MessageWindow::Update(m_window, h.keys, h.sprites, &h.registers, &h.tasks, &GetVSyncTaskList(), m_sound));
    if (m_left) {
        m_left->Sweep();
    }
    // The window was given the sprite list first, so the page's icons take the entries that are
    // left.
    if (m_right) {
        m_right->DrawSprites(h.sprites);
    }
}

} // namespace FARMMAIN
